// The main window as a user meets it: navigation, the green dot, opening a
// saved record, the language dialog and the two hidden switches.

#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pageaboutapp.h"
#include "app/pages/pagedatabase.h"
#include "app/pages/pageexperimentmulti.h"
#include "app/pages/pagesettings.h"
#include "app/pages/suggestionswidget.h"
#include "app/records/recordexport.h"
#include "app/shell/mainwindow.h"
#include "core/files/filedialogs.h"
#include "core/helpers/apphelper.h"
#include "core/text/languagecontext.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/virtualvasomerdevice.h"
#include "tests/app/apptesting.h"
#include "tests/app/recordfixtures.h"
#include "tests/devices/simulatedclock.h"
#include "tests/support/tabwalk.h"
#include "tests/support/themetesting.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStackedLayout>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <cmath>
#include <memory>

namespace {

using AppTesting::chooseMenuEntry;
using AppTesting::currentPage;
using AppTesting::keptLatin;
using AppTesting::languageBox;
using AppTesting::measureOnFirstPanel;
using AppTesting::startMeasuringOnFirstPanel;

QPushButton* navigationButton(QWidget* window, const QString& title)
{
    return window->findChild<QPushButton*>(title);
}

template <typename Page>
Page* pageOf(QWidget* window)
{
    return window->findChild<Page*>();
}

void contextClick(QWidget* widget, Qt::KeyboardModifiers modifiers)
{
    const QPoint centre = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre, widget->mapToGlobal(centre), modifiers);
    QApplication::sendEvent(widget, &event);
}

// The main window at 1024 x 768 in the theme and scale of the environment
// after a record was saved: the contrast of the new-record dot with the
// Records button around it, and again while the pointer rests on the button.
VASOMER_SCENARIO_KIND(newRecordMark, TestSupport::AppKind::Widgets)
{
    ThemeTesting::startScenarioLook(QStringLiteral("en_US"), QString());
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setStartFullscreen(false);
    model.getSettings()->setColorTheme(AppTesting::colorThemeNamed(qEnvironmentVariable("VASOMER_THEME")));
    MainWindow window;
    window.resize(1024, 768);
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");
    emit pageOf<PageExperimentMulti>(&window)->newRecordSaved();
    TestSupport::drainPostedEvents();
    QPushButton* records = navigationButton(&window, QStringLiteral("Records"));
    QPushButton* dot = nullptr;
    for (QPushButton* button : records->findChildren<QPushButton*>())
        dot = button;
    if (!dot || !dot->isVisible())
        return QStringLiteral("no dot");
    QStringList ratios;
    const auto measure = [&](const QString& when) {
        const QImage image = ThemeTesting::grabOf(*records);
        const qreal ratio = image.devicePixelRatio();
        const QRect at(dot->mapTo(records, QPoint()), dot->size());
        const QPoint centre(int((at.x() + at.width() / 2.0) * ratio), int((at.y() + at.height() / 2.0) * ratio));
        // The button's own colour: beside the dot, clear of its caption.
        const QColor button = ThemeTesting::dominantColour(
            image, QRect(QPoint(int((at.right() + 3) * ratio), int(at.top() * ratio)),
                         QSize(int(6 * ratio), int(at.height() * ratio))));
        ThemeTesting::keepSnapshot(image, QStringLiteral("new-record-dot-%1-%2-%3.png")
                                              .arg(qEnvironmentVariable("VASOMER_THEME"),
                                                   qEnvironmentVariable("QT_SCALE_FACTOR"), when));
        const double contrast = ThemeTesting::contrast(QColor(image.pixel(centre)), button);
        if (contrast < 3.0)
            ratios << QStringLiteral("%1 %2:1").arg(when).arg(contrast, 0, 'f', 2);
    };
    measure(QStringLiteral("plain"));
    QTest::mouseMove(records, QPoint(records->width() - 4, records->height() / 2));
    TestSupport::drainPostedEvents();
    measure(QStringLiteral("hovered"));
    return ratios.isEmpty() ? QStringLiteral("none") : ratios.join(QStringLiteral("; "));
}

// The language dialog, answered by the button at `answer` (0, 1, 2) of
// OK, Not now, Cancel; its title, buttons and the setting afterwards.
VASOMER_SCENARIO_KIND(languageDialog, TestSupport::AppKind::Widgets)
{
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(QStringLiteral("en_US"));
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setLanguage(VasomerSettings::en_US);
    MainWindow window;

    const int answer = qEnvironmentVariableIntValue("VASOMER_ANSWER");
    QStringList shown;
    int dialogs = 0;
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        ++dialogs;
        shown << box.windowTitle() << box.text();
        QAbstractButton* chosen = nullptr;
        const QStringList order = {QStringLiteral("OK"), QStringLiteral("Not now"), QStringLiteral("Cancel")};
        for (QAbstractButton* button : box.buttons()) {
            shown << button->text();
            if (button->text().section(QLatin1Char('/'), 0, 0) == order.at(answer))
                chosen = button;
        }
        return chosen;
    });
    // The same language again sends no change and raises no dialog.
    model.getSettings()->setLanguage(VasomerSettings::en_US);
    const int before = dialogs;
    model.getSettings()->setLanguage(VasomerSettings::ru_RU);
    const auto stored = [&] {
        QFile file(model.getSettings()->getFilepath());
        file.open(QIODevice::ReadOnly);
        const QByteArray text = file.readAll();
        const int start = text.indexOf("<Language>") + 10;
        return QString::fromLatin1(text.mid(start, text.indexOf("</Language>") - start));
    };
    QStringList result{QString::number(before), QString::number(dialogs), shown.join(QLatin1Char('|')),
                       QString::fromLatin1(QMetaEnum::fromType<VasomerSettings::VasomerLanguage>().valueToKey(
                           model.getSettings()->getLanguage())),
                       LanguageContext::currentLanguage(), stored()};
    // The language the window speaks chosen again: stored, and nothing asked.
    model.getSettings()->setLanguage(VasomerSettings::en_US);
    AppHelper::setDialogResponder({});
    result << QString::number(dialogs) << stored();
    return result.join(QLatin1Char('#'));
}

// A language change answered with a restart while a finished measurement is
// unsaved: the unsaved prompt, answered as the environment says, comes before
// the new instance; which dialogs came, whether a new instance was started,
// and whether the window then closes without asking again.
VASOMER_SCENARIO_KIND(restartWithUnsaved, TestSupport::AppKind::Widgets)
{
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(QStringLiteral("en_US"));
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setLanguage(VasomerSettings::en_US);
    model.getSettings()->setUseVirtualVasomer(1);
    MainWindow window;
    window.show();
    SimulatedClock time;
    if (!measureOnFirstPanel(&window, time))
        return QStringLiteral("no measurement");

    const QString unsavedAnswer = qEnvironmentVariable("VASOMER_ANSWER");
    QStringList asked;
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        asked << box.windowTitle().section(QLatin1Char('/'), 0, 0);
        // The prompt after the change speaks the language the window started in.
        const QString wanted = asked.size() == 1 ? QStringLiteral("OK")
                               : unsavedAnswer == QLatin1String("Cancel")
                                   ? QCoreApplication::translate("Generic", "Cancel")
                                   : QCoreApplication::translate("MeasurementGuard", unsavedAnswer.toUtf8().constData(),
                                                                 nullptr, 1);
        for (QAbstractButton* button : box.buttons()) {
            if (button->text().section(QLatin1Char('/'), 0, 0) == wanted)
                return button;
        }
        return nullptr;
    });
    int restarts = 0;
    AppHelper::setRestartResponder([&](const QList<QString>&) {
        ++restarts;
        return true;
    });
    model.getSettings()->setLanguage(VasomerSettings::ru_RU);
    // The restart quits, and Qt 6 quits by closing the windows.
    const bool closed = window.close();
    AppHelper::setDialogResponder({});
    AppHelper::setRestartResponder({});
    return QStringList{asked.join(QLatin1Char(',')), QString::number(restarts),
                       closed ? QStringLiteral("closed") : QStringLiteral("open")}
        .join(QLatin1Char('#'));
}

// Qt's own file dialog (the export and import dialogs) in the language the
// program starts with: its labels, buttons and column headers.
VASOMER_SCENARIO_KIND(qtDialogTexts, TestSupport::AppKind::Widgets)
{
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(qEnvironmentVariable("VASOMER_LANGUAGE"));
    QFileDialog dialog(nullptr, QStringLiteral("caption"), QDir::tempPath(), QStringLiteral("*.xlsx"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    QStringList texts;
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        texts << (label ? label->text() : QStringLiteral("?"));
    }
    for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
        texts << button->text();
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        for (int column = 0; column < model->columnCount(); ++column)
            texts << model->headerData(column, Qt::Horizontal).toString();
    }
    return texts.join(QLatin1Char('|'));
}

// The experiment page with four simulated devices streaming, the records page
// with a stored record open and the settings page, in the language, theme and
// window size (VASOMER_WINDOW, "1024x768" when unset) the environment names,
// each with the keyboard focus on some of its controls: for a person to look
// at (VASOMER_SNAPSHOT_DIR). Names each control that did not take the focus.
VASOMER_SCENARIO_KIND(focusedPages, TestSupport::AppKind::Widgets)
{
    ThemeTesting::startScenarioLook();
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    const bool dark = qEnvironmentVariable("VASOMER_THEME") == QLatin1String("dark");
    const QStringList size = qEnvironmentVariable("VASOMER_WINDOW", QStringLiteral("1024x768")).split(QLatin1Char('x'));
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setStartFullscreen(false);
    model.getSettings()->setColorTheme(dark ? StyleHelper::Dark : StyleHelper::Light);
    model.getSettings()->setShowSuggestions(true);
    model.getSettings()->setUseVirtualVasomer(4);
    MainWindow window;
    window.resize(size.value(0).toInt(), size.value(1).toInt());
    if (!AppTesting::showActive(&window))
        return QStringLiteral("not active");
    const QList<VasomerDeviceView*> panels = window.findChildren<VasomerDeviceView*>();
    QList<VirtualVasomerDevice*> devices;
    SimulatedClock time;
    for (VasomerDeviceView* panel : panels) {
        if (auto* device = qobject_cast<VirtualVasomerDevice*>(panel->getDevice())) {
            device->setClock(time.clock());
            devices << device;
            panel->turnOn();
        }
    }
    time.run(devices, 4000);
    QCoreApplication::processEvents();

    const QString tag = QStringLiteral("%1-%2-%3").arg(LanguageContext::currentLanguage(),
                                                       dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                                       size.join(QLatin1Char('x')));
    QStringList missed;
    auto shoot = [&](QWidget* focus, const QString& name) {
        if (!focus || !focus->isVisible()) {
            missed << name + QStringLiteral(" not shown");
            return;
        }
        focus->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (!focus->hasFocus())
            missed << name;
        ThemeTesting::keepSnapshot(&window, QStringLiteral("focus-%1-%2.png").arg(name, tag));
    };
    auto firstShown = [](QWidget* in, auto* kind) -> QWidget* {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        for (Kind* widget : in->findChildren<Kind*>())
            if (widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus)
                return widget;
        return nullptr;
    };
    VasomerDeviceView* first = panels.value(0);
    shoot(first ? first->findChild<QLineEdit*>(QStringLiteral("rodentEditor")) : nullptr,
          QStringLiteral("experiment-editor"));
    shoot(first ? firstShown(first, static_cast<QPushButton*>(nullptr)) : nullptr,
          QStringLiteral("experiment-button"));
    shoot(firstShown(&window, static_cast<QComboBox*>(nullptr)), QStringLiteral("experiment-selector"));
    auto* experimentPage = window.findChild<PageExperimentMulti*>();
    shoot(experimentPage ? window.findChild<QPushButton*>(experimentPage->title()) : nullptr,
          QStringLiteral("experiment-pagetab"));

    if (!RecordFixtures::openStoredRecord(model))
        return QStringLiteral("no record");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    shoot(window.findChild<QTableView*>(QStringLiteral("recordsTable")), QStringLiteral("records-table"));
    auto* recordsPage = window.findChild<PageDatabase*>();
    shoot(recordsPage ? recordsPage->findChild<QWidget*>(QStringLiteral("ppgPlot")) : nullptr,
          QStringLiteral("records-plot"));

    QTest::mouseClick(window.findChild<QPushButton*>(PageSettings::pageTitle()), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* settingsPage = window.findChild<PageSettings*>();
    if (!settingsPage)
        return QStringLiteral("no settings page");
    shoot(firstShown(settingsPage, static_cast<QComboBox*>(nullptr)), QStringLiteral("settings-combo"));
    shoot(firstShown(settingsPage, static_cast<QCheckBox*>(nullptr)), QStringLiteral("settings-check"));
    shoot(firstShown(settingsPage, static_cast<QPushButton*>(nullptr)), QStringLiteral("settings-button"));
    return missed.join(QLatin1Char('|'));
}

// Every text a person can see on the four pages in the language the
// environment names, with one device streaming and one stored record: labels,
// captions, placeholders, selector entries, table headers and tooltips; then
// the program's message boxes as a person's actions raise them, each answered
// by its escape button: the records page's recalculation, export (a file to
// replace, a folder that is gone), removal and an import whose name clashes,
// the language change, a record that cannot be saved and the close prompt
// for an unsaved measurement. One line per text that holds a Latin word,
// "where: text", and one per dialog that did not come.
VASOMER_SCENARIO_KIND(latinWords, TestSupport::AppKind::Widgets)
{
    AppTesting::startLightInEnvironmentLanguage();
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    VasomerSettings* settings = model.getSettings();
    settings->setStartFullscreen(false);
    settings->setShowSuggestions(true);
    settings->setUseVirtualVasomer(2);
    const bool russian = LanguageContext::currentLanguage().startsWith(QStringLiteral("ru"));
    settings->setLanguage(russian ? VasomerSettings::ru_RU : VasomerSettings::en_US);
    const QString record = QStringLiteral("2026.12.15-06.15.13.445");
    RecordFixtures::writeRecord(model.getRecordsFolder(), record, {QStringLiteral("Крыса 1"), {}, 120, 80, 400});
    settings->setLastExperimentPath(model.getRecordsFolder() + record + QStringLiteral(".exp"));
    MainWindow window;
    window.resize(1366, 768);
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");

    const QRegularExpression& kept = keptLatin();
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // The paths and file names the dialogs quote are the user's, not the
    // program's words.
    const QRegularExpression paths(
        QStringLiteral("(?:%1|%2)[^\"\\n]*|[^\"\\s]*\\.(?:edf|exp|xlsx|csv)\\b")
            .arg(QRegularExpression::escape(dir.path()), QRegularExpression::escape(QDir::toNativeSeparators(dir.path()))),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    auto check = [&](const QString& where, QString text) {
        text.remove(paths);
        text.remove(tag);
        text.remove(kept);
        if (text.contains(word))
            found << where + QStringLiteral(": ") + text.simplified();
    };
    auto checkVisible = [&](const QString& where) {
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            check(where, widget->toolTip());
            // The operating system's own name and version stay as it gives them.
            if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().contains(QSysInfo::kernelVersion()))
                check(where, label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                check(where, button->text());
            if (auto* line = qobject_cast<QLineEdit*>(widget))
                check(where, line->placeholderText());
            if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                for (int i = 0; i < combo->count(); ++i)
                    check(where, combo->itemText(i));
            }
            if (auto* table = qobject_cast<QTableView*>(widget); table && table->model()) {
                for (int c = 0; c < table->model()->columnCount(); ++c)
                    check(where, table->model()->headerData(c, Qt::Horizontal).toString());
            }
        }
    };
    QStringList titles;
    QPushButton* recordsButton = nullptr;
    QPushButton* settingsButton = nullptr;
    QPushButton* experimentButton = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->minimumHeight() == 38 && button->isCheckable())
            titles << button->objectName();
    }
    for (const QString& title : std::as_const(titles)) {
        QPushButton* button = window.findChild<QPushButton*>(title);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        checkVisible(title);
        QWidget* page = currentPage(&window);
        if (qobject_cast<PageDatabase*>(page))
            recordsButton = button;
        else if (qobject_cast<PageSettings*>(page))
            settingsButton = button;
        else if (qobject_cast<PageExperimentMulti*>(page))
            experimentButton = button;
    }
    if (!recordsButton || !settingsButton || !experimentButton)
        return QStringLiteral("pages missing");

    // Each message box's title, texts and buttons; the language change
    // speaks both languages, and only its first half is this one's.
    int dialogs = 0;
    QString where;
    bool bilingual = false;
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        ++dialogs;
        const QString place = QStringLiteral("dialog ") + where;
        const auto current = [&](const QString& text, const QString& separator) {
            return bilingual ? text.section(separator, 0, 0) : text;
        };
        check(place, current(box.windowTitle(), QStringLiteral("/")));
        check(place, current(box.text(), QStringLiteral("\r\n\r\n")));
        check(place, box.informativeText());
        check(place, box.detailedText());
        if (box.checkBox())
            check(place, box.checkBox()->text());
        for (QAbstractButton* button : box.buttons()) {
            // "OK" reads the same in both languages.
            const QString text = current(button->text(), QStringLiteral("/"));
            if (!(bilingual && text == QLatin1String("OK")))
                check(place, text);
        }
        ThemeTesting::keepSnapshot(&box, QStringLiteral("dialog-%1-%2.png").arg(where, LanguageContext::currentLanguage()));
        return nullptr;
    });
    auto expectDialog = [&](const QString& name, const std::function<void()>& action) {
        where = name;
        const int before = dialogs;
        action();
        QCoreApplication::processEvents();
        if (dialogs == before)
            found << QStringLiteral("no dialog: ") + name;
    };
    auto pressIn = [](QWidget* parent, const QString& objectName) {
        auto* button = parent->findChild<QPushButton*>(objectName);
        if (button && button->isVisible() && button->isEnabled())
            QTest::mouseClick(button, Qt::LeftButton);
    };

    // The records page with its stored record open.
    QTest::mouseClick(recordsButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* records = qobject_cast<PageDatabase*>(currentPage(&window));
    auto* table = records ? records->findChild<QTableView*>(QStringLiteral("recordsTable")) : nullptr;
    if (!table || table->model()->rowCount() != 1)
        return QStringLiteral("no stored record");
    expectDialog(QStringLiteral("recalculate"), [&] { pressIn(records, QStringLiteral("recalculateButton")); });

    // Export to a name whose file exists, then into a folder that is gone.
    QString exportTo = dir.filePath(QStringLiteral("report"));
    FileDialogs::setHook([&](const FileDialogs::Request& request) {
        check(QStringLiteral("export dialog"), request.caption);
        for (const QString& entry : request.filter.split(QStringLiteral(";;")))
            check(QStringLiteral("export dialog"), entry);
        QFile existing(RecordExport::withFilterSuffix(exportTo, *request.selectedFilter));
        if (QFileInfo(exportTo).dir().exists())
            existing.open(QIODevice::WriteOnly);
        return QStringList{exportTo};
    });
    expectDialog(QStringLiteral("export replace"), [&] { pressIn(records, QStringLiteral("exportButton")); });
    exportTo = dir.filePath(QStringLiteral("gone/report"));
    expectDialog(QStringLiteral("export failed"), [&] { pressIn(records, QStringLiteral("exportButton")); });
    FileDialogs::setHook({});

    // Removal from the table's menu, opened from the keyboard.
    QStringList entries;
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 1));
    expectDialog(QStringLiteral("remove"), [&] {
        chooseMenuEntry(3, &entries);
        QTest::keyClick(table, Qt::Key_Menu);
    });

    // An import whose name is taken: the copy is renamed, and told so.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    RecordFixtures::writeRecord(elsewhere + QLatin1Char('/'), record, {QStringLiteral("Крыса 2"), {}, 110, 70, 380});
    FileDialogs::setHook([&](const FileDialogs::Request& request) {
        check(QStringLiteral("import dialog"), request.caption);
        check(QStringLiteral("import dialog"), request.filter);
        return QStringList{elsewhere + QLatin1Char('/') + record + QStringLiteral(".edf")};
    });
    expectDialog(QStringLiteral("import clash"), [&] { pressIn(records, QStringLiteral("importButton")); });
    FileDialogs::setHook({});

    // Both records together: the page's view of several, their menu.
    QCoreApplication::processEvents();
    if (table->model()->rowCount() != 2)
        return QStringLiteral("import not listed");
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 1));
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    checkVisible(QStringLiteral("several records"));
    expectDialog(QStringLiteral("remove several"), [&] {
        chooseMenuEntry(1, &entries);
        QTest::keyClick(table, Qt::Key_Menu);
    });
    for (const QString& entry : std::as_const(entries))
        check(QStringLiteral("records menu"), entry);

    // The language change, chosen on the settings page and cancelled.
    QTest::mouseClick(settingsButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    QComboBox* language = languageBox(&window);
    if (!language)
        return QStringLiteral("no language selector");
    bilingual = true;
    expectDialog(QStringLiteral("language change"), [&] {
        language->setFocus();
        QTest::keyClick(language, language->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(language, Qt::Key_Return);
    });
    bilingual = false;

    // A measurement on the first panel: the page with its results, a record
    // that cannot be written (its folder replaced by a file), and closing.
    QTest::mouseClick(experimentButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    SimulatedClock time;
    if (!measureOnFirstPanel(&window, time))
        return QStringLiteral("no measurement");
    QCoreApplication::processEvents();
    checkVisible(QStringLiteral("measured"));
    const QString folder = model.getRecordsFolder();
    QDir(folder).removeRecursively();
    QFile blocker(QDir::cleanPath(folder));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    auto* panel = window.findChild<VasomerDeviceView*>();
    expectDialog(QStringLiteral("record not saved"), [&] {
        pressIn(panel, QCoreApplication::translate("Generic", "Save"));
    });
    expectDialog(QStringLiteral("close unsaved"), [&] { window.close(); });
    AppHelper::setDialogResponder({});

    found.removeDuplicates();
    return found.join(QLatin1Char('\n'));
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VasomerModel> m_model;

    VasomerSettings* settings() const { return m_model->getSettings(); }

private slots:
    void initTestCase()
    {
        ThemeTesting::registerThemes();
        StyleHelper::Instance()->addStyleFile(QStringLiteral(":/resources/css/style.css"));
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
        ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    }

    void init()
    {
        QVERIFY(AppTesting::startModel(m_dir, m_model));
        settings()->setStartFullscreen(false);
    }

    void cleanup()
    {
        AppTesting::stopModel(m_dir, m_model);
    }

    void windowAndButtons()
    {
        MainWindow window;
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMaximized());
        QCOMPARE(window.windowTitle(), QStringLiteral("Vasomer ") + AppHelper::appVersion(true));
        // 800 x 600 where the screen has room for it with the window's frame;
        // the offscreen platform's own screen is 800 x 600 (the small-screen
        // tests try a larger one and a smaller one).
        const QSize room = window.screen()->availableGeometry().size().shrunkBy(window.windowHandle()->frameMargins());
        QCOMPARE(window.minimumSize(), QSize(800, 600).boundedTo(room));

        const QStringList titles = {"Experiment", "Records", "Settings", "About"};
        for (const QString& title : titles) {
            QPushButton* button = navigationButton(&window, title);
            QVERIFY2(button, qPrintable(title));
            QVERIFY(button->isCheckable());
            QCOMPARE(button->minimumHeight(), 38);
            QCOMPARE(button->isChecked(), title == QLatin1String("Experiment"));
        }
        QVERIFY(qobject_cast<PageExperimentMulti*>(currentPage(&window)));

        // Settings and About show their title as a tooltip only.
        for (const QString& title : {QStringLiteral("Settings"), QStringLiteral("About")}) {
            QPushButton* button = navigationButton(&window, title);
            QCOMPARE(button->width(), 38);
            QCOMPARE(button->toolTip(), title);
        }
        // The Records button keeps room for the green dot while it is hidden.
        QPushButton* records = navigationButton(&window, QStringLiteral("Records"));
        QLabel* caption = nullptr;
        for (QLabel* label : records->findChildren<QLabel*>())
            if (label->text() == QLatin1String("Records"))
                caption = label;
        QVERIFY(caption);
        QCOMPARE(records->minimumWidth(), int(std::floor(caption->sizeHint().width() * 1.1 + 8 + 16 + 20)) + 14);
    }

    // The window and the experiment page are built in place: no widget of
    // the first frame is moved to another parent after it was made, which
    // would style it again with all it holds.
    void firstFrameBuiltInPlace()
    {
        class Moves : public QObject
        {
        public:
            QHash<QObject*, int> counts;
            QHash<QObject*, QString> names;

        protected:
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                // Sent when a widget is made in a parent, and at each move.
                if (event->type() == QEvent::ParentChange && watched->isWidgetType()) {
                    counts[watched] += 1;
                    names[watched] = QString::fromLatin1(watched->metaObject()->className()) + QLatin1Char(' ')
                        + watched->objectName();
                }
                return QObject::eventFilter(watched, event);
            }
        } moves;
        qApp->installEventFilter(&moves);
        MainWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        qApp->removeEventFilter(&moves);
        QStringList moved;
        for (auto it = moves.counts.cbegin(); it != moves.counts.cend(); ++it)
            if (it.value() > 1)
                moved << moves.names.value(it.key()) + QStringLiteral(" (%1 parents)").arg(it.value());
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QStringLiteral(", "))));
        QVERIFY(moves.counts.size() > 50);
    }

    void startsMaximisedWhenAsked()
    {
        settings()->setStartFullscreen(true);
        MainWindow window;
        QTRY_VERIFY(window.isMaximized() || window.windowState().testFlag(Qt::WindowMaximized));
    }

    // The first frame waits only for the page it shows: the records,
    // settings and about pages are built when first chosen, once, in their
    // button's place.
    void pagesBuiltWhenFirstShown()
    {
        MainWindow window;
        QVERIFY(pageOf<PageExperimentMulti>(&window));
        QVERIFY(!pageOf<PageDatabase>(&window));
        QVERIFY(!pageOf<PageSettings>(&window));
        QVERIFY(!pageOf<PageAboutApp>(&window));

        QTest::mouseClick(navigationButton(&window, QStringLiteral("Records")), Qt::LeftButton);
        auto* recordsPage = qobject_cast<PageDatabase*>(currentPage(&window));
        QVERIFY(recordsPage);
        QVERIFY(recordsPage->isVisible());
        QVERIFY(!pageOf<PageSettings>(&window));

        QTest::mouseClick(navigationButton(&window, QStringLiteral("Settings")), Qt::LeftButton);
        auto* settingsPage = qobject_cast<PageSettings*>(currentPage(&window));
        QVERIFY(settingsPage);
        QVERIFY(settingsPage->isVisible());
        QVERIFY(!pageOf<PageAboutApp>(&window));

        QTest::mouseClick(navigationButton(&window, QStringLiteral("Experiment")), Qt::LeftButton);
        QTest::mouseClick(navigationButton(&window, QStringLiteral("Settings")), Qt::LeftButton);
        QCOMPARE(currentPage(&window), settingsPage);
        QCOMPARE(window.findChildren<PageSettings*>().size(), 1);
        QTest::mouseClick(navigationButton(&window, QStringLiteral("Records")), Qt::LeftButton);
        QCOMPARE(currentPage(&window), recordsPage);
        QCOMPARE(window.findChildren<PageDatabase*>().size(), 1);
    }

    void navigationShowsPagesAndHeaderWidgets()
    {
        MainWindow window;
        // Wide enough for the header to keep every widget: a narrow one
        // gives up the selectors' icons.
        window.resize(1366, 768);
        auto* experiment = pageOf<PageExperimentMulti>(&window);
        QVERIFY(experiment);
        const QList<QWidget*> header = experiment->getHeaderWidgets();
        QVERIFY(!header.isEmpty());
        for (QWidget* widget : header) {
            QVERIFY(widget->isVisible());
            QVERIFY(!experiment->isAncestorOf(widget)); // in the top panel
        }

        QTest::mouseClick(navigationButton(&window, QStringLiteral("Settings")), Qt::LeftButton);
        QVERIFY(qobject_cast<PageSettings*>(currentPage(&window)));
        QVERIFY(navigationButton(&window, QStringLiteral("Settings"))->isChecked());
        QVERIFY(!navigationButton(&window, QStringLiteral("Experiment"))->isChecked());
        for (QWidget* widget : header) {
            QVERIFY(!widget->isVisible());
            QCOMPARE(widget->parentWidget(), experiment); // back with its page
        }

        QTest::mouseClick(navigationButton(&window, QStringLiteral("About")), Qt::LeftButton);
        QVERIFY(qobject_cast<PageAboutApp*>(currentPage(&window)));

        QTest::mouseClick(navigationButton(&window, QStringLiteral("Experiment")), Qt::LeftButton);
        QVERIFY(qobject_cast<PageExperimentMulti*>(currentPage(&window)));
        for (QWidget* widget : header)
            QVERIFY(widget->isVisible());

        // A click on the current page's button keeps it current and checked.
        QTest::mouseClick(navigationButton(&window, QStringLiteral("Experiment")), Qt::LeftButton);
        QVERIFY(navigationButton(&window, QStringLiteral("Experiment"))->isChecked());
    }

    // Showing a page moves no focus: Space on a navigation button leaves the
    // focus on it, also where the page brings selectors into the top panel
    // (Experiment) or opens on a remembered record with its own (Records).
    void pageSwitchKeepsTheFocus()
    {
        const QString folder = m_model->getRecordsFolder();
        QVERIFY(RecordFixtures::writeRecord(folder, QStringLiteral("kept"), {QStringLiteral("Rat 1"), {}, 120, 80, 400}));
        settings()->setLastExperimentPath(folder + QStringLiteral("kept.exp"));
        MainWindow window;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The window opens with the focus on the first page switch: the first
        // Tab stop of its chain would be the pressure-limit selector.
        QCOMPARE(QApplication::focusWidget(), navigationButton(&window, QStringLiteral("Experiment")));
        for (const char* title : {"Settings", "Experiment", "Records", "About", "Experiment"}) {
            QPushButton* button = navigationButton(&window, QString::fromLatin1(title));
            button->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(button->hasFocus());
            QTest::keyClick(button, Qt::Key_Space);
            QVERIFY2(button->isChecked(), title);
            TestSupport::drainPostedEvents();
            QVERIFY2(QApplication::focusWidget() == button,
                     qPrintable(QStringLiteral("%1: the focus went to %2").arg(QLatin1String(title),
                         QApplication::focusWidget() ? QString::fromLatin1(QApplication::focusWidget()->metaObject()->className())
                                                     : QStringLiteral("nothing"))));
        }
        QCOMPARE(pageOf<PageDatabase>(&window)->selectedPaths(), QStringList{folder + QStringLiteral("kept.exp")});
    }

    void greenDot()
    {
        MainWindow window;
        auto* dot = window.findChild<QPushButton*>();
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->toolTip() == QLatin1String("New experiment in database"))
                dot = button;
        QVERIFY(dot && dot->toolTip() == QLatin1String("New experiment in database"));
        QVERIFY(!dot->isVisible());

        emit pageOf<PageExperimentMulti>(&window)->newRecordSaved();
        QVERIFY(dot->isVisible());
        QTest::mouseClick(navigationButton(&window, QStringLiteral("Records")), Qt::LeftButton);
        QVERIFY(!dot->isVisible());
        QVERIFY(navigationButton(&window, QStringLiteral("Records"))->isChecked());
    }

    // The language box asks about the restart when a language is chosen, not
    // when a step on the closed box passes over it: a person or a screen
    // reader can go through the entries first.
    void languageAsksWhenChosen()
    {
        MainWindow window;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(navigationButton(&window, QStringLiteral("Settings")), Qt::LeftButton);
        QComboBox* language = languageBox(&window);
        QVERIFY(language);
        int asked = 0;
        AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
            ++asked;
            for (QAbstractButton* button : box.buttons())
                if (button->text().startsWith(QLatin1String("Cancel")))
                    return button;
            return nullptr;
        });
        const VasomerSettings::VasomerLanguage before = settings()->getLanguage();
        const int start = language->currentIndex();
        const Qt::Key step = start == 0 ? Qt::Key_Down : Qt::Key_Up;
        const Qt::Key back = start == 0 ? Qt::Key_Up : Qt::Key_Down;
        language->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(language->hasFocus());

        QTest::keyClick(language, step);
        QTest::keyClick(language, back);
        QTest::keyClick(language, step);
        TestSupport::drainPostedEvents();
        QCOMPARE(asked, 0);
        QCOMPARE(settings()->getLanguage(), before);

        // Return chooses: asked once; Cancel puts the language back.
        QTest::keyClick(language, Qt::Key_Return);
        QCOMPARE(asked, 1);
        QCOMPARE(settings()->getLanguage(), before);
        QTRY_COMPARE(language->currentIndex(), start);

        // Leaving the box with a step not yet chosen chooses it.
        QTest::keyClick(language, step);
        QTest::keyClick(language, Qt::Key_Tab);
        QTRY_COMPARE(asked, 2);
        QCOMPARE(settings()->getLanguage(), before);
        AppHelper::setDialogResponder({});
    }

    // The four page switches are page tabs for assistive technology, the
    // current one checked and selected; their press action shows the page.
    void navigationButtonsArePageTabs()
    {
        MainWindow window;
        const QStringList titles = {"Experiment", "Records", "Settings", "About"};
        for (const QString& target : titles) {
            QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(navigationButton(&window, target));
            QVERIFY(tab);
            QVERIFY(tab->actionInterface());
            QCOMPARE(tab->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
            tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            for (const QString& title : titles) {
                QAccessibleInterface* each = QAccessible::queryAccessibleInterface(navigationButton(&window, title));
                QCOMPARE(each->role(), QAccessible::PageTab);
                QCOMPARE(each->text(QAccessible::Name), title);
                const QAccessible::State state = each->state();
                QVERIFY(state.checkable);
                QCOMPARE(bool(state.checked), title == target);
                QCOMPARE(bool(state.selected), title == target);
            }
            QCOMPARE(window.findChild<QStackedLayout*>()->currentWidget()->metaObject()->className(),
                     QByteArray(target == QLatin1String("Experiment") ? "PageExperimentMulti"
                                : target == QLatin1String("Records")  ? "PageDatabase"
                                : target == QLatin1String("Settings") ? "PageSettings"
                                                                      : "PageAboutApp"));
        }
    }

    // Tab reaches every control of the experiment page, and Shift+Tab the
    // same ones the other way, in the order they are shown: the top panel
    // from left to right (the all-device buttons before the grid/tabs
    // switch), the panels in their order, the suggestions column beside them
    // last. A lone panel in the tabs view was a dead end.
    void tabWalksTheExperimentPage_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("devices");
        QTest::newRow("grid, one device") << int(VasomerSettings::View_Grid) << 1;
        QTest::newRow("tabs, one device") << int(VasomerSettings::View_Tabs) << 1;
        QTest::newRow("grid, four devices") << int(VasomerSettings::View_Grid) << 4;
        QTest::newRow("tabs, four devices") << int(VasomerSettings::View_Tabs) << 4;
    }

    void tabWalksTheExperimentPage()
    {
        QFETCH(int, mode);
        QFETCH(int, devices);
        settings()->setViewMode(VasomerSettings::VasomerViewMode(mode));
        settings()->setShowSuggestions(true);
        MainWindow window;
        window.resize(1500, 950);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        settings()->setUseVirtualVasomer(devices);
        auto* page = pageOf<PageExperimentMulti>(&window);
        const auto shownPanels = [page] {
            QList<VasomerDeviceView*> shown;
            for (VasomerDeviceView* panel : page->devicePanels())
                if (panel->isVisible())
                    shown << panel;
            return shown;
        };
        const int expectedPanels = mode == VasomerSettings::View_Tabs ? 1 : devices;
        QTRY_COMPARE(shownPanels().size(), expectedPanels);
        TestSupport::drainPostedEvents();

        QPushButton* experiment = navigationButton(&window, QStringLiteral("Experiment"));
        experiment->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(experiment->hasFocus());
        const QList<QWidget*> expected = TabWalk::stops(&window);
        const QList<QWidget*> forwards = TabWalk::walk(true, int(expected.size()) + 5);
        QVERIFY2(!forwards.isEmpty() && forwards.last() == experiment,
                 qPrintable(QStringLiteral("Tab did not come round: ") + TabWalk::describe(forwards)));
        QCOMPARE(QSet<QWidget*>(forwards.cbegin(), forwards.cend()).size(), forwards.size());
        for (QWidget* stop : expected)
            QVERIFY2(forwards.contains(stop), qPrintable(TabWalk::describe(stop) + QStringLiteral(" never reached: ")
                                                         + TabWalk::describe(forwards)));
        QCOMPARE(forwards.size(), expected.size());

        QList<QWidget*> reversed(forwards.crbegin() + 1, forwards.crend());
        reversed << experiment;
        const QList<QWidget*> backwards = TabWalk::walk(false, int(expected.size()) + 5);
        QVERIFY2(backwards == reversed, qPrintable(TabWalk::describe(backwards)));

        // The order of the screen: the top panel from left to right, then the
        // page, the tab bar above the panels first.
        QList<QWidget*> cycle{experiment};
        cycle += forwards.mid(0, forwards.size() - 1);
        int left = -1;
        bool inPage = false;
        for (QWidget* stop : std::as_const(cycle)) {
            if (page->isAncestorOf(stop)) {
                inPage = true;
                continue;
            }
            QVERIFY2(!inPage, qPrintable(TabWalk::describe(stop) + QStringLiteral(" comes after the page: ")
                                         + TabWalk::describe(cycle)));
            const int x = stop->mapToGlobal(QPoint(0, 0)).x();
            QVERIFY2(x > left, qPrintable(TabWalk::describe(stop) + QStringLiteral(" is reached out of its place: ")
                                          + TabWalk::describe(cycle)));
            left = x;
        }
        if (QTabBar* bar = page->findChild<QTabBar*>(); bar && bar->isVisible()) {
            VasomerDeviceView* front = shownPanels().first();
            const auto inFront = std::find_if(cycle.cbegin(), cycle.cend(),
                                              [front](QWidget* stop) { return front->isAncestorOf(stop); });
            QVERIFY2(cycle.indexOf(bar) >= 0 && cycle.cbegin() + cycle.indexOf(bar) < inFront,
                     "the tab bar comes after the panel under it");
        }
        auto* column = page->findChild<SuggestionsWidget*>()->findChild<QScrollArea*>();
        QVERIFY(column);
        const qsizetype columnAt = forwards.indexOf(column);
        QVERIFY(columnAt >= 0);
        qsizetype lastOfPanel = -1;
        for (VasomerDeviceView* panel : shownPanels()) {
            QList<qsizetype> at;
            for (qsizetype i = 0; i < forwards.size(); ++i)
                if (panel->isAncestorOf(forwards.at(i)))
                    at << i;
            QVERIFY(!at.isEmpty());
            QVERIFY2(at.first() > lastOfPanel, "the panels are reached out of their order");
            QVERIFY2(at.last() - at.first() + 1 == at.size(), "a panel's controls are not reached together");
            lastOfPanel = at.last();
        }
        QVERIFY2(columnAt > lastOfPanel, "the suggestions column comes before the panels beside it");
        if (devices > 1) {
            QPushButton* startAll = window.findChild<QPushButton*>(QStringLiteral("startAll"));
            QPushButton* gridSwitch = window.findChild<QPushButton*>(QStringLiteral("gridSwitch"));
            QVERIFY(forwards.contains(startAll) && forwards.contains(gridSwitch));
            QVERIFY2(forwards.indexOf(startAll) < forwards.indexOf(gridSwitch),
                     "Start all comes after the grid/tabs switch");
        }
    }

    // The green dot is a mark, not a control: Tab passes it by, and the
    // Records button tells of it while it shows.
    // The new-record dot stands out at 3:1 or more from the Records button,
    // in both themes, at 100 % and 150 %, also while the pointer is on it.
    void newRecordMarkStandsOut_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("scale");
        for (const char* theme : {"light", "dark"})
            for (const char* scale : {"1", "1.5"})
                QTest::addRow("%s, %s", theme, scale) << QString::fromLatin1(theme) << QString::fromLatin1(scale);
    }
    void newRecordMarkStandsOut()
    {
        QFETCH(QString, theme);
        QFETCH(QString, scale);
        const auto result = TestSupport::runScenario(QStringLiteral("newRecordMark"),
                                                     {{"VASOMER_THEME", theme}, {"QT_SCALE_FACTOR", scale}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors.right(2000)));
        QCOMPARE(result.output, QStringLiteral("none"));
    }

    void greenDotIsToldNotTabbed()
    {
        MainWindow window;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QPushButton* dot = nullptr;
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->toolTip() == QLatin1String("New experiment in database"))
                dot = button;
        QVERIFY(dot);
        QPushButton* records = navigationButton(&window, QStringLiteral("Records"));
        QCOMPARE(QAccessible::queryAccessibleInterface(records)->text(QAccessible::Description), QString());
        emit pageOf<PageExperimentMulti>(&window)->newRecordSaved();
        QVERIFY(dot->isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(dot)->text(QAccessible::Name),
                 QStringLiteral("New experiment in database"));
        QCOMPARE(QAccessible::queryAccessibleInterface(records)->text(QAccessible::Description),
                 QStringLiteral("New experiment in database"));

        QPushButton* experiment = navigationButton(&window, QStringLiteral("Experiment"));
        experiment->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(experiment->hasFocus());
        QList<QWidget*> met;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            met << QApplication::focusWidget();
        }
        QCOMPARE(met, (QList<QWidget*>{records, navigationButton(&window, QStringLiteral("Settings")),
                                        navigationButton(&window, QStringLiteral("About"))}));
        records->setFocus(Qt::TabFocusReason);
        QTest::keyClick(records, Qt::Key_Space);
        QVERIFY(!dot->isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(records)->text(QAccessible::Description), QString());
    }

    // A device panel asks to show the record it saved.
    void openRecord()
    {
        const QString folder = m_model->getRecordsFolder();
        QVERIFY(RecordFixtures::writeRecord(folder, QStringLiteral("first"), {QStringLiteral("Rat 1"), {}, 120, 80, 400}));
        MainWindow window;
        QVERIFY(RecordFixtures::writeRecord(folder, QStringLiteral("second"), {QStringLiteral("Rat 2"), {}, 130, 85, 410}));
        emit pageOf<PageExperimentMulti>(&window)->newRecordSaved();

        const QString path = folder + QStringLiteral("second.exp");
        m_model->openRecord(path);
        QCOMPARE(settings()->getLastExperimentPath(), path);
        auto* records = pageOf<PageDatabase>(&window);
        QVERIFY(records);
        QCOMPARE(currentPage(&window), records);
        QVERIFY(navigationButton(&window, QStringLiteral("Records"))->isChecked());
        for (QPushButton* button : window.findChildren<QPushButton*>())
            QVERIFY(button->toolTip() != QLatin1String("New experiment in database") || !button->isVisible());
        // The records page lists the new record and has it selected.
        QCOMPARE(records->selectedPaths(), QStringList{path});
        auto* table = records->findChild<QTableView*>(QStringLiteral("recordsTable"));
        QVERIFY(table);
        QCOMPARE(table->model()->rowCount(), 2);
    }

    void openRecordIgnoresMissingFiles()
    {
        MainWindow window;
        m_model->openRecord(m_dir->filePath(QStringLiteral("missing.exp")));
        QVERIFY(qobject_cast<PageExperimentMulti*>(currentPage(&window)));
        QCOMPARE(settings()->getLastExperimentPath(), QString());
    }

    void debugModeSwitch()
    {
        MainWindow window;
        QPushButton* button = navigationButton(&window, QStringLiteral("Settings"));

        contextClick(button, Qt::NoModifier);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!settings()->getDebugMode());

        contextClick(button, Qt::ControlModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("DebugMode"));
        menu->actions().first()->trigger();
        menu->close();
        QVERIFY(settings()->getDebugMode());
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // The same hidden offer from the keyboard's context-menu keys on the
    // focused Settings button (the Menu key, which Qt turns into a keyboard
    // context menu, and Shift+F10, with or without Ctrl) and from assistive
    // technology's ShowMenu action; Enter takes the offer. A plain look
    // shows nothing more: a plain right click opens nothing.
    void debugModeByKeyboardAndBus_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Menu key") << QStringLiteral("menu key");
        QTest::newRow("Shift+F10") << QStringLiteral("shift+f10");
        QTest::newRow("Ctrl+Shift+F10") << QStringLiteral("ctrl+shift+f10");
        QTest::newRow("bus ShowMenu") << QStringLiteral("bus");
    }

    void debugModeByKeyboardAndBus()
    {
        QFETCH(QString, way);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QPushButton* button = navigationButton(&window, QStringLiteral("Settings"));
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(button);
        QVERIFY(told && told->actionInterface());
        QVERIFY(told->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));

        if (way == QLatin1String("menu key")) {
            const QPoint centre = button->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, button->mapToGlobal(centre));
            QApplication::sendEvent(button, &event);
        } else if (way == QLatin1String("shift+f10")) {
            QTest::keyClick(button, Qt::Key_F10, Qt::ShiftModifier);
        } else if (way == QLatin1String("ctrl+shift+f10")) {
            QTest::keyClick(button, Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier);
        } else {
            told->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        }
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->activeAction(), menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(settings()->getDebugMode());
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    void virtualDeviceSwitch_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("0 to 1") << 0 << 1;
        QTest::newRow("1 to 0") << 1 << 0;
        QTest::newRow("3 to 0") << 3 << 0;
    }

    void virtualDeviceSwitch()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        settings()->setUseVirtualVasomer(before);
        MainWindow window;
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // A plain button has no use for the keys: they reach the window.
        QPushButton* about = navigationButton(&window, QStringLiteral("About"));
        QVERIFY(about);
        about->setFocus();
        QTRY_VERIFY(about->hasFocus());
        QTest::keyClick(about, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(settings()->getUseVirtualVasomer(), after);
        QCOMPARE(m_model->getDevices().size() >= after, true);
        // Home alone, and other keys, change nothing.
        QTest::keyClick(about, Qt::Key_Home);
        QTest::keyClick(about, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(settings()->getUseVirtualVasomer(), after);
        // With nothing focused the window has the keys.
        QWidget* focused = QApplication::focusWidget();
        if (focused)
            focused->clearFocus();
        QTest::keyClick(&window, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(settings()->getUseVirtualVasomer(), after == 0 ? 1 : 0);
        QTest::keyClick(&window, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(settings()->getUseVirtualVasomer(), after);
    }

    // A control that uses Ctrl+Home keeps it: the switch does not act.
    void virtualDeviceSwitchLeavesControlsTheirKey()
    {
        MainWindow window;
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* combo = window.findChild<QComboBox*>();
        QVERIFY(combo);
        QVERIFY(combo->count() > 1);
        combo->setCurrentIndex(combo->count() - 1);
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        QTest::keyClick(combo, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(settings()->getUseVirtualVasomer(), 0);
    }

    // In the records table Ctrl+Home goes to the first row, as in any table,
    // and leaves the simulated device alone.
    void ctrlHomeInRecordsTable()
    {
        const QString folder = m_model->getRecordsFolder();
        for (int i = 0; i < 5; ++i)
            QVERIFY(RecordFixtures::writeRecord(folder, QStringLiteral("2024.01.0%1-10.00.00").arg(i + 1),
                                                {QStringLiteral("Rat %1").arg(i), {}, 120.0 + i, 80, 400}));
        MainWindow window;
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(navigationButton(&window, QStringLiteral("Records")), Qt::LeftButton);
        auto* table = pageOf<PageDatabase>(&window)->findChild<QTableView*>(QStringLiteral("recordsTable"));
        QVERIFY(table);
        QTRY_VERIFY(table->isVisible());
        const QModelIndex last = table->model()->index(4, 1);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(last).center());
        QTRY_VERIFY(table->hasFocus());
        QCOMPARE(table->currentIndex().row(), 4);

        QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(table->currentIndex().row(), 0);
        QCOMPARE(settings()->getUseVirtualVasomer(), 0);
        QVERIFY(m_model->getDevices().isEmpty());
        QVERIFY(!RecordFixtures::readAll(m_dir->filePath(QStringLiteral("data/Settings.xml")))
                     .contains("<UseVirtualVasomer>1</UseVirtualVasomer>"));
    }

    // While a simulated device measures, or keeps a measurement not yet
    // saved, the switch would take it away: it does nothing.
    void virtualDeviceSwitchWaitsForMeasurement()
    {
        settings()->setUseVirtualVasomer(1);
        MainWindow window;
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        SimulatedClock time;
        VirtualVasomerDevice* device = startMeasuringOnFirstPanel(&window, time);
        QVERIFY(device);
        auto* panel = window.findChild<VasomerDeviceView*>();
        QPushButton* about = navigationButton(&window, QStringLiteral("About"));
        about->setFocus();
        QTRY_VERIFY(about->hasFocus());

        QTest::keyClick(about, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(settings()->getUseVirtualVasomer(), 1);
        QVERIFY(device->isMeasuring());
        QCOMPARE(panel->getDevice(), device);

        // Finished, analysed, not saved.
        time.runUntilStopped(device, 120000);
        QVERIFY(!device->isMeasuring());
        QVERIFY(panel->hasUnsavedRecord());
        QTest::keyClick(about, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(settings()->getUseVirtualVasomer(), 1);
        QCOMPARE(panel->getDevice(), device);
        QVERIFY(panel->hasUnsavedRecord());

        // Saved: the switch works again.
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("Save")), Qt::LeftButton);
        QVERIFY(!panel->hasUnsavedRecord());
        QTest::keyClick(about, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(settings()->getUseVirtualVasomer(), 0);
    }

    // A second start of the program asks the running window to come forward.
    void bringToFront()
    {
        MainWindow window;
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        window.bringToFront();
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Closing after a measurement whose record was not saved asks Save,
    // Discard or Cancel; the answer decides whether the window closes and
    // whether the record pair is written.
    void closeWithUnsavedMeasurement_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("records");
        QTest::newRow("save") << "Save" << true << 1;
        QTest::newRow("discard") << "Discard" << true << 0;
        QTest::newRow("cancel") << "Cancel" << false << 0;
        QTest::newRow("escape") << QString() << false << 0;
    }

    void closeWithUnsavedMeasurement()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        QFETCH(int, records);
        settings()->setUseVirtualVasomer(1);
        MainWindow window;
        SimulatedClock time;
        QVERIFY(measureOnFirstPanel(&window, time));

        QStringList asked;
        AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
            QStringList buttons;
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* button : box.buttons()) {
                buttons << button->text();
                if (button->text() == answer)
                    chosen = button;
            }
            // The box orders its buttons by role and platform.
            buttons.sort();
            asked << box.windowTitle() + QLatin1Char('|') + buttons.join(QLatin1Char(','));
            return chosen;
        });
        const bool closed = window.close();
        AppHelper::setDialogResponder({});

        QCOMPARE(asked, QStringList{QStringLiteral("Unsaved measurement|Cancel,Discard,Save")});
        QCOMPARE(closed, closes);
        QCOMPARE(window.isVisible(), !closes);
        const QStringList written =
            QDir(m_model->getRecordsFolder()).entryList({QStringLiteral("*.exp")}, QDir::Files);
        QCOMPARE(written.size(), records);
        // Saved or let go, the record is no longer unsaved (nothing keeps it
        // for the next start); staying keeps it so.
        auto* panel = window.findChild<VasomerDeviceView*>();
        QCOMPARE(panel->hasUnsavedRecord(), !closes);
    }

    // Without an analysed, unsaved measurement closing asks nothing: no
    // device, a device that only streamed, a measurement already saved.
    void closeAsksNothingWithoutUnsavedMeasurement_data()
    {
        QTest::addColumn<int>("devices");
        QTest::addColumn<QString>("done");
        QTest::newRow("no device") << 0 << "";
        QTest::newRow("streaming only") << 1 << "Turn on";
        QTest::newRow("saved") << 1 << "Save";
        QTest::newRow("opened after saving") << 1 << "open";
    }

    void closeAsksNothingWithoutUnsavedMeasurement()
    {
        QFETCH(int, devices);
        QFETCH(QString, done);
        settings()->setUseVirtualVasomer(devices);
        MainWindow window;
        SimulatedClock time;
        auto* panel = window.findChild<VasomerDeviceView*>();
        if (done == QLatin1String("Turn on")) {
            QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("Turn on")), Qt::LeftButton);
        } else if (!done.isEmpty()) {
            QVERIFY(measureOnFirstPanel(&window, time));
            QVERIFY(panel->hasUnsavedRecord());
            QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("Save")), Qt::LeftButton);
            QVERIFY(!panel->hasUnsavedRecord());
            if (done == QLatin1String("open")) {
                const QString name = QStringLiteral("Open ") + panel->findChild<QWidget*>(QStringLiteral("recordHolder"))
                                                                     ->findChild<QPushButton*>()->text();
                QTest::mouseClick(panel->findChild<QPushButton*>(name), Qt::LeftButton);
            }
        }
        int dialogs = 0;
        AppHelper::setDialogResponder([&](QMessageBox&) -> QAbstractButton* {
            ++dialogs;
            return nullptr;
        });
        const bool closed = window.close();
        AppHelper::setDialogResponder({});
        QCOMPARE(dialogs, 0);
        QVERIFY(closed);
    }

    // Every button a person can reach on any page is named for assistive
    // technology; one that shows only its icon is named by its tooltip, but
    // for a device panel's actions, which keep their whole captions as their
    // names and say what they do in their descriptions (the tooltips). Two
    // devices at the smallest window size leave the panels' buttons without
    // captions and bring the buttons that act on all devices.
    void everyButtonIsNamed()
    {
        settings()->setUseVirtualVasomer(2);
        QVERIFY(RecordFixtures::writeRecord(m_model->getRecordsFolder(), QStringLiteral("first"),
                                            {QStringLiteral("Rat 1"), {}, 120, 80, 400}));
        settings()->setLastExperimentPath(m_model->getRecordsFolder() + QStringLiteral("first.exp"));
        MainWindow window;
        window.resize(800, 600);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList nameless;
        QStringList checked;
        for (const QString& title : {QStringLiteral("Experiment"), QStringLiteral("Records"),
                                     QStringLiteral("Settings"), QStringLiteral("About")}) {
            QTest::mouseClick(navigationButton(&window, title), Qt::LeftButton);
            QCoreApplication::processEvents();
            for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
                if (!button->isVisible())
                    continue;
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
                const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
                const QString what = title + QLatin1Char('/') + QLatin1String(button->metaObject()->className())
                    + QLatin1Char('/') + button->objectName() + QLatin1Char('/')
                    + button->toolTip().left(40);
                if (name.trimmed().isEmpty())
                    nameless << what;
                else if (button->text().isEmpty() && !button->toolTip().isEmpty()
                         && !Qt::mightBeRichText(button->toolTip()) && name != button->toolTip()
                         && accessible->text(QAccessible::Description) != button->toolTip())
                    nameless << what + QStringLiteral(" named ") + name;
                else
                    checked << name;
            }
        }
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QLatin1String("; "))));
        for (const char* name : {"Import record", "Reload records", "Open in explorer", "Recalculate",
                                 "Vasomer device found"})
            QVERIFY2(checked.contains(QString::fromUtf8(name)), name);
        // A panel without captions: Turn on named by its whole caption.
        QVERIFY(checked.contains(VasomerDeviceView::tr("Включить")));
    }

    // Qt's own texts follow the program's language: the file dialogs of the
    // export and import show no English in Russian.
    void qtDialogsInTheProgramsLanguage()
    {
        const TestSupport::ChildResult english =
            TestSupport::runScenario(QStringLiteral("qtDialogTexts"), {{QStringLiteral("VASOMER_LANGUAGE"), QStringLiteral("en_US")}});
        QVERIFY2(english.finished && english.exitCode == 0, qPrintable(english.errors));
        const QStringList englishTexts = english.output.split(QLatin1Char('|'));
        for (const char* text : {"Look in:", "File &name:", "Files of type:", "&Open", "Cancel", "Name", "Size"})
            QVERIFY2(englishTexts.contains(QString::fromUtf8(text)), qPrintable(english.output));

        const TestSupport::ChildResult russian =
            TestSupport::runScenario(QStringLiteral("qtDialogTexts"), {{QStringLiteral("VASOMER_LANGUAGE"), QStringLiteral("ru_RU")}});
        QVERIFY2(russian.finished && russian.exitCode == 0, qPrintable(russian.errors));
        const QStringList russianTexts = russian.output.split(QLatin1Char('|'));
        QCOMPARE(russianTexts.size(), englishTexts.size());
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
        for (const QString& text : russianTexts) {
            QVERIFY2(!text.contains(latin), qPrintable(russian.output));
            QVERIFY2(text.contains(cyrillic), qPrintable(russian.output));
        }
    }

    // The pages with focused controls, for a person to look at: every
    // control asked takes the focus.
    void focusedPages_data()
    {
        ThemeTesting::addLanguageThemeRows();
    }
    void focusedPages()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        const TestSupport::ChildResult result =
            TestSupport::runScenario(QStringLiteral("focusedPages"), ThemeTesting::lookEnvironment(language, theme));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors.right(2000)));
        QCOMPARE(result.output, QString());
    }

    // In Russian no English word is left on any page or in any of the
    // program's message boxes: only names, units and the few texts kept as
    // they are.
    void noEnglishInRussian()
    {
        const TestSupport::ChildResult result = TestSupport::runScenario(
            QStringLiteral("latinWords"), {{QStringLiteral("VASOMER_LANGUAGE"), QStringLiteral("ru_RU")}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors.right(2000)));
        QVERIFY2(result.output.isEmpty(), qPrintable(result.output));
        // The scenario does find words: English shows plenty.
        const TestSupport::ChildResult english = TestSupport::runScenario(
            QStringLiteral("latinWords"), {{QStringLiteral("VASOMER_LANGUAGE"), QStringLiteral("en_US")}});
        QVERIFY(english.output.count(QLatin1Char('\n')) > 20);
        // Each dialog came, and its texts were read.
        for (const char* dialog : {"recalculate", "export replace", "export failed", "remove", "import clash",
                                   "remove several", "language change", "record not saved", "close unsaved"})
            QVERIFY2(english.output.contains(QStringLiteral("\ndialog %1: ").arg(QLatin1String(dialog))), dialog);
    }

    // The language selector's list, opened in either theme, reports each
    // entry inside the popup to assistive technology.
    void selectorEntriesInsideTheirPopup_data()
    {
        ThemeTesting::addThemeRows();
    }

    void selectorEntriesInsideTheirPopup()
    {
        QFETCH(QString, theme);
        StyleHelper::Instance()->selectTheme(theme);
        MainWindow window;
        window.resize(1366, 768);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(navigationButton(&window, QStringLiteral("Settings")), Qt::LeftButton);
        QComboBox* language = languageBox(&window);
        QVERIFY(language);
        language->showPopup();
        QAbstractItemView* view = language->view();
        QTRY_VERIFY(view->isVisible());
        const QRect popup(view->mapToGlobal(QPoint(0, 0)), view->size());
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
        QVERIFY(list);
        QStringList outside;
        int items = 0;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* item = list->child(i);
            if (!item || item->role() != QAccessible::ListItem)
                continue;
            ++items;
            const QRect rect = item->rect();
            if (!popup.contains(rect))
                outside << QStringLiteral("%1 %2x%3 at %4,%5 in %6x%7 at %8,%9")
                               .arg(item->text(QAccessible::Name)).arg(rect.width()).arg(rect.height())
                               .arg(rect.x()).arg(rect.y()).arg(popup.width()).arg(popup.height())
                               .arg(popup.x()).arg(popup.y());
        }
        language->hidePopup();
        QCOMPARE(items, 2);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1String("; "))));
    }

    // A restart for a new language never leaves a finished measurement behind
    // unasked, and a Cancel keeps this instance alone, without a second one;
    // the question speaks the language the window started in.
    void restartAsksAboutUnsavedFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        const QString unsaved = QStringLiteral("Unsaved measurement");
        QTest::newRow("cancel") << "Cancel" << "Language change," + unsaved + "," + unsaved + "#0#open";
        QTest::newRow("discard") << "Discard" << "Language change," + unsaved + "#1#closed";
        QTest::newRow("save") << "Save" << "Language change," + unsaved + "#1#closed";
    }

    void restartAsksAboutUnsavedFirst()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        const auto result = TestSupport::runScenario(QStringLiteral("restartWithUnsaved"),
                                                     {{"VASOMER_ANSWER", answer}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
    }

    void languageDialog_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("installed");
        // The new language is stored for the next start, and nothing of it
        // installed in this one.
        QTest::newRow("Not now") << 1 << "ru_RU" << "en_US";
        QTest::newRow("Cancel") << 2 << "en_US" << "en_US";
    }

    void languageDialog()
    {
        QFETCH(int, answer);
        QFETCH(QString, language);
        QFETCH(QString, installed);
        const auto result = TestSupport::runScenario(QStringLiteral("languageDialog"),
                                                     {{"VASOMER_ANSWER", QString::number(answer)}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        const QStringList parts = result.output.split(QLatin1Char('#'));
        QCOMPARE(parts.size(), 8);
        QCOMPARE(parts.at(0), QStringLiteral("0")); // no dialog for the same language
        QCOMPARE(parts.at(1), QStringLiteral("1"));
        const QStringList shown = parts.at(2).split(QLatin1Char('|'));
        QCOMPARE(shown.at(0), QStringLiteral("Language change/Смена языка"));
        QVERIFY(shown.at(1).contains(QStringLiteral("\r\n\r\n")));
        QStringList buttons = shown.mid(2);
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Cancel/Отмена", "Not now/Не сейчас", "OK"}));
        QCOMPARE(parts.at(3), language);
        QCOMPARE(parts.at(4), installed);
        QCOMPARE(parts.at(5), language);
        QCOMPARE(parts.at(6), QStringLiteral("1"));
        QCOMPARE(parts.at(7), QStringLiteral("en_US"));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
