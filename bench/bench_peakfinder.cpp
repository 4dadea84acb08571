// The peak finder over the whole pulse of a record (120 s at 1000 Hz) and over
// the 3 s the live heart rate looks at once a second. Both run on the GUI
// thread; the cost should grow with the samples only, not with the beats.
#include "devices/peakfinder.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QRandomGenerator>

#include <cmath>

namespace {

QList<double> pulse(int samples)
{
    QRandomGenerator random(42);
    QList<double> data;
    data.reserve(samples);
    for (int i = 0; i < samples; ++i) {
        const double t = i / 1000.0;
        data.append(0.3 * std::sin(2 * M_PI * 8.3 * t) + 0.1 * std::sin(2 * M_PI * 16.6 * t)
                    + random.bounded(0.02));
    }
    return data;
}

void BM_FindPeaks(benchmark::State& state)
{
    const QList<double> data = pulse(int(state.range(0)));
    PeakFinder finder(1000, 0.01, 0.05);
    for (auto _ : state) {
        const QList<int> peaks = finder.findPeaks(data, 0, -1);
        benchmark::DoNotOptimize(peaks.size());
        benchmark::DoNotOptimize(finder.heartRate());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_FindPeaks)->Arg(3000)->Arg(120000)->Arg(240000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
