// What the program costs while nobody uses it and no device is plugged in:
// the share of one core the whole process uses over a fixed stretch of its
// event loop, with the model and the main window made as main makes them
// (the real port discovery, no faked ports), against a bare QWidget window
// with a style sheet. Goal: at most 0.3 % of a core. The CPU time is the
// process's own (all its threads), the same count as utime + stime in
// /proc/<pid>/stat, at a finer grain.

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/shell/mainwindow.h"

#include "benchreport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

constexpr int IdleSeconds = 10; // five ticks of the 2-s port scan
constexpr int SettleMs = 2500;  // start-up work, the first scan, first paints
constexpr double GoalPercent = 0.3;

double processCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void waitExposed(QWidget* window)
{
    QElapsedTimer limit;
    limit.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// One idle stretch; its wall time is the benchmark's time and the share of a
// core its counter.
void measureIdle(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer wall;
        const double cpuBefore = processCpuSeconds();
        wall.start();
        runEventLoop(IdleSeconds * 1000);
        const double seconds = double(wall.nsecsElapsed()) * 1e-9;
        const double cpu = processCpuSeconds() - cpuBefore;
        state.SetIterationTime(seconds);
        state.counters["core_pct"] = cpu / seconds * 100.0;
    }
}

void BM_BareWindowIdle(benchmark::State& state)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget { background: #f4f4f4; color: #202020; font-size: 10pt; }"));
    window.resize(1366, 768);
    window.show();
    waitExposed(&window);
    runEventLoop(SettleMs);
    measureIdle(state);
}
BENCHMARK(BM_BareWindowIdle)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ApplicationIdle(benchmark::State& state)
{
    QTemporaryDir data;
    {
        VasomerModel model(data.path() + QLatin1Char('/'));
        model.getSettings()->setStartFullscreen(false);
        MainWindow window;
        window.resize(1366, 768);
        window.show();
        waitExposed(&window);
        runEventLoop(SettleMs);
        measureIdle(state);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_ApplicationIdle)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return Bench::runBenchmarks(argc, argv, "bench_idle",
                                {Bench::Goal::counterAtMost("idle program, share of a core", "BM_ApplicationIdle/manual_time",
                                                            "core_pct", GoalPercent, 1.0, "%")
                                     .beside("BM_BareWindowIdle/manual_time")});
}
