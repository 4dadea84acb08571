// The signal plot: its window and grid arithmetic, what a grab shows, and the
// marker drag driven by the mouse.

#include "app/shell/startup.h"
#include "app/viewer/signalviewer.h"
#include "tests/app/apptesting.h"
#include "testsupport.h"
#include "themetesting.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

using ThemeTesting::grabOf;

// 1320 x 400: plot 1200 x 338 at (60, 12) with the time axis below; 20 px per
// second in a 60-s window.
constexpr int Width = 1320;
constexpr int Height = 400;
constexpr int PlotLeft = 60;
constexpr int PlotTop = 12;
constexpr int PlotHeight = 338;

QList<double> constant(int n, double value)
{
    return QList<double>(n, value);
}

bool near(QColor a, QColor b, int tolerance = 60)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= tolerance
        && a.alpha() > 200;
}

int countColour(const QImage& image, QColor colour, QRect area, int tolerance = 60)
{
    int n = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += near(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return n;
}

SignalGraph seconds(double length, double value = 0.0)
{
    return SignalGraph(QStringLiteral("P"), QString(), QString(), 0, 100, 1.0, Qt::red, 1000.0,
                       constant(int(length * 1000), value));
}

SignalMarker vertical(QString tag, double seconds, QColor colour = Qt::green)
{
    return SignalMarker(tag, QStringLiteral("label"), seconds, 0, 1000, colour, 1, SignalMarker::Vertical);
}

// The plot drawn on white into an image of its size at a pixel ratio, as a
// screen at that scale shows it.
QImage renderedOnWhite(SignalViewer& viewer, QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    viewer.render(&image);
    return image;
}

// A plot in a window with a line edit before it, shown and active, so that
// the focus moves as a person moves it.
struct FocusedPlot
{
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    SignalViewer* plot = new SignalViewer(&window);

    FocusedPlot()
    {
        window.resize(Width, Height + 30);
        plot->setGeometry(0, 30, Width, Height);
    }
    bool show()
    {
        if (!AppTesting::showActive(&window))
            return false;
        plot->setFocus(Qt::OtherFocusReason);
        plot->grab(); // the geometry of the last paint
        return plot->hasFocus();
    }
};

using AppTesting::holdKey;

// Of the 2 x 2 pixel blocks that a curve inks, the share that is one flat
// colour: on a grid that starts at `shift` (0: the blocks of the logical
// pixels at a ratio of 2, 1: blocks across their borders).
double flatShare(const QImage& image, const QRect& area, int shift)
{
    const QRgb background = image.pixel(area.topLeft());
    int inked = 0, flat = 0;
    for (int y = area.top() + shift; y + 1 <= area.bottom(); y += 2)
        for (int x = area.left() + shift; x + 1 <= area.right(); x += 2) {
            const QRgb a = image.pixel(x, y), b = image.pixel(x + 1, y), c = image.pixel(x, y + 1),
                       d = image.pixel(x + 1, y + 1);
            if (a == background && b == background && c == background && d == background)
                continue;
            ++inked;
            flat += a == b && a == c && a == d ? 1 : 0;
        }
    return inked ? double(flat) / inked : 1.0;
}

// A smooth curve as the screen shows it at the ratio that QT_SCALE_FACTOR
// gives (the child's environment): the grab's ratio, then the share of flat
// blocks along the curve on the logical pixels' grid and on the shifted one.
VASOMER_SCENARIO_KIND(curveBlocks, TestSupport::AppKind::Widgets)
{
    SignalViewer viewer;
    viewer.resize(Width, Height);
    // Only the curve: no grid, axes, labels or frame in the plot.
    viewer.setAxisColor(Qt::transparent);
    viewer.setMajorGridColor(Qt::transparent);
    viewer.setMinorGridColor(Qt::transparent);
    QList<double> samples;
    for (int i = 0; i < 60000; ++i) {
        const double t = i / 1000.0;
        samples << 50 + 35 * std::sin(2 * M_PI * t / 9) + 6 * std::sin(2 * M_PI * t / 1.3);
    }
    viewer.setGraph(SignalGraph(QString(), QString(), QString(), 0, 100, 1.0, QColor(0x115599), 1000.0, samples));
    const QImage image = grabOf(viewer);
    const double ratio = image.devicePixelRatio();
    const QRect plot = QRect(PlotLeft + 4, PlotTop + 4, Width - 2 * PlotLeft - 8, PlotHeight - 8);
    const QRect area(QPoint(int(plot.left() * ratio), int(plot.top() * ratio)),
                     QPoint(int(plot.right() * ratio), int(plot.bottom() * ratio)));
    ThemeTesting::keepSnapshot(image, QStringLiteral("curve-at-%1.png").arg(ratio));
    return QStringLiteral("%1 %2 %3").arg(ratio).arg(flatShare(image, area, 0), 0, 'f', 3)
        .arg(flatShare(image, area, 1), 0, 'f', 3);
}

} // namespace

class TestSignalViewer : public QObject
{
    Q_OBJECT

    // Stands for the context menu or other window that takes a release.
    QWidget menuTaker;

private slots:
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

    void liveWindowFollowsTheEnd()
    {
        SignalViewer viewer;
        viewer.setScrollBarEnabled(true);
        viewer.resize(Width, Height);
        QSignalSpy spy(&viewer, &SignalViewer::offsetSecondsChanged);
        viewer.setGraph(seconds(63));
        QCOMPARE(spy.last().at(0).toInt(), 5);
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

    // The geometry a painting starts from: margins by the drawing height and
    // the side of the time axis, and the time scale of the window.
    void frame_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("scrollBar");
        QTest::addColumn<bool>("axisBelow");
        QTest::addColumn<double>("visible");
        QTest::addColumn<QRect>("plot"); // left, top, width, height in the widget
        QTest::addColumn<double>("pixelsPerSecond");
        QTest::addColumn<bool>("timeLabels");
        QTest::newRow("axis below") << QSize(Width, Height) << false << true << 60.0
                                    << QRect(PlotLeft, PlotTop, 1200, PlotHeight) << 20.0 << true;
        QTest::newRow("axis on top") << QSize(Width, Height) << false << false << 60.0 << QRect(60, 50, 1200, 340)
                                     << 20.0 << true;
        QTest::newRow("compact below") << QSize(1320, 299) << false << true << 60.0 << QRect(60, 6, 1200, 268)
                                       << 20.0 << true;
        QTest::newRow("compact on top: no time labels") << QSize(1320, 299) << false << false << 120.0
                                                        << QRect(60, 4, 1200, 291) << 10.0 << false;
        // The scroll bar's strip counts whether the bar shows or not, and can
        // make a plot compact.
        QTest::newRow("scroll bar") << QSize(1320, 315) << true << true << 60.0 << QRect(60, 6, 1200, 268) << 20.0
                                    << true;
        QTest::newRow("no window") << QSize(Width, Height) << false << true << 0.0
                                   << QRect(PlotLeft, PlotTop, 1200, PlotHeight) << 0.0 << true;
        QTest::newRow("narrower than the margins") << QSize(100, 50) << false << true << 60.0 << QRect(60, 6, 0, 19)
                                                   << 0.0 << true;
    }
    void frame()
    {
        QFETCH(QSize, size);
        QFETCH(bool, scrollBar);
        QFETCH(bool, axisBelow);
        QFETCH(double, visible);
        QFETCH(QRect, plot);
        QFETCH(double, pixelsPerSecond);
        QFETCH(bool, timeLabels);
        const SignalFrame frame = SignalFrame::compute(size, scrollBar, axisBelow, visible, 5.0);
        QCOMPARE(QRect(SignalFrame::SideMargin, frame.top, frame.plotWidth, frame.plotHeight), plot);
        QCOMPARE(frame.top + frame.plotHeight + frame.bottom, size.height() - (scrollBar ? 16 : 0));
        QCOMPARE(frame.pixelsPerSecond, pixelsPerSecond);
        QCOMPARE(frame.hasWindow(), visible > 0.0);
        QCOMPARE(frame.showsTimeLabels(), timeLabels);
        if (frame.plotWidth > 0 && frame.hasWindow()) {
            QCOMPARE(frame.columnOf(5.0), 0);
            QCOMPARE(frame.columnOf(5.0 + visible), frame.plotWidth);
            QVERIFY(frame.columnOf(4.0) < 0);
        }
    }

    // Value lines every fiftieth of the range's class, widened on a short
    // plot; rows held within the plot.
    void valueScale_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("plotHeight");
        QTest::addColumn<bool>("small");
        QTest::addColumn<int>("labelHeight");
        QTest::addColumn<double>("step");
        QTest::newRow("pressure") << -10.0 << 220.0 << 338 << false << 0 << 10.0;
        QTest::newRow("pressure, short plot") << -10.0 << 220.0 << 120 << false << 0 << 20.0;
        QTest::newRow("pressure, very short plot") << -10.0 << 220.0 << 60 << false << 0 << 40.0;
        QTest::newRow("no further widening for the lines alone") << 0.0 << 1000.0 << 60 << false << 0 << 40.0;
        QTest::newRow("PPG") << -0.6 << 0.6 << 400 << true << 0 << 0.02;
        QTest::newRow("PPG, short plot") << -0.6 << 0.6 << 100 << true << 0 << 0.1;
        QTest::newRow("just below 10 is small") << 0.0 << 9.5 << 338 << true << 0 << 0.2;
        // Labels 21 pixels high: widened further where they would meet.
        QTest::newRow("pulse, labels apart in a tall plot") << 0.0 << 1000.0 << 338 << false << 21 << 20.0;
        QTest::newRow("pulse in a grid of four") << 0.0 << 1000.0 << 73 << false << 21 << 100.0;
        QTest::newRow("pulse in a very short plot") << 0.0 << 1000.0 << 30 << false << 21 << 200.0;
        QTest::newRow("pulse, nothing wider left") << 0.0 << 1000.0 << 10 << false << 21 << 200.0;
        QTest::newRow("pressure in a grid of four") << -10.0 << 220.0 << 73 << false << 21 << 20.0;
        QTest::newRow("PPG in a grid of four") << -0.3 << 0.6 << 73 << true << 21 << 0.1;
        QTest::newRow("PPG in a very short plot") << -0.3 << 0.6 << 12 << true << 21 << 0.4;
    }
    void valueScale()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(int, plotHeight);
        QFETCH(bool, small);
        QFETCH(int, labelHeight);
        QFETCH(double, step);
        const SignalGraph graph(QStringLiteral("v"), QString(), QString(), minimum, maximum, 2.0, Qt::red, 1000.0,
                                QList<double>());
        const SignalValueScale scale = SignalValueScale::compute(graph, plotHeight, labelHeight);
        QVERIFY(scale.valid);
        QCOMPARE(scale.small, small);
        QCOMPARE(scale.step, step);
        QCOMPARE(scale.axisRow(minimum), plotHeight);
        QCOMPARE(scale.axisRow(maximum), 0);
        QCOMPARE(scale.axisRow(maximum + 1000), 0);
        QCOMPARE(scale.axisRow(minimum - 1000), plotHeight);
        // Curve points are scaled first and kept off the top row.
        QCOMPARE(scale.curveRow(maximum / 2.0, 2.0), 1.0);
        QCOMPARE(scale.curveRow(minimum - 1000, 1.0), double(plotHeight));
    }

    void emptyRangeIsNotDrawn()
    {
        const SignalGraph flat(QStringLiteral("v"), QString(), QString(), 5.0, 5.0, 1.0, Qt::red, 1000.0,
                               QList<double>());
        QVERIFY(!SignalValueScale::compute(flat, 300).valid);
    }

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
        connect(&viewer, &SignalViewer::markerUpdated, &viewer,
                [&](QString tag, double posSeconds, QString& text) {
                    labels << text;
                    times << posSeconds;
                    viewer.setData(graphs, {SignalMarker(tag, QStringLiteral("new"), posSeconds, 0, 1000, Qt::green,
                                                         1, SignalMarker::Vertical)});
                    text = QStringLiteral("moved %1").arg(posSeconds);
                });
        QTest::mousePress(&viewer, Qt::LeftButton, {}, QPoint(PlotLeft + 200, 100));
        QTest::mouseMove(&viewer, QPoint(PlotLeft + 300, 100));
        QTest::mouseMove(&viewer, QPoint(PlotLeft + 1190, 110)); // beyond the data (30 s)
        QTest::mouseRelease(&viewer, Qt::LeftButton, {}, QPoint(PlotLeft + 1190, 110));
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

    // A plot too short for two lines shows a marker's short label. A drag's
    // receiver that rewrites only the label leaves the short one telling the
    // old value, so the plot shows the rewritten label, cut to the plot's
    // width; one that replaces the data gives the new short label with it.
    void shortLabelFollowsTheDrag_data()
    {
        QTest::addColumn<bool>("replaces");
        QTest::newRow("receiver rewrites the label") << false;
        QTest::newRow("receiver replaces the data") << true;
    }
    void shortLabelFollowsTheDrag()
    {
        QFETCH(bool, replaces);
        // A plot 70 wide and 20 high.
        SignalViewer viewer;
        viewer.resize(2 * PlotLeft + 70, 51);
        const QList<SignalGraph> graphs{seconds(30)};
        const auto marker = [](double at, int value) {
            SignalMarker sbp(QStringLiteral("sbp"), QStringLiteral("SBP %1 mmHg").arg(value), at, 0, 1000, Qt::green,
                             1, SignalMarker::Vertical);
            sbp.shortText = QStringLiteral("SBP %1").arg(value);
            return sbp;
        };
        viewer.setData(graphs, {marker(10.0, 115)});
        grabOf(viewer);
        const QFontMetrics metrics(viewer.font());
        const int shortWidth = metrics.horizontalAdvance(QStringLiteral("SBP 115"));
        QCOMPARE(viewer.markerLabelRects().size(), 1);
        QVERIFY2(std::abs(viewer.markerLabelRects().first().width() - shortWidth) <= 2,
                 qPrintable(QString::number(viewer.markerLabelRects().first().width())));

        connect(&viewer, &SignalViewer::markerUpdated, &viewer, [&](QString, double posSeconds, QString& text) {
            if (replaces)
                viewer.setData(graphs, {marker(posSeconds, 120)});
            text = QStringLiteral("SBP 120 mmHg");
        });
        const int column = PlotLeft + int(10.0 * 70 / 60.0);
        QTest::mousePress(&viewer, Qt::LeftButton, {}, QPoint(column, 10));
        QTest::mouseMove(&viewer, QPoint(column + 3, 10));
        QTest::mouseRelease(&viewer, Qt::LeftButton, {}, QPoint(column + 3, 10));
        grabOf(viewer);
        QCOMPARE(viewer.markerLabelRects().size(), 1);
        const int width = viewer.markerLabelRects().first().width();
        if (replaces)
            QVERIFY2(std::abs(width - metrics.horizontalAdvance(QStringLiteral("SBP 120"))) <= 2,
                     qPrintable(QString::number(width)));
        else
            QVERIFY2(std::abs(width - metrics.horizontalAdvance(metrics.elidedText(
                                          QStringLiteral("SBP 120 mmHg"), Qt::ElideLeft, 68))) <= 2,
                     qPrintable(QString::number(width)));
    }

    // The drag as X11 delivers a right click: the press reaches the plot, the
    // context menu opens on it and takes the release. Nothing may be left
    // dragging, and a later press that hits no marker drags nothing.
    void rightPressDragsNothing()
    {
        SignalViewer viewer;
        viewer.resize(Width, Height);
        viewer.setData({seconds(30)}, {vertical(QStringLiteral("sbp"), 10.0)});
        grabOf(viewer);
        QSignalSpy started(&viewer, &SignalViewer::markerMoveStarted);
        QSignalSpy updated(&viewer, &SignalViewer::markerUpdated);
        QSignalSpy stopped(&viewer, &SignalViewer::markerMoveStopped);
        const QPoint onMarker(PlotLeft + 200 + 3, 100);
        QTest::mousePress(&viewer, Qt::RightButton, {}, onMarker);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, onMarker, viewer.mapToGlobal(onMarker));
        QApplication::sendEvent(&viewer, &menu);
        QTest::mouseRelease(&menuTaker, Qt::RightButton, {}, QPoint(5, 5)); // the menu took it
        QCOMPARE(started.count(), 0);
        QTest::mousePress(&viewer, Qt::LeftButton, {}, QPoint(PlotLeft + 900, 100));
        QTest::mouseMove(&viewer, QPoint(PlotLeft + 1000, 100));
        QTest::mouseRelease(&viewer, Qt::LeftButton, {}, QPoint(PlotLeft + 1000, 100));
        QCOMPARE(started.count(), 0);
        QCOMPARE(updated.count(), 0);
        QCOMPARE(stopped.count(), 1); // the release over the plot
    }

    // A drag whose release never reaches the plot ends all the same: on the
    // context menu, when the plot is hidden, when its window loses the
    // focus, on the next press, or on a move with the button up.
    void dragEndsWithoutItsRelease_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("context menu") << 0;
        QTest::newRow("hidden") << 1;
        QTest::newRow("window deactivated") << 2;
        QTest::newRow("move without the left button") << 3;
        QTest::newRow("press elsewhere") << 4;
    }
    void dragEndsWithoutItsRelease()
    {
        QFETCH(int, how);
        QWidget window;
        window.resize(Width, Height);
        SignalViewer viewer(&window);
        viewer.resize(Width, Height);
        viewer.setData({seconds(30)}, {vertical(QStringLiteral("sbp"), 10.0)});
        grabOf(viewer);
        QSignalSpy started(&viewer, &SignalViewer::markerMoveStarted);
        QSignalSpy updated(&viewer, &SignalViewer::markerUpdated);
        QSignalSpy stopped(&viewer, &SignalViewer::markerMoveStopped);
        const QPoint onMarker(PlotLeft + 200, 100);
        QTest::mousePress(&viewer, Qt::LeftButton, {}, onMarker);
        QCOMPARE(started.count(), 1);
        switch (how) {
        case 0: {
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, onMarker, viewer.mapToGlobal(onMarker));
            QApplication::sendEvent(&viewer, &menu);
            QTest::mouseRelease(&menuTaker, Qt::LeftButton, {}, QPoint(5, 5));
            break;
        }
        case 1:
            window.show();
            viewer.hide();
            viewer.show();
            QTest::mouseRelease(&menuTaker, Qt::LeftButton, {}, QPoint(5, 5));
            break;
        case 2: {
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(&viewer, &deactivate);
            QTest::mouseRelease(&menuTaker, Qt::LeftButton, {}, QPoint(5, 5));
            break;
        }
        case 3: {
            QTest::mouseRelease(&menuTaker, Qt::LeftButton, {}, QPoint(5, 5));
            // Left came up elsewhere; another button still holds the grab.
            QMouseEvent move(QEvent::MouseMove, QPointF(PlotLeft + 300, 100),
                             viewer.mapToGlobal(QPointF(PlotLeft + 300, 100)), Qt::NoButton, Qt::RightButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&viewer, &move);
            break;
        }
        case 4:
            QTest::mouseRelease(&menuTaker, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mousePress(&viewer, Qt::RightButton, {}, QPoint(PlotLeft + 900, 100));
            break;
        }
        QCOMPARE(stopped.count(), 1);
        QTest::mouseMove(&viewer, QPoint(PlotLeft + 400, 100));
        QCOMPARE(updated.count(), 0);
        if (how == 4)
            QTest::mouseRelease(&menuTaker, Qt::RightButton, {}, QPoint(5, 5));
    }

    // The bar belongs along the bottom edge, and only while there is
    // somewhere to scroll to; never as a stray at the top-left corner.
    void scrollBarPlacement_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("length");
        QTest::addColumn<bool>("shown");
        QTest::newRow("stored, shorter than the window") << true << 20.0 << false;
        QTest::newRow("stored, exactly the window") << true << 60.0 << false;
        QTest::newRow("stored, longer") << true << 100.0 << true;
        QTest::newRow("live, longer") << false << 100.0 << false;
    }
    void scrollBarPlacement()
    {
        QFETCH(bool, stored);
        QFETCH(double, length);
        QFETCH(bool, shown);
        SignalViewer viewer;
        viewer.setScrollBarEnabled(true);
        viewer.resize(Width, Height);
        auto* bar = viewer.findChild<QScrollBar*>(QStringLiteral("scrollWithButtons"));
        QVERIFY(bar);
        // The record viewer's order: mode first, then the data; no resize after.
        for (int round = 0; round < 2; ++round) {
            viewer.setStoredMode(stored);
            viewer.setGraph(seconds(length));
            QCOMPARE(bar->isVisibleTo(&viewer), shown);
            if (shown)
                QCOMPARE(bar->geometry(), QRect(0, Height - 16, Width, 16));
            QCOMPARE(viewer.contentsMargins().bottom(), shown ? 16 : 0);
        }
        // A shorter record after a longer one takes the bar away again.
        viewer.setGraph(seconds(10));
        QVERIFY(!bar->isVisibleTo(&viewer));
    }

    // Two pressure markers a few seconds apart in a 60-s window, on a solid
    // PPG block, with a heart-rate level: each label stands beside its own
    // line and nearer to it than to the other marker's line, no marker line
    // runs through a label, and every label reads against its own plate. The
    // grid rows are the plots of four panels in a 1600 x 1100 window (about
    // 780 px wide, and 400 px in a narrower window), in the program's font,
    // with the simulated device's SBP and DBP 2.25 s apart as it finds them.
    // Each label's place: "left" or "right" of its line; "over" its own line
    // where the plot's edge and the other line leave no room beside it;
    // "across" the other line where not even that has room, still starting
    // beside its own line. Rows: the labels' tops in the plot, when checked.
    // The texts beside a small plot (the PPG plot of a panel of four, in
    // Russian, at 100 % and 150 %) keep apart: no pixel of an axis title
    // lies within three pixels of a value label ("1000" beside «[уд/мин]»), the
    // titles stay inside the widget, and the legends stay inside the plot,
    // clear of the left axis's labels and title.
    void axisTextsKeepApart_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("grid of four at 800 x 600") << QSize(262, 104) << 1.0;
        QTest::newRow("grid of four at 1024 x 768") << QSize(392, 150) << 1.0;
        QTest::newRow("grid of four at 150 %") << QSize(262, 104) << 1.5;
        QTest::newRow("narrower than the legends") << QSize(160, 104) << 1.5;
    }
    void axisTextsKeepApart()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        const QFont applicationFont = QApplication::font();
        Startup::loadFonts();
        const QFont programFont = QApplication::font();
        QApplication::setFont(applicationFont);
        const QColor red(0xCC4444);
        const QColor green(0x119911);
        // The graphs as the record viewer hands them in Russian; `withTitles`
        // and `withLegends` leave those texts out.
        const auto render = [&](bool withTitles, bool withLegends, QRect* plot) {
            SignalViewer viewer;
            viewer.setFont(programFont);
            viewer.resize(size);
            viewer.setAxisColor(Qt::black);
            viewer.setBackgroundColor(Qt::white);
            viewer.setDecimalSeparator(QStringLiteral(","));
            const QString ppgTitle = withTitles ? QStringLiteral("Фотоплетизмограмма (ФПГ) [В]") : QString();
            const QString ppgShort = withTitles ? QStringLiteral("ФПГ [В]") : QString();
            const QString pulseTitle = withTitles ? QStringLiteral("Пульс [уд/мин]") : QString();
            const QString pulseShort = withTitles ? QStringLiteral("[уд/мин]") : QString();
            const QList<SignalGraph> graphs{
                SignalGraph(ppgTitle, ppgShort.isEmpty() ? QStringLiteral(" ") : ppgShort,
                            withLegends ? QStringLiteral("ФПГ") : QString(), -0.3, 0.6, 1.0, red, 1000.0,
                            QList<double>{}),
                SignalGraph(pulseTitle, pulseShort.isEmpty() ? QStringLiteral(" ") : pulseShort,
                            withLegends ? QStringLiteral("Пульс") : QString(), 0, 1000, 1.0, green, 1000.0,
                            QList<QPointF>{})};
            viewer.setData(graphs, {});
            const QImage image = renderedOnWhite(viewer, size, ratio);
            *plot = viewer.plotRect();
            return image;
        };
        QRect plot;
        const QImage full = render(true, true, &plot);
        ThemeTesting::keepSnapshot(full, QStringLiteral("axis-texts-%1.png")
                                             .arg(QString::fromLatin1(QTest::currentDataTag()))
                                             .replace(QLatin1Char(' '), QLatin1Char('-')));
        QRect unused;
        const QImage noTitles = render(false, true, &unused);
        const QImage noLegends = render(true, false, &unused);
        const auto ink = [](const QImage& image, int x, int y) {
            return x >= 0 && y >= 0 && x < image.width() && y < image.height() && QColor(image.pixel(x, y)).lightness() < 160;
        };
        const QRectF inPixels(QPointF(plot.topLeft()) * ratio, QSizeF(plot.size()) * ratio);
        // A title keeps three pixels (at 100 %) clear of every value label.
        const int reach = qCeil(3 * ratio);
        QString titleOnEdge, titleNearLabel, legendOutside;
        for (int y = 0; y < full.height(); ++y) {
            for (int x = 0; x < full.width(); ++x) {
                const QString where = QStringLiteral("at %1,%2 of %3 x %4 (plot %5..%6)")
                                          .arg(x).arg(y).arg(full.width()).arg(full.height())
                                          .arg(inPixels.left()).arg(inPixels.right());
                // A title's pixel: there with the titles, not without them.
                if (ink(full, x, y) && !ink(noTitles, x, y)) {
                    if ((x == 0 || x == full.width() - 1) && titleOnEdge.isEmpty())
                        titleOnEdge = QStringLiteral("a title on the edge ") + where;
                    for (int dy = -reach; dy <= reach && titleNearLabel.isEmpty(); ++dy)
                        for (int dx = -reach; dx <= reach && titleNearLabel.isEmpty(); ++dx)
                            if (ink(noTitles, x + dx, y + dy))
                                titleNearLabel = QStringLiteral("a title near a value label ") + where;
                }
                // A legend's pixel: there with the legends, not without them.
                if (QColor(full.pixel(x, y)) != QColor(noLegends.pixel(x, y))
                    && (x < inPixels.left() || x > inPixels.right()) && legendOutside.isEmpty())
                    legendOutside = QStringLiteral("a legend outside the plot ") + where;
            }
        }
        QStringList faults{titleOnEdge, titleNearLabel, legendOutside};
        faults.removeAll(QString());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void labelsStayReadable_data()
    {
        QTest::addColumn<QColor>("axis");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("sbpSeconds");
        QTest::addColumn<double>("dbpSeconds");
        QTest::addColumn<bool>("programFont");
        QTest::addColumn<QStringList>("places");
        QTest::addColumn<QList<int>>("rows");
        const QColor light(0x000002);
        const QColor dark(0xCCCCCC);
        const QColor white(Qt::white);
        const QColor black(0x222222);
        const QStringList outward{QStringLiteral("left"), QStringLiteral("right")};
        const QList<int> ownRows{2, 22};
        QTest::newRow("light") << light << white << 880 << 300 << 10.0 << 12.5 << false << outward << ownRows;
        QTest::newRow("dark") << dark << black << 880 << 300 << 10.0 << 12.5 << false << outward << ownRows;
        QTest::newRow("small plot") << light << white << 880 << 130 << 10.0 << 12.5 << false << outward << ownRows;
        // No room left of SBP, and DBP's line close on its right.
        QTest::newRow("narrow, near the start") << light << white << 660 << 300 << 6.0 << 8.5 << false
                                                << QStringList{QStringLiteral("across"), QStringLiteral("right")}
                                                << ownRows;
        const QStringList overFirst{QStringLiteral("over"), QStringLiteral("right")};
        QTest::newRow("grid, light") << light << white << 780 << 260 << 8.25 << 10.5 << true << overFirst << ownRows;
        QTest::newRow("grid, dark") << dark << black << 780 << 260 << 8.25 << 10.5 << true << overFirst << ownRows;
        QTest::newRow("grid, tall") << light << white << 780 << 420 << 8.25 << 10.5 << true << overFirst << ownRows;
        QTest::newRow("grid, later") << light << white << 780 << 260 << 31.0 << 33.25 << true << outward << ownRows;
        QTest::newRow("grid, DBP placed first") << light << white << 780 << 260 << 10.75 << 8.5 << true
                                                << QStringList{QStringLiteral("right"), QStringLiteral("left")}
                                                << ownRows;
        QTest::newRow("grid, near the end") << dark << black << 780 << 260 << 50.0 << 52.25 << true
                                            << QStringList{QStringLiteral("left"), QStringLiteral("over")}
                                            << QList<int>();
        // The legends take DBP's own row.
        QTest::newRow("narrow window") << light << white << 400 << 260 << 31.0 << 33.25 << true << outward
                                       << QList<int>();
        QTest::newRow("narrow window, dark") << dark << black << 400 << 260 << 31.0 << 33.25 << true << outward
                                             << QList<int>();
        // Neither left of SBP's line nor between the lines is room for its
        // label.
        QTest::newRow("narrow window, near the start")
            << dark << black << 400 << 260 << 8.25 << 10.5 << true
            << QStringList{QStringLiteral("across"), QStringLiteral("right")} << QList<int>{2, 42};
    }
    void labelsStayReadable()
    {
        QFETCH(QColor, axis);
        QFETCH(QColor, background);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, sbpSeconds);
        QFETCH(double, dbpSeconds);
        QFETCH(bool, programFont);
        QFETCH(QStringList, places);
        QFETCH(QList<int>, rows);
        SignalViewer viewer;
        if (programFont) {
            const QFont font = QApplication::font();
            Startup::loadFonts();
            viewer.setFont(QApplication::font());
            QApplication::setFont(font);
        }
        viewer.resize(width, height);
        viewer.setAxisColor(axis);
        viewer.setBackgroundColor(background);
        // A pulse so fast at this scale that the curve is a solid block.
        QList<double> pulse;
        for (int i = 0; i < 60000; ++i)
            pulse.append((i / 20) % 2 ? 0.6 : -0.6);
        const QColor red(0xCC4444);
        const QColor green(0x119911);
        const QList<SignalGraph> graphs{
            SignalGraph(QStringLiteral("PPG [V]"), QString(), QStringLiteral("PPG"), -0.6, 0.6, 1.0, red, 1000.0,
                        pulse),
            SignalGraph(QStringLiteral("Pulse [bpm]"), QString(), QStringLiteral("Pulse"), 0, 1000, 1.0, green,
                        1000.0, QList<QPointF>{{0.5, 412.0}, {59.0, 412.0}})};
        const QList<SignalMarker> markers{
            SignalMarker(QStringLiteral("bpm"), QStringLiteral("412 bpm"), 412.0, 0, 1000, axis, 4,
                         SignalMarker::Horizontal),
            SignalMarker(QStringLiteral("sbp"), QStringLiteral("SBP 115 mmHg"), sbpSeconds, 0, 1000, axis, 2,
                         SignalMarker::Vertical),
            SignalMarker(QStringLiteral("dbp"), QStringLiteral("DBP 70 mmHg"), dbpSeconds, 0, 1000, axis, 2,
                         SignalMarker::Vertical)};
        viewer.setData(graphs, markers);
        const QImage image = grabOf(viewer);
        ThemeTesting::keepSnapshot(image, QStringLiteral("labels-%1.png")
                                              .arg(QString::fromLatin1(QTest::currentDataTag())
                                                       .replace(QLatin1Char(' '), QLatin1Char('-'))
                                                       .remove(QLatin1Char(','))));

        const QList<QRect> labels = viewer.markerLabelRects();
        QCOMPARE(labels.size(), 3);
        const int top = height < 300 ? 6 : 12;
        // The value labels ("-0,6", "1000") widen the margins past the least.
        const QRect plot = viewer.plotRect();
        QVERIFY(plot.left() >= PlotLeft && plot.right() < width - PlotLeft);
        const int plotLeft = plot.left();
        const int plotWidth = plot.width();
        const int plotHeight = height - top - (height < 300 ? 25 : 50);
        QCOMPARE(plot.top(), top);
        QCOMPARE(plot.height(), plotHeight);
        const double pps = plotWidth / 60.0;
        const QList<int> columns{plotLeft + int(sbpSeconds * pps), plotLeft + int(dbpSeconds * pps)};
        const int bpmRow = top + int(plotHeight - 412.0 * plotHeight / 1000.0);
        // The legend entries in the top-right corner.
        const QFontMetrics metrics(viewer.font());
        const int legendWidth = std::max(metrics.horizontalAdvance(QStringLiteral("PPG")),
                                         metrics.horizontalAdvance(QStringLiteral("Pulse"))) + 10 + 14;
        const QRect legends(plotLeft + plotWidth - legendWidth, top + 12, legendWidth, 36);
        for (int i = 0; i < labels.size(); ++i) {
            const QRect label = labels.at(i);
            const QString where = QStringLiteral("label %1 at %2,%3 %4x%5").arg(i).arg(label.x()).arg(label.y())
                                      .arg(label.width()).arg(label.height());
            QVERIFY2(QRect(plotLeft, top, plotWidth, plotHeight).contains(label), qPrintable(where));
            // The marker lines are checked below, where a label's own line
            // and a crowded label's neighbour are told apart.
            if (i == 0)
                for (int column : columns)
                    QVERIFY2(column + 1 < label.left() || column - 1 > label.right(),
                             qPrintable(where + QStringLiteral(" crossed at x %1").arg(column)));
            QVERIFY2(bpmRow + 1 < label.top() || bpmRow - 1 > label.bottom(), qPrintable(where + " crossed by the level"));
            QVERIFY2(!label.intersects(legends), qPrintable(where + " over the legend"));
            for (int j = 0; j < i; ++j)
                QVERIFY2(!label.intersects(labels.at(j)), qPrintable(where + " over another label"));
            // Only the plate and the text in between: grey for both themes,
            // so no curve shows through, and the text stands out.
            int text = 0;
            for (int y = label.top(); y <= label.bottom(); ++y)
                for (int x = label.left(); x <= label.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
                    QVERIFY2(spread <= 24, qPrintable(where + QStringLiteral(": colour %1 at %2,%3").arg(c.name()).arg(x).arg(y)));
                    if (std::abs(c.lightness() - background.lightness()) > 100)
                        ++text;
                }
            QVERIFY2(text > 20, qPrintable(where + QStringLiteral(": %1 text pixels").arg(text)));
        }
        // A reader takes a label for the line it stands next to: beside its
        // own line (a few pixels off) and nearer to it than to the other one,
        // which does not run through it. Crowded: over its own line and clear
        // of the other; or, with no room for that either, starting beside its
        // own line with the other one under its plate.
        auto distance = [](const QRect& label, int column) {
            if (column + 1 >= label.left() && column - 1 <= label.right())
                return 0;
            return column < label.left() ? label.left() - column : column - label.right();
        };
        for (int m = 0; m < 2; ++m) {
            const QRect label = labels.at(1 + m);
            const int own = columns.at(m);
            const int other = columns.at(1 - m);
            const QString place = places.at(m);
            const QString where = QStringLiteral("%1 label at %2..%3 row %4, its line at %5, the other at %6")
                                      .arg(m == 0 ? "SBP" : "DBP").arg(label.left()).arg(label.right())
                                      .arg(label.top() - top).arg(own).arg(other);
            if (place == QLatin1String("left") || place == QLatin1String("right")) {
                QVERIFY2(distance(label, own) >= 1 && distance(label, own) <= 5,
                         qPrintable(where + ": not beside it"));
                QVERIFY2(place == QLatin1String("left") ? label.right() < own : label.left() == own + 2,
                         qPrintable(where + ": not " + place));
            } else if (place == QLatin1String("over")) {
                QVERIFY2(distance(label, own) == 0, qPrintable(where + ": not over its line"));
            } else {
                QVERIFY2(label.left() == own + 2, qPrintable(where + ": not beside it"));
                QVERIFY2(distance(label, other) == 0, qPrintable(where + ": room after all"));
                continue;
            }
            QVERIFY2(distance(label, own) < distance(label, other), qPrintable(where + ": nearer the other"));
            if (!rows.isEmpty())
                QVERIFY2(label.top() - top == rows.at(m), qPrintable(where + ": not in its row"));
        }
    }

    // A plot of a panel in the smallest window, whose level's label gives way
    // to SBP's and DBP's: the level's value stands as a tag on the right
    // axis at its row, inside the widget, clear of the plot.
    void levelOnTheAxisWhereItsLabelGivesWay()
    {
        SignalViewer viewer;
        viewer.resize(180, 110);
        const QColor axis(0x000002);
        viewer.setAxisColor(axis);
        viewer.setBackgroundColor(Qt::white);
        const QList<SignalGraph> graphs{
            SignalGraph(QStringLiteral("PPG [V]"), QString(), QStringLiteral("PPG"), -0.6, 0.6, 1.0, Qt::red, 1000.0,
                        QList<double>(60000, 0.1)),
            SignalGraph(QStringLiteral("Pulse [bpm]"), QStringLiteral("[bpm]"), QStringLiteral("Pulse"), 0, 1000, 1.0,
                        Qt::green, 1000.0, QList<QPointF>{{0.5, 501.0}, {59.0, 501.0}})};
        QList<SignalMarker> markers{
            SignalMarker(QStringLiteral("bpm"), QStringLiteral("501 bpm"), 501.0, 0, 1000, axis, 4,
                         SignalMarker::Horizontal),
            SignalMarker(QStringLiteral("sbp"), QStringLiteral("SBP 115 mmHg"), 8.25, 0, 1000, axis, 2,
                         SignalMarker::Vertical),
            SignalMarker(QStringLiteral("dbp"), QStringLiteral("DBP 70 mmHg"), 10.5, 0, 1000, axis, 2,
                         SignalMarker::Vertical)};
        markers[0].shortText = QStringLiteral("501");
        markers[1].shortText = QStringLiteral("SBP 115");
        markers[2].shortText = QStringLiteral("DBP 70");
        viewer.setData(graphs, markers);
        grabOf(viewer);
        const QList<QRect> labels = viewer.markerLabelRects();
        QCOMPARE(labels.size(), 3);
        const QRect plot = viewer.plotRect();
        const QRect tag = labels.first();
        const QString where = QStringLiteral("tag at %1,%2 %3x%4, plot %5..%6")
                                  .arg(tag.x()).arg(tag.y()).arg(tag.width()).arg(tag.height())
                                  .arg(plot.left()).arg(plot.right());
        QVERIFY2(tag.left() > plot.right() && viewer.rect().contains(tag), qPrintable(where));
        const int row = plot.top() + int(plot.height() - 501.0 * plot.height() / 1000.0);
        QVERIFY2(tag.top() <= row && tag.bottom() >= row, qPrintable(where + QStringLiteral(", row %1").arg(row)));
        QVERIFY2(QFontMetrics(viewer.font()).horizontalAdvance(QStringLiteral("501")) <= tag.width(), qPrintable(where));
        // The axis's own labels at that row give way to it whole: none shows
        // a digit beside it ("5010"), nor does the axis title run under it.
        for (const QRect& text : viewer.otherTextRects()) {
            const QRect both = tag & text;
            QVERIFY2(both.width() <= 1 || both.height() <= 1,
                     qPrintable(where + QStringLiteral(", a text at %1,%2 %3x%4")
                                           .arg(text.x()).arg(text.y()).arg(text.width()).arg(text.height())));
        }
    }

    // A focused plot moves its chosen marker with the arrow keys as a drag
    // moves it: started when the key goes down, one update per step, stopped
    // when it comes up. Steps count in samples (1 ms here) from the sample
    // the marker stands on, or from the next one where a drag left it
    // between two; Space chooses the other marker.
    void keysMoveTheChosenMarker_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("other");
        QTest::addColumn<double>("to");
        const int right = Qt::Key_Right;
        const int left = Qt::Key_Left;
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Right: one sample") << 10.0 << right << 0 << false << 10.001;
        QTest::newRow("Left: one sample") << 10.0 << left << 0 << false << 9.999;
        QTest::newRow("Shift+Right: 0.1 s") << 10.0 << right << shift << false << 10.1;
        QTest::newRow("Shift+Left: 0.1 s") << 10.0 << left << shift << false << 9.9;
        QTest::newRow("Ctrl+Right: 1 s") << 10.0 << right << ctrl << false << 11.0;
        QTest::newRow("Ctrl+Left: 1 s") << 10.0 << left << ctrl << false << 9.0;
        QTest::newRow("between samples, Right") << 10.0004 << right << 0 << false << 10.001;
        QTest::newRow("between samples, Left") << 10.0004 << left << 0 << false << 10.0;
        QTest::newRow("Space, then Right: the other marker") << 10.0 << right << 0 << true << 12.001;
        QTest::newRow("held near the end") << 29.95 << right << shift << false << 29.999;
    }
    void keysMoveTheChosenMarker()
    {
        QFETCH(double, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, other);
        QFETCH(double, to);
        FocusedPlot focused;
        SignalViewer* plot = focused.plot;
        plot->setData({seconds(30)}, {vertical(QStringLiteral("sbp"), from), vertical(QStringLiteral("dbp"), 12.0)});
        QVERIFY(focused.show());
        QCOMPARE(plot->chosenMarker(), QStringLiteral("sbp"));
        if (other) {
            QTest::keyClick(plot, Qt::Key_Space);
            QCOMPARE(plot->chosenMarker(), QStringLiteral("dbp"));
        }
        QSignalSpy started(plot, &SignalViewer::markerMoveStarted);
        QSignalSpy updated(plot, &SignalViewer::markerUpdated);
        QSignalSpy stopped(plot, &SignalViewer::markerMoveStopped);
        QTest::keyPress(plot, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(started.count(), 1);
        QCOMPARE(updated.count(), 1);
        QCOMPARE(updated.at(0).at(0).toString(), other ? QStringLiteral("dbp") : QStringLiteral("sbp"));
        QCOMPARE(updated.at(0).at(1).toDouble(), to);
        QCOMPARE(stopped.count(), 0); // the key is still down
        QTest::keyRelease(plot, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(started.count(), 1);
        QVERIFY(plot->hasFocus()); // the arrows did not move the focus
    }

    // Holding the key down moves the marker at every repeat and ends the move
    // once, when the key comes up; a mouse drag meanwhile is not disturbed.
    void heldKeyIsOneMove()
    {
        FocusedPlot focused;
        SignalViewer* plot = focused.plot;
        plot->setData({seconds(30)}, {vertical(QStringLiteral("sbp"), 10.0)});
        QVERIFY(focused.show());
        QSignalSpy started(plot, &SignalViewer::markerMoveStarted);
        QSignalSpy updated(plot, &SignalViewer::markerUpdated);
        QSignalSpy stopped(plot, &SignalViewer::markerMoveStopped);
        holdKey(plot, Qt::Key_Right, Qt::NoModifier, 4);
        QCOMPARE(started.count(), 1);
        QCOMPARE(updated.count(), 5);
        QCOMPARE(updated.last().at(1).toDouble(), 10.005);
        QCOMPARE(stopped.count(), 1);
    }

    // A key that cannot move the marker (at the edge of the data, or no
    // marker to move) reports nothing, so the owner writes nothing.
    void keysThatMoveNothingReportNothing_data()
    {
        QTest::addColumn<double>("at");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("marker");
        QTest::newRow("last sample, Right") << 29.999 << int(Qt::Key_Right) << true;
        QTest::newRow("first sample, Left") << 0.0 << int(Qt::Key_Left) << true;
        QTest::newRow("no marker") << 10.0 << int(Qt::Key_Right) << false;
        QTest::newRow("Up") << 10.0 << int(Qt::Key_Up) << true;
    }
    void keysThatMoveNothingReportNothing()
    {
        QFETCH(double, at);
        QFETCH(int, key);
        QFETCH(bool, marker);
        FocusedPlot focused;
        SignalViewer* plot = focused.plot;
        SignalMarker level(QStringLiteral("bpm"), QStringLiteral("500 bpm"), 500, 0, 1000, Qt::black);
        plot->setData({seconds(30)}, marker ? QList<SignalMarker>{level, vertical(QStringLiteral("sbp"), at)}
                                            : QList<SignalMarker>{level});
        QVERIFY(focused.show());
        QSignalSpy started(plot, &SignalViewer::markerMoveStarted);
        QSignalSpy updated(plot, &SignalViewer::markerUpdated);
        QSignalSpy stopped(plot, &SignalViewer::markerMoveStopped);
        holdKey(plot, Qt::Key(key), Qt::NoModifier, 2);
        holdKey(plot, Qt::Key(key), Qt::ShiftModifier);
        QCOMPARE(started.count(), 0);
        QCOMPARE(updated.count(), 0);
        QCOMPARE(stopped.count(), 0);
        QCOMPARE(plot->chosenMarker(), marker ? QStringLiteral("sbp") : QString());
    }

    // A marker moved by keys past the window's edge takes the window along,
    // by the window's 5-s steps.
    void keysScrollTheMarkerIntoView()
    {
        FocusedPlot focused;
        SignalViewer* plot = focused.plot;
        plot->setScrollBarEnabled(true);
        plot->setStoredMode(true);
        plot->setData({seconds(100)}, {vertical(QStringLiteral("sbp"), 59.5)});
        QVERIFY(focused.show());
        QSignalSpy offsets(plot, &SignalViewer::offsetSecondsChanged);
        holdKey(plot, Qt::Key_Right, Qt::ShiftModifier, 3); // 59.9 s: still in the window
        QCOMPARE(offsets.count(), 0);
        holdKey(plot, Qt::Key_Right, Qt::ShiftModifier); // 60.0 s: past its end
        QCOMPARE(offsets.count(), 1);
        QCOMPARE(offsets.last().at(0).toInt(), 5);

        plot->setData({seconds(100)}, {vertical(QStringLiteral("sbp"), 40.0)});
        plot->setOffsetSeconds(40); // 40 to 100 s
        offsets.clear();
        QTest::keyClick(plot, Qt::Key_Right); // 40.001 s: in the window
        QCOMPARE(offsets.count(), 0);
        QTest::keyClick(plot, Qt::Key_Left, Qt::ShiftModifier); // 39.901 s: before it
        QCOMPARE(offsets.count(), 1);
        QCOMPARE(offsets.last().at(0).toInt(), 35);
    }

    // Tab comes into the plot and goes on out of it; the arrows stay inside.
    void tabPassesThrough()
    {
        FocusedPlot focused;
        auto* after = new QLineEdit(&focused.window);
        after->setGeometry(0, Height + 30, 100, 20);
        focused.plot->setData({seconds(30)}, {vertical(QStringLiteral("sbp"), 10.0)});
        QVERIFY(focused.show());
        focused.before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focused.before, Qt::Key_Tab);
        QVERIFY(focused.plot->hasFocus());
        QTest::keyClick(focused.plot, Qt::Key_Tab);
        QVERIFY(after->hasFocus());
        QTest::keyClick(after, Qt::Key_Backtab);
        QVERIFY(focused.plot->hasFocus());
        // A click gives it the focus too.
        focused.before->setFocus(Qt::OtherFocusReason);
        QTest::mouseClick(focused.plot, Qt::LeftButton, {}, QPoint(PlotLeft + 900, 100));
        QVERIFY(focused.plot->hasFocus());
    }

    // The focus shows as a frame along the widget's edge in the owner's
    // colour, and the chosen marker's label gets one too; without the focus
    // neither is drawn.
    void focusFrame()
    {
        FocusedPlot focused;
        SignalViewer* plot = focused.plot;
        const QColor frame(0x1A5FB4);
        plot->setFocusColor(frame);
        SignalMarker sbp = vertical(QStringLiteral("sbp"), 10.0, Qt::gray);
        SignalMarker dbp = vertical(QStringLiteral("dbp"), 40.0, Qt::gray);
        plot->setData({seconds(60)}, {sbp, dbp});
        QVERIFY(focused.show());
        auto framePixels = [&](const QRect& area) { return countColour(grabOf(*plot), frame, area, 20); };
        const QRect top(0, 0, Width, 2), left(0, 0, 2, Height), right(Width - 2, 0, 2, Height);
        QVERIFY(framePixels(top) >= Width - 4);
        QVERIFY(framePixels(left) >= 2 * (Height - 4));
        QVERIFY(framePixels(right) >= 2 * (Height - 4));
        const QList<QRect> labels = plot->markerLabelRects();
        QCOMPARE(labels.size(), 2);
        QVERIFY(framePixels(labels.at(0).adjusted(-3, -2, 3, 2)) > labels.at(0).width());
        QCOMPARE(framePixels(labels.at(1).adjusted(-3, -2, 3, 2)), 0);
        QTest::keyClick(plot, Qt::Key_Space);
        QCOMPARE(framePixels(labels.at(0).adjusted(-3, -2, 3, 2)), 0);
        QVERIFY(framePixels(labels.at(1).adjusted(-3, -2, 3, 2)) > labels.at(1).width());
        focused.before->setFocus(Qt::OtherFocusReason);
        QCOMPARE(framePixels(QRect(0, 0, Width, Height)), 0);
    }

    // What the plot gives a screen reader: the owner's summary and the
    // marker the keys move (a changed description is announced by Qt's
    // setter; the desktop road hears it on the accessibility bus); the
    // keyboard in its help and tooltip while it has a marker to move.
    void accessibleTexts()
    {
        FocusedPlot focused;
        SignalViewer* plot = focused.plot;
        plot->setAccessibleName(QStringLiteral("Photoplethysmogram (PPG)"));
        SignalMarker sbp = vertical(QStringLiteral("sbp"), 10.0);
        sbp.text = QStringLiteral("SBP 117 mmHg");
        SignalMarker dbp = vertical(QStringLiteral("dbp"), 12.0);
        dbp.text = QStringLiteral("DBP 69 mmHg");
        plot->setData({seconds(30)}, {sbp, dbp});
        QVERIFY(focused.show());
        plot->setSummary(QStringLiteral("SBP 117 mmHg, DBP 69 mmHg, 500 bpm"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(plot);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Photoplethysmogram (PPG)"));
        QCOMPARE(accessible->text(QAccessible::Description),
                 QStringLiteral("SBP 117 mmHg, DBP 69 mmHg, 500 bpm. Chosen marker: SBP 117 mmHg"));
        QVERIFY(accessible->state().focusable);
        QVERIFY(accessible->state().focused);
        QTest::keyClick(plot, Qt::Key_Space);
        QCOMPARE(accessible->text(QAccessible::Description),
                 QStringLiteral("SBP 117 mmHg, DBP 69 mmHg, 500 bpm. Chosen marker: DBP 69 mmHg"));
        QVERIFY(plot->toolTip().contains(QStringLiteral("Shift")));
        QVERIFY(plot->toolTip().contains(QStringLiteral("0.1 s")));
        QCOMPARE(accessible->text(QAccessible::Help), plot->toolTip());
        plot->setDecimalSeparator(QStringLiteral(","));
        QVERIFY(plot->toolTip().contains(QStringLiteral("0,1 s")));
        // Nothing to move: no keyboard help.
        plot->setData({seconds(30)}, {});
        QCOMPARE(plot->toolTip(), QString());
        QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("SBP 117 mmHg, DBP 69 mmHg, 500 bpm"));
    }

    // At 200 % the curves are drawn in the screen's pixels, not enlarged
    // from an image of the plot's logical size: an enlarged curve is made of
    // flat 2 x 2 blocks on the logical pixels' grid (all of its blocks there,
    // 6 % across their borders); a sharp one has no such grid (38 % flat on
    // either, where the stroke's middle is solid).
    void curvesAtTheScreensRatio()
    {
        const TestSupport::ChildResult child =
            TestSupport::runScenario(QStringLiteral("curveBlocks"), {{QStringLiteral("QT_SCALE_FACTOR"), "2"}});
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        const QStringList values = child.output.trimmed().split(QLatin1Char(' '));
        QCOMPARE(values.size(), 3);
        QCOMPARE(values.at(0), QStringLiteral("2"));
        const double aligned = values.at(1).toDouble();
        const double shifted = values.at(2).toDouble();
        const QString shares = QStringLiteral("flat blocks: %1 on the grid, %2 across it").arg(aligned).arg(shifted);
        QVERIFY2(aligned < 0.6, qPrintable(shares));
        QVERIFY2(aligned < shifted + 0.1, qPrintable(shares));
    }

    // A gap in measured points (a value that is not a number) is not bridged.
    void gapsInPointsAreNotDrawn()
    {
        SignalViewer viewer;
        viewer.resize(Width, Height);
        const QColor green(0x119911);
        viewer.setData({seconds(30),
                        SignalGraph(QStringLiteral("Pulse"), QString(), QString(), 0, 1000, 1.0, green, 1000.0,
                                    QList<QPointF>{{1.0, 500.0}, {2.0, 500.0}, {2.0, qQNaN()}, {20.0, 500.0},
                                                   {21.0, 500.0}})},
                       {});
        const QImage image = grabOf(viewer);
        const int row = PlotTop + PlotHeight / 2;
        QVERIFY(countColour(image, green, QRect(PlotLeft + 25, row - 3, 10, 6)) > 0);  // 1 to 2 s
        QCOMPARE(countColour(image, green, QRect(PlotLeft + 60, row - 3, 300, 6)), 0); // 3 to 18 s
        QVERIFY(countColour(image, green, QRect(PlotLeft + 405, row - 3, 10, 6)) > 0); // 20 to 21 s
    }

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
        const QRect upperBand(PlotLeft + 30, 50 - 27, 1100, 20);
        const QRect lowerBand(PlotLeft + 30, PlotTop + PlotHeight + 8, 1100, 20);
        const QImage a = grabOf(below);
        const QImage b = grabOf(onTop);
        QVERIFY(countColour(a, Qt::black, lowerBand) > 50);
        QCOMPARE(countColour(a, Qt::black, upperBand), 0);
        QVERIFY(countColour(b, Qt::black, upperBand) > 50);

        // Below 300 px, a plot with its time axis on top has no time labels.
        onTop.resize(Width, 250);
        QCOMPARE(countColour(grabOf(onTop), Qt::black, QRect(PlotLeft + 30, 0, 1100, 3)), 0);
    }

    // A level's line (the heart rate's, dotted) at the height of a legend
    // does not run through it, wherever in a small plot it lies: the legend
    // looks the same with the line as without it.
    void legendClearOfLevelLines_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("grid of four at 800 x 600") << 1.0;
        QTest::newRow("grid of four at 150 %") << 1.5;
    }
    void legendClearOfLevelLines()
    {
        QFETCH(qreal, ratio);
        const QSize size(262, 104);
        const QColor level(0x1166DD);
        const auto render = [&](double bpm, QRect* plot) {
            SignalViewer viewer;
            viewer.resize(size);
            viewer.setAxisColor(Qt::black);
            viewer.setBackgroundColor(Qt::white);
            QList<SignalMarker> markers;
            if (bpm >= 0)
                markers << SignalMarker(QStringLiteral("bpm"), QString(), bpm, 0, 1000, level, SignalMarker::DottedLine,
                                        SignalMarker::Horizontal, QTextOption(Qt::AlignRight));
            viewer.setData({SignalGraph(QStringLiteral("PPG"), QString(), QStringLiteral("PPG"), -0.3, 0.6, 1.0,
                                        Qt::red, 1000.0, QList<double>{}),
                            SignalGraph(QStringLiteral("Pulse"), QString(), QStringLiteral("Pulse"), 0, 1000, 1.0,
                                        Qt::darkGreen, 1000.0, QList<QPointF>{})},
                           markers);
            const QImage image = renderedOnWhite(viewer, size, ratio);
            *plot = viewer.plotRect();
            return image;
        };
        QRect plot;
        const QImage plain = render(-1, &plot);
        const QFontMetrics metrics(QApplication::font());
        // Each legend's row, its sample line and text, at the plot's right.
        QList<QRect> legends;
        int legendRow = 10;
        for (const QString& text : {QStringLiteral("PPG"), QStringLiteral("Pulse")}) {
            const int width = metrics.horizontalAdvance(text) + 10 + 14;
            legends << QRect(plot.x() + plot.width() - width, plot.top() + legendRow + 1, width - 1, 18);
            legendRow += 20;
        }
        QStringList crossed;
        for (int row = 0; row <= plot.height(); row += 2) {
            const double bpm = 1000.0 * (plot.height() - row) / plot.height();
            QRect unused;
            const QImage withLine = render(bpm, &unused);
            int changed = 0;
            for (const QRect& legend : std::as_const(legends)) {
                const QRect inPixels(QPoint(int(legend.left() * ratio), int(legend.top() * ratio)),
                                     QPoint(int(legend.right() * ratio), int(legend.bottom() * ratio)));
                for (int y = inPixels.top(); y <= inPixels.bottom(); ++y)
                    for (int x = inPixels.left(); x <= inPixels.right(); ++x)
                        changed += withLine.pixel(x, y) != plain.pixel(x, y) ? 1 : 0;
            }
            if (changed > 0) {
                crossed << QStringLiteral("%1 bpm: %2 pixels").arg(bpm, 0, 'f', 0).arg(changed);
                ThemeTesting::keepSnapshot(withLine, QStringLiteral("legend-crossed-%1-%2.png").arg(ratio).arg(row));
            }
        }
        QVERIFY2(crossed.isEmpty(), qPrintable(crossed.join(QStringLiteral("; "))));
    }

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
        ThemeTesting::keepSnapshot(image, QStringLiteral("legend.png"));
        QVERIFY(countColour(image, Qt::red, QRect(right - 80, PlotTop + 20 - 2, 80, 5)) >= 8);
        QVERIFY(countColour(image, Qt::blue, QRect(right - 80, PlotTop + 40 - 2, 80, 5)) >= 8);
        QVERIFY(countColour(image, Qt::magenta, QRect(right - 80, PlotTop + 60 - 2, 80, 5)) >= 8);
        // Value labels on both sides: graph 0 left, graph 1 right.
        QVERIFY(countColour(image, Qt::black, QRect(0, PlotTop, 48, PlotHeight)) > 50);
        QVERIFY(countColour(image, Qt::black, QRect(right + 12, PlotTop - 10, 30, PlotHeight + 20)) > 10);
        QCOMPARE(viewer.getTotalSeconds(), 0.0);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestSignalViewer)
#include "tst_signalviewer.moc"
