// The main window as a user meets it: navigation, the green dot, opening a
// saved record, the language dialog and the two hidden switches.

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pageaboutapp.h"
#include "app/pages/pagedatabase.h"
#include "app/pages/pageexperimentmulti.h"
#include "app/pages/pagesettings.h"
#include "app/shell/mainwindow.h"
#include "core/apphelper.h"
#include "core/languagecontext.h"
#include "devices/comvasomerdiscovery.h"
#include "recordfixtures.h"
#include "tests/support/themetesting.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// Navigation buttons are found by an object name equal to their English title.
QPushButton* navigationButton(QWidget* window, const QString& title)
{
    return window->findChild<QPushButton*>(title);
}

template <typename Page>
Page* pageOf(QWidget* window)
{
    // Returns the first child of the page type, or nullptr if there is none.
    return window->findChild<Page*>();
}

QWidget* currentPage(QWidget* window)
{
    // Returns the current widget of the first stacked layout found, or nullptr when the window has
    // no stacked layout.
    for (QStackedLayout* stack : window->findChildren<QStackedLayout*>())
        return stack->currentWidget();
    return nullptr;
}

void contextClick(QWidget* widget, Qt::KeyboardModifiers modifiers)
{
    const QPoint centre = widget->rect().center();
    // A mouse-reason context event at the widget's centre that carries the given keyboard
    // modifiers. It is delivered directly, because a synthetic click makes no context event.
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre, widget->mapToGlobal(centre), modifiers);
    QApplication::sendEvent(widget, &event);
}

// The language dialog, answered by the button at `answer` (0, 1, 2) of
// OK, Not now, Cancel; its title, buttons and the setting afterwards.
VASOMER_SCENARIO_KIND(languageDialog, TestSupport::AppKind::Widgets)
{
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(QStringLiteral("en_US"));
    // The port lister always returns an empty list, so no serial port is offered to discovery.
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setLanguage(VasomerSettings::en_US);
    MainWindow window;

    // The answer index 0, 1 or 2 comes from the environment set by the parent test. An unset
    // variable gives 0.
    const int answer = qEnvironmentVariableIntValue("VASOMER_ANSWER");
    QStringList shown;
    int dialogs = 0;
    // Answers every message box in place of a user and records its title, text and each button's
    // label.
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        ++dialogs;
        shown << box.windowTitle() << box.text();
        QAbstractButton* chosen = nullptr;
        const QStringList order = {QStringLiteral("OK"), QStringLiteral("Not now"), QStringLiteral("Cancel")};
        for (QAbstractButton* button : box.buttons()) {
            shown << button->text();
            // Labels can hold an English and a Russian part separated by '/', as in
            // "Cancel/Отмена". Only the part before the first '/' is compared. If no label
            // matches, nullptr is returned.
            if (button->text().section(QLatin1Char('/'), 0, 0) == order.at(answer))
                chosen = button;
        }
        return chosen;
    });
    // The same language again sends no change and raises no dialog.
    model.getSettings()->setLanguage(VasomerSettings::en_US);
    const int before = dialogs;
    // Only this change, from en_US to ru_RU, is expected to raise the dialog.
    model.getSettings()->setLanguage(VasomerSettings::ru_RU);
    // The responder is cleared so later dialogs are not answered by this lambda, which refers to
    // locals.
    AppHelper::setDialogResponder({});

    QFile file(model.getSettings()->getFilepath());
    file.open(QIODevice::ReadOnly);
    // Checks the saved settings file for the new language element.
    const bool saved = file.readAll().contains("<Language>ru_RU</Language>");
    // Six fields joined by '#': dialogs before the change, dialogs in total, the recorded texts
    // joined by '|', the language setting's enum key, the installed language, and whether it was
    // saved.
    return QStringList{QString::number(before), QString::number(dialogs), shown.join(QLatin1Char('|')),
                       QString::fromLatin1(QMetaEnum::fromType<VasomerSettings::VasomerLanguage>().valueToKey(
                           model.getSettings()->getLanguage())),
                       LanguageContext::currentLanguage(), saved ? QStringLiteral("saved") : QStringLiteral("-")}
        .join(QLatin1Char('#'));
}

} // namespace

// Each test gets a fresh temporary folder, a model on its "data" subfolder and a window that does
// not start maximised.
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
        // The style sheet is loaded and the light theme selected once for all tests.
        StyleHelper::Instance()->addStyleFile(QStringLiteral(":/resources/css/style.css"));
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
        // No serial ports are listed while any window in this test exists.
        ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_model = std::make_unique<VasomerModel>(m_dir->filePath(QStringLiteral("data")));
        settings()->setStartFullscreen(false);
    }

    void cleanup()
    {
        m_model.reset();
        // Deletions scheduled with deleteLater run now, while the temporary folder still exists
        // and before the next test builds a model.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_dir.reset();
    }

    void windowAndButtons()
    {
        MainWindow window;
        // The window is visible once it has been constructed, without a call to show().
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMaximized());
        QCOMPARE(window.windowTitle(), QStringLiteral("Vasomer ") + AppHelper::appVersion(true));
        QCOMPARE(window.minimumSize(), QSize(800, 600));

        // The Experiment page is the start page, so only its button begins checked.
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
        // The minimum width is derived from the caption's width hint. For example, a caption hint
        // of 60 gives floor(60 * 1.1 + 8 + 16 + 20) + 14 = 110 + 14 = 124.
        QCOMPARE(records->minimumWidth(), int(std::floor(caption->sizeHint().width() * 1.1 + 8 + 16 + 20)) + 14);
    }

    void startsMaximisedWhenAsked()
    {
        settings()->setStartFullscreen(true);
        MainWindow window;
        // Either check is accepted, because the maximised state can be reported through
        // isMaximized or through the state flag.
        QTRY_VERIFY(window.isMaximized() || window.windowState().testFlag(Qt::WindowMaximized));
    }

    void navigationShowsPagesAndHeaderWidgets()
    {
        MainWindow window;
        auto* experiment = pageOf<PageExperimentMulti>(&window);
        QVERIFY(experiment);
        // Widgets that the experiment page places in the window's top panel while the page is
        // current.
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
            // Leaving the page hides its header widgets and parents them back to the page.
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

    void greenDot()
    {
        MainWindow window;
        // The first button is only a fallback. The loop picks the button whose tooltip is the
        // green dot's.
        auto* dot = window.findChild<QPushButton*>();
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->toolTip() == QLatin1String("New experiment in database"))
                dot = button;
        QVERIFY(dot && dot->toolTip() == QLatin1String("New experiment in database"));
        QVERIFY(!dot->isVisible());

        // Emitted by hand, as if the experiment page had saved a record.
        emit pageOf<PageExperimentMulti>(&window)->newRecordSaved();
        QVERIFY(dot->isVisible());
        QTest::mouseClick(navigationButton(&window, QStringLiteral("Records")), Qt::LeftButton);
        QVERIFY(!dot->isVisible());
        QVERIFY(navigationButton(&window, QStringLiteral("Records"))->isChecked());
    }

    // A device panel asks to show the record it saved.
    void openRecord()
    {
        const QString folder = m_model->getRecordsFolder();
        // The first record exists before the window is built. The second is written afterwards and
        // is announced only by newRecordSaved.
        QVERIFY(RecordFixtures::writeRecord(folder, QStringLiteral("first"), {QStringLiteral("Rat 1"), {}, 120, 80, 400}));
        MainWindow window;
        auto* records = pageOf<PageDatabase>(&window);
        QVERIFY(RecordFixtures::writeRecord(folder, QStringLiteral("second"), {QStringLiteral("Rat 2"), {}, 130, 85, 410}));
        emit pageOf<PageExperimentMulti>(&window)->newRecordSaved();

        // Concatenation without a separator: the records folder path is expected to end with one.
        const QString path = folder + QStringLiteral("second.exp");
        // Opening goes through the model. The window then switches to Records and remembers the
        // path.
        m_model->openRecord(path);
        QCOMPARE(settings()->getLastExperimentPath(), path);
        QCOMPARE(currentPage(&window), records);
        QVERIFY(navigationButton(&window, QStringLiteral("Records"))->isChecked());
        // The green dot is hidden once the records page is shown.
        for (QPushButton* button : window.findChildren<QPushButton*>())
            QVERIFY(button->toolTip() != QLatin1String("New experiment in database") || !button->isVisible());
        // The records page lists the new record and has it selected.
        QCOMPARE(records->selectedPaths(), QStringList{path});
        auto* table = records->findChild<QTableWidget*>(QStringLiteral("recordsTable"));
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 2);
    }

    void openRecordIgnoresMissingFiles()
    {
        MainWindow window;
        // A file that does not exist leaves the current page and the last-record path unchanged.
        m_model->openRecord(m_dir->filePath(QStringLiteral("missing.exp")));
        QVERIFY(qobject_cast<PageExperimentMulti*>(currentPage(&window)));
        QCOMPARE(settings()->getLastExperimentPath(), QString());
    }

    void debugModeSwitch()
    {
        MainWindow window;
        QPushButton* button = navigationButton(&window, QStringLiteral("Settings"));

        // Without Control, no menu appears and debug mode stays off.
        contextClick(button, Qt::NoModifier);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!settings()->getDebugMode());

        // With Control held, a one-entry menu appears.
        contextClick(button, Qt::ControlModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("DebugMode"));
        // Triggering the entry turns debug mode on. The menu is then closed, and the test waits
        // for the popup to go.
        menu->actions().first()->trigger();
        menu->close();
        QVERIFY(settings()->getDebugMode());
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    void virtualDeviceSwitch_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("0 to 1") << 0 << 1;
        QTest::newRow("1 to 0") << 1 << 0;
        // Any non-zero value, such as 3, switches to 0. Ctrl+Home turns 0 into 1 and anything else
        // into 0.
        QTest::newRow("3 to 0") << 3 << 0;
    }

    void virtualDeviceSwitch()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        settings()->setUseVirtualVasomer(before);
        MainWindow window;
        window.activateWindow();
        // The window must be active for key clicks to reach it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Wherever the focus is: a focused combo box does not take the keys.
        auto* combo = window.findChild<QComboBox*>();
        QVERIFY(combo);
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        const int index = combo->currentIndex();
        // Ctrl+Home sent to the focused combo box still flips the setting and leaves the combo's
        // index unchanged.
        QTest::keyClick(combo, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(settings()->getUseVirtualVasomer(), after);
        QCOMPARE(combo->currentIndex(), index);
        // After switching, at least `after` devices are present, so enabling the virtual device
        // adds at least one.
        QCOMPARE(m_model->getDevices().size() >= after, true);
        // Home alone, and other keys, change nothing.
        QTest::keyClick(&window, Qt::Key_Home);
        QTest::keyClick(&window, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(settings()->getUseVirtualVasomer(), after);
        // The window's own key handler knows the switch too.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
        QApplication::sendEvent(&window, &press);
        QCOMPARE(settings()->getUseVirtualVasomer(), after == 0 ? 1 : 0);
        QApplication::sendEvent(&window, &press);
        QCOMPARE(settings()->getUseVirtualVasomer(), after);
    }

    void languageDialog_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("installed");
        // Not now: the setting and the installed language both become ru_RU, and the file is
        // saved. Cancel: both stay en_US, and nothing is saved.
        QTest::newRow("Not now") << 1 << "ru_RU" << "ru_RU";
        QTest::newRow("Cancel") << 2 << "en_US" << "en_US";
    }

    void languageDialog()
    {
        QFETCH(int, answer);
        QFETCH(QString, language);
        QFETCH(QString, installed);
        // Runs the languageDialog scenario in a child process with the chosen answer index in its
        // environment.
        const auto result = TestSupport::runScenario(QStringLiteral("languageDialog"),
                                                     {{"VASOMER_ANSWER", QString::number(answer)}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        const QStringList parts = result.output.split(QLatin1Char('#'));
        QCOMPARE(parts.size(), 6);
        QCOMPARE(parts.at(0), QStringLiteral("0")); // no dialog for the same language
        QCOMPARE(parts.at(1), QStringLiteral("1"));
        const QStringList shown = parts.at(2).split(QLatin1Char('|'));
        // The dialog's title holds both languages.
        QCOMPARE(shown.at(0), QStringLiteral("Language change/Смена языка"));
        // The message body contains a blank line made with CRLF line ends.
        QVERIFY(shown.at(1).contains(QStringLiteral("\r\n\r\n")));
        QStringList buttons = shown.mid(2);
        // The buttons are sorted because their order in the box is not fixed.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Cancel/Отмена", "Not now/Не сейчас", "OK"}));
        QCOMPARE(parts.at(3), language);
        QCOMPARE(parts.at(4), installed);
        QCOMPARE(parts.at(5), answer == 1 ? QStringLiteral("saved") : QStringLiteral("-"));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
