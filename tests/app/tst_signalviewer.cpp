// The signal plot: its window and grid arithmetic, what a grab shows, and the
// marker drag driven by the mouse.

#include "app/viewer/signalviewer.h"
#include "testsupport.h"

#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// 1320 x 400: plot 1200 x 338 at (60, 12) with the time axis below; 20 px per
// second in a 60-s window.
constexpr int Width = 1320;
// Together with PlotTop and PlotHeight, this leaves 400 - 12 - 338 = 50 px under the plot for the
// time axis; the tests place every probe from these constants and from 1200 px / 60 s = 20 px per
// second.
constexpr int Height = 400;
constexpr int PlotLeft = 60;
constexpr int PlotTop = 12;
constexpr int PlotHeight = 338;

QList<double> constant(int n, double value)
{
    return QList<double>(n, value);
}

// Adds up the absolute differences of the three channels. For example, (255,0,0) against
// (220,20,10) gives 35 + 20 + 10 = 65, which is over the default 60. Only the first colour's alpha
// is checked, so the grabbed pixel must come first; the alpha > 200 test keeps faint antialiased
// edge pixels from counting.
bool near(QColor a, QColor b, int tolerance = 60)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= tolerance
        && a.alpha() > 200;
}

// The area is clipped to the image first, so a probe rectangle that runs past the widget reads no
// pixel outside it. QRect's right() and bottom() are inclusive, hence the <= bounds: QRect(0, 12,
// 48, 338) covers x 0..47.
int countColour(const QImage& image, QColor colour, QRect area)
{
    int n = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += near(image.pixelColor(x, y), colour) ? 1 : 0;
    return n;
}

// Converted to one fixed format so that pixelColor reads every grab the same way, whatever the
// pixmap's native format is.
QImage grabOf(SignalViewer& viewer)
{
    return viewer.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Samples at 1000 per second, so the sample count is length × 1000: 63 s gives 63000 samples and
// 30 s gives 30000, whose last sample lies at 29.999 s.
SignalGraph seconds(double length, double value = 0.0)
{
    return SignalGraph(QStringLiteral("P"), QString(), QString(), 0, 100, 1.0, Qt::red, 1000.0,
                       constant(int(length * 1000), value));
}

// The text "label" is what the drag test expects the first markerUpdated to hand out.
SignalMarker vertical(QString tag, double seconds, QColor colour = Qt::green)
{
    return SignalMarker(tag, QStringLiteral("label"), seconds, 0, 1000, colour, 1, SignalMarker::Vertical);
}

} // namespace

class TestSignalViewer : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin down the offset rule for a 60-s window. Offsets are cut down to whole 5-s steps
    // (7 → 5), kept at or above 0, and held so the window ends at the data (100 s total → at most
    // 40). When the end falls between steps, the offset rounds up to the next step: 63 - 60 = 3
    // becomes 5. Data shorter than the window stays at 0.
    void offsetRounding_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("requested");
        QTest::addColumn<int>("offset");
        QTest::newRow("7 s to 5") << 100.0 << 7.0 << 5;
        QTest::newRow("negative to 0") << 100.0 << -3.0 << 0;
        QTest::newRow("held to the end") << 100.0 << 50.0 << 40;
        QTest::newRow("end at the next 5-s boundary") << 63.0 << 50.0 << 5;
        QTest::newRow("exact step") << 100.0 << 35.0 << 35;
        QTest::newRow("less data than window") << 30.0 << 20.0 << 0;
    }
    // Stored mode is set first; without it the window follows the end of the data, as
    // liveWindowFollowsTheEnd shows.
    void offsetRounding()
    {
        QFETCH(double, total);
        QFETCH(double, requested);
        QFETCH(int, offset);
        SignalViewer viewer;
        viewer.setStoredMode(true);
        viewer.setGraph(seconds(total));
        QCOMPARE(viewer.getTotalSeconds(), total);
        QSignalSpy spy(&viewer, &SignalViewer::offsetSecondsChanged);
        viewer.setOffsetSeconds(requested);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), offset);
        viewer.setOffsetSeconds(requested); // unchanged: announced again
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toInt(), offset);
    }

    // Live mode: setGraph itself announces the offset, placing the window at the end (63 s →
    // offset 5). The bar's range 0..1 with value 1 matches that offset, so here one bar step is 5
    // s, and setting the bar to 0 moves the window back to 0 s.
    void liveWindowFollowsTheEnd()
    {
        SignalViewer viewer;
        viewer.setScrollBarEnabled(true);
        viewer.resize(Width, Height);
        QSignalSpy spy(&viewer, &SignalViewer::offsetSecondsChanged);
        viewer.setGraph(seconds(63));
        QCOMPARE(spy.last().at(0).toInt(), 5);
        // The lookup depends on the bar's object name "scrollWithButtons".
        auto* bar = viewer.findChild<QScrollBar*>(QStringLiteral("scrollWithButtons"));
        QVERIFY(bar);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 1);
        QCOMPARE(bar->value(), 1);
        bar->setValue(0);
        QCOMPARE(spy.last().at(0).toInt(), 0);

        // Stored mode starts at 0 whatever the length.
        viewer.setStoredMode(true);
        viewer.setGraph(seconds(63));
        QCOMPARE(spy.last().at(0).toInt(), 0);
    }

    // The 300 and 299 rows fix the boundary: a plot exactly as wide as the label budget still gets
    // step 1, one pixel less gets 2. The 10-px row checks that the search ends at 13 instead of
    // dividing by zero, and a zero-second window gives 10.
    void timeGridStep_data()
    {
        QTest::addColumn<int>("plotWidth");
        QTest::addColumn<double>("visible");
        QTest::addColumn<int>("labelWidth");
        QTest::addColumn<int>("step");
        QTest::newRow("wide") << 1480 << 60.0 << 25 << 1;
        QTest::newRow("narrow") << 100 << 60.0 << 25 << 3;
        QTest::newRow("exactly the label width") << 300 << 60.0 << 25 << 1;
        QTest::newRow("one pixel short") << 299 << 60.0 << 25 << 2;
        QTest::newRow("long window") << 1200 << 120.0 << 25 << 1;
        QTest::newRow("no room: stops without dividing by zero") << 10 << 60.0 << 25 << 13;
        QTest::newRow("no window") << 1200 << 0.0 << 25 << 10;
    }
    void timeGridStep()
    {
        QFETCH(int, plotWidth);
        QFETCH(double, visible);
        QFETCH(int, labelWidth);
        QFETCH(int, step);
        QCOMPARE(SignalViewer::timeGridStep(plotWidth, visible, labelWidth), step);
    }

    // The rows require small values to take the given separator, zero to print as "0" with no
    // decimals, and large values to drop their decimals, sign kept.
    void valueLabels_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("small");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero small") << 0.0 << true << "," << "0";
        QTest::newRow("comma") << 0.5 << true << "," << "0,5";
        QTest::newRow("negative point") << -0.3 << true << "." << "-0.3";
        QTest::newRow("large keeps no decimals") << 100.0 << false << "," << "100";
        QTest::newRow("large negative") << -10.0 << false << "." << "-10";
    }
    void valueLabels()
    {
        QFETCH(double, value);
        QFETCH(bool, small);
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QCOMPARE(SignalViewer::valueLabel(value, small, separator), text);
    }

    // The marker at 10 s stands at PlotLeft + 10 × 20 = PlotLeft + 200. A press within 4 px either
    // side starts a move; 5 px misses.
    void hitTest_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("starts");
        QTest::newRow("on the line") << 0 << true;
        QTest::newRow("4 px right") << 4 << true;
        QTest::newRow("4 px left") << -4 << true;
        QTest::newRow("5 px right") << 5 << false;
        QTest::newRow("5 px left") << -5 << false;
    }
    void hitTest()
    {
        QFETCH(int, dx);
        QFETCH(bool, starts);
        SignalViewer viewer;
        viewer.resize(Width, Height);
        viewer.setData({seconds(30)}, {vertical(QStringLiteral("sbp"), 10.0)});
        grabOf(viewer); // the hit test uses the geometry of the last paint
        QSignalSpy started(&viewer, &SignalViewer::markerMoveStarted);
        QSignalSpy stopped(&viewer, &SignalViewer::markerMoveStopped);
        const QPoint at(PlotLeft + 200 + dx, 100);
        QTest::mousePress(&viewer, Qt::LeftButton, {}, at);
        QCOMPARE(started.count(), starts ? 1 : 0);
        QTest::mouseRelease(&viewer, Qt::LeftButton, {}, at);
        QCOMPARE(stopped.count(), 1); // also without a drag
        // secondsAt maps the marker's column back to exactly 10.0 s.
        QCOMPARE(viewer.secondsAt(PlotLeft + 200), 10.0);
    }

    // The receiver replaces the markers while the plot still holds the label it
    // handed out: the plot must write into the new list, not into freed memory
    // (the sanitizer build catches the old way).
    void dragWhoseReceiverReplacesTheData()
    {
        SignalViewer viewer;
        viewer.resize(Width, Height);
        const QList<SignalGraph> graphs{seconds(30)};
        viewer.setData(graphs,
                       {vertical(QStringLiteral("sbp"), 10.0), vertical(QStringLiteral("sbp"), 20.0, Qt::blue)});
        grabOf(viewer);
        QList<QString> labels;
        QList<double> times;
        // The viewer is the receiver context. The slot replaces all markers while it runs, then
        // writes through the text reference, which must reach the new marker list.
        connect(&viewer, &SignalViewer::markerUpdated, &viewer,
                [&](QString tag, double posSeconds, QString& text) {
                    labels << text;
                    times << posSeconds;
                    viewer.setData(graphs, {SignalMarker(tag, QStringLiteral("new"), posSeconds, 0, 1000, Qt::green,
                                                         1, SignalMarker::Vertical)});
                    text = QStringLiteral("moved %1").arg(posSeconds);
                });
        // PlotLeft + 200 is 10 s, the first of the two "sbp" markers; the second stands at 400 px
        // (20 s).
        QTest::mousePress(&viewer, Qt::LeftButton, {}, QPoint(PlotLeft + 200, 100));
        // 300 px / 20 px per second = 15 s, which is the first update.
        QTest::mouseMove(&viewer, QPoint(PlotLeft + 300, 100));
        QTest::mouseMove(&viewer, QPoint(PlotLeft + 1190, 110)); // beyond the data (30 s)
        QTest::mouseRelease(&viewer, Qt::LeftButton, {}, QPoint(PlotLeft + 1190, 110));
        // Two updates for two moves: neither the press nor the release emits markerUpdated.
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.at(0), QStringLiteral("label")); // the first of two markers with that tag
        QCOMPARE(labels.at(1), QStringLiteral("moved 15")); // put back into the replaced marker
        QCOMPARE(times.at(0), 15.0);
        QCOMPARE(times.at(1), 29.999); // held at the last sample
        // The rewritten label is what the plot shows now: the marker still moves.
        QTest::mousePress(&viewer, Qt::LeftButton, {}, QPoint(PlotLeft + 599, 100));
        QTest::mouseMove(&viewer, QPoint(PlotLeft + 100, 100));
        QCOMPARE(labels.last(), QStringLiteral("moved 29.999"));
        QCOMPARE(times.last(), 5.0);
    }

    // Both constants lie outside 0..100. Each curve must be drawn along an edge row of the plot,
    // and no red may appear in the interior, which is inset 4 px from the top and bottom edges.
    void clampedValuesOnTheEdges()
    {
        SignalViewer viewer;
        viewer.resize(Width, Height);
        viewer.setData({SignalGraph(QStringLiteral("high"), QString(), QString(), 0, 100, 1.0, Qt::red, 1000.0,
                                    constant(30000, 250.0)),
                        SignalGraph(QStringLiteral("low"), QString(), QString(), 0, 100, 1.0, Qt::blue, 1000.0,
                                    constant(30000, -50.0))},
                       {});
        const QImage image = grabOf(viewer);
        // Row 1 of the plot, and the plot's last row for the one below.
        QVERIFY(near(image.pixelColor(PlotLeft + 300, PlotTop + 1), Qt::red));
        QVERIFY(near(image.pixelColor(PlotLeft + 300, PlotTop + PlotHeight - 1), Qt::blue));
        QCOMPARE(countColour(image, Qt::red, QRect(PlotLeft + 1, PlotTop + 4, 1100, PlotHeight - 8)), 0);
    }

    // After setOffsetSeconds(5) the window spans 5..65 s. A marker at 4.9 s lies before it, one at
    // 5.0 s is on its left edge and is drawn (its label shows), and one at 65.0 s is not, so the
    // right edge is excluded.
    void markersOutsideTheWindowAreNotDrawn()
    {
        SignalViewer viewer;
        viewer.resize(Width, Height);
        viewer.setStoredMode(true);
        SignalMarker edge = vertical(QString(), 5.0, Qt::blue);
        edge.text = QStringLiteral("edge");
        viewer.setData({seconds(100)}, {vertical(QStringLiteral("a"), 4.9), edge, vertical(QString(), 65.0, Qt::magenta)});
        viewer.setOffsetSeconds(5);
        const QImage image = grabOf(viewer);
        // The band is inset 10 px from the plot's top and bottom so that neither frame nor axis is
        // counted.
        const QRect plot(0, PlotTop + 10, Width, PlotHeight - 20);
        QCOMPARE(countColour(image, Qt::green, plot), 0);   // before the window
        // The left edge: its label (the frame covers its line).
        QVERIFY(countColour(image, Qt::black, QRect(PlotLeft + 2, PlotTop + 2, 40, 20)) > 10);
        QCOMPARE(countColour(image, Qt::magenta, plot), 0); // at the right edge, outside
    }

    void timeAxisOnTopAndBelow()
    {
        SignalViewer below;
        below.resize(Width, Height);
        below.setAxisColor(Qt::black);
        below.setGraph(seconds(30));
        SignalViewer onTop;
        onTop.resize(Width, Height);
        onTop.setTimeAxisOnTop();
        onTop.setGraph(seconds(30));
        // The upper band spans rows 23..42 and the lower one starts 8 px under the plot, at row
        // 358. A default viewer must ink only the lower band, and one with setTimeAxisOnTop the
        // upper band.
        const QRect upperBand(PlotLeft + 30, 50 - 27, 1100, 20);
        const QRect lowerBand(PlotLeft + 30, PlotTop + PlotHeight + 8, 1100, 20);
        const QImage a = grabOf(below);
        const QImage b = grabOf(onTop);
        QVERIFY(countColour(a, Qt::black, lowerBand) > 50);
        QCOMPARE(countColour(a, Qt::black, upperBand), 0);
        QVERIFY(countColour(b, Qt::black, upperBand) > 50);

        // Below 300 px, a plot with its time axis on top has no time labels.
        onTop.resize(Width, 250);
        // Rows 0..2 across the time labels' columns must hold no black at this 250-px height.
        QCOMPARE(countColour(grabOf(onTop), Qt::black, QRect(PlotLeft + 30, 0, 1100, 3)), 0);
    }

    // Three graphs with no samples still get a legend entry each at 20-px steps (PlotTop + 20, +
    // 40, + 60) within the plot's rightmost 80 px, and value labels for graph 0 on the left and
    // graph 1 on the right.
    void legendAndAxes()
    {
        SignalViewer viewer;
        viewer.resize(Width, Height);
        // Rate 0: legend and axis, no curve.
        viewer.setData({SignalGraph(QStringLiteral("Pressure"), QString(), QStringLiteral("P"), 0, 100, 1.0, Qt::red,
                                    0.0, QList<double>()),
                        SignalGraph(QStringLiteral("Pulse"), QString(), QStringLiteral("Q"), 0, 100, 1.0, Qt::blue,
                                    0.0, QList<double>()),
                        SignalGraph(QStringLiteral("Third"), QString(), QStringLiteral("R"), 0, 100, 1.0,
                                    Qt::magenta, 0.0, QList<double>())},
                       {});
        const QImage image = grabOf(viewer);
        const int right = PlotLeft + 1200;
        // The grab is written out only when VASOMER_VIEWER_GRABS names a folder; the checks below
        // do not depend on it.
        if (!qEnvironmentVariableIsEmpty("VASOMER_VIEWER_GRABS"))
            image.save(qEnvironmentVariable("VASOMER_VIEWER_GRABS") + QStringLiteral("/legend.png"));
        QVERIFY(countColour(image, Qt::red, QRect(right - 80, PlotTop + 20 - 2, 80, 5)) >= 8);
        QVERIFY(countColour(image, Qt::blue, QRect(right - 80, PlotTop + 40 - 2, 80, 5)) >= 8);
        QVERIFY(countColour(image, Qt::magenta, QRect(right - 80, PlotTop + 60 - 2, 80, 5)) >= 8);
        // Value labels on both sides: graph 0 left, graph 1 right.
        QVERIFY(countColour(image, Qt::black, QRect(0, PlotTop, 48, PlotHeight)) > 50);
        // The right-hand labels are looked for from 12 px past the plot's right edge, with 10 px
        // of slack above and below the plot.
        QVERIFY(countColour(image, Qt::black, QRect(right + 12, PlotTop - 10, 30, PlotHeight + 20)) > 10);
        // A rate of 0 with no samples gives a total length of 0 s.
        QCOMPARE(viewer.getTotalSeconds(), 0.0);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestSignalViewer)
#include "tst_signalviewer.moc"
