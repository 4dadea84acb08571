// The live record's per-frame step must not grow with the device history
// (compare 1 s and 120 s of history: the times should be about equal), and a
// two-minute record must be analysed, saved and loaded within a click.

#include "devices/vasomerexperiment.h"
#include "devices/vasomeronlineexperiment.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QList>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr double Rate = 1000.0;
constexpr double Pi = 3.14159265358979323846;

// A deflating cuff with the pulse returning at 140 mmHg, full from 100 mmHg.
QList<QList<double>> history(int seconds)
{
    QList<double> pressure;
    QList<double> pulse;
    const int n = int(seconds * Rate);
    for (int i = 0; i < n; ++i) {
        const double t = i / Rate;
        const double p = 200.0 * (1.0 - double(i) / n);
        const double a = p >= 140 ? 0.0 : (p <= 100 ? 1.0 : (140 - p) / 40);
        pressure.append(p);
        pulse.append(a * std::sin(2 * Pi * 5 * t));
    }
    return {pressure, pulse};
}

void BM_LiveFrame(benchmark::State& state)
{
    const QList<QList<double>> h = history(int(state.range(0)));
    VasomerOnlineExperiment record;
    record.setSamplingRate(Rate);
    // A fixed clock: the heart rate runs once, the frames after it are the
    // plain per-frame path.
    record.setClock([] { return qint64(1); });
    for (auto _ : state) {
        record.setData(h);
        benchmark::DoNotOptimize(record.getPressure().size());
    }
}

void BM_Recalculate(benchmark::State& state)
{
    const QList<QList<double>> h = history(120);
    VasomerOnlineExperiment record;
    record.setSamplingRate(Rate);
    record.setData(h);
    for (auto _ : state)
        record.recalculate(true);
}

void BM_SaveAndLoad(benchmark::State& state)
{
    const QList<QList<double>> h = history(120);
    QTemporaryDir dir;
    for (auto _ : state) {
        VasomerOnlineExperiment record;
        record.setSamplingRate(Rate);
        record.setData(h);
        record.recalculate(false);
        record.saveRecord(dir.path() + QStringLiteral("/") + QString::number(state.iterations()));
        VasomerExperiment stored(record.getFilepath());
        stored.reload();
        benchmark::DoNotOptimize(stored.getPulse().size());
    }
}

} // namespace

BENCHMARK(BM_LiveFrame)->Arg(1)->Arg(120);
BENCHMARK(BM_Recalculate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
