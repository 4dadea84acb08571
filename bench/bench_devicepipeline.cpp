// The serial device's per-frame path: bytes parsed into frames, decoded,
// filtered, calibrated and appended to the 120-s history, with a reader that
// takes (and keeps) the whole history after every frame as the device panel
// does. 240 s of data should cost twice 120 s: nothing per frame may grow with
// the history (the goal allows 2.3 times, for noise). One device serves every
// pass, and one untimed pass comes first: a fresh device's history would
// otherwise spend most of a 120 s pass in first-touch page faults, which hide
// the per-frame cost. Five repetitions; the goal compares medians.
#include "devices/basevasomerdevice.h"
#include "devices/vasomerprotocol.h"

#include "benchreport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QtEndian>

#include <cmath>

namespace {

class BenchDevice : public BaseVasomerDevice
{
public:
    void open() override {}
    void close() override {}
    void start() override {}
    void stop() override {}
    void startMeasuring() override { setMeasuring(true); }
    void stopMeasuring() override { setMeasuring(false); }
    bool isConnected() const override { return true; }
    void feed(const QList<QList<double>>& frame)
    {
        processAdcData(frame);
        checkAutoStop();
    }
    void calibrate() { applyCalibrationPoints(100, 0, 500, 100); }
    // A new measurement on the same device: an empty history, as at the start.
    void restart()
    {
        clearHistory();
        setMeasuring(true);
    }
};

constexpr int SamplesPerFrame = 31;

QByteArray makeStream(int seconds)
{
    const int samples = seconds * 1000;
    QByteArray stream;
    QByteArray payload;
    for (int i = 0; i < samples; ++i) {
        const double t = i / 1000.0;
        char sample[8];
        qToLittleEndian<qint16>(qint16(400 + 1600 + 800 * std::sin(t)), sample);
        qToLittleEndian<qint16>(qint16(300 * std::sin(2 * 3.14159265 * 6 * t)), sample + 2);
        qToLittleEndian<qint16>(qint16(18204), sample + 4);
        qToLittleEndian<qint16>(qint16(12412), sample + 6);
        payload.append(sample, 8);
        if (payload.size() == SamplesPerFrame * 8) {
            stream += VasomerProtocol::makeFrame(VasomerProtocol::Samples, payload);
            payload.clear();
        }
    }
    if (!payload.isEmpty())
        stream += VasomerProtocol::makeFrame(VasomerProtocol::Samples, payload);
    return stream;
}

void BM_DevicePipeline(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    const QByteArray stream = makeStream(seconds);
    constexpr qsizetype ReadSize = 4 * (SamplesPerFrame * 8 + 6); // a few frames per read
    BenchDevice device;
    device.calibrate();
    QList<QList<double>> held;
    auto pass = [&] {
        device.restart();
        VasomerProtocol::FrameParser parser;
        VasomerProtocol::Frame frame;
        qint64 frames = 0;
        for (qsizetype at = 0; at < stream.size(); at += ReadSize) {
            parser.append(stream.mid(at, ReadSize));
            while (parser.next(&frame)) {
                device.feed(VasomerProtocol::decodeSamples(frame.payload));
                held = device.getHistory();
                ++frames;
            }
        }
        benchmark::DoNotOptimize(held);
        return frames;
    };
    pass(); // warms the history's storage and the allocator
    qint64 frames = 0;
    for (auto _ : state)
        frames += pass();
    state.counters["frames"] = benchmark::Counter(double(frames) / double(state.iterations()));
    // Seconds of data handled per second of run time: the real-time factor.
    state.counters["realtime_x"] = benchmark::Counter(double(seconds) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

BENCHMARK(BM_DevicePipeline)->Arg(120)->Arg(240)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return Bench::runBenchmarks(
        argc, argv, "bench_devicepipeline",
        {Bench::Goal::ratio("device pipeline, 240 s / 120 s of data (twice)", "BM_DevicePipeline/240",
                            "BM_DevicePipeline/120", 2.3, Bench::Goal::CpuTime)});
}
