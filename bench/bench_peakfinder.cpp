// The peak finder over the whole pulse of a record (120 s at 1000 Hz) and over
// the 3 s the live heart rate looks at once a second. Both run on the GUI
// thread; the cost should grow with the samples only, not with the beats.
// The floor is the least any peak search does: one plain pass over the same
// samples (std::max_element). The finder reads them about twice (the local
// maxima and their rises, then the troughs between beats) and a noisy pulse
// has many small local maxima, each looked at on both sides, up to 50 ms of
// samples each way: 10 to 16 times the plain pass here, at most 20 as the
// goal. Five repetitions; the goals compare medians.
#include "devices/peakfinder.h"

#include "benchreport.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

void BM_MaxElementFloor(benchmark::State& state)
{
    const QList<double> data = pulse(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(*std::max_element(data.cbegin(), data.cend()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_FindPeaks)->Arg(3000)->Arg(120000)->Arg(240000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MaxElementFloor)->Arg(3000)->Arg(120000)->Arg(240000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    std::vector<Bench::Goal> goals;
    for (const char* samples : {"3000", "120000"})
        goals.push_back(Bench::Goal::ratio(std::string("peak finder, ") + samples + " samples / std::max_element",
                                           std::string("BM_FindPeaks/") + samples,
                                           std::string("BM_MaxElementFloor/") + samples, 20.0,
                                           Bench::Goal::CpuTime));
    // Twice the samples, twice the time (2.5 allows for the cache and noise):
    // nothing grows with the beats found.
    goals.push_back(Bench::Goal::ratio("peak finder, 240,000 / 120,000 samples", "BM_FindPeaks/240000",
                                       "BM_FindPeaks/120000", 2.5, Bench::Goal::CpuTime));
    return Bench::runBenchmarks(argc, argv, "bench_peakfinder", goals);
}
