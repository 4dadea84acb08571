// Four device panels on one screen, each with a simulated device streaming
// and redrawing its live curves, run offscreen in real time as the program
// runs them: everything on the GUI thread. Reports the main thread's CPU share,
// its CPU time per device frame, and the lag of a 10 ms probe timer (median and
// 99th percentile): the event loop must never fall behind the devices' 50 ms
// tick.
//
// Two cases:
//  - measuring: every device measures, and is set measuring again after each
//    automatic stop, as a user would (records of up to ~15 s);
//  - streaming with a full history: every device has 120 s of history before
//    the clock starts (filled on a fast clock), so each frame hands the panel
//    the longest record there is. Per-frame work must not grow with it.
// Baselines: the same full-history run with the window hidden (all the work
// but the painting), and the probe timer alone (the machine's own lag).
//
// Seconds of each run: VASOMER_BENCH_SECONDS (default 30).

#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "devices/virtualvasomerdevice.h"
#include "widgets/theme/stylehelper.h"

#include "benchreport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(Q_OS_UNIX)
#include <time.h>
#endif

namespace {

constexpr int Devices = 4;
constexpr int ProbeMs = 10;

double threadCpuSeconds()
{
#if defined(Q_OS_UNIX)
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
#else
    return 0.0;
#endif
}

int runSeconds()
{
    const int s = qEnvironmentVariableIntValue("VASOMER_BENCH_SECONDS");
    return s > 0 ? s : 30;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}

struct Rig
{
    QElapsedTimer wall;
    qint64 fastOffset = 0; // simulated milliseconds added by the fast fill
    std::vector<std::unique_ptr<VirtualVasomerDevice>> devices;
    std::unique_ptr<QWidget> window;
    qint64 frames = 0;

    explicit Rig(bool shown = true)
    {
        wall.start();
        window = std::make_unique<QWidget>();
        auto* grid = new QGridLayout(window.get());
        grid->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < Devices; ++i) {
            auto device = std::make_unique<VirtualVasomerDevice>();
            device->setClock([this] { return wall.elapsed() + fastOffset; });
            device->setPressureLimits(50, 200);
            device->open();
            QObject::connect(device.get(), &BaseVasomerDevice::pressurePulseData, window.get(), [this] { ++frames; });
            auto* panel = new VasomerDeviceView(device.get());
            grid->addWidget(panel, i / 2, i % 2);
            devices.push_back(std::move(device));
        }
        window->resize(1920, 1040);
        if (shown)
            window->show();
        QCoreApplication::processEvents();
    }

    ~Rig()
    {
        window.reset();
        devices.clear();
    }

    QList<VasomerDeviceView*> panels() const { return window->findChildren<VasomerDeviceView*>(); }
};

void report(benchmark::State& state, const std::vector<double>& lags, double cpu, double wall, qint64 frames)
{
    state.counters["cpu_share_%"] = 100.0 * cpu / wall;
    state.counters["cpu_per_frame_ms"] = frames > 0 ? 1000.0 * cpu / double(frames) : 0.0;
    state.counters["lag_median_ms"] = percentile(lags, 0.5);
    state.counters["lag_p99_ms"] = percentile(lags, 0.99);
    state.counters["lag_max_ms"] = lags.empty() ? 0.0 : *std::max_element(lags.begin(), lags.end());
    state.counters["frames"] = double(frames);
}

// Runs the event loop for the given seconds with the probe timer; `each`
// runs on every probe.
void runLoop(int seconds, std::vector<double>& lags, const std::function<void()>& each)
{
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(ProbeMs);
    QElapsedTimer clock;
    qint64 last = -1;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            lags.push_back(std::max(0.0, double(now - last) / 1e6 - ProbeMs));
        last = now;
        each();
    });
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    clock.start();
    probe.start();
    loop.exec();
}

void BM_FourPanelsMeasuring(benchmark::State& state)
{
    for (auto _ : state) {
        Rig rig;
        for (VasomerDeviceView* panel : rig.panels()) {
            panel->turnOn();
            panel->measure();
        }
        std::vector<double> lags;
        rig.frames = 0;
        const double cpu0 = threadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        const QList<VasomerDeviceView*> panels = rig.panels();
        runLoop(runSeconds(), lags, [&panels] {
            // Measure again after each automatic stop.
            for (VasomerDeviceView* panel : panels) {
                if (!panel->getDevice()->isMeasuring()) {
                    // As a user who keeps none of them: a new measurement
                    // over an unsaved one would ask first.
                    if (panel->hasUnsavedRecord())
                        panel->discardRecord();
                    panel->turnOn();
                    panel->measure();
                }
            }
        });
        report(state, lags, threadCpuSeconds() - cpu0, double(wall.nsecsElapsed()) / 1e9, rig.frames);
    }
}

void fullHistory(benchmark::State& state, bool shown)
{
    for (auto _ : state) {
        Rig rig(shown);
        for (VasomerDeviceView* panel : rig.panels())
            panel->turnOn();
        // 120 s of history, made on a fast clock.
        for (int t = 0; t < 120000; t += VirtualVasomerDevice::TickIntervalMs) {
            rig.fastOffset += VirtualVasomerDevice::TickIntervalMs;
            for (auto& device : rig.devices)
                device->generate();
        }
        QCoreApplication::processEvents();
        std::vector<double> lags;
        rig.frames = 0;
        const double cpu0 = threadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runLoop(runSeconds(), lags, [] {});
        report(state, lags, threadCpuSeconds() - cpu0, double(wall.nsecsElapsed()) / 1e9, rig.frames);
    }
}

void BM_FourPanelsFullHistory(benchmark::State& state)
{
    fullHistory(state, true);
}

void BM_FourPanelsFullHistoryHidden(benchmark::State& state)
{
    fullHistory(state, false);
}

void BM_ProbeAlone(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> lags;
        const double cpu0 = threadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runLoop(runSeconds(), lags, [] {});
        report(state, lags, threadCpuSeconds() - cpu0, double(wall.nsecsElapsed()) / 1e9, 0);
    }
}

} // namespace

BENCHMARK(BM_FourPanelsMeasuring)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FourPanelsFullHistory)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FourPanelsFullHistoryHidden)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ProbeAlone)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The loop keeps up with the devices: the probe's 99th-percentile lag stays
// within one device tick (50 ms), beside the probe alone; and with the
// longest history, a frame costs the main thread no more than with a short
// one (full history against measuring, per frame).
std::vector<Bench::Goal> goals()
{
    using Bench::Goal;
    const std::string measuring = "BM_FourPanelsMeasuring/iterations:1/real_time";
    const std::string fullHistory = "BM_FourPanelsFullHistory/iterations:1/real_time";
    const std::string probe = "BM_ProbeAlone/iterations:1/real_time";
    const double tick = VirtualVasomerDevice::TickIntervalMs;
    return {Goal::counterAtMost("four panels measuring: probe lag p99", measuring, "lag_p99_ms", tick, 1.0, "ms")
                .beside(probe),
            Goal::counterAtMost("four panels, 120-s history: probe lag p99", fullHistory, "lag_p99_ms", tick, 1.0,
                                "ms")
                .beside(probe),
            Goal::counterRatio("four panels, CPU per frame: 120-s history / measuring", fullHistory, measuring,
                               "cpu_per_frame_ms", 2.0, 1.0, "ms")};
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    StyleHelper* theme = StyleHelper::Instance();
    theme->addStyleFile(QStringLiteral(":/themes/zr.theme.css"));
    theme->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
    theme->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));
    theme->addStyleFile(QStringLiteral(":/resources/css/style.css"));
    theme->selectTheme(QStringLiteral("light"));
    QTemporaryDir data;
    VasomerModel model(data.filePath(QStringLiteral("data")));
    return Bench::runBenchmarks(argc, argv, "bench_devicepanels", goals());
}
