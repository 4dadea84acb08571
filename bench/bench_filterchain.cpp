// The device's two filter chains over 120 s of 1000 Hz samples, run block by
// block as the device runs them. Reports samples per second (one sample = one
// pressure and one pulse sample) and the real-time factor.
#include "signal/butterworthfilter.h"
#include "signal/movingaveragefilter.h"
#include "signal/notchfilter.h"

#include <benchmark/benchmark.h>

#include <QList>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

// Counts heap allocations, to show that filtering allocates nothing per sample.
static std::atomic<long long> allocationCount{0};

void* operator new(std::size_t size)
{
    ++allocationCount;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int SampleRate = 1000;
constexpr int Seconds = 120;
constexpr int SampleCount = SampleRate * Seconds;

QList<float> makeSignal(double scale)
{
    QList<float> samples(SampleCount);
    for (int i = 0; i < SampleCount; ++i) {
        const double t = double(i) / SampleRate;
        samples[i] = float(scale * (1.0 - t / Seconds) + std::sin(2 * 3.141592653589793 * 1.5 * t)
                           + 0.5 * std::sin(2 * 3.141592653589793 * 50.0 * t));
    }
    return samples;
}

struct Chains
{
    ButterworthFilter pressureLow{AbstractFilter::LowPass, 4, SampleRate, 15, 15};
    NotchFilter pressureNotch{SampleRate, 50, 1.0f};
    MovingAverageFilter pulseHigh{AbstractFilter::HighPass, SampleRate, 3};
    ButterworthFilter pulseLow{AbstractFilter::LowPass, 4, SampleRate, 30, 30};
    NotchFilter pulseNotch{SampleRate, 50, 1.0f};

    void run(QList<float>* pressure, QList<float>* pulse)
    {
        pressureLow.Process(pressure, -1);
        pressureNotch.Process(pressure, -1);
        pulseHigh.Process(pulse, -1);
        pulseLow.Process(pulse, -1);
        pulseNotch.Process(pulse, -1);
    }
};

// blockSize samples per call, as frames arrive from the device.
void BM_DeviceChains(benchmark::State& state)
{
    const int blockSize = int(state.range(0));
    const QList<float> pressureInput = makeSignal(100.0);
    const QList<float> pulseInput = makeSignal(1.0);
    Chains chains;
    QList<float> pressure(blockSize), pulse(blockSize);
    const long long allocationsBefore = allocationCount.load();
    for (auto _ : state) {
        for (int start = 0; start < SampleCount; start += blockSize) {
            const int n = std::min(blockSize, SampleCount - start);
            std::copy_n(pressureInput.constBegin() + start, n, pressure.begin());
            std::copy_n(pulseInput.constBegin() + start, n, pulse.begin());
            chains.run(&pressure, &pulse);
        }
        benchmark::DoNotOptimize(pressure.constData());
        benchmark::DoNotOptimize(pulse.constData());
        benchmark::ClobberMemory();
    }
    const long long allocations = allocationCount.load() - allocationsBefore;
    state.SetItemsProcessed(state.iterations() * SampleCount);
    state.counters["allocations"] = double(allocations);
    state.counters["realtime_x"] = benchmark::Counter(
        double(state.iterations()) * Seconds, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_DeviceChains)->Arg(10)->Arg(100)->Arg(SampleCount)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
