// Painting the live plot: curves of 120,000 samples (120 s at 1000 Hz) into a
// 1480 x 500 image (the plot area of a full-width viewer) with a 2-px pen.
// The program's drawing (SignalCurve::drawDecimated) is set beside three ways
// of doing the same with QPainter, each timed from the samples to the inked
// image, in the same run:
//  - the slowest: one antialiased segment per sample (drawPerSample);
//  - the fair floor: the per-pixel-column reduction (first, lowest, highest
//    and last sample of each column) stroked as separate antialiased segments
//    with the same pen: the column's span, and the step from the column
//    before;
//  - the cheapest: the reduction as one 1-px antialiased polyline, a thinner
//    and rougher line than the plot shows.
// Curves: the cuff pressure (smooth, one pixel or two per column), the pulse
// (a dense beat, tall spans in every column) and the three curves of a device
// panel (pressure, pulse and infrared). Then the whole viewer widget with the
// three curves against the fair floor of its curves.
// Each is run at a device pixel ratio of 1 and of 2 (a screen at 200 %): at 2
// the program reduces and inks per device column of an image with twice the
// pixels each way, and the floors stroke their reductions of the same device
// columns into the same image, so the goals hold at both ratios.
// With VASOMER_BENCH_IMAGES set to a folder, the last image of each way is
// saved there as curves-<set>-<way>.png. Each benchmark repeats five times; the goals compare the medians of the
// CPU time (the drawing is single-threaded; on a shared machine the wall
// clock also counts the waits for a core). Goals: at most 1.5 times the fair
// floor, 2 times the cheap 1-px line, a quarter of the per-sample drawing.

#include "app/viewer/signalcurve.h"
#include "app/viewer/signalviewer.h"

#include "benchreport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int Samples = 120000;
constexpr int Width = 1480;
constexpr int Height = 500;

struct Curve
{
    QList<double> samples;
    double minimum;
    double maximum;
    QColor colour;
};

QList<Curve> makeCurves()
{
    QRandomGenerator random(22);
    QList<double> pressure, pulse, infrared;
    for (int i = 0; i < Samples; ++i) {
        const double t = i / 1000.0;
        const double cuff = t < 10 ? 20 * t : std::max(0.0, 200 - 2 * (t - 10));
        pressure << cuff + 0.8 * std::sin(2 * M_PI * 6 * t);
        const double phase = std::fmod(t * 6, 1.0);
        const double beat = phase < 0.15 ? phase / 0.15 : std::exp(-(phase - 0.15) * 5);
        pulse << 0.4 * beat - 0.1 + 0.02 * (random.generateDouble() - 0.5);
        infrared << 0.2 * beat + 0.05 * (random.generateDouble() - 0.5);
    }
    return {{pressure, -10, 220, QColor(0x115599)}, {pulse, -0.3, 0.6, QColor(0xCC4444)},
            {infrared, -0.3, 0.6, QColor(0x119911)}};
}

const QList<Curve>& allCurves()
{
    static const QList<Curve> all = makeCurves();
    return all;
}

enum Set { Pressure, Pulse, Three };

QList<Curve> curvesOf(int set)
{
    const QList<Curve>& all = allCurves();
    return set == Three ? all : QList<Curve>{all.at(set)};
}

// In logical pixels; scaled by the ratio, in the device pixels of an image of
// that ratio.
SignalCurveGeometry geometryOf(const Curve& curve, int ratio = 1)
{
    SignalCurveGeometry g;
    g.plotWidth = Width * ratio;
    g.plotHeight = Height * ratio;
    g.pixelsPerSample = double(Width) * ratio / Samples;
    g.minimum = curve.minimum;
    g.pixelsPerUnit = Height * ratio / (curve.maximum - curve.minimum);
    return g;
}

double rowOf(const SignalCurveGeometry& g, double value)
{
    return std::clamp(g.plotHeight - (g.scale * value - g.minimum) * g.pixelsPerUnit, 1.0, g.plotHeight);
}

// The first, lowest, highest and last row of each pixel column's samples,
// lowest and highest in the order they come.
struct Column
{
    double first, low, high, last;
    bool lowFirst;
};

std::vector<Column> reduce(const QList<double>& samples, const SignalCurveGeometry& g)
{
    std::vector<Column> columns;
    columns.reserve(size_t(g.plotWidth) + 1);
    const double* data = samples.constData();
    const qsizetype count = samples.size();
    const double samplesPerPixel = 1.0 / g.pixelsPerSample;
    for (qsizetype i = 0, column = 0; i < count && column <= qsizetype(g.plotWidth); ++column) {
        const qsizetype end = std::min(count, qsizetype(std::ceil((column + 1) * samplesPerPixel)));
        if (end <= i)
            continue;
        qsizetype lowAt = i, highAt = i;
        for (qsizetype k = i + 1; k < end; ++k) {
            if (data[k] < data[lowAt])
                lowAt = k;
            if (data[k] > data[highAt])
                highAt = k;
        }
        // Rows grow downwards: the highest value is the lowest row.
        columns.push_back({rowOf(g, data[i]), rowOf(g, data[highAt]), rowOf(g, data[lowAt]), rowOf(g, data[end - 1]),
                           highAt <= lowAt});
        i = end;
    }
    return columns;
}

// The reduction as separate segments (each column's span, and the step from
// the column before) or as one polyline through the four points of each
// column in the order they come.
void strokeReduction(QPainter& painter, const std::vector<Column>& columns, bool polyline)
{
    std::vector<QPointF> points;
    points.reserve(4 * columns.size());
    for (size_t x = 0; x < columns.size(); ++x) {
        const Column& c = columns[x];
        const double centre = x + 0.5;
        if (polyline) {
            points.emplace_back(centre, c.first);
            points.emplace_back(centre, c.lowFirst ? c.low : c.high);
            points.emplace_back(centre, c.lowFirst ? c.high : c.low);
            points.emplace_back(centre, c.last);
            continue;
        }
        if (x > 0) {
            points.emplace_back(centre - 1.0, columns[x - 1].last);
            points.emplace_back(centre, c.first);
        }
        points.emplace_back(centre, c.low);
        points.emplace_back(centre, c.high);
    }
    if (polyline)
        painter.drawPolyline(points.data(), int(points.size()));
    else
        painter.drawLines(points.data(), int(points.size() / 2));
}

enum Method { Program, PerSample, SegmentFloor, PolylineFloor };

void BM_Curves(benchmark::State& state)
{
    const QList<Curve> curves = curvesOf(int(state.range(0)));
    const auto method = Method(state.range(1));
    const int ratio = int(state.range(2));
    QImage image(Width * ratio, Height * ratio, QImage::Format_ARGB32_Premultiplied);
    // The program and the per-sample drawing are given the plot's logical
    // geometry and the image's ratio, as the plot gives them; the floors
    // reduce to the image's device columns and stroke there: the segments
    // with the pen as wide as it shows, the polyline with QPainter's cheap
    // 1-px line (a wider polyline through tall columns is stroked with
    // joins, some thousand times slower).
    if (method == Program || method == PerSample)
        image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter;
        if (method != Program) {
            painter.begin(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
        }
        for (const Curve& curve : curves) {
            const SignalCurveGeometry logical = geometryOf(curve);
            const SignalCurveGeometry device = geometryOf(curve, ratio);
            const QPen pen(curve.colour, method == PolylineFloor ? 1 : 2);
            const QPen devicePen(curve.colour, method == PolylineFloor ? 1 : 2 * ratio);
            switch (method) {
            case Program:
                SignalCurve::drawDecimated(image, pen, curve.samples, logical);
                break;
            case PerSample:
                painter.setPen(pen);
                SignalCurve::drawPerSample(painter, curve.samples, logical);
                break;
            case SegmentFloor:
                painter.setPen(devicePen);
                strokeReduction(painter, reduce(curve.samples, device), false);
                break;
            case PolylineFloor:
                painter.setPen(devicePen);
                strokeReduction(painter, reduce(curve.samples, device), true);
                break;
            }
        }
        if (painter.isActive())
            painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    // To see that every way draws the same curves: the last image of each.
    const QString folder = qEnvironmentVariable("VASOMER_BENCH_IMAGES");
    if (!folder.isEmpty())
        image.save(QStringLiteral("%1/curves-%2-%3-x%4.png")
                       .arg(folder)
                       .arg(state.range(0))
                       .arg(state.range(1))
                       .arg(ratio));
}
// {curve set, method, device pixel ratio}
BENCHMARK(BM_Curves)
    ->ArgsProduct({{Pressure, Pulse, Three}, {Program, PerSample, SegmentFloor, PolylineFloor}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The widget as a device panel paints it: grid, axes, legends and the three
// curves of a 120-s window, on a screen at the given ratio (an image of that
// ratio, whose pixels the plot draws its curves in).
void BM_SignalViewerPaint(benchmark::State& state)
{
    const int ratio = int(state.range(0));
    SignalViewer viewer;
    viewer.resize(Width + 120, Height + 62);
    viewer.setVisibleSeconds(120);
    QList<SignalGraph> graphs;
    for (const Curve& curve : allCurves())
        graphs << SignalGraph(QStringLiteral("Curve"), QString(), QStringLiteral("Curve"), curve.minimum,
                              curve.maximum, 1.0, curve.colour, 1000.0, curve.samples);
    viewer.setData(graphs, {});
    QImage image(viewer.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        viewer.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SignalViewerPaint)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

std::string run(int set, Method method, int ratio)
{
    return "BM_Curves/" + std::to_string(set) + "/" + std::to_string(int(method)) + "/" + std::to_string(ratio);
}

std::vector<Bench::Goal> goals()
{
    const char* names[] = {"pressure", "pulse", "three curves"};
    std::vector<Bench::Goal> goals;
    for (int ratio : {1, 2}) {
        // The names at ratio 1 stay as they were, so that runs compare.
        const std::string at = ratio == 1 ? std::string() : " at ratio " + std::to_string(ratio);
        for (int set : {Pressure, Pulse, Three}) {
            const std::string name = names[set] + at;
            goals.push_back(Bench::Goal::ratio(name + ": program / QPainter reduced segments",
                                               run(set, Program, ratio), run(set, SegmentFloor, ratio), 1.5,
                                               Bench::Goal::CpuTime));
            goals.push_back(Bench::Goal::ratio(name + ": program / QPainter 1-px polyline", run(set, Program, ratio),
                                               run(set, PolylineFloor, ratio), 2.0, Bench::Goal::CpuTime));
            goals.push_back(Bench::Goal::ratio(name + ": program / segment per sample", run(set, Program, ratio),
                                               run(set, PerSample, ratio), 0.25, Bench::Goal::CpuTime));
        }
        // The widget draws its grid, axes, legends and tick texts besides the curves.
        goals.push_back(Bench::Goal::ratio("viewer widget" + at + " / QPainter reduced segments of its curves",
                                           "BM_SignalViewerPaint/" + std::to_string(ratio),
                                           run(Three, SegmentFloor, ratio), 2.0, Bench::Goal::CpuTime));
    }
    return goals;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return Bench::runBenchmarks(argc, argv, "bench_signalplot", goals());
}
