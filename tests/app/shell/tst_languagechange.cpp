// The window after a language change that waits for the next start: until
// then everything it shows, and everything it makes later, speaks the
// language it started in.

#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pagedatabase.h"
#include "app/pages/pagesettings.h"
#include "app/shell/mainwindow.h"
#include "app/viewer/signalviewer.h"
#include "core/files/filedialogs.h"
#include "core/helpers/apphelper.h"
#include "core/text/languagecontext.h"
#include "devices/comvasomerdiscovery.h"
#include "tests/app/apptesting.h"
#include "tests/app/recordfixtures.h"
#include "tests/devices/simulatedclock.h"
#include "tests/support/themetesting.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

using AppTesting::currentPage;
using AppTesting::keptLatin;
using AppTesting::languageBox;
using AppTesting::measureOnFirstPanel;

// Whether a text a person meets is in the language of `code`: Cyrillic
// letters for Russian; for English a Latin word that Russian does not keep.
bool speaks(const QString& code, QString text)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    if (code.startsWith(QLatin1String("ru")))
        return text.contains(cyrillic);
    text.remove(keptLatin());
    return text.contains(word);
}

// Every text that the visible widgets of `root`, itself included, show a
// person or a screen reader, as "class: text", apart from those of `skipped`
// and their children: window
// title, texts, captions, placeholders, tooltips, accessible names and
// descriptions, selector entries, tab and group titles, the headers and
// cells of item views, spin boxes' texts and the texts the plots draw.
QStringList shownTexts(QWidget* root, const QList<QWidget*>& skipped = {})
{
    QStringList texts;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : std::as_const(widgets)) {
        const bool skip = std::any_of(skipped.cbegin(), skipped.cend(), [widget](QWidget* other) {
            return other == widget || other->isAncestorOf(widget);
        });
        if (!widget->isVisible() || skip)
            continue;
        const QString kind = QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(": ");
        QStringList own;
        if (widget->isWindow())
            own << widget->windowTitle();
        own << widget->toolTip() << widget->whatsThis() << widget->accessibleName() << widget->accessibleDescription();
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget))
            own << accessible->text(QAccessible::Name) << accessible->text(QAccessible::Description);
        if (auto* label = qobject_cast<QLabel*>(widget))
            own << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            own << button->text();
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            own << line->placeholderText();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
            own << spin->text() << spin->specialValueText();
        if (auto* text = qobject_cast<QTextEdit*>(widget))
            own << text->toPlainText() << text->placeholderText();
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            own << group->title();
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                own << combo->itemText(i);
        }
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                own << tabs->tabText(i) << tabs->tabToolTip(i);
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            // A file dialog's files are the user's, as the system names and dates them.
            const bool files = qobject_cast<const QFileSystemModel*>(model);
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
                for (int c = 0; c < model->columnCount(view->rootIndex()); ++c)
                    own << model->headerData(c, Qt::Horizontal, role).toString();
                for (int r = 0; r < (files ? 0 : qMin(model->rowCount(view->rootIndex()), 50)); ++r) {
                    own << model->headerData(r, Qt::Vertical, role).toString();
                    for (int c = 0; c < model->columnCount(view->rootIndex()); ++c)
                        own << model->index(r, c, view->rootIndex()).data(role).toString();
                }
            }
        }
        if (auto* plot = qobject_cast<SignalViewer*>(widget)) {
            AppTesting::TextRecorder recorder(plot->size());
            plot->render(&recorder);
            own << recorder.texts();
        }
        for (const QString& text : std::as_const(own)) {
            if (!text.trimmed().isEmpty())
                texts << kind + text;
        }
    }
    texts.removeDuplicates();
    return texts;
}

// The window started in the language VASOMER_LANGUAGE names, with a finished
// measurement not yet saved and a stored record open; on the settings page
// the other language is chosen and the question answered as VASOMER_ROAD
// says: "notnow", or "okcancel", OK with the unsaved question that follows
// answered Cancel, which keeps the window. Then every page is shown, the
// window closed (the unsaved question answered Cancel), the measurement saved
// and its record opened, both records chosen together and the import's file
// dialog (Qt's own) raised. One line per text in the other language,
// "where: class: text", and one per step that went otherwise than a person
// expects; nothing when all is well.
VASOMER_SCENARIO_KIND(languageKeptUntilRestart, TestSupport::AppKind::Widgets)
{
    ThemeTesting::startScenarioLook(qEnvironmentVariable("VASOMER_LANGUAGE"), QStringLiteral("light"));
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    const QString started = LanguageContext::currentLanguage();
    const bool russian = started.startsWith(QLatin1String("ru"));
    const QString other = russian ? QStringLiteral("en_US") : QStringLiteral("ru_RU");
    const bool okThenCancel = qEnvironmentVariable("VASOMER_ROAD") == QLatin1String("okcancel");
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    VasomerSettings* settings = model.getSettings();
    settings->setStartFullscreen(false);
    settings->setShowSuggestions(true);
    settings->setUseVirtualVasomer(1);
    settings->setLanguage(russian ? VasomerSettings::ru_RU : VasomerSettings::en_US);
    const QString record = QStringLiteral("2026.12.15-06.15.13.445");
    // A rodent named in neither language's letters: user data is no text of the program's.
    RecordFixtures::writeRecord(model.getRecordsFolder(), record, {QStringLiteral("17"), {}, 120, 80, 400});
    settings->setLastExperimentPath(model.getRecordsFolder() + record + QStringLiteral(".exp"));
    MainWindow window;
    window.resize(1024, 768);
    if (!AppTesting::showActive(&window))
        return QStringLiteral("not active");
    SimulatedClock time;
    if (!measureOnFirstPanel(&window, time))
        return QStringLiteral("no measurement");

    // The user's folders and files are no texts of the program's.
    const QRegularExpression paths(
        QStringLiteral("(?:%1|%2|%3)[^\"\\n]*|\\b%4\\b|[^\"\\s]*\\.(?:edf|exp|xlsx|csv)\\b")
            .arg(QRegularExpression::escape(dir.path()), QRegularExpression::escape(QDir::toNativeSeparators(dir.path())),
                 QRegularExpression::escape(QDir::homePath()),
                 QRegularExpression::escape(QFileInfo(QDir::homePath()).fileName())),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    int checked = 0;
    auto check = [&](const QString& where, const QStringList& texts) {
        if (texts.size() < 3)
            found << where + QStringLiteral(": only %1 texts").arg(texts.size());
        for (const QString& shown : texts) {
            // The class that shows it comes first.
            QString text = shown.section(QStringLiteral(": "), 1);
            text.remove(paths);
            ++checked;
            // The operating system's own name and version stay as it gives them.
            if (text.contains(QSysInfo::kernelVersion()))
                continue;
            if (speaks(other, text))
                found << where + QStringLiteral(": ") + shown.simplified();
        }
    };
    const auto tag = [&](const QString& name) {
        return QStringLiteral("kept-%1-%2-%3.png").arg(started, okThenCancel ? QStringLiteral("okcancel") : QStringLiteral("notnow"), name);
    };

    // Every message box: the language question answered as the road says
    // (its second half speaks the other language by design), every other one
    // checked and cancelled.
    QStringList boxes;
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        const bool languageQuestion = boxes.isEmpty();
        boxes << box.windowTitle().section(QLatin1Char('/'), 0, 0);
        QStringList texts{box.windowTitle(), box.text(), box.informativeText(), box.detailedText()};
        for (QAbstractButton* button : box.buttons())
            texts << button->text();
        if (languageQuestion) {
            if (!speaks(other, box.windowTitle().section(QLatin1Char('/'), 1)))
                found << QStringLiteral("the language question's second half is not told from this language: ")
                             + box.windowTitle();
            const QString wanted = LanguageContext::translate(
                QStringLiteral("Generic"), okThenCancel ? QStringLiteral("OK") : QStringLiteral("Not now"), started);
            for (QAbstractButton* button : box.buttons())
                if (button->text().section(QLatin1Char('/'), 0, 0) == wanted)
                    return button;
            found << QStringLiteral("no answer ") + wanted;
            return nullptr;
        }
        for (QString& text : texts)
            text.prepend(QStringLiteral("QMessageBox: "));
        check(QStringLiteral("dialog ") + boxes.last(), texts);
        ThemeTesting::keepSnapshot(&box, tag(QStringLiteral("dialog-%1").arg(boxes.size())));
        return box.escapeButton();
    });
    int restarts = 0;
    AppHelper::setRestartResponder([&](const QList<QString>&) {
        ++restarts;
        return true;
    });

    QList<QPushButton*> switches;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->minimumHeight() == 38 && button->isCheckable())
            switches << button;
    }
    QPushButton* settingsSwitch = window.findChild<QPushButton*>(PageSettings::pageTitle());
    if (switches.size() != 4 || !settingsSwitch)
        return QStringLiteral("page switches missing");
    QTest::mouseClick(settingsSwitch, Qt::LeftButton);
    QComboBox* language = languageBox(&window);
    if (!language)
        return QStringLiteral("no language selector");
    language->setFocus(Qt::TabFocusReason);
    QTest::keyClick(language, language->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(language, Qt::Key_Return);
    QCoreApplication::processEvents();
    if (boxes.size() != (okThenCancel ? 2 : 1))
        found << QStringLiteral("questions asked: ") + boxes.join(QLatin1Char(','));
    if (restarts != 0 || !window.isVisible())
        found << QStringLiteral("the window went");
    if (LanguageContext::currentLanguage() != started)
        found << QStringLiteral("installed: ") + LanguageContext::currentLanguage();
    QFile file(settings->getFilepath());
    if (!file.open(QIODevice::ReadOnly) || !file.readAll().contains("<Language>" + other.toLatin1() + "</Language>"))
        found << QStringLiteral("the new language is not stored");

    // The language selector names the languages themselves.
    const QList<QWidget*> languageNames{language};
    check(QStringLiteral("settings"), shownTexts(&window, languageNames));
    for (QPushButton* button : std::as_const(switches)) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        check(button->objectName(), shownTexts(&window, languageNames));
        ThemeTesting::keepSnapshot(&window, tag(QString::fromLatin1(currentPage(&window)->metaObject()->className())));
    }

    // Closing asks about the measurement; Cancel keeps the window.
    QTest::mouseClick(switches.first(), Qt::LeftButton);
    const int asked = boxes.size();
    if (window.close() || boxes.size() != asked + 1)
        found << QStringLiteral("no unsaved question on closing");

    // Saved, the measurement's panel offers its record, which opens on the
    // records page; then both records together.
    auto* panel = window.findChild<VasomerDeviceView*>();
    auto* save = panel ? panel->findChild<QPushButton*>(QCoreApplication::translate("Generic", "Save")) : nullptr;
    if (!save || !save->isVisible())
        return found.join(QLatin1Char('\n')) + QStringLiteral("\nno Save");
    QTest::mouseClick(save, Qt::LeftButton);
    QCoreApplication::processEvents();
    check(QStringLiteral("saved"), shownTexts(&window));
    ThemeTesting::keepSnapshot(&window, tag(QStringLiteral("saved")));
    QWidget* holder = panel->findChild<QWidget*>(QStringLiteral("recordHolder"));
    QPushButton* open = holder ? holder->findChild<QPushButton*>() : nullptr;
    if (!open || !open->isVisible())
        return found.join(QLatin1Char('\n')) + QStringLiteral("\nno saved record");
    QTest::mouseClick(open, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    check(QStringLiteral("opened"), shownTexts(&window));
    ThemeTesting::keepSnapshot(&window, tag(QStringLiteral("opened")));
    auto* table = window.findChild<QTableView*>(QStringLiteral("recordsTable"));
    if (!table || table->model()->rowCount() != 2)
        return found.join(QLatin1Char('\n')) + QStringLiteral("\nthe saved record is not listed");
    table->setFocus();
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    check(QStringLiteral("several records"), shownTexts(&window));
    ThemeTesting::keepSnapshot(&window, tag(QStringLiteral("several")));

    // Qt's own file dialog, as the import opens it.
    int fileDialogs = 0;
    FileDialogs::setHook([&](const FileDialogs::Request& request) {
        ++fileDialogs;
        QFileDialog dialog(request.parent, request.caption, request.start, request.filter);
        dialog.setOptions(request.options | QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.show();
        QCoreApplication::processEvents();
        check(QStringLiteral("import dialog"), shownTexts(&dialog));
        ThemeTesting::keepSnapshot(&dialog, tag(QStringLiteral("import")));
        return QStringList();
    });
    auto* records = window.findChild<PageDatabase*>();
    auto* import = records ? records->findChild<QPushButton*>(QStringLiteral("importButton")) : nullptr;
    if (import)
        QTest::mouseClick(import, Qt::LeftButton);
    FileDialogs::setHook({});
    if (fileDialogs != 1)
        found << QStringLiteral("no import dialog");
    AppHelper::setDialogResponder({});
    AppHelper::setRestartResponder({});
    if (checked < 200)
        found << QStringLiteral("only %1 texts checked").arg(checked);
    found.removeDuplicates();
    return found.join(QLatin1Char('\n'));
}

} // namespace

class TestLanguageChange : public QObject
{
    Q_OBJECT

private slots:
    // After a language change that waits for the next start, nothing the
    // window shows or makes later speaks the new language: pages built when
    // first shown, the plots, the saved record's button, the questions and
    // Qt's own file dialog. Both directions, after "Not now" and after OK
    // with the unsaved measurement's question cancelled.
    void languageKeptUntilRestart_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("road");
        QTest::newRow("English, not now") << "en_US" << "notnow";
        QTest::newRow("Russian, not now") << "ru_RU" << "notnow";
        QTest::newRow("English, OK then Cancel") << "en_US" << "okcancel";
        QTest::newRow("Russian, OK then Cancel") << "ru_RU" << "okcancel";
    }

    void languageKeptUntilRestart()
    {
        QFETCH(QString, language);
        QFETCH(QString, road);
        const auto result = TestSupport::runScenario(
            QStringLiteral("languageKeptUntilRestart"),
            {{QStringLiteral("VASOMER_LANGUAGE"), language}, {QStringLiteral("VASOMER_ROAD"), road}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors.right(2000)));
        QVERIFY2(result.output.isEmpty(), qPrintable(result.output));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestLanguageChange)
#include "tst_languagechange.moc"
