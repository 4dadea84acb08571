// The main-window bases and the window buttons of a frameless window.

#include "testsupport.h"
#include "themetesting.h"

#include "core/helpers/connectionhelper.h"
#include "widgets/helpers/cursorhelper.h"
#include "widgets/helpers/mediahelper.h"
#include "widgets/windows/basicwindow.h"
#include "widgets/windows/windowstatecontrolwidget.h"
#include "widgets/windows/zrmainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace {

// The pixels of an icon as a button of the window shows it.
QImage iconImage(const QIcon& icon)
{
    // Rendering every icon at 24×24 in one pixel format lets two QImages compare equal only when
    // their pixels match.
    return icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Destroying the window ends every global connection and theme binding; the
// process-wide services are left behind, so this runs in a child.
VASOMER_SCENARIO_KIND(destroyEndsBindings, TestSupport::AppKind::Widgets)
{
    // Themes are registered again here because the child process starts without them.
    ThemeTesting::registerThemes();
    QObject source;
    QObject target;
    int relayed = 0;
    int themed = 0;
    // The global connection is recorded with its source and target, and the theme callback is
    // bound to target, so both outlive the window made below.
    ConnectionHelper::Global()->append(
        QObject::connect(&source, &QObject::objectNameChanged, &target, [&] { ++relayed; }), &source, &target);
    StyleHelper::Link(&target, [&] { ++themed; }, false);
    {
        // The window is destroyed at the end of this block, before the name change and theme
        // change, so any count above 0 shows a binding the window failed to end.
        ZRMainWindow window;
        window.show();
    }
    source.setObjectName(QStringLiteral("changed"));
    StyleHelper::Instance()->selectTheme(QStringLiteral("dark"));
    // The parent expects "global=0 relayed=0 themed=0": no connection left and neither callback
    // run after the window went away.
    return QStringLiteral("global=%1 relayed=%2 themed=%3")
        .arg(ConnectionHelper::Global()->objectConnectionCount())
        .arg(relayed)
        .arg(themed);
}

class TestWindowFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ThemeTesting::registerThemes();
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }

    void mainWindowSignals()
    {
        ZRMainWindow window;
        QCOMPARE(window.objectName(), QStringLiteral("ZRMainWindow"));
        // The spies are set up before show() so the resizes caused by showing are counted too.
        QSignalSpy resized(&window, &ZRMainWindow::resized);
        QSignalSpy states(&window, &ZRMainWindow::windowStateChanged);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The number of resizes on show is not fixed, so only a rise is checked; QTRY_VERIFY waits
        // for the resize to arrive through events.
        QVERIFY(resized.size() >= 1);
        const int before = resized.size();
        window.resize(500, 320);
        QTRY_VERIFY(resized.size() > before);

        // The signal carries the states before the change.
        window.setWindowState(Qt::WindowMaximized);
        // Exactly one emission per state change; the second change below must add exactly one
        // more.
        QTRY_COMPARE(states.size(), 1);
        QCOMPARE(states.at(0).at(0).value<Qt::WindowStates>(), Qt::WindowStates(Qt::WindowNoState));
        window.setWindowState(Qt::WindowNoState);
        QTRY_COMPARE(states.size(), 2);
        QCOMPARE(states.at(1).at(0).value<Qt::WindowStates>(), Qt::WindowStates(Qt::WindowMaximized));
    }

    // Change events still reach the base class: a theme change there makes
    // the window restyle itself.
    void changeEventsReachBase()
    {
        struct StyleChanges : QObject
        {
            int count = 0;
            // Counts StyleChange events and returns false so the window still receives them.
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::StyleChange)
                    ++count;
                return false;
            }
        } styleChanges;
        ZRMainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.installEventFilter(&styleChanges);
        QEvent themeChange(QEvent::ThemeChange);
        QCoreApplication::sendEvent(&window, &themeChange);
        // The count is checked straight after sendEvent with no wait, so the style change must
        // follow the theme change synchronously.
        QCOMPARE(styleChanges.count, 1);
    }

    void closing_data()
    {
        QTest::addColumn<bool>("forGood");
        QTest::newRow("closed for good") << true;
        QTest::newRow("receiver keeps it open") << false;
    }

    void closing()
    {
        QFETCH(bool, forGood);
        ZRMainWindow window;
        QWidget other;
        int asked = 0;
        // The slot sets the flag through a reference; with the window as context the connection is
        // direct, so the value is set before close() goes on.
        connect(&window, &ZRMainWindow::closing, &window, [&](bool& closeForGood) {
            ++asked;
            closeForGood = forGood;
        });
        window.show();
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // close() returns whether the window closed; closing for good also hides the other
        // top-level widget, while keeping it open leaves both shown.
        QCOMPARE(window.close(), forGood);
        QCOMPARE(asked, 1);
        QCOMPARE(window.isVisible(), !forGood);
        QCOMPARE(other.isVisible(), !forGood);
    }

    void destroyEndsBindings()
    {
        const auto child = TestSupport::runScenario(QStringLiteral("destroyEndsBindings"));
        // The child must finish with exit code 0; on failure its error output is shown.
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        QCOMPARE(child.output, QStringLiteral("global=0 relayed=0 themed=0"));
    }

    void basicWindowAlwaysCloses()
    {
        BasicWindow window;
        BasicWindow* reported = nullptr;
        // The receiver ignores the close event, yet close() still succeeds and the sender passed
        // is the window itself.
        connect(&window, &BasicWindow::closing, &window, [&](BasicWindow* sender, QCloseEvent* e) {
            reported = sender;
            e->ignore();
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.close());
        QCOMPARE(reported, &window);
        QVERIFY(!window.isVisible());
    }

    void controlButtons()
    {
        ZRMainWindow window;
        auto* controls = new WindowStateControlWidget(&window);
        window.setMenuWidget(controls);
        window.resize(420, 260);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The minimum width of 90 is the three 30-pixel buttons side by side.
        QCOMPARE(controls->minimumSize(), QSize(90, 20));
        QCOMPARE(controls->contentsMargins(), QMargins());
        const QList<QPushButton*> buttons{controls->minimizeButton(), controls->maximizeButton(),
                                          controls->closeButton()};
        int left = -1;
        for (QPushButton* button : buttons) {
            QVERIFY(button->isFlat());
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QCOMPARE(button->minimumSize(), QSize(30, 30));
            QCOMPARE(button->iconSize(), QSize(24, 24));
            // The cursor is read from CursorHelper's registry, not from the widget's own cursor().
            QCOMPARE(CursorHelper::registeredShape(button), Qt::PointingHandCursor);
            QVERIFY(!button->icon().isNull());
            QVERIFY(button->text().isEmpty());
            // Strictly rising x positions fix the left-to-right order: minimize, maximize, close.
            QVERIFY(button->x() > left);
            left = button->x();
        }
        // The pointer over a button lights it: grey, and red for close.
        const QColor grey(0xCC, 0xCC, 0xCC);
        const QColor red(0xCC, 0x33, 0x00);
        // Before the pointer arrives neither button shows its hover colour, so the checks below
        // see a real change.
        QVERIFY(controls->minimizeButton()->grab().toImage().pixelColor(2, 2) != grey);
        QVERIFY(controls->closeButton()->grab().toImage().pixelColor(2, 2) != red);
        window.activateWindow();
        // The window is activated and waited for before the pointer moves, so the hover checks run
        // on the active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseMove(controls->minimizeButton(), QPoint(15, 15));
        QTRY_COMPARE(controls->minimizeButton()->grab().toImage().pixelColor(2, 2), grey);
        QTest::mouseMove(controls->closeButton(), QPoint(15, 15));
        QTRY_COMPARE(controls->closeButton()->grab().toImage().pixelColor(2, 2), red);
        // The pointer leaves the buttons so no hover colour is left when the icons are compared.
        QTest::mouseMove(controls->parentWidget(), QPoint(1, 1));

        const QImage maximize = iconImage(MediaHelper::icon(QStringLiteral(":/icons/maximize.svg")));
        const QImage restore = iconImage(MediaHelper::icon(QStringLiteral(":/icons/maximized.svg")));
        // Icons are compared by their pixels, since the button's icon may be a different QIcon
        // object with the same drawing.
        QCOMPARE(iconImage(controls->maximizeButton()->icon()), maximize);

        QTest::mouseClick(controls->maximizeButton(), Qt::LeftButton);
        QTRY_COMPARE(window.windowState(), Qt::WindowStates(Qt::WindowMaximized));
        QTRY_COMPARE(iconImage(controls->maximizeButton()->icon()), restore);

        QTest::mouseClick(controls->maximizeButton(), Qt::LeftButton);
        QTRY_COMPARE(window.windowState(), Qt::WindowStates(Qt::WindowNoState));
        QTRY_COMPARE(iconImage(controls->maximizeButton()->icon()), maximize);

        // Maximised and full screen at once is not the plain maximised state:
        // the button maximises instead of restoring.
        window.setWindowState(Qt::WindowMaximized | Qt::WindowFullScreen);
        QTRY_COMPARE(iconImage(controls->maximizeButton()->icon()), maximize);
        QTest::mouseClick(controls->maximizeButton(), Qt::LeftButton);
        QTRY_COMPARE(window.windowState(), Qt::WindowStates(Qt::WindowMaximized));

        QTest::mouseClick(controls->minimizeButton(), Qt::LeftButton);
        // The minimize button takes the window from maximized to minimized.
        QTRY_COMPARE(window.windowState(), Qt::WindowStates(Qt::WindowMinimized));

        window.setWindowState(Qt::WindowNoState);
        int closing = 0;
        connect(&window, &ZRMainWindow::closing, &window, [&](bool&) { ++closing; });
        // The close button goes through the same closing signal as close(), emitted once.
        QTest::mouseClick(controls->closeButton(), Qt::LeftButton);
        QCOMPARE(closing, 1);
        QVERIFY(!window.isVisible());
    }

    void controlsFollowTheme()
    {
        ZRMainWindow window;
        WindowStateControlWidget controls(&window);
        // The light image is taken first so returning to light can be checked against it.
        const QImage light = iconImage(controls.closeButton()->icon());
        StyleHelper::Instance()->selectTheme(QStringLiteral("dark"));
        const QImage white = iconImage(MediaHelper::iconColored(QStringLiteral(":/icons/close.svg"), QStringLiteral("#FFF")));
        // In the dark theme both icons match their drawings coloured #FFF.
        QCOMPARE(iconImage(controls.closeButton()->icon()), white);
        QCOMPARE(iconImage(controls.maximizeButton()->icon()),
                 iconImage(MediaHelper::iconColored(QStringLiteral(":/icons/maximize.svg"), QStringLiteral("#FFF"))));
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
        QCOMPARE(iconImage(controls.closeButton()->icon()), light);
    }

    void controlsWithoutWindow()
    {
        QWidget host;
        // With no window the buttons act on nothing: after clicking all three, including close,
        // the host is still shown and in no special state.
        auto* controls = new WindowStateControlWidget(nullptr, &host);
        (new QHBoxLayout(&host))->addWidget(controls);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        for (QPushButton* button : {controls->minimizeButton(), controls->maximizeButton(), controls->closeButton()}) {
            QVERIFY(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QVERIFY(host.isVisible());
        QCOMPARE(host.windowState(), Qt::WindowStates(Qt::WindowNoState));
    }

    // The buttons outlive a window that is not their parent.
    void controlsOutliveWindow()
    {
        auto window = std::make_unique<ZRMainWindow>();
        WindowStateControlWidget controls(window.get());
        // The window is destroyed while the buttons remain; later clicks on maximize and close
        // must not touch it, and the buttons stay shown.
        window.reset();
        controls.show();
        QVERIFY(QTest::qWaitForWindowExposed(&controls));
        QTest::mouseClick(controls.maximizeButton(), Qt::LeftButton);
        QTest::mouseClick(controls.closeButton(), Qt::LeftButton);
        QVERIFY(controls.isVisible());
    }

    // A frameless window with the buttons in a title area, in both themes,
    // for a developer's look (VASOMER_SNAPSHOT_DIR).
    void look_data()
    {
        ThemeTesting::addThemeRows();
    }

    void look()
    {
        QFETCH(QString, theme);
        StyleHelper::Instance()->selectTheme(theme);
        QTemporaryDir temporary;
        // When snapshotFolder returns the temporary path, the saved images are removed with the
        // QTemporaryDir at the end of the test.
        const QDir folder(ThemeTesting::snapshotFolder(temporary.path()));

        ZRMainWindow window;
        window.setWindowFlag(Qt::FramelessWindowHint);
        auto* title = new QWidget;
        // WA_StyledBackground makes a plain QWidget paint the background from its style sheet.
        title->setAttribute(Qt::WA_StyledBackground);
        title->setStyleSheet(theme == QLatin1String("dark") ? QStringLiteral("background: #333;")
                                                            : QStringLiteral("background: #DDD;"));
        auto* row = new QHBoxLayout(title);
        row->setContentsMargins(8, 0, 0, 0);
        auto* caption = new QLabel(QStringLiteral("Vasomer"));
        row->addWidget(caption);
        row->addStretch();
        auto* controls = new WindowStateControlWidget(&window);
        row->addWidget(controls);
        // The title row, with caption, stretch and buttons, becomes the menu widget, so the
        // buttons sit at its right end.
        window.setMenuWidget(title);
        window.setCentralWidget(new QLabel(QStringLiteral("Content")));
        window.resize(420, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.grab().save(folder.filePath(QStringLiteral("frame-%1.png").arg(theme))));
        window.setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(window.isMaximized());
        // Only the title is grabbed once maximized, since the whole maximized window depends on
        // the screen size.
        QVERIFY(title->grab().save(folder.filePath(QStringLiteral("frame-maximized-%1.png").arg(theme))));
        // Selecting light again keeps the row's theme from carrying over into later tests.
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestWindowFrames)
#include "tst_windowframes.moc"
