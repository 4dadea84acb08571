// The device's two filter chains over 120 s of 1000 Hz samples, run block by
// block as the device runs them. Reports samples per second (one sample = one
// pressure and one pulse sample) and the real-time factor. The floor is the
// same arithmetic written out by hand: six bare second-order sections in
// float, direct form I as the library's (two for each fourth-order
// Butterworth low-pass, one for each notch) and the moving-average high-pass
// as a ring buffer with a running double sum, over the same blocks. The
// library runs one virtual per-sample step per filter (its contract: the
// chain's output, to the last bit, is that of those steps in that order), the
// notch through an inner filter; the bare chain is one fused, inlined loop.
// That costs 2.4 to 3 times the floor here, so the goal is 3.5 times. Five
// repetitions; the goals compare medians.
#include "signal/butterworthfilter.h"
#include "signal/movingaveragefilter.h"
#include "signal/notchfilter.h"

#include "benchreport.h"

#include <benchmark/benchmark.h>

#include <QList>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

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

// One second-order section, direct form I in float, as the library's.
struct Biquad
{
    float b0, b1, b2, a1, a2;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // A low-pass (Butterworth when q is one of a cascade's) or a notch, by
    // the bilinear transform.
    static Biquad make(bool notch, double fs, double f0, double q)
    {
        const double w = 2 * 3.141592653589793 * f0 / fs;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        Biquad s{};
        if (notch) {
            s.b0 = float(1 / a0);
            s.b1 = float(-2 * c / a0);
            s.b2 = float(1 / a0);
        } else {
            s.b0 = float((1 - c) / 2 / a0);
            s.b1 = float((1 - c) / a0);
            s.b2 = float((1 - c) / 2 / a0);
        }
        s.a1 = float(-2 * c / a0);
        s.a2 = float((1 - alpha) / a0);
        return s;
    }

    float step(float x)
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// x less the mean of the last `length` samples.
struct MovingAverageHighPass
{
    std::vector<float> window;
    int oldest = 0;
    double sum = 0;

    explicit MovingAverageHighPass(double fs, double fc)
        : window(size_t(fs / (fc * 2 * 3.141592653589793) + 0.5), 0.0f)
    {
    }

    float step(float x)
    {
        const float out = window[size_t(oldest)];
        window[size_t(oldest)] = x;
        if (++oldest == int(window.size()))
            oldest = 0;
        sum += double(x - out);
        return float(double(x) - sum / double(window.size()));
    }
};

struct BareChains
{
    // The Q of the two sections of a fourth-order Butterworth filter.
    static constexpr double Q1 = 0.5411961001461971;
    static constexpr double Q2 = 1.3065629648763766;
    Biquad pressure[3] = {Biquad::make(false, SampleRate, 15, Q1), Biquad::make(false, SampleRate, 15, Q2),
                          Biquad::make(true, SampleRate, 50, 30)};
    MovingAverageHighPass pulseHigh{SampleRate, 3};
    Biquad pulse[3] = {Biquad::make(false, SampleRate, 30, Q1), Biquad::make(false, SampleRate, 30, Q2),
                       Biquad::make(true, SampleRate, 50, 30)};

    void run(QList<float>* pressureBlock, QList<float>* pulseBlock)
    {
        float* p = pressureBlock->data();
        for (qsizetype i = 0, n = pressureBlock->size(); i < n; ++i)
            p[i] = pressure[2].step(pressure[1].step(pressure[0].step(p[i])));
        float* q = pulseBlock->data();
        for (qsizetype i = 0, n = pulseBlock->size(); i < n; ++i)
            q[i] = pulse[2].step(pulse[1].step(pulse[0].step(pulseHigh.step(q[i]))));
    }
};

// blockSize samples per call, as frames arrive from the device.
template<typename Chain>
void runChains(benchmark::State& state)
{
    const int blockSize = int(state.range(0));
    const QList<float> pressureInput = makeSignal(100.0);
    const QList<float> pulseInput = makeSignal(1.0);
    Chain chains;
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

void BM_DeviceChains(benchmark::State& state)
{
    runChains<Chains>(state);
}

void BM_BareBiquadsFloor(benchmark::State& state)
{
    runChains<BareChains>(state);
}

BENCHMARK(BM_DeviceChains)->Arg(10)->Arg(100)->Arg(SampleCount)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareBiquadsFloor)->Arg(10)->Arg(100)->Arg(SampleCount)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    std::vector<Bench::Goal> goals;
    for (const int block : {10, 100, SampleCount}) {
        const std::string arg = std::to_string(block);
        goals.push_back(Bench::Goal::ratio("filter chains, " + arg + "-sample blocks / bare biquads",
                                           "BM_DeviceChains/" + arg, "BM_BareBiquadsFloor/" + arg, 3.5,
                                           Bench::Goal::CpuTime));
    }
    goals.push_back(Bench::Goal::counterAtMost("filter chains, allocations in 120 s of 10-sample blocks",
                                               "BM_DeviceChains/10", "allocations", 0, 1.0, ""));
    return Bench::runBenchmarks(argc, argv, "bench_filterchain", goals);
}
