// MultilineProgressBar, MultiStateImageWidget and VerticalTabWidget: what
// their setters change, how states switch, and how the vertical tabs lie and
// are painted, in both themes.

#include "testsupport.h"
#include "themetesting.h"

#include "widgets/displays/multilineprogressbar.h"
#include "widgets/displays/multistateimagewidget.h"
#include "widgets/displays/verticaltabwidget.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Exposes the usual hint next to the turned one.
class ProbeTabBar : public VerticalTabBar
{
public:
    // tabSizeHint is protected; these expose QTabBar's own hint and VerticalTabBar's override side
    // by side.
    QSize usualHint(int index) const { return QTabBar::tabSizeHint(index); }
    QSize turnedHint(int index) const { return tabSizeHint(index); }
};

// The box around the pixels of the area that differ clearly from the colour
// at its corner (the tab's background), i.e. the label's drawing.
QRect inkBox(const QImage& image, const QRect& area)
{
    // The background is sampled 3 px inside the top-left corner, clear of the tab's frame.
    const QColor background(image.pixel(area.topLeft() + QPoint(3, 3)));
    QRect box;
    // Scans inside a 2 px inset on every side and counts only pixels whose lightness differs from
    // the background by more than 80 of 255, so frame and antialiasing haze are skipped.
    for (int y = area.top() + 2; y < area.bottom() - 1; ++y) {
        for (int x = area.left() + 2; x < area.right() - 1; ++x) {
            const QColor c(image.pixel(x, y));
            if (qAbs(c.lightness() - background.lightness()) > 80)
                box |= QRect(x, y, 1, 1);
        }
    }
    // Unioning single-pixel rects yields their bounding box; an empty QRect if nothing contrasts.
    return box;
}

} // namespace

class TestDisplayWidgets : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves the whole class; initTestCase fails if it could not be made.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A fixed pixel size keeps text-based sizes independent of the platform's default point
        // size and DPI.
        QFont font = QApplication::font();
        font.setPixelSize(15);
        QApplication::setFont(font);
        ThemeTesting::registerThemes();
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }

    // ---- MultilineProgressBar --------------------------------------------

    void progressBarForwardsToItsParts()
    {
        // The widget builds a bar and a label as children; they are found by type and each setter
        // is checked to reach them.
        MultilineProgressBar widget;
        auto* bar = widget.findChild<QProgressBar*>();
        auto* label = widget.findChild<QLabel*>();
        QVERIFY(bar && label);
        // The bar starts vertical and the label wraps.
        QCOMPARE(bar->orientation(), Qt::Vertical);
        QVERIFY(label->wordWrap());

        widget.setMin(10);
        widget.setMax(30);
        widget.setValue(20);
        QCOMPARE(bar->minimum(), 10);
        QCOMPARE(bar->maximum(), 30);
        QCOMPARE(bar->value(), 20);
        widget.setOrientation(Qt::Horizontal);
        QCOMPARE(bar->orientation(), Qt::Horizontal);

        widget.setText(QStringLiteral("Pumping\n160 mmHg"));
        widget.setTextAlignment(Qt::AlignCenter);
        QCOMPARE(label->text(), QStringLiteral("Pumping\n160 mmHg"));
        QCOMPARE(label->alignment(), Qt::AlignCenter);

        // Colours become style sheets on each part, written as lower-case hex: 0x11, 0x88, 0x44
        // gives #118844 and white gives #ffffff.
        widget.setBarColor(QColor(0x11, 0x88, 0x44));
        widget.setTextColor(QColor(Qt::white));
        QCOMPARE(bar->styleSheet(), QStringLiteral("QProgressBar::chunk {background:#118844}"));
        QCOMPARE(label->styleSheet(), QStringLiteral("QLabel { color : #ffffff}"));

        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QVERIFY(label->isVisible());
        // Hiding the text hides only the label; the bar stays.
        widget.setTextVisible(false);
        QVERIFY(!label->isVisible());
        QVERIFY(bar->isVisible());
        widget.setTextVisible(true);
        QVERIFY(label->isVisible());
        // The label lies over the bar.
        QVERIFY(label->geometry().intersects(bar->geometry()));
        // Equal centres: the label is centred vertically on the bar.
        QCOMPARE(label->geometry().center().y(), bar->geometry().center().y());
    }

    // ---- MultiStateImageWidget -------------------------------------------

    void imageStates()
    {
        // Twice as wide as tall, so the aspect ratio can be checked after scaling into a 16x16
        // widget.
        QImage bitmap(64, 32, QImage::Format_ARGB32);
        bitmap.fill(Qt::red);
        const QString bitmapPath = m_dir.filePath(QStringLiteral("wide.png"));
        QVERIFY(bitmap.save(bitmapPath));
        // The upper-case name checks that the extension is recognised regardless of case.
        const QString upperSvg = m_dir.filePath(QStringLiteral("HEART.SVG"));
        // Removed first because QFile::copy fails when the target already exists.
        QFile::remove(upperSvg);
        QVERIFY(QFile::copy(QFINDTESTDATA("data/heart.svg"), upperSvg));

        MultiStateImageWidget widget;
        // Default size 16x16, fixed, since minimum and maximum size agree.
        QCOMPARE(widget.size(), QSize(16, 16));
        QCOMPARE(widget.minimumSize(), widget.maximumSize());
        QSignalSpy changed(&widget, &MultiStateImageWidget::stateChanged);

        widget.addState(QStringLiteral("on"), QStringLiteral(":/icons/check.svg"));
        widget.addState(QStringLiteral("off"), bitmapPath);
        // Adding states alone creates no child view.
        QVERIFY(!widget.findChild<QWidget*>());
        // An unknown state is ignored: no signal and still no current state.
        widget.setState(QStringLiteral("unknown"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(widget.currentState().isEmpty());

        widget.setState(QStringLiteral("on"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().first().toString(), QStringLiteral("on"));
        // A QPointer turns null when the button is deleted, which the switch to a bitmap state
        // below relies on.
        const QPointer<QPushButton> button = widget.findChild<QPushButton*>();
        QVERIFY(button);
        // The drawing state is shown as a flat button carrying an icon.
        QVERIFY(button->isFlat());
        QVERIFY(!button->icon().isNull());

        // The same state again: no new view, no signal. Adding a state shows nothing new.
        widget.setState(QStringLiteral("on"));
        widget.addState(QStringLiteral("on"), bitmapPath);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(widget.findChild<QPushButton*>(), button.data());

        widget.setState(QStringLiteral("off"));
        QCOMPARE(changed.count(), 2);
        // Switching to a bitmap state deletes the button and shows a label, the only child left.
        QVERIFY(button.isNull());
        auto* label = widget.findChild<QLabel*>();
        QVERIFY(label);
        // 64x32 scaled to fit 16x16 with its aspect kept gives 16x8.
        QCOMPARE(label->pixmap().size(), QSize(16, 8));
        QCOMPARE(widget.findChildren<QWidget*>().size(), 1);

        // The extension in capitals is still a drawing.
        MultiStateImageWidget big(32, 24, nullptr);
        QCOMPARE(big.size(), QSize(32, 24));
        big.addState(QStringLiteral("heart"), upperSvg);
        big.setState(QStringLiteral("heart"));
        QVERIFY(big.findChild<QPushButton*>());
        QCOMPARE(big.currentState(), QStringLiteral("heart"));
    }

    // ---- VerticalTabWidget -----------------------------------------------

    void tabHintsAreTurned()
    {
        // Without a style sheet the hint is the usual one turned.
        const QString sheet = qApp->styleSheet();
        // Without the app's style sheet the base hint stands alone; the sheet is restored after
        // the scope so the bar is destroyed under the same conditions it was built in.
        qApp->setStyleSheet(QString());
        {
            ProbeTabBar bar;
            bar.setShape(QTabBar::RoundedWest);
            bar.addTab(QStringLiteral("General"));
            bar.addTab(QStringLiteral("A much longer caption"));
            // Each turned hint is exactly the base hint transposed.
            for (int i = 0; i < bar.count(); ++i)
                QCOMPARE(bar.turnedHint(i), bar.usualHint(i).transposed());
            // A west tab is usually tall and narrow; turned it lies wide.
            QVERIFY(bar.turnedHint(1).width() > bar.turnedHint(1).height());
        }
        qApp->setStyleSheet(sheet);

        // The theme pads a label more across than along: the tab widens so
        // that the caption fits.
        ProbeTabBar bar;
        bar.setShape(QTabBar::RoundedWest);
        bar.addTab(QStringLiteral("A much longer caption"));
        // With the theme's sheet back the height still equals the base width, but the width may
        // exceed the base height.
        QCOMPARE(bar.turnedHint(0).height(), bar.usualHint(0).width());
        QVERIFY(bar.turnedHint(0).width() >= bar.usualHint(0).height());
        // At least 16 px of room beyond the caption's own advance.
        QVERIFY(bar.turnedHint(0).width() > bar.fontMetrics().horizontalAdvance(bar.tabText(0)) + 16);
    }

    void tabsLieLeftAndReadAcross_data()
    {
        ThemeTesting::addThemeRows();
    }

    void tabsLieLeftAndReadAcross()
    {
        QFETCH(QString, theme);
        StyleHelper::Instance()->selectTheme(theme);

        QWidget window;
        // WA_StyledBackground lets a style sheet paint the background of a plain QWidget, so the
        // grab shows the themed window.
        window.setObjectName(QStringLiteral("winbg"));
        window.setAttribute(Qt::WA_StyledBackground);
        auto* layout = new QVBoxLayout(&window);
        auto* tabsWidget = new VerticalTabWidget;
        layout->addWidget(tabsWidget);
        VerticalTabWidget& tabs = *tabsWidget;
        // A new VerticalTabWidget defaults to the West position with a VerticalTabBar.
        QCOMPARE(tabs.tabPosition(), QTabWidget::West);
        QVERIFY(dynamic_cast<VerticalTabBar*>(tabs.tabBar()));
        for (const QString& title : {QStringLiteral("General"), QStringLiteral("Pressure limits"),
                                     QStringLiteral("Export")}) {
            auto* page = new QLabel(QStringLiteral("Page: ") + title);
            page->setAlignment(Qt::AlignCenter);
            tabs.addTab(page, title);
        }
        window.resize(440, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTabBar* bar = tabs.tabBar();
        const QRect barRect = bar->geometry();
        // The bar's right edge lies left of the page's left edge, both in the tab widget's
        // coordinates.
        QVERIFY(barRect.right() < tabs.currentWidget()->mapTo(&tabs, QPoint(0, 0)).x());
        for (int i = 0; i < bar->count(); ++i) {
            const QRect rect = bar->tabRect(i);
            // Each tab is wider than tall, and each starts at or below the bottom of the one
            // before, so they stack downwards.
            QVERIFY2(rect.width() > rect.height(), qPrintable(QStringLiteral("tab %1").arg(i)));
            if (i > 0)
                QVERIFY(rect.top() >= bar->tabRect(i - 1).bottom());
        }

        // The grab is saved before the ink check, so a failing look can be inspected.
        const QImage image = window.grab().toImage();
        QVERIFY(image.save(QDir(ThemeTesting::snapshotFolder(m_dir.path()))
                               .filePath(QStringLiteral("verticaltabs-%1.png").arg(theme))));
        // The caption of the long tab is drawn across, not up the side.
        const QRect tab = bar->tabRect(1).translated(bar->mapTo(&window, QPoint(0, 0)));
        const QRect ink = inkBox(image, tab);
        // Text drawn across gives ink more than twice as wide as tall; the size is printed on
        // failure.
        QVERIFY2(ink.width() > 2 * ink.height(),
                 qPrintable(QStringLiteral("ink %1x%2").arg(ink.width()).arg(ink.height())));
        // The ink's centre must fall inside the tab, so it is the caption and not a neighbour.
        QVERIFY(tab.contains(ink.center()));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestDisplayWidgets)
#include "tst_displaywidgets.moc"
