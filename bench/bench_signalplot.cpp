// Painting the live plot: three curves of 120,000 samples (120 s at 1000 Hz)
// into a 1600 x 500 image with a 2-px pen, one antialiased QPainter segment per
// sample against the per-pixel reduction rasterised into the image, in the
// same run; and the whole plot widget with the three curves.

#include "app/viewer/signalcurve.h"
#include "app/viewer/signalviewer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int Samples = 120000;
constexpr int Width = 1600;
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

const QList<Curve>& curves()
{
    static const QList<Curve> all = makeCurves();
    return all;
}

void paintCurves(benchmark::State& state, bool decimated)
{
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter;
        if (!decimated) {
            painter.begin(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
        }
        for (const Curve& curve : curves()) {
            SignalCurveGeometry g;
            g.plotWidth = Width;
            g.plotHeight = Height;
            g.pixelsPerSample = double(Width) / Samples;
            g.minimum = curve.minimum;
            g.pixelsPerUnit = Height / (curve.maximum - curve.minimum);
            const QPen pen(curve.colour, 2);
            if (decimated) {
                SignalCurve::drawDecimated(image, pen, curve.samples, g);
            } else {
                painter.setPen(pen);
                SignalCurve::drawPerSample(painter, curve.samples, g);
            }
        }
        if (painter.isActive())
            painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_ThreeCurvesPerSample(benchmark::State& state)
{
    paintCurves(state, false);
}
BENCHMARK(BM_ThreeCurvesPerSample)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ThreeCurvesDecimated(benchmark::State& state)
{
    paintCurves(state, true);
}
BENCHMARK(BM_ThreeCurvesDecimated)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The widget as a device panel paints it: grid, axes, legends and the curves
// of a 120-s window.
void BM_SignalViewerPaint(benchmark::State& state)
{
    SignalViewer viewer;
    viewer.resize(Width + 120, Height + 62);
    viewer.setVisibleSeconds(120);
    QList<SignalGraph> graphs;
    for (const Curve& curve : curves())
        graphs << SignalGraph(QStringLiteral("Curve"), QString(), QStringLiteral("Curve"), curve.minimum,
                              curve.maximum, 1.0, curve.colour, 1000.0, curve.samples);
    viewer.setData(graphs, {});
    QImage image(viewer.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        viewer.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SignalViewerPaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
