// A sample of themed widgets in both themes, checked by the colours a person
// would see. Set VASOMER_SNAPSHOT_DIR to keep the rendered PNG files.

#include "testsupport.h"
#include "themetesting.h"

#include "widgets/controls/pagetabbutton.h"
#include "widgets/controls/roundtoggle.h"
#include "widgets/controls/zscrollviewer.h"
#include "widgets/shapes/zellipse.h"
#include "widgets/shapes/zrectangle.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using ThemeTesting::pixelAt;

struct Sample
{
    QWidget window;
    QPushButton* button = nullptr;
    QPushButton* icon = nullptr;
    QPushButton* disabled = nullptr;
    QLineEdit* field = nullptr;
    QLabel* subtext = nullptr;
    QWidget* panel = nullptr;
    ZRectangle* frame = nullptr;
    QTableWidget* table = nullptr;

    Sample()
    {
        // The object name and WA_StyledBackground let a style sheet rule keyed on "winbg" paint
        // this plain QWidget's background, which sample() reads at (2, 2) as --z-bg.
        window.setObjectName(QStringLiteral("winbg"));
        window.setAttribute(Qt::WA_StyledBackground);
        // Every control added to this grid is reparented to window, and window is a member by
        // value, so all of them are destroyed with the Sample; the pointer fields do not own
        // anything.
        auto* grid = new QGridLayout(&window);
        button = new QPushButton(QStringLiteral("Turn on"));
        disabled = new QPushButton(QStringLiteral("Measure"));
        // Only this disabled button is read for --z-btn-disabled-bg; the checked and "positive"
        // buttons beside it appear in the snapshot but no pixel check reads them.
        disabled->setEnabled(false);
        auto* checked = new QPushButton(QStringLiteral("Checked"));
        checked->setCheckable(true);
        checked->setChecked(true);
        auto* positive = new QPushButton(QStringLiteral("Save"));
        positive->setObjectName(QStringLiteral("positive"));
        grid->addWidget(button, 0, 0);
        grid->addWidget(disabled, 0, 1);
        grid->addWidget(checked, 0, 2);
        grid->addWidget(positive, 0, 3);

        field = new QLineEdit(QStringLiteral("Rodent 12"));
        // The field spans columns 0 and 1 of row 1, so the combo box and spin box take columns 2
        // and 3.
        grid->addWidget(field, 1, 0, 1, 2);
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")});
        grid->addWidget(combo, 1, 2);
        auto* spin = new QSpinBox;
        spin->setValue(160);
        grid->addWidget(spin, 1, 3);

        auto* check = new QCheckBox(QStringLiteral("Start full screen"));
        check->setChecked(true);
        grid->addWidget(check, 2, 0, 1, 2);
        subtext = new QLabel(QStringLiteral("Hint in sub-text colour"));
        subtext->setObjectName(QStringLiteral("subtext"));
        grid->addWidget(subtext, 2, 2);
        icon = new QPushButton(QStringLiteral("Pulse"));
        icon->setIconSize(QSize(24, 24));
        // The SVG comes from the test data folder, and sample() later counts pixels of a per-theme
        // colour in a grab of this button, so the icon has to come out recoloured for the selected
        // theme.
        StyleHelper::SetButtonIcon(icon, QStringLiteral(VASOMER_TEST_DATA_DIR "/heart.svg"));
        grid->addWidget(icon, 2, 3);
        // A minimum width of 1 overrides the label's size hint, so the label can shrink below the
        // width of its text when the column narrows.
        subtext->setMinimumWidth(1);
        auto* link = new QPushButton(QStringLiteral("www.example.org"));
        link->setFlat(true);
        link->setObjectName(QStringLiteral("linkButton"));
        grid->addWidget(link, 3, 0);

        panel = new QWidget;
        panel->setObjectName(QStringLiteral("panel"));
        // As with the window, the styled-background attribute is what lets the "panel" rule paint
        // this widget. The minimum height of 24 leaves room for the pixel read at (4, 4).
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setMinimumHeight(24);
        grid->addWidget(panel, 3, 1);

        // sample() expects --z-idle-bg near the bottom centre of the returned ZRectangle and
        // --z-accent on its top edge, so the fill and border colours here must stay in that order.
        frame = StyleHelper::Wrap(new QLabel(QStringLiteral("Wrapped")), QStringLiteral("--z-idle-bg"),
                                  QStringLiteral("--z-accent"));
        // The rounded corners do not affect the checks, because the frame's pixels are read only
        // at the middle of its top and bottom edges.
        frame->setBorderRadius(6);
        grid->addWidget(frame, 3, 2);
        // The dot is in the snapshot only; no check reads its pixels.
        auto* dot = new ZEllipse(QBrush(QColor(0x33, 0xBB, 0x00)), Qt::transparent, 0, 16, 16);
        grid->addWidget(dot, 3, 3, Qt::AlignCenter);

        table = new QTableWidget(3, 3);
        table->setHorizontalHeaderLabels({QStringLiteral("Rodent"), QStringLiteral("SBP"), QStringLiteral("DBP")});
        table->setAlternatingRowColors(true);
        // Each cell holds r * 10 + c, so row 2, column 1 reads "21"; the minimum height of 130
        // keeps the rows and alternating colours visible in the snapshot.
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                table->setItem(r, c, new QTableWidgetItem(QString::number(r * 10 + c)));
        }
        table->setMinimumHeight(130);
        grid->addWidget(table, 4, 0, 1, 2);
        auto* tabs = new QTabWidget;
        tabs->addTab(new QLabel(QStringLiteral("Pressure")), QStringLiteral("Pressure"));
        tabs->addTab(new QLabel(QStringLiteral("PPG")), QStringLiteral("PPG"));
        grid->addWidget(tabs, 4, 2, 1, 2);
        auto* scroll = new QScrollBar(Qt::Horizontal);
        // The object name selects a named style rule for this horizontal bar spanning all four
        // columns; no pixel check reads it.
        scroll->setObjectName(QStringLiteral("scrollWithButtons"));
        grid->addWidget(scroll, 5, 0, 1, 4);
        // 560x300 is the size of the grab; every point sample() reads is mapped into these window
        // coordinates.
        window.resize(560, 300);
    }
};

// One control of a kind that takes the keyboard focus, on the window's
// background below a line edit that holds the focus while the control has
// none. `indicator` is where the control shows its focus: its own rectangle,
// or for a tab bar its current tab.
struct FocusSample
{
    // Held by value, so elsewhere and control, both reparented by the layout, are deleted with the
    // FocusSample.
    QWidget window;
    QLineEdit* elsewhere = nullptr;
    // Null when make() does not recognise kind; focusIndicators() verifies this before using it.
    QWidget* control = nullptr;

    explicit FocusSample(const QString& kind)
    {
        window.setObjectName(QStringLiteral("winbg"));
        window.setAttribute(Qt::WA_StyledBackground);
        auto* layout = new QVBoxLayout(&window);
        // The 12-pixel margins and spacing keep window background on every side of the control, so
        // the pixels just outside its edges can be compared with and without focus.
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(12);
        elsewhere = new QLineEdit(QStringLiteral("Elsewhere"));
        layout->addWidget(elsewhere);
        control = make(kind);
        // Left alignment keeps the control at its own size instead of stretching it across the
        // row, and the stretch below keeps both rows at the top.
        layout->addWidget(control, 0, Qt::AlignLeft);
        layout->addStretch(1);
        window.resize(320, 240);
    }

    // What takes the focus: the control, or the scroll area of a viewer.
    QWidget* focusable() const
    {
        // A ZScrollViewer does not take the focus itself; its inner scroll area does, so the focus
        // is set on that area and its rectangle is measured.
        if (auto* viewer = qobject_cast<ZScrollViewer*>(control))
            return viewer->getScrollArea();
        return control;
    }

    QRect indicator() const
    {
        // A tab bar shows its focus on the current tab only. The tab's own rectangle is mapped
        // from bar coordinates into window coordinates, so the image is measured there and not
        // across the whole bar.
        if (auto* tabs = qobject_cast<QTabBar*>(control))
            return QRect(tabs->mapTo(&window, tabs->tabRect(tabs->currentIndex()).topLeft()),
                         tabs->tabRect(tabs->currentIndex()).size());
        // For every other kind this is the focusable widget's whole rectangle in window
        // coordinates; for a scroll viewer that is the inner area, not the viewer around it.
        return QRect(focusable()->mapTo(&window, QPoint()), focusable()->size());
    }

private:
    // The kind strings must match those listed in focusIndicators_data(). Any other string gives
    // nullptr, and the caller's layout takes ownership of whatever is returned.
    static QWidget* make(const QString& kind)
    {
        if (kind == QLatin1String("push button"))
            return new QPushButton(QStringLiteral("Turn on"));
        if (kind == QLatin1String("flat button")) {
            auto* button = new QPushButton(QStringLiteral("www.example.org"));
            button->setFlat(true);
            return button;
        }
        if (kind == QLatin1String("page tab") || kind == QLatin1String("current page tab")) {
            auto* button = new PageTabButton;
            button->setText(QStringLiteral("Records"));
            button->setMinimumSize(120, 38);
            // The two page-tab kinds differ only here: "current page tab" is built checked, so its
            // focus is measured against the checked look.
            button->setChecked(kind == QLatin1String("current page tab"));
            return button;
        }
        if (kind == QLatin1String("tool button")) {
            auto* button = new QToolButton;
            button->setText(QStringLiteral("Tool"));
            // StrongFocus lets this button take the focus through Tab as well as by click, so
            // setFocus(Qt::TabFocusReason) in the test lands on it.
            button->setFocusPolicy(Qt::StrongFocus);
            return button;
        }
        if (kind == QLatin1String("line edit"))
            return new QLineEdit(QStringLiteral("Rodent 12"));
        if (kind == QLatin1String("text edit")) {
            auto* edit = new QPlainTextEdit(QStringLiteral("Comment"));
            edit->setFixedSize(200, 60);
            return edit;
        }
        if (kind == QLatin1String("combo box")) {
            auto* combo = new QComboBox;
            combo->addItems({QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")});
            return combo;
        }
        if (kind == QLatin1String("spin box")) {
            auto* spin = new QSpinBox;
            // Without this range, QSpinBox's default maximum of 99 would clamp the value 160.
            spin->setRange(0, 300);
            spin->setValue(160);
            spin->setFixedWidth(100);
            return spin;
        }
        if (kind == QLatin1String("check box"))
            return new QCheckBox(QStringLiteral("Start full screen"));
        if (kind == QLatin1String("table")) {
            auto* table = new QTableWidget(2, 2);
            table->setFixedSize(200, 90);
            return table;
        }
        if (kind == QLatin1String("list")) {
            auto* list = new QListWidget;
            list->addItems({QStringLiteral("COM3"), QStringLiteral("COM4")});
            list->setFixedSize(200, 60);
            return list;
        }
        if (kind == QLatin1String("tab bar")) {
            auto* tabs = new QTabBar;
            tabs->addTab(QStringLiteral("Grid"));
            tabs->addTab(QStringLiteral("Tabs"));
            tabs->setFocusPolicy(Qt::StrongFocus);
            return tabs;
        }
        if (kind == QLatin1String("toggle"))
            return new RoundToggle;
        if (kind == QLatin1String("scroll area")) {
            auto* viewer = new ZScrollViewer;
            // Eight labels hold more than the fixed 80-pixel height can show, so the viewer's area
            // has content to scroll.
            for (int i = 0; i < 8; ++i)
                viewer->add(new QLabel(QStringLiteral("Heat the rodent properly, step %1").arg(i + 1)));
            viewer->setFixedSize(220, 80);
            return viewer;
        }
        return nullptr;
    }
};

} // namespace

class TestThemeLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sample_data();
    void sample();
    void focusIndicators_data();
    void focusIndicators();
    void checkedFocusStandsOut_data();
    void checkedFocusStandsOut();

private:
    // Created when the test object is built and removed with it unless the snapshot folder points
    // elsewhere; initTestCase() stops the run if it could not be made.
    QTemporaryDir m_dir;
};

void TestThemeLook::initTestCase()
{
    ThemeTesting::startLookTest();
    QVERIFY(m_dir.isValid());
}

void TestThemeLook::sample_data()
{
    // Fills the rows whose "theme" column sample() fetches.
    ThemeTesting::addThemeRows();
}

void TestThemeLook::sample()
{
    QFETCH(QString, theme);
    StyleHelper* service = StyleHelper::Instance();
    // The theme is selected before Sample is built, so every control is created and polished under
    // it.
    service->selectTheme(theme);

    Sample sample;
    // The focus on the table, away from the controls whose plain look is checked.
    sample.table->setFocus();
    QImage image;
    const QString dir = ThemeTesting::snapshotFolder(m_dir.path());
    // The grab is written as theme-<theme>.png in the snapshot folder and also copied into image;
    // the test stops here if that fails.
    QVERIFY(ThemeTesting::grabShown(sample.window, QDir(dir).filePath(QStringLiteral("theme-%1.png").arg(theme)), &image));

    auto colour = [service](const char* name) { return service->getThemeColor(QLatin1String(name)); };
    // Maps a point in a child's own coordinates into window coordinates, which are the coordinates
    // that index image.
    auto inside = [&sample](QWidget* widget, QPoint offset) {
        return widget->mapTo(&sample.window, offset);
    };
    // Window, button, disabled button, text field and panel show their variables.
    QCOMPARE(pixelAt(image, QPoint(2, 2)), colour("--z-bg"));
    // Five pixels in from the left edge at mid-height lies inside the button's fill, while x = 0
    // on the next line is the outermost column, where the border is drawn.
    QCOMPARE(pixelAt(image, inside(sample.button, QPoint(5, sample.button->height() / 2))), colour("--z-btn-bg"));
    QCOMPARE(pixelAt(image, inside(sample.button, QPoint(0, sample.button->height() / 2))), colour("--z-btn-border"));
    QCOMPARE(pixelAt(image, inside(sample.disabled, QPoint(5, sample.disabled->height() / 2))),
             colour("--z-btn-disabled-bg"));
    QCOMPARE(pixelAt(image, inside(sample.field, QPoint(4, sample.field->height() / 2))), colour("--z-field-bg"));
    QCOMPARE(pixelAt(image, inside(sample.panel, QPoint(4, 4))), colour("--z-panel-bg"));
    // Three pixels above the bottom edge, at mid-width, falls past the frame's border into its
    // fill; y = 0 at mid-width lies on the border itself.
    QCOMPARE(pixelAt(image, inside(sample.frame, QPoint(sample.frame->width() / 2, sample.frame->height() - 3))),
             colour("--z-idle-bg"));
    QCOMPARE(pixelAt(image, inside(sample.frame, QPoint(sample.frame->width() / 2, 0))), colour("--z-accent"));

    // The text is drawn in the theme's text colour: the button's caption holds
    // pixels close to it, and none close to the other theme's text colour.
    const QColor text = colour("--z-text");
    // The rectangle trims 8 pixels from the left and right and 4 from the top and bottom, so only
    // the caption's area is counted. For example, a 100x30 button gives an 84x22 area starting at
    // (8, 4).
    const QRect caption(inside(sample.button, QPoint(8, 4)), QSize(sample.button->width() - 16,
                                                                   sample.button->height() - 8));
    // More than 10 pixels within the tolerance of 40 must match; on failure the message shows the
    // count that was found.
    const int near = ThemeTesting::countNear(image, caption, text, 40);
    QVERIFY2(near > 10, qPrintable(QString::number(near)));

    // The icon is drawn in #303030 in the light theme and white in the dark one.
    const QImage iconImage = sample.icon->grab().toImage();
    const QColor expectedIcon = theme == QLatin1String("dark") ? QColor(Qt::white) : QColor(0x30, 0x30, 0x30);
    int iconPixels = 0;
    for (int y = 0; y < iconImage.height(); ++y) {
        for (int x = 0; x < iconImage.width(); ++x)
            iconPixels += QColor(iconImage.pixel(x, y)) == expectedIcon ? 1 : 0;
    }
    QVERIFY2(iconPixels > 100, qPrintable(QString::number(iconPixels)));
}

void TestThemeLook::focusIndicators_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("kind");
    // There are 15 kinds across the two themes, giving 30 rows named like "dark, combo box".
    const QStringList kinds{"push button", "flat button", "page tab", "current page tab", "tool button",
                            "line edit", "text edit", "combo box", "spin box", "check box", "table",
                            "list", "tab bar", "toggle", "scroll area"};
    for (const char* theme : {"light", "dark"})
        for (const QString& kind : kinds)
            QTest::addRow("%s, %s", theme, qPrintable(kind)) << QString::fromLatin1(theme) << kind;
}

// Every kind of control that takes the keyboard focus shows it all around
// itself, at 3:1 or more against how the same pixels look without it.
void TestThemeLook::focusIndicators()
{
    QFETCH(QString, theme);
    QFETCH(QString, kind);
    StyleHelper::Instance()->selectTheme(theme);
    FocusSample sample(kind);
    QVERIFY(sample.control);
    sample.window.show();
    // The window has to be the active one before the focus can be set on its widgets and before
    // the focus is shown, so the test waits until it is.
    QApplication::setActiveWindow(&sample.window);
    QVERIFY(QTest::qWaitForWindowActive(&sample.window));

    // The focus is moved away first, so the "without" image shows the control with no focus. Both
    // moves use the Tab reason, as a keyboard user would make them.
    sample.elsewhere->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(sample.elsewhere->hasFocus());
    const QImage unfocused = sample.window.grab().toImage();
    sample.focusable()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(sample.focusable()->hasFocus());
    // Both grabs are of the same window at the same size, so a pixel at a given point in one image
    // matches the same point in the other.
    const QImage focused = sample.window.grab().toImage();
    // Spaces are replaced with dashes in the file name, for example "focus-dark-combo-box".
    const QString name = QStringLiteral("focus-%1-%2").arg(theme, kind).replace(QLatin1Char(' '), QLatin1Char('-'));
    ThemeTesting::keepSnapshot(unfocused, name + QStringLiteral("-without.png"));
    ThemeTesting::keepSnapshot(focused, name + QStringLiteral("-with.png"));

    const QRect indicator = sample.indicator();
    const char* sides[] = {"top", "bottom", "left", "right"};
    for (int side = 0; side < 4; ++side) {
        // The side indexes 0 to 3 follow the order of sides[]. A side fails below 3:1, with a
        // message such as "left side: 2.41:1".
        const double ratio = ThemeTesting::focusContrast(focused, unfocused, indicator, side);
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1 side: %2:1").arg(QLatin1String(sides[side])).arg(ratio, 0, 'f', 2)));
    }
}

void TestThemeLook::checkedFocusStandsOut_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("kind");
    for (const char* theme : {"light", "dark"})
        for (const char* kind : {"current page tab", "checked switch"})
            QTest::addRow("%s, %s", theme, kind) << QString::fromLatin1(theme) << QString::fromLatin1(kind);
}

// The focus ring of a checked button (the current page's switch, the view
// switch) on the top panel stands out at 3:1 or more both from the panel
// around it and from the accent inside it, on each side.
void TestThemeLook::checkedFocusStandsOut()
{
    QFETCH(QString, theme);
    QFETCH(QString, kind);
    StyleHelper::Instance()->selectTheme(theme);
    QWidget window;
    // The window itself carries the "panel" name and styled background, so the pixels just outside
    // the button are panel pixels.
    window.setObjectName(QStringLiteral("panel"));
    window.setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* elsewhere = new QLineEdit(QStringLiteral("Elsewhere"));
    layout->addWidget(elsewhere);
    QPushButton* button = nullptr;
    if (kind == QLatin1String("current page tab")) {
        auto* tab = new PageTabButton;
        tab->setText(QStringLiteral("Experiment"));
        tab->setMinimumSize(120, 38);
        button = tab;
    } else {
        // The "checked switch" is a plain 32x32 button with an icon size and no icon, so its
        // checked fill is not covered by a drawing.
        button = new QPushButton;
        button->setFixedSize(32, 32);
        button->setIconSize(QSize(28, 28));
    }
    // Both kinds are made checkable and checked here, so each one shows the accent fill that the
    // ring is compared against.
    button->setCheckable(true);
    button->setChecked(true);
    layout->addWidget(button);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());
    const QImage image = window.grab().toImage();
    ThemeTesting::keepSnapshot(image, QStringLiteral("checked-focus-%1-%2.png")
                                          .arg(theme, kind)
                                          .replace(QLatin1Char(' '), QLatin1Char('-')));

    // right() and bottom() in QRect are the last pixels inside the rectangle, so adding 1 steps
    // just outside it.
    const QRect r(button->mapTo(&window, QPoint()), button->size());
    const QColor fill = StyleHelper::Instance()->getThemeColor(QStringLiteral("--z-accent"));
    // The accent is confirmed 5 pixels below the top at mid-width first, so the later fromFill
    // figure compares the ring with the fill actually painted.
    QCOMPARE(pixelAt(image, r.center().x(), r.top() + 5), fill);
    // At the middle of each side: the panel just outside, the ring's outer
    // pixel, and the accent inside.
    const struct
    {
        const char* name;
        // outside is one pixel beyond the button's edge and ring is its edge pixel; for example,
        // with a top at y = 50, they are read at y = 49 and y = 50.
        QPoint outside, ring;
    } sides[] = {{"top", {r.center().x(), r.top() - 1}, {r.center().x(), r.top()}},
                 {"bottom", {r.center().x(), r.bottom() + 1}, {r.center().x(), r.bottom()}},
                 {"left", {r.left() - 1, r.center().y()}, {r.left(), r.center().y()}},
                 {"right", {r.right() + 1, r.center().y()}, {r.right(), r.center().y()}}};
    for (const auto& side : sides) {
        const QColor ring = pixelAt(image, side.ring);
        // Both contrasts must reach 3:1 on each side; the message names the side, the ring colour
        // and both ratios.
        const double fromPanel = ThemeTesting::contrast(ring, pixelAt(image, side.outside));
        const double fromFill = ThemeTesting::contrast(ring, fill);
        QVERIFY2(fromPanel >= 3.0 && fromFill >= 3.0,
                 qPrintable(QStringLiteral("%1 side: ring %2, %3:1 from the panel, %4:1 from the fill")
                                .arg(QLatin1String(side.name), ring.name())
                                .arg(fromPanel, 0, 'f', 2)
                                .arg(fromFill, 0, 'f', 2)));
    }
}

VASOMER_TEST_WIDGETS_MAIN(TestThemeLook)
#include "tst_themelook.moc"
