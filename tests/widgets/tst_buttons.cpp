// Push buttons, the double-click button, the round toggle, the two-icon
// button factories and the page tab button, driven with the mouse, the
// keyboard and assistive technology.

#include "testsupport.h"
#include "themetesting.h"

#include "widgets/controls/pagetabbutton.h"
#include "widgets/controls/roundtoggle.h"
#include "widgets/controls/zpushbutton.h"
#include "widgets/helpers/mediahelper.h"
#include "widgets/theme/stylehelper.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QWindow>

namespace {

using ThemeTesting::pixelAt;

// The three icon paths are Qt resource paths, used by the two-icon factory tests at the end of the
// file.
const QString kHome = QStringLiteral(":/icons/home.svg");
const QString kCheck = QStringLiteral(":/icons/check.svg");
const QString kClose = QStringLiteral(":/icons/close.svg");

// The signals of a button in the order they came.
QStringList record(ZPushButton* button, QObject* context, QStringList* log)
{
    // Each connection uses the given context object, so it lives until the button or the context
    // is destroyed. Every caller therefore destroys the button before the log it appends to goes
    // out of scope. Signals that come before this call are not recorded.
    QObject::connect(button, &ZPushButton::enabled, context, [log]() { log->append(QStringLiteral("enabled")); });
    QObject::connect(button, &ZPushButton::disabled, context, [log]() { log->append(QStringLiteral("disabled")); });
    QObject::connect(button, &ZPushButton::enabledStateChanged, context,
                     [log](bool on) { log->append(QStringLiteral("state:%1").arg(on)); });
    QObject::connect(button, &ZPushButton::onShown, context, [log]() { log->append(QStringLiteral("shown")); });
    QObject::connect(button, &ZPushButton::onHidden, context, [log]() { log->append(QStringLiteral("hidden")); });
    QObject::connect(button, &ZPushButton::onVisibleChanged, context,
                     [log](bool on) { log->append(QStringLiteral("visible:%1").arg(on)); });
    QObject::connect(button, &ZPushButton::mouseHover, context, [log]() { log->append(QStringLiteral("hover")); });
    QObject::connect(button, &ZPushButton::mouseLeft, context, [log]() { log->append(QStringLiteral("left")); });
    QObject::connect(button, &ZPushButton::mouseHoverChanged, context,
                     [log](bool on) { log->append(QStringLiteral("hovered:%1").arg(on)); });
    // This returns a copy of the log as it is now, which right after connecting is usually empty;
    // the callers read the log through the pointer instead.
    return *log;
}

// Rows of a pixel column that differ from the background colour.
int paintedRows(const QImage& image, int x, QColor background)
{
    // For example, the 9 painted rows at x 40 in the 48x24 geometry case are the track's 7 rows
    // plus one pen row above and one below.
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += pixelAt(image, x, y) != background ? 1 : 0;
    return rows;
}

// A window with a plain background holding one widget, so that grabs show
// the widget's own pixels over a known colour.
struct Stage
{
    // The window is built before the constructor body runs, so it can own the layout. Adding the
    // widget to the layout makes the window the widget's parent and its owner, so callers create
    // the widget with new and never delete it.
    QWidget window;
    explicit Stage(QWidget* widget, QSize size = QSize())
    {
        // With its background filled, the window puts a known colour behind the widget's own
        // pixels. Tests still read that colour from pixel (0, 0) of a grab instead of assuming
        // white.
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Aligned to the top left, the widget keeps its own size instead of stretching, so grab
        // coordinates are the widget's own.
        layout->addWidget(widget, 0, Qt::AlignLeft | Qt::AlignTop);
        if (size.isValid())
            widget->setFixedSize(size);
        window.show();
    }
};

} // namespace

class TestButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void enableDisable_data();
    void enableDisable();
    void showHideSignals();
    void hoverSignals();
    void doubleClicks_data();
    void doubleClicks();

    void toggleByMouse();
    void toggleByKeyboard();
    void toggleSetterAndProperties();
    void toggleAnimationEndState();
    void toggleDisabled();
    void toggleGeometry_data();
    void toggleGeometry();
    void toggleThemeColours();

    void doubleIconButton();
    void toggleButton();

    void pageTabButtonForAssistiveTechnology();
};

// StyleHelper is a single shared instance for the whole run. The light theme chosen here is the
// baseline, and each test that switches themes selects light again before it ends, so later tests
// start from the same colours.
void TestButtons::initTestCase()
{
    StyleHelper* service = StyleHelper::Instance();
    ThemeTesting::registerThemes();
    service->selectTheme(QStringLiteral("light"));
}

void TestButtons::enableDisable_data()
{
    QTest::addColumn<bool>("startEnabled");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("endEnabled");

    // The expected order: the specific signal (enabled or disabled) comes before
    // enabledStateChanged with its bool.
    const QStringList on{QStringLiteral("enabled"), QStringLiteral("state:1")};
    const QStringList off{QStringLiteral("disabled"), QStringLiteral("state:0")};
    QTest::newRow("disable enabled") << true << QStringLiteral("disable") << off << false;
    // Calls that leave the state unchanged, as in this row and the other two with an empty list,
    // must emit nothing at all.
    QTest::newRow("disable disabled") << false << "disable" << QStringList() << false;
    QTest::newRow("enable disabled") << false << "enable" << on << true;
    QTest::newRow("enable enabled") << true << "enable" << QStringList() << true;
    QTest::newRow("state true on disabled") << false << "state1" << on << true;
    QTest::newRow("state false on enabled") << true << "state0" << off << false;
    QTest::newRow("state true on enabled") << true << "state1" << QStringList() << true;
}

void TestButtons::enableDisable()
{
    QFETCH(bool, startEnabled);
    QFETCH(QString, call);
    QFETCH(QStringList, expected);
    QFETCH(bool, endEnabled);

    QStringList log;
    ZPushButton button(QStringLiteral("Measure"), nullptr);
    // The start state is set before record() connects, so only the call under test is logged.
    button.setEnabled(startEnabled);
    record(&button, this, &log);
    // "state1" and "state0" both go to setEnabledState; the trailing digit picks the argument, so
    // "state1" passes true.
    if (call == QLatin1String("enable"))
        button.enable();
    else if (call == QLatin1String("disable"))
        button.disable();
    else
        button.setEnabledState(call.endsWith(QLatin1Char('1')));
    QCOMPARE(log, expected);
    QCOMPARE(button.isEnabled(), endEnabled);
}

void TestButtons::showHideSignals()
{
    // The log is also declared before the window for the same reason as the other logs: the
    // connections in record() still fire while the window tears the button down.
    QStringList log; // outlives the window, whose closing still emits
    QWidget window;
    window.resize(200, 100);
    auto* button = new ZPushButton(QStringLiteral("Save"), &window);
    // Keeping the button away from the pointer keeps the hover signals that record() also logs out
    // of the comparisons.
    button->setGeometry(100, 50, 80, 30); // away from the pointer
    record(button, this, &log);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(log, (QStringList{QStringLiteral("shown"), QStringLiteral("visible:1")}));
    log.clear();
    button->hide();
    QCOMPARE(log, (QStringList{QStringLiteral("hidden"), QStringLiteral("visible:0")}));
    log.clear();
    button->show();
    QCOMPARE(log, (QStringList{QStringLiteral("shown"), QStringLiteral("visible:1")}));
}

void TestButtons::hoverSignals()
{
    QStringList log;
    QWidget window;
    window.resize(200, 80);
    auto* button = new ZPushButton(QStringLiteral("Abort"), &window);
    button->setGeometry(100, 20, 80, 30);
    record(button, this, &log);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The show signals are cleared so that the log holds only hover traffic.
    log.clear();

    // Moving to a point on the window outside the button first makes the next move onto the button
    // an entry. QTRY is used because the hover state can follow the move only after events are
    // processed.
    QTest::mouseMove(&window, QPoint(20, 20));
    QTest::mouseMove(button, QPoint(40, 15));
    QTRY_VERIFY(button->isHovered());
    QCOMPARE(log, (QStringList{QStringLiteral("hover"), QStringLiteral("hovered:1")}));
    log.clear();
    QTest::mouseMove(&window, QPoint(20, 20));
    QTRY_VERIFY(!button->isHovered());
    QCOMPARE(log, (QStringList{QStringLiteral("left"), QStringLiteral("hovered:0")}));

    // A button hidden under the pointer is not hovered anymore.
    QTest::mouseMove(button, QPoint(40, 15));
    QTRY_VERIFY(button->isHovered());
    button->hide();
    // A plain QVERIFY, not QTRY, checks that hiding clears the hover state at once rather than on
    // some later event.
    QVERIFY(!button->isHovered());
}

void TestButtons::doubleClicks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("doubleClicks");

    // Both classes run the same two left-button rows, which expect one clicked signal in either
    // case: one clicked plus one doubleClicked for a double click.
    for (const char* kind : {"ZPushButton", "DoubleClickButton"}) {
        const QByteArray k(kind);
        QTest::newRow((k + " left double").constData()) << QString::fromLatin1(k) << int(Qt::LeftButton) << true << 1 << 1;
        QTest::newRow((k + " left single").constData()) << QString::fromLatin1(k) << int(Qt::LeftButton) << false << 1 << 0;
    }
    // The right button never emits clicked. A right double click still emits doubleClicked on
    // ZPushButton, but not on DoubleClickButton.
    QTest::newRow("ZPushButton right double") << QStringLiteral("ZPushButton") << int(Qt::RightButton) << true << 0 << 1;
    QTest::newRow("DoubleClickButton right double") << QStringLiteral("DoubleClickButton") << int(Qt::RightButton) << true << 0
                                                    << 0;
}

void TestButtons::doubleClicks()
{
    QFETCH(QString, kind);
    QFETCH(int, mouseButton);
    QFETCH(bool, doubleClick);
    QFETCH(int, clicks);
    QFETCH(int, doubleClicks);

    QWidget window;
    QPushButton* button = nullptr;
    // The spy goes behind a pointer because its signal depends on which class the row builds. It
    // is declared after the window, so it is destroyed first.
    std::unique_ptr<QSignalSpy> doubles;
    if (kind == QLatin1String("ZPushButton")) {
        auto* z = new ZPushButton(QStringLiteral("Open"), &window);
        doubles = std::make_unique<QSignalSpy>(z, &ZPushButton::doubleClicked);
        button = z;
    } else {
        auto* d = new DoubleClickButton(QStringLiteral("Open"), &window);
        doubles = std::make_unique<QSignalSpy>(d, &DoubleClickButton::doubleClicked);
        button = d;
    }
    window.resize(120, 60);
    button->setGeometry(10, 10, 80, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // This spy is connected to the base class signal, so it works for both kinds.
    QSignalSpy clicked(button, &QPushButton::clicked);

    // Through the window, so that Qt itself makes the double-click event
    // out of press, release, press and release, as for a person's clicks.
    QWindow* handle = window.windowHandle();
    // The point is mapped into window coordinates because the events go to the QWindow, not to the
    // widget.
    const QPoint inside = button->mapTo(&window, QPoint(40, 15));
    const auto which = Qt::MouseButton(mouseButton);
    if (doubleClick) {
        QTest::mouseDClick(handle, which, Qt::NoModifier, inside);
    } else {
        // Two clicks apart are two clicks, never a double click.
        QTest::mouseClick(handle, which, Qt::NoModifier, inside);
        QCOMPARE(doubles->count(), 0);
        // Clearing here makes the clicks column count only the second click; the first was already
        // checked to emit no doubleClicked.
        clicked.clear();
        QTest::mouseClick(handle, which, Qt::NoModifier, inside);
    }
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(doubles->count(), doubleClicks);
}

void TestButtons::toggleByMouse()
{
    QStringList log;
    // Owned by the stage's window.
    RoundToggle& toggle = *new RoundToggle(nullptr, false);
    Stage stage(&toggle);
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    // Logging both signals into one list checks their order: isCheckedChanged comes before clicked
    // on each left click.
    connect(&toggle, &RoundToggle::isCheckedChanged, this,
            [&log](bool on) { log.append(QStringLiteral("checked:%1").arg(on)); });
    connect(&toggle, &RoundToggle::clicked, this, [&log]() { log.append(QStringLiteral("clicked")); });

    QTest::mouseClick(&toggle, Qt::LeftButton);
    QCOMPARE(log, (QStringList{QStringLiteral("checked:1"), QStringLiteral("clicked")}));
    QVERIFY(toggle.getIsChecked());
    log.clear();
    // The right and middle buttons are ignored: no signal, and the checked state stays as it was.
    QTest::mouseClick(&toggle, Qt::RightButton);
    QTest::mouseClick(&toggle, Qt::MiddleButton);
    QVERIFY(log.isEmpty());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QCOMPARE(log, (QStringList{QStringLiteral("checked:0"), QStringLiteral("clicked")}));
    QVERIFY(!toggle.getIsChecked());

    // A press that is dragged off the switch before release does nothing.
    log.clear();
    QTest::mousePress(&toggle, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(&toggle, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    QVERIFY(log.isEmpty());
}

void TestButtons::toggleByKeyboard()
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    auto* toggle = new RoundToggle(nullptr, false);
    layout->addWidget(before);
    layout->addWidget(toggle);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window must be active for the focus change and the key events to reach the widgets.
    QApplication::setActiveWindow(&window);
    before->setFocus();

    // Reached with Tab like any control, flipped with the space bar.
    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(toggle->hasFocus());
    QSignalSpy changed(toggle, &RoundToggle::isCheckedChanged);
    QSignalSpy clicked(toggle, &RoundToggle::clicked);
    QTest::keyClick(toggle, Qt::Key_Space);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(clicked.count(), 1);
    QTest::keyClick(toggle, Qt::Key_Space);
    QVERIFY(!toggle->getIsChecked());
    // Enter and an ordinary letter do not flip the switch, so the count stays at the two space
    // presses.
    QTest::keyClick(toggle, Qt::Key_Enter);
    QTest::keyClick(toggle, Qt::Key_A);
    QCOMPARE(changed.count(), 2);
}

void TestButtons::toggleSetterAndProperties()
{
    RoundToggle toggle(nullptr, false);
    // These are the defaults of a switch built with (nullptr, false). Later tests compare painted
    // pixels against the same two colours.
    QCOMPARE(toggle.minimumSize(), QSize(48, 24));
    QCOMPARE(toggle.getUntoggledColor(), QColor(0x777777));
    QCOMPARE(toggle.getToggledColor(), QColor(0x00CCFF));
    QSignalSpy changed(&toggle, &RoundToggle::isCheckedChanged);
    QSignalSpy clicked(&toggle, &RoundToggle::clicked);

    // Setting the state it already has emits nothing. A real change emits once, whether it comes
    // through setChecked, setIsChecked or the property.
    toggle.setIsChecked(false);
    QCOMPARE(changed.count(), 0);
    toggle.setChecked(true);
    QCOMPARE(changed.count(), 1);
    toggle.setIsChecked(true);
    QCOMPARE(changed.count(), 1);
    // setProperty returns true here only because isChecked is a declared property with a setter. A
    // dynamic property set by name would make it return false.
    QVERIFY(toggle.setProperty("isChecked", false));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(toggle.property("isChecked").toBool(), false);
    QCOMPARE(clicked.count(), 0); // only a person clicks

    // Colour setters announce every call, a repeated colour too.
    QSignalSpy untoggled(&toggle, &RoundToggle::untoggledColorChanged);
    QSignalSpy toggled(&toggle, &RoundToggle::toggledColorChanged);
    // Setting the default colour again still counts, so untoggledColorChanged reaches 2 after this
    // call and the gray set through the property.
    toggle.setUntoggledColor(QColor(0x777777));
    toggle.setToggledColor(Qt::green);
    QVERIFY(toggle.setProperty("untoggledColor", QColor(Qt::gray)));
    QCOMPARE(untoggled.count(), 2);
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggle.property("toggledColor").value<QColor>(), QColor(Qt::green));
    QCOMPARE(toggle.getUntoggledColor(), QColor(Qt::gray));
}

void TestButtons::toggleAnimationEndState()
{
    // Owned by the stage's window.
    RoundToggle& toggle = *new RoundToggle(nullptr, false);
    toggle.setUntoggledColor(QColor(0x777777));
    Stage stage(&toggle, QSize(48, 24));
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    // h = 22: the knob spans x 1..23 at the left end and 25..47 at the right,
    // rows 1..23; y 3 lies inside the knob and above the track.
    auto knobAt = [&toggle](int x) { return pixelAt(toggle.grab().toImage(), x, 3); };
    // The background is read from a corner the knob and track do not reach, so the comparisons do
    // not assume a colour.
    const QColor background = pixelAt(toggle.grab().toImage(), 0, 0);
    QCOMPARE(knobAt(12), QColor(0x777777));
    QCOMPARE(knobAt(36), background);

    QTest::mouseClick(&toggle, Qt::LeftButton);
    // QTRY waits for the knob's move to the right end. The plain check after it proves that
    // nothing is left at the start.
    QTRY_COMPARE(knobAt(36), QColor(0x00CCFF));
    QCOMPARE(knobAt(12), background);

    QTest::mouseClick(&toggle, Qt::LeftButton);
    QTRY_COMPARE(knobAt(12), QColor(0x777777));
    QCOMPARE(knobAt(36), background);

    // Two quick flips end where they started, with no knob left in between.
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QTRY_COMPARE(knobAt(12), QColor(0x777777));
    // x 24 lies between the two knob positions (1..23 and 25..47), so a knob stuck partway would
    // show there.
    QTRY_COMPARE(knobAt(24), background);
    QCOMPARE(knobAt(36), background);

    // A hidden switch set from code shows the end state when it appears.
    stage.window.hide();
    // The state is changed while hidden, so when the window is shown again the first grab must
    // already show the knob at its end.
    toggle.setIsChecked(true);
    stage.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    QCOMPARE(knobAt(36), QColor(0x00CCFF));
    QCOMPARE(knobAt(12), background);
}

void TestButtons::toggleDisabled()
{
    // Owned by the stage's window.
    RoundToggle& toggle = *new RoundToggle(nullptr, false);
    Stage stage(&toggle, QSize(48, 24));
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    const QColor enabledKnob = pixelAt(toggle.grab().toImage(), 12, 3);
    const QColor background = pixelAt(toggle.grab().toImage(), 0, 0);
    // Disabling comes before the spies and the input, so the mouse click and the space bar below
    // must produce neither signal. setFocus on a disabled widget does not give it focus.
    toggle.setEnabled(false);
    QSignalSpy changed(&toggle, &RoundToggle::isCheckedChanged);
    QSignalSpy clicked(&toggle, &RoundToggle::clicked);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    toggle.setFocus();
    QTest::keyClick(&toggle, Qt::Key_Space);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!toggle.hasFocus());

    // Drawn at half opacity over the background.
    const QColor dimmed = pixelAt(toggle.grab().toImage(), 12, 3);
    // The dimmed pixel must sit halfway between the enabled knob and the background, within 2 for
    // rounding. For example, a red of 0x77 (119) over a red of 255 expects 187.
    QVERIFY(qAbs(dimmed.red() - (enabledKnob.red() + background.red()) / 2) <= 2);
    QVERIFY(qAbs(dimmed.blue() - (enabledKnob.blue() + background.blue()) / 2) <= 2);

    // Code may still set it.
    toggle.setIsChecked(true);
    QCOMPARE(changed.count(), 1);
}

void TestButtons::toggleGeometry_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("thickness");
    // Worked through the checks below for 48x24: h = 22, t = 7, so the track spans 9 rows at x 40
    // and top = 1 + 15 / 2 = 8. Row 6 is background and row 7 holds the pen. The knob column x 12
    // spans 24 rows and has the untoggled colour at (12, 12).
    QTest::newRow("48x24") << 24 << 7;
    QTest::newRow("48x20") << 20 << 6;
    // For the 14-pixel-high switch: h = 12 and t = 6, so top = 1 + 3 = 4, and the knob column x 7
    // spans 14 rows, the full height.
    QTest::newRow("48x14") << 14 << 6;
    // For the 38-pixel-high switch: h = 36 and t = 12, so top = 1 + 12 = 13, and the knob column x
    // 19 spans 38 rows.
    QTest::newRow("48x38") << 38 << 12;
}

void TestButtons::toggleGeometry()
{
    QFETCH(int, height);
    QFETCH(int, thickness);
    // Owned by the stage's window.
    RoundToggle& toggle = *new RoundToggle(nullptr, false);
    toggle.setMinimumSize(0, 0);
    Stage stage(&toggle, QSize(48, height));
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    // The plain look: the window's only control took the focus, whose ring
    // is drawn around it.
    toggle.clearFocus();
    const QImage image = toggle.grab().toImage();
    const QColor background = pixelAt(image, 0, 0);
    // h is the height less one pixel at the top and one at the bottom, matching the knob span
    // 1..23 for a height of 24.
    const int h = height - 2;
    // The track is t thick, plus the half-pixel pen above and below it.
    QCOMPARE(paintedRows(image, 40, background), thickness + 2);
    // Its top edge lies at 1 + (h - t) / 2.
    const int top = 1 + (h - thickness) / 2;
    // Two rows above the track edge must be background; one row above holds the pen's half pixel.
    QCOMPARE(pixelAt(image, 40, top - 2), background);
    QVERIFY(pixelAt(image, 40, top - 1) != background);
    // The knob at the left end is h across (with the same half-pixel pen).
    QCOMPARE(paintedRows(image, 1 + h / 2, background), h + 2);
    QCOMPARE(pixelAt(image, 1 + h / 2, 1 + h / 2), QColor(0x777777));
}

void TestButtons::toggleThemeColours()
{
    StyleHelper* service = StyleHelper::Instance();
    service->selectTheme(QStringLiteral("light"));
    // A switch built with the default arguments takes its colours from the theme. One built with
    // (nullptr, false) keeps its fixed colours across a theme change, as the checks after the
    // switch to dark show.
    RoundToggle& themed = *new RoundToggle; // owned by the stage below
    RoundToggle plain(nullptr, false);
    QCOMPARE(themed.getUntoggledColor(), service->getThemeColor(QStringLiteral("--z-btn-bg")));
    QCOMPARE(themed.getToggledColor(), service->getThemeColor(QStringLiteral("--z-accent")));

    QStringList order;
    connect(&themed, &RoundToggle::toggledColorChanged, this, [&order]() { order << QStringLiteral("toggled"); });
    connect(&themed, &RoundToggle::untoggledColorChanged, this,
            [&order]() { order << QStringLiteral("untoggled"); });
    service->selectTheme(QStringLiteral("dark"));
    // On a theme change the toggled colour is announced before the untoggled one.
    QCOMPARE(order, (QStringList{QStringLiteral("toggled"), QStringLiteral("untoggled")}));
    QCOMPARE(themed.getUntoggledColor(), service->getThemeColor(QStringLiteral("--z-btn-bg")));
    QCOMPARE(themed.getToggledColor(), service->getThemeColor(QStringLiteral("--z-accent")));
    QVERIFY(themed.getToggledColor() != QColor(0x7A, 0xAA, 0xCC));
    QCOMPARE(plain.getUntoggledColor(), QColor(0x777777));
    QCOMPARE(plain.getToggledColor(), QColor(0x00CCFF));

    // The painted knob follows the theme.
    Stage stage(&themed, QSize(48, 24));
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    QCOMPARE(pixelAt(themed.grab().toImage(), 12, 3), service->getThemeColor(QStringLiteral("--z-btn-bg")));
    service->selectTheme(QStringLiteral("light"));
    // Switching back to light both rechecks the painted knob and leaves the shared theme at its
    // baseline.
    QCOMPARE(pixelAt(themed.grab().toImage(), 12, 3), service->getThemeColor(QStringLiteral("--z-btn-bg")));
}

void TestButtons::doubleIconButton()
{
    StyleHelper* service = StyleHelper::Instance();
    service->selectTheme(QStringLiteral("light"));
    // The factory returns a button with no parent, so the test owns it and deletes it through the
    // pointer.
    std::unique_ptr<QPushButton> button(ZPushButton::DoubleIconButton(kHome, kCheck, QSize(20, 20)));
    QVERIFY(!button->parent());
    QCOMPARE(button->iconSize(), QSize(20, 20));
    QCOMPARE(button->contentsMargins(), QMargins());
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    // Comparing cache keys relies on MediaHelper returning the same cached icon for the same
    // arguments. In the light theme the button uses the plain icon.
    QCOMPARE(button->icon().cacheKey(), MediaHelper::icon(kHome).cacheKey());
    // The second icon sits on a child label, fixed at the icon size and redrawn when the theme
    // changes.
    auto* overlay = button->findChild<QLabel*>();
    QVERIFY(overlay);
    QCOMPARE(overlay->size(), QSize(20, 20));
    QCOMPARE(overlay->minimumSize(), QSize(20, 20));
    QCOMPARE(overlay->maximumSize(), QSize(20, 20));
    const qint64 lightOverlay = overlay->pixmap().cacheKey();
    QVERIFY(!overlay->pixmap().isNull());

    service->selectTheme(QStringLiteral("dark"));
    // In the dark theme the first icon is the one recoloured with these two colours.
    QCOMPARE(button->icon().cacheKey(),
             MediaHelper::iconColored(kHome, QStringLiteral("#FFF"), QStringLiteral("#303030")).cacheKey());
    QVERIFY(overlay->pixmap().cacheKey() != lightOverlay);
    service->selectTheme(QStringLiteral("light"));
    QCOMPARE(button->icon().cacheKey(), MediaHelper::icon(kHome).cacheKey());

    // The overlay lets clicks through to the button.
    button->resize(40, 40);
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button.get()));
    QSignalSpy clicked(button.get(), &QPushButton::clicked);
    // The click lands at the centre of the 40x40 button.
    QTest::mouseClick(button.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(clicked.count(), 1);
}

void TestButtons::toggleButton()
{
    StyleHelper* service = StyleHelper::Instance();
    service->selectTheme(QStringLiteral("light"));
    std::unique_ptr<QPushButton> button(ZPushButton::ToggleButton(kCheck, kClose, false));
    QVERIFY(button->isCheckable());
    QVERIFY(!button->isFlat());
    QVERIFY(!button->isChecked());
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    // ColoredIcon gives the themed variant of a path, and the button's icon must be that exact
    // cached icon.
    auto themed = [](const QString& path) { return StyleHelper::ColoredIcon(path).cacheKey(); };
    QCOMPARE(button->icon().cacheKey(), themed(kCheck));

    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button.get()));
    // Checking swaps the icon to the second path; unchecking brings back the first.
    QTest::mouseClick(button.get(), Qt::LeftButton);
    QVERIFY(button->isChecked());
    QCOMPARE(button->icon().cacheKey(), themed(kClose));
    QTest::mouseClick(button.get(), Qt::LeftButton);
    QCOMPARE(button->icon().cacheKey(), themed(kCheck));

    // In a dark theme the drawings come white, at the next toggle.
    service->selectTheme(QStringLiteral("dark"));
    // The theme change alone does not repaint the icon; setChecked makes the toggle that picks the
    // white variant.
    button->setChecked(true);
    QCOMPARE(button->icon().cacheKey(),
             MediaHelper::iconColored(kClose, QStringLiteral("#FFF"), QStringLiteral("#303030")).cacheKey());
    // The shared theme goes back to light before the function ends.
    service->selectTheme(QStringLiteral("light"));

    // The last argument of the factory sets whether the button is flat.
    std::unique_ptr<QPushButton> flat(ZPushButton::ToggleButton(kCheck, kClose, true));
    QVERIFY(flat->isFlat());
}

// A page switch is told as a page tab, not as the check box a checkable
// button is: named by its accessible name, text or tooltip, checked and
// selected while checked, pressed by its first action, and not when disabled.
void TestButtons::pageTabButtonForAssistiveTechnology()
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* named = new PageTabButton;
    named->setAccessibleName(QStringLiteral("Records"));
    // This tooltip must not become the name, because an accessible name comes first.
    named->setToolTip(QStringLiteral("ignored"));
    auto* captioned = new PageTabButton;
    // In "&Settings && more" the single & marks a mnemonic and is dropped, while "&&" stands for a
    // literal &, which gives "Settings & more".
    captioned->setText(QStringLiteral("&Settings && more"));
    auto* tipped = new PageTabButton;
    tipped->setToolTip(QStringLiteral("About"));
    for (PageTabButton* button : {named, captioned, tipped})
        layout->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(QAccessible::queryAccessibleInterface(named)->text(QAccessible::Name), QStringLiteral("Records"));
    QCOMPARE(QAccessible::queryAccessibleInterface(captioned)->text(QAccessible::Name), QStringLiteral("Settings & more"));
    QCOMPARE(QAccessible::queryAccessibleInterface(tipped)->text(QAccessible::Name), QStringLiteral("About"));

    QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(named);
    QCOMPARE(tab->role(), QAccessible::PageTab);
    QVERIFY(named->isCheckable());
    QVERIFY(tab->state().checkable);
    QVERIFY(!tab->state().checked && !tab->state().selected);
    QSignalSpy clicks(named, &QAbstractButton::clicked);
    QAccessibleActionInterface* actions = tab->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.count(), 1);
    QVERIFY(named->isChecked());
    // Pressing through the accessible action checks the button, and its state then reports both
    // checked and selected.
    QVERIFY(tab->state().checked && tab->state().selected);

    named->setEnabled(false);
    // The action on a disabled button emits no click, so the count stays at 1.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.count(), 1);
}

VASOMER_TEST_WIDGETS_MAIN(TestButtons)
#include "tst_buttons.moc"
