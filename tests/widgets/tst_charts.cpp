// SimpleGraphic, GaugeWidget and BarChart: their arithmetic as tables, and
// what a person would see, probed in grabs. Set VASOMER_SNAPSHOT_DIR to keep
// the rendered PNG files of both themes.

#include "testsupport.h"
#include "themetesting.h"

#include "core/threads/updatetimer.h"
#include "widgets/charts/barchart.h"
#include "widgets/charts/chartmath_p.h"
#include "widgets/charts/gaugewidget.h"
#include "widgets/charts/simplegraphic.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

using ThemeTesting::grabOf;
using ThemeTesting::pixelAt;

// Non-finite inputs for the data tables, so each arithmetic helper is checked for a defined
// fallback rather than a value that spreads through later steps.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Scans the whole column from the top and stops at the first pixel that matches exactly.
// Antialiased edges are not exact matches, so callers probe where the solid colour is expected.
bool columnHas(const QImage& image, int x, QColor colour)
{
    for (int y = 0; y < image.height(); ++y) {
        if (pixelAt(image, x, y) == colour)
            return true;
    }
    return false;
}

// Antialiased text and lines: anything clearly darker than the background.
bool isDark(QColor colour)
{
    // Lightness runs 0 to 255, so anything below the midpoint counts. The default curve colours
    // Blue and Brown have lightness 85 and pass. White, yellow and Qt::gray do not, so backgrounds
    // and the gauge's grey circle never count.
    return colour.lightness() < 128;
}

// The area is first clipped to the image, so a probe rectangle that runs past the edge reads only
// real pixels. QRect's bottom() and right() are inclusive, hence the <= bounds.
int countDark(const QImage& image, QRect area)
{
    int count = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isDark(pixelAt(image, x, y)) ? 1 : 0;
    return count;
}

// Exact-match counter with the same clipping. When it is run over the whole image and compared
// with width times height, it proves that nothing but one colour was painted.
int countColour(const QImage& image, QRect area, QColor colour)
{
    int count = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += pixelAt(image, x, y) == colour ? 1 : 0;
    return count;
}

// Lowest row of the column painted in `colour`, -1 when none.
int lowestRow(const QImage& image, int x, QColor colour)
{
    // Walks up from the last row, so the first hit is the bottom edge of a bar.
    for (int y = image.height() - 1; y >= 0; --y) {
        if (pixelAt(image, x, y) == colour)
            return y;
    }
    return -1;
}

// The top-down twin: the first hit is a bar's top edge. A result of -1 is how the tests state that
// a bar has no height at all.
int highestRow(const QImage& image, int x, QColor colour)
{
    for (int y = 0; y < image.height(); ++y) {
        if (pixelAt(image, x, y) == colour)
            return y;
    }
    return -1;
}

// Ends the pending debounces under `root` at once, as if their quiet time had
// passed, and delivers what follows (the queued timeout, the repaint): the
// test decides when the time is up, however slowly the machine runs.
void endDebounces(QWidget& root)
{
    // findChildren searches recursively, so the debounces of every chart in a composed window are
    // reached. Each debounce's first child QTimer is taken as its countdown.
    for (UpdateTimer* debounce : root.findChildren<UpdateTimer*>()) {
        QTimer* countdown = debounce->findChild<QTimer*>();
        // Only an active countdown has a quiet time still pending. Skipping idle ones lets a
        // second call leave the paint counts unchanged, which graphicSettersRepaintOnce checks.
        if (countdown && countdown->isActive()) {
            // A QTimerEvent that carries the countdown's own id is the event QTimer answers with
            // timeout(). sendEvent delivers it synchronously, with no waiting on the clock.
            QTimerEvent due(countdown->timerId());
            QCoreApplication::sendEvent(countdown, &due);
        }
    }
    // Whatever the timeouts posted is delivered here, so a caller can count paints and signals
    // straight after this returns.
    TestSupport::drainPostedEvents();
}

// Default curve colours, by channel or by bar index: 0 is Blue, 1 Brown and 2 Green. The themes
// test uses the same values for its bar colours.
const QColor Blue(0x115599);
const QColor Brown(0x995511);
const QColor Green(0x559911);

// A chart with nothing but its curves: no texts, grid or bottom line.
SimpleGraphic* bareChart(SimpleGraphic::DrawingStyle style)
{
    // The caller owns the returned widget, and the tests hold it in a unique_ptr. The white
    // background means any Blue pixel in a grab belongs to a curve.
    auto* chart = new SimpleGraphic;
    chart->setBackgroundColor(Qt::white);
    chart->setTextVisible(false, false);
    chart->setBottomLineVisible(false);
    chart->setDrawingStyle(style);
    return chart;
}

} // namespace

// Qt Test runs each private slot as a test function. A slot with a _data twin runs once per row
// that the twin adds, and cleanup() runs after every test function.
class TestCharts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void verticalScale_data();
    void verticalScale();
    void barGeometry_data();
    void barGeometry();
    void gaugeSpan_data();
    void gaugeSpan();
    void barHeight_data();
    void barHeight();
    void pixelNeverOverflows();

    void graphicPaintsOnlyBackground_data();
    void graphicPaintsOnlyBackground();
    void graphicBars();
    void graphicLinesSpanAllChannels();
    void graphicEqualValuesSitAtBottom();
    void graphicZeroLineAndNegativeBars();
    void graphicDrawsFirstThousandValues();
    void graphicSingleValue();
    void graphicSeparateBarsColouredByIndex();
    void graphicCustomTextsLabelTheirTicks();
    void graphicSettersRepaintOnce();
    void graphicChannelsAndColours();

    void gaugeFill_data();
    void gaugeFill();
    void gaugeText();
    void gaugeRangeChangeHoldsShownValue();

    void barChartNothingWithoutBars();
    void barChartGeometry();
    void barChartValuesAndIndices();
    void barChartRowsWithPixelFont();
    void barChartLongNameLeftAligned();

    void themes();

private:
    // Its path is handed to snapshotFolder as the default place for the theme PNGs. The directory
    // and its files are removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestCharts::initTestCase()
{
    // Stops the whole run at once if no temporary directory could be created, instead of failing
    // later when the snapshots are saved. registerThemes makes "light" and "dark" selectable.
    QVERIFY(m_dir.isValid());
    ThemeTesting::registerThemes();
}

void TestCharts::cleanup()
{
    // Restores the light theme after every test function, so the dark theme chosen in themes()
    // does not reach the tests that follow.
    StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
}

// --- arithmetic ---------------------------------------------------------------

void TestCharts::verticalScale_data()
{
    // Rows expect pixels per value unit, plot / (maximum - minimum). For example, plain is 100 /
    // 50 = 2, negative range is 100 / 10 = 10 and across zero is 90 / 90 = 1.
    QTest::addColumn<double>("plot");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("expected");
    QTest::newRow("plain") << 100.0 << 0.0 << 50.0 << 2.0;
    QTest::newRow("negative range") << 100.0 << -20.0 << -10.0 << 10.0;
    QTest::newRow("across zero") << 90.0 << -30.0 << 60.0 << 1.0;
    // 100 / 1e6 = 1e-4 would fall below the floor, so 0.05 is expected. Zero, inverted, NaN and
    // infinite ranges fall back to the same 0.05.
    QTest::newRow("held at 0.05") << 100.0 << 0.0 << 1.0e6 << 0.05;
    QTest::newRow("zero range") << 100.0 << 7.0 << 7.0 << 0.05;
    QTest::newRow("inverted range") << 100.0 << 10.0 << 0.0 << 0.05;
    QTest::newRow("NaN bound") << 100.0 << NaN << 1.0 << 0.05;
    QTest::newRow("infinite range") << 100.0 << -Inf << Inf << 0.05;
    // 100 / 1e-300 = 1e302 comes through unchanged, so only a lower floor applies and no upper
    // cap. QCOMPARE compares doubles fuzzily, so the relative rounding of such a large value still
    // matches.
    QTest::newRow("tiny range") << 100.0 << 0.0 << 1.0e-300 << 1.0e302;
}

void TestCharts::verticalScale()
{
    QFETCH(double, plot);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, expected);
    QCOMPARE(ChartMath::verticalScale(plot, minimum, maximum), expected);
}

void TestCharts::barGeometry_data()
{
    // Above a step of 4 the bar keeps a gap of 1 on each side: 10 gives 8 + 2 and 4.5 gives 2.5 +
    // 2. From 4 down there is no gap, and the width is the step itself but never less than 1 (0.25
    // gives 1).
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("gap");
    QTest::newRow("wide") << 10.0 << 8.0 << 1.0;
    QTest::newRow("just above 4") << 4.5 << 2.5 << 1.0;
    QTest::newRow("4 has no gap") << 4.0 << 4.0 << 0.0;
    QTest::newRow("narrow") << 1.0 << 1.0 << 0.0;
    QTest::newRow("at least 1") << 0.25 << 1.0 << 0.0;
}

void TestCharts::barGeometry()
{
    QFETCH(double, step);
    QFETCH(double, width);
    QFETCH(double, gap);
    const ChartMath::BarGeometry geometry = ChartMath::barGeometry(step);
    QCOMPARE(geometry.width, width);
    QCOMPARE(geometry.gap, gap);
}

void TestCharts::gaugeSpan_data()
{
    // Spans grow linearly with the shown value's place in the range, negative for the drawing
    // direction: -2160 at the midpoint and -4320 for the full range. A third (1 of 0..3) expects
    // exactly -1440. Values past the end clamp to the full span, and zero, inverted or NaN input
    // gives 0.
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << 0.0 << 0.0 << 100.0 << 0;
    QTest::newRow("half") << 50.0 << 0.0 << 100.0 << -2160;
    QTest::newRow("full") << 100.0 << 0.0 << 100.0 << -4320;
    QTest::newRow("truncated") << 1.0 << 0.0 << 3.0 << -1440;
    // -15 lies half way through -20..-10, so the span is the same -2160 as the plain half row.
    QTest::newRow("negative range") << -15.0 << -20.0 << -10.0 << -2160;
    QTest::newRow("beyond the end") << 250.0 << 0.0 << 100.0 << -4320;
    QTest::newRow("zero range") << 5.0 << 5.0 << 5.0 << 0;
    QTest::newRow("inverted range") << 5.0 << 10.0 << 0.0 << 0;
    QTest::newRow("NaN value") << NaN << 0.0 << 100.0 << 0;
}

void TestCharts::gaugeSpan()
{
    QFETCH(double, shown);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, expected);
    QCOMPARE(ChartMath::gaugeSpan(shown, minimum, maximum), expected);
}

void TestCharts::barHeight_data()
{
    // Height is plot * (value - minimum) / (maximum - minimum), truncated and kept within
    // minimumHeight..plot. For example, 0.333 × 100 gives 33, 7 clamps to 100 and -3 rises to the
    // minimumHeight of 4.
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("plot");
    QTest::addColumn<int>("minimumHeight");
    QTest::addColumn<int>("expected");
    QTest::newRow("half") << 0.5 << 0.0 << 1.0 << 100 << 0 << 50;
    QTest::newRow("truncated") << 0.333 << 0.0 << 1.0 << 100 << 0 << 33;
    QTest::newRow("above maximum") << 7.0 << 0.0 << 1.0 << 100 << 0 << 100;
    QTest::newRow("below minimum takes minimum height") << -3.0 << 0.0 << 1.0 << 100 << 4 << 4;
    // (-15 - -20) / 10 × 80 = 40.
    QTest::newRow("negative range") << -15.0 << -20.0 << -10.0 << 80 << 0 << 40;
    // A zero range gives no proportion, so the bar takes just its minimum height. An inverted
    // range and NaN drop to 0, and so does an infinite maximum, since 1 / Inf × 100 = 0.
    QTest::newRow("zero range at the bottom") << 3.0 << 3.0 << 3.0 << 100 << 2 << 2;
    QTest::newRow("inverted range at the bottom") << 0.5 << 1.0 << 0.0 << 100 << 0 << 0;
    QTest::newRow("NaN at the bottom") << NaN << 0.0 << 1.0 << 100 << 0 << 0;
    QTest::newRow("infinite maximum") << 1.0 << 0.0 << Inf << 100 << 0 << 0;
}

void TestCharts::barHeight()
{
    QFETCH(double, value);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, plot);
    QFETCH(int, minimumHeight);
    QFETCH(int, expected);
    QCOMPARE(ChartMath::barHeight(value, minimum, maximum, plot, minimumHeight), expected);
}

void TestCharts::pixelNeverOverflows()
{
    // Truncates toward zero in both directions. NaN maps to 0, and infinities or huge magnitudes
    // clamp to plus or minus PixelLimit, so the conversion to int always stays within range.
    QCOMPARE(ChartMath::pixel(12.9), 12);
    QCOMPARE(ChartMath::pixel(-12.9), -12);
    QCOMPARE(ChartMath::pixel(NaN), 0);
    QCOMPARE(ChartMath::pixel(Inf), int(ChartMath::PixelLimit));
    QCOMPARE(ChartMath::pixel(-1.0e300), -int(ChartMath::PixelLimit));
}

// --- multi-channel graph ----------------------------------------------------

void TestCharts::graphicPaintsOnlyBackground_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("withData");
    // Each row must leave every pixel yellow: either nothing is there to draw, or the size is
    // below what the chart needs for a plot. The header text is not drawn either.
    QTest::newRow("no channels") << QSize(100, 60) << false;
    QTest::newRow("too narrow") << QSize(9, 60) << true;
    QTest::newRow("too low") << QSize(100, 11) << true; // 11 - 2 is below 10
}

void TestCharts::graphicPaintsOnlyBackground()
{
    QFETCH(QSize, size);
    QFETCH(bool, withData);
    SimpleGraphic chart(QStringLiteral("Header"));
    chart.setBackgroundColor(Qt::yellow);
    chart.setHorizontalPointTickScale(1);
    if (withData)
        chart.setPoints({1, 5, 3});
    chart.resize(size);
    const QImage image = grabOf(chart);
    QCOMPARE(countColour(image, image.rect(), Qt::yellow), size.width() * size.height());
}

void TestCharts::graphicBars()
{
    // The widget is 100 wide with four points, so the step is 25: bar i covers x from i*25+1 to
    // i*25+23. The values span 0..10, giving 10 pixels per unit.
    std::unique_ptr<SimpleGraphic> chart(bareChart(SimpleGraphic::Drawing_Bars));
    chart->resize(100, 102); // plot 100 high
    chart->setPoints({0, 10, 5, 10});
    const QImage image = grabOf(*chart);
    // Step 25: bars 23 wide after a gap of 1; rows shifted down by one.
    QCOMPARE(pixelAt(image, 0, 100), QColor(Qt::white));
    QCOMPARE(pixelAt(image, 1 + 25, 50), Blue);
    QCOMPARE(pixelAt(image, 23 + 25, 50), Blue);
    QCOMPARE(pixelAt(image, 24 + 25, 50), QColor(Qt::white));
    QCOMPARE(highestRow(image, 30, Blue), 1);        // maximum at the top
    QCOMPARE(lowestRow(image, 30, Blue), 100);       // down to the plot's bottom
    QCOMPARE(highestRow(image, 60, Blue), 51);       // 5 of 10: half way
    QCOMPARE(highestRow(image, 10, Blue), -1);       // the minimum has no height
}

void TestCharts::graphicLinesSpanAllChannels()
{
    // One range spans both channels, 0..100. The lines are not one of the test's fixed colours, so
    // dark counting is used to find them, including their antialiased edges.
    std::unique_ptr<SimpleGraphic> chart(bareChart(SimpleGraphic::Drawing_Lines));
    chart->resize(101, 102);
    chart->setGraphicWidth(3, 1);
    chart->setPoints(0, {0, 0});
    chart->setPoints(1, {100, 100});
    const QImage image = grabOf(*chart);
    // The range spans both channels: channel 0 at the bottom, 1 at the top.
    QVERIFY(countDark(image, QRect(0, 97, 101, 5)) > 50);
    QVERIFY(countDark(image, QRect(0, 0, 101, 3)) > 50);
    QCOMPARE(countDark(image, QRect(0, 10, 101, 80)), 0);
}

void TestCharts::graphicEqualValuesSitAtBottom()
{
    // With every value equal the range collapses. Bars then get no height at all, while a line
    // still lies along the plot's bottom rows.
    std::unique_ptr<SimpleGraphic> chart(bareChart(SimpleGraphic::Drawing_Bars));
    chart->resize(100, 102);
    chart->setPoints({4, 4, 4, 4});
    QImage image = grabOf(*chart);
    QCOMPARE(highestRow(image, 10, Blue), -1);
    QCOMPARE(countColour(image, image.rect(), Blue), 0);

    chart->setDrawingStyle(SimpleGraphic::Drawing_Lines);
    image = grabOf(*chart);
    QVERIFY(countDark(image, QRect(0, 97, 100, 5)) > 50);
    QCOMPARE(countDark(image, QRect(0, 0, 100, 95)), 0);
}

void TestCharts::graphicZeroLineAndNegativeBars()
{
    // The values span -10..30, a range of 40, which gives 100 / 40 = 2.5 pixels per unit. Bars
    // grow up from the plot's bottom, not from the zero line, so the bar at 30 in column 35 fills
    // rows 1 to 100.
    std::unique_ptr<SimpleGraphic> chart(bareChart(SimpleGraphic::Drawing_Bars));
    chart->resize(100, 102);
    chart->setPoints({-10, 30, -5, 30});
    const QImage image = grabOf(*chart);
    // Zero sits a quarter up: y0 = 100 - 10 * 2.5 = 75, plus the 1-pixel shift.
    const QColor foreground = chart->palette().color(QPalette::WindowText);
    QCOMPARE(pixelAt(image, 0, 76), foreground);
    // The minimum has no height; a negative bar reaches down to the plot's bottom.
    QCOMPARE(highestRow(image, 10, Blue), -1);
    QCOMPARE(highestRow(image, 35, Blue), 1);
    QCOMPARE(lowestRow(image, 35, Blue), 100);
    QCOMPARE(highestRow(image, 60, Blue), 89); // 100 - 5 * 2.5, shifted
    QCOMPARE(lowestRow(image, 60, Blue), 100);
}

void TestCharts::graphicDrawsFirstThousandValues()
{
    // Values alternate between 0 and 1, so every drawn stretch zig-zags across the full height and
    // each column it covers hits exact Blue somewhere. Points are spaced by the full count of
    // 1500, so stopping after 1000 ends at 1000 × 300 / 1500 = 200.
    std::unique_ptr<SimpleGraphic> chart(bareChart(SimpleGraphic::Drawing_Lines));
    chart->resize(300, 102);
    QList<float> values(1500);
    for (int i = 0; i < values.size(); ++i)
        values[i] = float(i % 2);
    values[0] = 0.5f;
    chart->setPoints(values);
    const QImage image = grabOf(*chart);
    // 1000 of 1500 points reach two thirds of the width.
    QVERIFY(columnHas(image, 100, Blue));
    QVERIFY(columnHas(image, 190, Blue));
    QVERIFY(!columnHas(image, 210, Blue));
    QVERIFY(!columnHas(image, 290, Blue));
}

void TestCharts::graphicSingleValue()
{
    // A single point cannot form a line, so the lines style paints no Blue.
    std::unique_ptr<SimpleGraphic> chart(bareChart(SimpleGraphic::Drawing_Lines));
    chart->resize(100, 102);
    chart->setPoints({3});
    QCOMPARE(countColour(grabOf(*chart), QRect(0, 0, 100, 102), Blue), 0);

    chart->setDrawingStyle(SimpleGraphic::Drawing_Bars);
    // With a fixed range of 0..6, the value 3 fills half of the 100-pixel plot. The step of 100
    // gives a gap of 1 on each side, which leaves columns 0 and 99 white.
    chart->setFixedYRange(0, 6);
    const QImage image = grabOf(*chart);
    QCOMPARE(highestRow(image, 50, Blue), 51);
    QCOMPARE(pixelAt(image, 0, 80), QColor(Qt::white)); // the gap
    QCOMPARE(pixelAt(image, 99, 80), QColor(Qt::white));
}

void TestCharts::graphicSeparateBarsColouredByIndex()
{
    // Three bars across 90 pixels give 30-pixel slots. A fixed range of 0..100 with values of 100
    // makes every bar full height, so the middle of each slot shows its index colour.
    std::unique_ptr<SimpleGraphic> chart(bareChart(SimpleGraphic::Drawing_SeparateBars));
    chart->resize(90, 102);
    chart->setFixedYRange(0, 100);
    chart->setPoints({100, 100, 100});
    QImage image = grabOf(*chart);
    QCOMPARE(pixelAt(image, 15, 50), Blue);
    QCOMPARE(pixelAt(image, 45, 50), Brown);
    QCOMPARE(pixelAt(image, 75, 50), Green);

    // With local values each bar carries its value as text in the text colour.
    chart->setTextColor(Qt::black);
    chart->setDrawingStyle(SimpleGraphic::Drawing_SeparateBarsLocalValue);
    chart->setPoints({50, 50, 50});
    image = grabOf(*chart);
    QVERIFY(countColour(image, QRect(0, 30, 30, 40), Qt::black) > 0);
}

void TestCharts::graphicCustomTextsLabelTheirTicks()
{
    // The Y texts and bottom line are off and the grid pen is white, so only the custom labels can
    // darken the lower half. Setting custom texts also switches the text-grid style, which the
    // next assertion checks.
    SimpleGraphic chart;
    chart.setBackgroundColor(Qt::white);
    chart.setTextColor(Qt::black);
    chart.setTextYVisible(false);
    chart.setBottomLineVisible(false);
    chart.setGridPen(QPen(Qt::white));
    chart.setDrawingStyle(SimpleGraphic::Drawing_Bars);
    chart.setCustomTextGrid(QList<QString>{QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("I")});
    QCOMPARE(chart.textGridStyle(), SimpleGraphic::TextGrid_CustomText);
    chart.resize(400, 80);
    // Five points across 400 pixels give 80-pixel ticks. Only three labels exist, so ticks 3 and 4
    // stay blank. The zero values draw no bars, so the bars add no dark pixels.
    chart.setPoints({0, 0, 0, 0, 0});
    const QImage image = grabOf(chart);
    // Ticks every 80 pixels; the labels sit in the bottom row.
    auto textIn = [&](int tick) { return countDark(image, QRect(tick * 80 + 1, 40, 40, 40)) > 0; };
    QVERIFY(textIn(0));
    QVERIFY(textIn(1));
    QVERIFY(textIn(2));
    QVERIFY(!textIn(3));
    QVERIFY(!textIn(4));
}

void TestCharts::graphicSettersRepaintOnce()
{
    // Passing false stores the points without asking for a repaint. The first endDebounces flushes
    // the debounced paint of the first show, so both counters start from a settled widget.
    SimpleGraphic chart;
    chart.resize(120, 80);
    chart.setPoints({1, 2, 3}, false);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    endDebounces(chart);
    ThemeTesting::PaintCounter counter(&chart);
    // Watches the first UpdateTimer found under the chart, counting the update signals it emits.
    QSignalSpy repaints(chart.findChild<UpdateTimer*>(), &UpdateTimer::update);

    // Four setters in a row must merge into one pending repaint. Draining posted events alone
    // paints nothing, because the countdown has not run out.
    chart.setBackgroundColor(Qt::gray);
    chart.setTextFontSize(12);
    chart.setBottomLineVisible(false);
    chart.setDrawingStyle(SimpleGraphic::Drawing_Bars);
    TestSupport::drainPostedEvents();
    QCOMPARE(counter.paints, 0); // still within the quiet time
    endDebounces(chart);
    QCOMPARE(repaints.count(), 1);
    QCOMPARE(counter.paints, 1);
    endDebounces(chart); // nothing is left pending
    QCOMPARE(counter.paints, 1);

    // Data without a repaint request stays unpainted.
    chart.setPoints({3, 2, 1}, false);
    endDebounces(chart);
    QCOMPARE(repaints.count(), 1);
    QCOMPARE(counter.paints, 1);
}

void TestCharts::graphicChannelsAndColours()
{
    SimpleGraphic chart;
    // A negative channel index creates no channel. Setting channel 2 creates channels 0 to 2.
    // setMultiPoints then replaces only the two channels it is given.
    chart.setPoints(-1, {1});
    QCOMPARE(chart.countChannels(), 0);
    chart.setPoints(2, {1});
    chart.setMultiPoints({{1}, {2}});
    QCOMPARE(chart.countChannels(), 3); // channel 2 stays
    chart.setDrawAsBars(true);
    QCOMPARE(chart.drawingStyle(), SimpleGraphic::Drawing_Bars);
    chart.setDrawAsBars(false);
    QCOMPARE(chart.drawingStyle(), SimpleGraphic::Drawing_Lines);

    // A colour set for channel 0 is forgotten by clear().
    std::unique_ptr<SimpleGraphic> bars(bareChart(SimpleGraphic::Drawing_Bars));
    bars->resize(100, 102);
    // The points {0, 1} make bar 1 full height over x 51 to 98, so column 70 shows channel 0's
    // colour. After clear() the same bar returns to the default Blue.
    bars->setGraphicColor(Qt::red, 0);
    bars->setGraphicColor(Qt::red, -1);
    bars->setPoints({0, 1});
    QCOMPARE(pixelAt(grabOf(*bars), 70, 50), QColor(Qt::red));
    bars->clear();
    QCOMPARE(bars->countChannels(), 0);
    bars->setPoints({0, 1});
    QCOMPARE(pixelAt(grabOf(*bars), 70, 50), Blue);
}

// --- gauge ------------------------------------------------------------------

void TestCharts::gaugeFill_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("minimum");
    QTest::addColumn<float>("maximum");
    QTest::addColumn<bool>("left");   // 180 degrees: a third of the way
    QTest::addColumn<bool>("top");    // 90 degrees: half way
    QTest::addColumn<bool>("right");  // 0 degrees: five sixths
    QTest::newRow("empty") << 0.0f << 0.0f << 100.0f << false << false << false;
    QTest::newRow("forty") << 40.0f << 0.0f << 100.0f << true << false << false;
    QTest::newRow("above maximum fills all") << 150.0f << 0.0f << 100.0f << true << true << true;
    // -12 is 80 % of the way through -20..-10: past half, so the top probe fills, but short of
    // five sixths, so the right probe does not.
    QTest::newRow("negative range") << -12.0f << -20.0f << -10.0f << true << true << false;
    QTest::newRow("zero range stays empty") << 5.0f << 5.0f << 5.0f << false << false << false;
}

void TestCharts::gaugeFill()
{
    QFETCH(float, value);
    QFETCH(float, minimum);
    QFETCH(float, maximum);
    QFETCH(bool, left);
    QFETCH(bool, top);
    QFETCH(bool, right);

    // The gauge is 200 by 200, and each probe sits 75 pixels from the centre, inside the ring. 40
    // of 0..100 reaches the left probe but not the top one. 150 clamps to the maximum and fills
    // all three probes.
    GaugeWidget gauge;
    gauge.setBackgroundColor(Qt::white);
    gauge.setRoundColor(Qt::gray);
    gauge.setBarColor(Qt::blue);
    gauge.resize(200, 200);
    gauge.setRange(minimum, maximum);
    gauge.setValue(value);
    const QImage image = grabOf(gauge);
    // The ring runs between radius 50 and 99 around the centre.
    const QColor blue(Qt::blue);
    QCOMPARE(pixelAt(image, 25, 100) == blue, left);
    QCOMPARE(pixelAt(image, 100, 25) == blue, top);
    QCOMPARE(pixelAt(image, 175, 100) == blue, right);
    // (100, 70) lies 30 pixels from the centre, inside the inner circle, which is painted in the
    // round colour.
    QCOMPARE(pixelAt(image, 100, 70), QColor(Qt::gray)); // the inner circle
    QCOMPARE(pixelAt(image, 100, 175) == blue, false);   // the gap at the bottom
}

void TestCharts::gaugeText()
{
    // value() keeps what was set, while shownValue() clamps it to the range, here 150 to 100. The
    // grey round colour does not count as dark, so only the black text can darken the centre.
    GaugeWidget gauge;
    gauge.setRoundColor(Qt::gray);
    gauge.setTextColor(Qt::black);
    gauge.setValue(150);
    QCOMPARE(gauge.value(), 150.0f);
    QCOMPARE(gauge.shownValue(), 100.0f);

    gauge.resize(100, 100);
    const QRect centre(35, 35, 30, 30);
    QVERIFY(countDark(grabOf(gauge), centre) > 0);
    // At a height of 69 the centre area stays free of any text.
    gauge.resize(100, 69);
    QCOMPARE(countDark(grabOf(gauge), QRect(40, 27, 20, 15)), 0);
}

void TestCharts::gaugeRangeChangeHoldsShownValue()
{
    GaugeWidget gauge;
    // Narrowing the range clamps only the shown value. The stored 80 comes back as soon as the
    // range allows it. With an inverted range of 10..0, the shown value ends at the maximum, 0.
    gauge.setValue(80);
    gauge.setRange(0, 50);
    QCOMPARE(gauge.shownValue(), 50.0f);
    gauge.setRange(0, 200);
    QCOMPARE(gauge.shownValue(), 80.0f);
    gauge.setRange(10, 0); // inverted: the maximum wins
    QCOMPARE(gauge.shownValue(), 0.0f);
}

// --- bar chart --------------------------------------------------------------

void TestCharts::barChartNothingWithoutBars()
{
    // A BarChart with no bars paints nothing, not even its own green background. The yellow of the
    // parent window shows through on every pixel.
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    window.setPalette(palette);
    window.resize(100, 80);
    auto* chart = new BarChart(0, &window);
    chart->setBackgroundColor(Qt::green);
    chart->setGeometry(0, 0, 100, 80);
    QCOMPARE(countColour(grabOf(window), QRect(0, 0, 100, 80), Qt::yellow), 100 * 80);
}

void TestCharts::barChartGeometry()
{
    // The widget is 200 wide with 4 bars, so each slot is 50 wide. A ratio of 0.5 gives bars 25
    // wide, inset (50 - 25) / 2 = 12.5, which truncates to 12, so they cover x 12 to 36.
    BarChart chart(4);
    QCOMPARE(chart.minimumWidth(), 40);
    QCOMPARE(chart.minimumHeight(), 50);
    chart.setShowNames(false);
    chart.setShowValues(false);
    chart.setBackgroundColor(Qt::white);
    chart.setBarColorToAll(Qt::blue);
    chart.setBarWidthRatio(0.5);
    chart.setMinBarHeight(3);
    chart.resize(200, 100);
    // With names and values hidden, the plot is all 100 rows. The expected tops (1.0 at row 0, 0.5
    // at 50, 0.25 at 75) show a default range of 0..1.
    chart.setValues(QList<double>{1.0, 0.5, -1.0, 0.25});
    const QImage image = grabOf(chart);
    // Slots 50 wide, bars 25 wide starting 12 in.
    QCOMPARE(pixelAt(image, 11, 99), QColor(Qt::white));
    QCOMPARE(pixelAt(image, 12, 99), QColor(Qt::blue));
    QCOMPARE(pixelAt(image, 36, 99), QColor(Qt::blue));
    QCOMPARE(highestRow(image, 20, Qt::blue), 0);
    QCOMPARE(highestRow(image, 70, Qt::blue), 50);
    QCOMPARE(highestRow(image, 120, Qt::blue), 97); // below the minimum: 3 pixels
    QCOMPARE(highestRow(image, 170, Qt::blue), 75);
}

void TestCharts::barChartValuesAndIndices()
{
    BarChart chart(3);
    // Extra values beyond the bar count are ignored. A shorter list overwrites only the leading
    // bars, so bar 1 keeps 2. An out-of-range index reads 0.
    chart.setValues(QList<double>{1, 2, 3, 4, 5});
    QCOMPARE(chart.getBarValue(2), 3.0);
    chart.setValues(QList<double>{9});
    QCOMPARE(chart.getBarValue(0), 9.0);
    QCOMPARE(chart.getBarValue(1), 2.0);
    QCOMPARE(chart.getBarValue(3), 0.0);
    const double values[3] = {7, 8, 9};
    // The array overload fills all three bars.
    chart.setValues(values);
    QCOMPARE(chart.getBarValue(1), 8.0);

    chart.setBar(1, QStringLiteral("b"), Qt::green);
    // A name set at an index past the bar count is dropped, and reading it gives an empty string.
    chart.setBarName(5, QStringLiteral("nowhere"));
    QCOMPARE(chart.getBarName(1), QStringLiteral("b"));
    QCOMPARE(chart.getBarName(5), QString());
    QVERIFY(chart.goodIndex(2));
    QVERIFY(!chart.goodIndex(3));

    // The width ratio is clamped into 0.001..1.
    chart.setBarWidthRatio(5);
    QCOMPARE(chart.getBarWidthRatio(), 1.0);
    chart.setBarWidthRatio(0);
    QCOMPARE(chart.getBarWidthRatio(), 0.001);
    chart.setAutoHeight(true);
    QVERIFY(chart.getAutoHeight());
    chart.setMinMax(-1, 1);
    QCOMPARE(chart.getMin(), -1.0);
    QCOMPARE(chart.getMax(), 1.0);

    // Changing the bar count resets the stored values and names as well.
    chart.setBarAmount(2);
    QCOMPARE(chart.getBarAmount(), uchar(2));
    QCOMPARE(chart.getBarValue(0), 0.0);
    QCOMPARE(chart.getBarName(1), QString());
}

void TestCharts::barChartRowsWithPixelFont()
{
    // The application font is pixel-sized; the rows must still have height.
    QFont font = QApplication::font();
    font.setPixelSize(15);
    BarChart chart(2);
    chart.setFont(font);
    chart.setBackgroundColor(Qt::white);
    chart.setTextColor(Qt::black);
    chart.setBarColorToAll(Qt::blue);
    chart.setValues(QList<double>{1.0, 1.0});
    chart.setBar(0, QStringLiteral("Alpha"), Qt::blue);
    chart.setBar(1, QStringLiteral("Beta"), Qt::blue);
    chart.resize(200, 150);
    chart.ensurePolished();
    QCOMPARE(chart.font().pointSize(), -1);
    const int row = QFontMetrics(chart.font()).height() + 2;
    QVERIFY(row > 10);
    QImage image = grabOf(chart);
    // With values shown, the plot ends two rows above the bottom: the values row comes first, then
    // the names row.
    QCOMPARE(lowestRow(image, 50, Qt::blue), 150 - 2 * row);
    QVERIFY(countDark(image, QRect(0, 150 - 2 * row + 1, 200, row)) > 0); // values
    QVERIFY(countDark(image, QRect(0, 150 - row + 1, 200, row - 1)) > 0); // names

    // Names right under the plot when values are hidden.
    chart.setShowValues(false);
    image = grabOf(chart);
    // Hiding values gives their row back to the plot, so the plot now ends one row above the
    // bottom.
    QCOMPARE(lowestRow(image, 50, Qt::blue), 150 - row);
    QVERIFY(countDark(image, QRect(0, 150 - row + 1, 200, row - 1)) > 0);
}

void TestCharts::barChartLongNameLeftAligned()
{
    // The bars are painted white, so only the names darken the bottom row. Two bars across 160
    // pixels give 80-pixel slots.
    BarChart chart(2);
    chart.setShowValues(false);
    chart.setTextColor(Qt::black);
    chart.setBar(0, QStringLiteral("A very long bar name indeed"), Qt::blue);
    chart.setBar(1, QStringLiteral("I"), Qt::blue);
    chart.setBackgroundColor(Qt::white);
    chart.setBarColorToAll(Qt::white);
    chart.resize(160, 100);
    chart.ensurePolished();
    const QImage image = grabOf(chart);
    const int row = QFontMetrics(chart.font()).height() + 2;
    const int top = 100 - row + 1;
    // The long name starts at its slot's left edge and stops 5 short of the next slot.
    QVERIFY(countDark(image, QRect(0, top, 4, row)) > 0);
    QCOMPARE(countDark(image, QRect(75, top, 5, row)), 0);
    // The short one is centred in its slot.
    QCOMPARE(countDark(image, QRect(80, top, 30, row)), 0);
    QVERIFY(countDark(image, QRect(110, top, 20, row)) > 0);
}

// --- themes -----------------------------------------------------------------

void TestCharts::themes()
{
    // Builds the same window once per theme, holding each chart type in a 2×2 grid. The object
    // name and WA_StyledBackground let the theme's style sheet paint the plain QWidget's
    // background. The window is destroyed at the end of each pass, and its children with it.
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        StyleHelper::Instance()->selectTheme(theme);
        QWidget window;
        window.setObjectName(QStringLiteral("winbg"));
        window.setAttribute(Qt::WA_StyledBackground);
        auto* grid = new QGridLayout(&window);

        auto* lines = new SimpleGraphic(QStringLiteral("Pressure"));
        lines->setHorizontalPointTickScale(10);
        lines->setVerticalPointTickScale(20);
        lines->setTextGridStyle(SimpleGraphic::TextGrid_Time);
        QList<float> a, b;
        for (int i = 0; i < 60; ++i) {
            // Sixty samples of a sine and a shifted cosine give two crossing channels that reach
            // negative values.
            a << float(60 * std::sin(i / 6.0));
            b << float(40 * std::cos(i / 9.0) + 10);
        }
        lines->setMultiPoints({a, b});
        auto* bars = new SimpleGraphic(QStringLiteral("Bars"));
        bars->setDrawingStyle(SimpleGraphic::Drawing_SeparateBarsLocalValue);
        bars->setPoints({30, 80, 55, 95});
        bars->setCustomTextGrid(QList<QString>{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        auto* gauge = new GaugeWidget;
        gauge->setValue(67);
        auto* chart = new BarChart(4);
        chart->setMinMax(0, 100);
        chart->setValues(QList<double>{20, 75, 50, 100});
        chart->setBar(0, QStringLiteral("SBP"), QColor(0x115599));
        chart->setBar(1, QStringLiteral("DBP"), QColor(0x995511), Qt::BDiagPattern);
        chart->setBar(2, QStringLiteral("BPM"), QColor(0x559911));
        chart->setBar(3, QStringLiteral("A long name"), QColor(0xCC3300));
        grid->addWidget(lines, 0, 0);
        grid->addWidget(bars, 0, 1);
        grid->addWidget(gauge, 1, 0);
        grid->addWidget(chart, 1, 1);
        window.resize(640, 420);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        endDebounces(window); // the charts' debounced first repaint

        const QImage image = grabOf(window);
        // Charts left without colours of their own take them from theme tokens. The pixel 2 in
        // from the line chart's left edge, at its vertical centre, must show the field colour.
        const QColor field = StyleHelper::ThemeColor(QStringLiteral("--z-field-bg"));
        QCOMPARE(lines->backgroundColor(), field);
        QCOMPARE(lines->textColor(), StyleHelper::ThemeColor(QStringLiteral("--z-text")));
        QCOMPARE(chart->getTextColor(), StyleHelper::ThemeColor(QStringLiteral("--z-text")));
        QCOMPARE(pixelAt(image, lines->geometry().left() + 2, lines->geometry().center().y()), field);
        const QString dir = ThemeTesting::snapshotFolder(m_dir.path());
        // The file name carries the theme, so the two passes write charts-light.png and
        // charts-dark.png.
        QVERIFY(image.save(QDir(dir).filePath(QStringLiteral("charts-%1.png").arg(theme))));
    }
    // A colour of the caller's own stays through theme changes.
    SimpleGraphic chart;
    chart.setBackgroundColor(Qt::magenta);
    StyleHelper::Instance()->selectTheme(QStringLiteral("dark"));
    QCOMPARE(chart.backgroundColor(), QColor(Qt::magenta));
}

VASOMER_TEST_WIDGETS_MAIN(TestCharts)
#include "tst_charts.moc"
