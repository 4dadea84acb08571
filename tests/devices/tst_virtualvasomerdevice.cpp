/*
 * Tests the simulated Vasomer device against an injected clock and random source, so every sample
 * can be predicted exactly. `generate` turns the milliseconds passed since the last call into
 * samples at 1000 Hz. Each call emits a raw 4-channel `adcData` frame and a 3-channel
 * `pressurePulseData` frame. `getHistory` keeps the processed samples since acquisition started. A
 * measurement inflates the cuff to the higher limit, deflates it and then ends itself. The pulse
 * amplitude depends on the cuff pressure and on whether the pump is running.
 */
#include "devices/peakfinder.h"
#include "devices/virtualvasomerdevice.h"
#include "testsupport.h"

#include <QSignalSpy>

#include <cmath>
#include <memory>

namespace {

// A device of another kind, built before any simulated one.
class OtherDevice : public BaseVasomerDevice
{
    Q_OBJECT
public:
    using BaseVasomerDevice::BaseVasomerDevice;
    // Empty overrides only exist so that a concrete device of another kind can be built and its id
    // compared with the simulated ones.
    void open() override {}
    void close() override {}
    void start() override {}
    void stop() override {}
    void startMeasuring() override {}
    void stopMeasuring() override {}
    bool isConnected() const override { return false; }
};

// A simulated device on a clock and random source of the test's own, with
// every raw frame it delivers recorded. The test never spins the event loop
// while the fake clock is in use, so the device's own timer stays out of it.
struct Rig
{
    std::unique_ptr<VirtualVasomerDevice> device{new VirtualVasomerDevice};
    // An arbitrary starting time. Only the differences between ticks matter.
    qint64 now = 100000;
    // Returned by every draw from the random source. In the tests below, 0.5 means no noise on the
    // cuff pressure.
    double random = 0.0;
    QList<QList<QList<double>>> frames;
    QList<QList<QList<float>>> processed;

    Rig()
    {
        // Both lambdas capture this rig, so a Rig must outlive its device's last call to them. The
        // member order guarantees this, because the device is destroyed first.
        device->setClock([this] { return now; });
        device->setRandomSource([this] { return random; });
        QObject::connect(device.get(), &BaseVasomerDevice::adcData,
                         [this](const QList<QList<double>>& frame) { frames.append(frame); });
        QObject::connect(device.get(), &BaseVasomerDevice::pressurePulseData,
                         [this](const QList<QList<float>>& frame) { processed.append(frame); });
    }

    // Returns the number of samples in the raw frame this call produced. It returns -1 when no
    // frame was emitted, which is how a stopped device shows.
    int tick(qint64 milliseconds)
    {
        now += milliseconds;
        const qsizetype before = frames.size();
        device->generate();
        // `value(0)` gives an empty list rather than failing if a frame ever carried no channels.
        return frames.size() > before ? int(frames.last().value(0).size()) : -1;
    }

    // Every sample of one raw channel since the rig was made.
    QList<double> channel(int c) const
    {
        QList<double> all;
        for (const auto& frame : frames)
            all += frame[c];
        return all;
    }
};

// The pulse wave of sample k of a device, as the simulated device makes it.
float wave(qint64 k)
{
    // 500 beats per minute as beats per second. At 1000 samples per second, one beat lasts 120
    // samples.
    const float f = float(500.0 / 60.0);
    const float w = float(6.2831854820251465 / 1000.0);
    // Worked in float, step by step like the device, because the tests compare AC samples with
    // this value for exact equality.
    return std::sin(float(k) * w * f);
}

} // namespace

class TestVirtualVasomerDevice : public QObject
{
    Q_OBJECT

private slots:
    // First: the simulated-device counter starts with this test.
    void idsAndSerialNumbers()
    {
        // Built first so that it takes no number from the simulated-device counter.
        OtherDevice other;
        QVERIFY(other.getId().startsWith('S'));
        VirtualVasomerDevice first;
        VirtualVasomerDevice second;
        // The ids V1 and V2 hold only because the simulated-device counter is shared and this is
        // the first test to build simulated devices. Moving this slot would change them.
        QCOMPARE(first.getId(), QStringLiteral("V1"));
        QCOMPARE(first.getSN(), QStringLiteral("V1"));
        QCOMPARE(second.getId(), QStringLiteral("V2"));
        QCOMPARE(second.getSN(), QStringLiteral("V2"));
        QVERIFY(first.isConnected());
        QVERIFY(!first.isStarted());
        QVERIFY(!first.isMeasuring());
        QCOMPARE(first.calibrationSlope(), 1.0);
        QCOMPARE(first.calibrationOffset(), 0.0);
        QCOMPARE(first.getSamplingRate(), 1000.0);
        QVERIFY(first.getInfo().isEmpty());
        QCOMPARE(first.targetPressure(), 100.0);
    }

    void samplesPerTick_data()
    {
        QTest::addColumn<QList<qint64>>("steps");
        QTest::addColumn<QList<int>>("counts");

        // One sample per millisecond of clock time between calls.
        QTest::newRow("50 ms") << QList<qint64>{50, 50} << QList<int>{50, 50};
        QTest::newRow("delayed to 120 ms") << QList<qint64>{120} << QList<int>{120};
        // A zero-length step still emits a frame, just an empty one, so `tick` returns 0 rather
        // than -1.
        QTest::newRow("no time passed") << QList<qint64>{0, 1} << QList<int>{0, 1};
        // Time running backwards counts as no time, not as a negative number of samples.
        QTest::newRow("clock went back") << QList<qint64>{-30, 50} << QList<int>{0, 50};
        QTest::newRow("an hour late")
            << QList<qint64>{3600000, 50} << QList<int>{VirtualVasomerDevice::MaxSamplesPerTick, 50};
        // The 1001 ms step still yields 1000 samples, because it is capped at the same bound as
        // the hour-long gap.
        QTest::newRow("exactly the bound") << QList<qint64>{1000, 1001} << QList<int>{1000, 1000};
    }

    void samplesPerTick()
    {
        QFETCH(QList<qint64>, steps);
        QFETCH(QList<int>, counts);

        Rig rig;
        rig.device->start();
        for (int k = 0; k < steps.size(); ++k) {
            QCOMPARE(rig.tick(steps[k]), counts[k]);
            const auto& raw = rig.frames.last();
            QCOMPARE(raw.size(), 4);
            for (const auto& list : raw)
                QCOMPARE(list.size(), counts[k]);
            // Each processed frame has three channels against the four raw ones, with one value
            // per raw sample.
            QCOMPARE(rig.processed.last().size(), 3);
            QCOMPARE(rig.processed.last()[0].size(), counts[k]);
        }
    }

    void noTickWhileStopped()
    {
        Rig rig;
        // Before `start`, `generate` emits nothing.
        QCOMPARE(rig.tick(50), -1);
        rig.device->start();
        QCOMPARE(rig.tick(50), 50);
        rig.device->stop();
        // The 5000 ms spent stopped neither produces samples now nor shows up later. The next
        // start counts from its own moment.
        QCOMPARE(rig.tick(5000), -1);
        // Starting again restarts the count, not the time since the stop.
        rig.device->start();
        QCOMPARE(rig.tick(50), 50);
        // The history holds only samples from after the restart, so `start` clears it.
        QCOMPARE(rig.device->getHistory()[0].size(), 50);
    }

    void idleSamples()
    {
        Rig rig;
        rig.random = 0.25;
        rig.device->start();
        rig.tick(50);
        rig.tick(70);
        const QList<double> mpx = rig.channel(0);
        const QList<double> ac = rig.channel(1);
        QCOMPARE(mpx.size(), 120);
        for (int i = 0; i < 120; ++i) {
            // While idle, the expected values are fixed: MPX at 2.5, DC at 1.2 and IR at 1.0. AC
            // is the wave scaled by 1.2, and the wave continues across the two ticks because index
            // i runs over both.
            QCOMPARE(mpx[i], 2.5);
            QCOMPARE(ac[i], double(wave(i)) * 1.2);
            QCOMPARE(rig.channel(2)[i], 1.2);
            QCOMPARE(rig.channel(3)[i], 1.0);
        }
    }

    void eachDeviceKeepsItsOwnPhase()
    {
        Rig a;
        Rig b;
        a.device->start();
        b.device->start();
        for (int k = 0; k < 4; ++k) {
            a.tick(50);
            b.tick(50);
        }
        // The two rigs' ticks are interleaved, yet they give identical waves. This only works if
        // each device keeps its own phase rather than sharing one.
        QCOMPARE(a.channel(1), b.channel(1));
        // A pulse of 500 beats per minute repeats every 120 samples.
        const QList<double> ac = a.channel(1);
        // Sample 30 is a quarter of the 120-sample period, where the sine peaks at 1, giving 1.2.
        // Sample 150 is one period later.
        QVERIFY(std::abs(ac[30] - 1.2) < 1e-5);
        QVERIFY(std::abs(ac[150] - 1.2) < 1e-4);
    }

    void longRunKeepsItsPulse()
    {
        // 123 s of idle samples: the phase winds back after 1024 beats of 120
        // samples, and the wave goes on as if it had not.
        Rig rig;
        rig.device->start();
        for (int k = 0; k < 123; ++k)
            QCOMPARE(rig.tick(1000), 1000);
        const QList<double> ac = rig.channel(1);
        // The sample index at which the device's phase counter wraps back to zero.
        const qint64 wrap = 120 * VirtualVasomerDevice::PhaseWrapBeats;
        QCOMPARE(ac.size(), 123000);
        for (qint64 k = wrap - 200; k < ac.size(); ++k) {
            const qint64 phase = k < wrap ? k : k - wrap;
            // From the wrap onward, the device's value equals the wave of the reduced index
            // exactly. It stays within 1e-3 of the unwrapped wave, whose float argument has lost
            // precision at indices this large.
            QCOMPARE(ac[k], double(wave(phase)) * 1.2);
            QVERIFY(std::abs(ac[k] - double(wave(k)) * 1.2) < 1e-3);
        }
    }

    void heartRateOfTheFilteredPulse()
    {
        // What the live record shows: the peak finder over the last 3 s of
        // the device's filtered pulse finds the simulated 500 per minute.
        Rig rig;
        rig.random = 0.5;
        rig.device->start();
        for (int k = 0; k < 100; ++k)
            rig.tick(50);
        // Channel 1 of the history is the filtered pulse. There are 100 ticks × 50 = 5000 samples,
        // and the first 2000 are skipped so the filter has settled.
        const QList<double> pulse = rig.device->getHistory()[1];
        QCOMPARE(pulse.size(), 5000);
        PeakFinder finder(1000, 0.01, 0.05);
        finder.findPeaks(pulse.mid(2000), 0, -1);
        QVERIFY2(std::abs(finder.heartRate() - 500.0) < 5.0, qPrintable(QString::number(finder.heartRate())));
    }

    void pressureCourse_data()
    {
        QTest::addColumn<double>("random");
        QTest::newRow("low noise") << 0.3;
        QTest::newRow("no noise") << 0.5;
        QTest::newRow("near-top noise") << 0.99;
    }

    void pressureCourse()
    {
        QFETCH(double, random);
        Rig rig;
        rig.random = random;
        // The higher limit becomes the target pressure. The same holds when the limits are given
        // low first, as in the tests below.
        rig.device->setPressureLimits(200, 50);
        QSignalSpy started(rig.device.get(), &BaseVasomerDevice::startedMeasuring);
        // `startMeasuring` also starts acquisition, so no separate `start` is needed before
        // ticking.
        rig.device->startMeasuring();
        QCOMPARE(started.size(), 1);
        QCOMPARE(rig.device->targetPressure(), 200.0);
        for (int k = 0; k < 96; ++k)
            rig.tick(50);
        const QList<double> mpx = rig.channel(0);
        QCOMPARE(mpx.size(), 4800);

        // 4000 samples up by 200/4000 mmHg each, then down by 400/20000,
        // each with noise centred on 0.
        const double noise = (random - 0.5) * 0.1;
        QVERIFY(std::abs(mpx[0] - (0.05 + noise)) < 1e-12);
        for (int i = 1; i < 4000; ++i)
            QVERIFY2(std::abs(mpx[i] - mpx[i - 1] - (0.05 + noise)) < 1e-9, qPrintable(QString::number(i)));
        // With noise, the error builds up over 4000 steps, so the exact 200 mmHg peak is only
        // checked in the noise-free case.
        if (random == 0.5)
            QVERIFY(std::abs(mpx[3999] - 200.0) < 1e-9);
        for (int i = 4000; i < 4800; ++i)
            QVERIFY2(std::abs(mpx[i] - mpx[i - 1] - (-0.02 + noise)) < 1e-9, qPrintable(QString::number(i)));
        QVERIFY(rig.device->isMeasuring());
    }

    void deflationEndsTheMeasurement()
    {
        Rig rig;
        rig.random = 0.5;
        rig.device->setPressureLimits(40, 160);
        QSignalSpy stoppedMeasuring(rig.device.get(), &BaseVasomerDevice::stoppedMeasuring);
        QSignalSpy stopped(rig.device.get(), &BaseVasomerDevice::stopped);
        rig.device->startMeasuring();
        int ticks = 0;
        // The tick cap of 400 × 50 = 20000 samples keeps the test from hanging if the measurement
        // never ends on its own.
        while (rig.device->isMeasuring() && ticks < 400) {
            rig.tick(50);
            ++ticks;
        }
        QVERIFY(!rig.device->isMeasuring());
        // Ending the measurement also stops acquisition, and each stop signal is emitted exactly
        // once.
        QVERIFY(!rig.device->isStarted());
        QCOMPARE(stoppedMeasuring.size(), 1);
        QCOMPARE(stopped.size(), 1);
        // 4000 samples up to 160 mmHg, 10000 down to 0, and the filtered mean
        // of the last 100 below 5 mmHg shortly before the cuff is empty.
        const qsizetype samples = rig.channel(0).size();
        QVERIFY2(samples > 13500 && samples <= 14200, qPrintable(QString::number(samples)));
        QVERIFY(rig.device->getHistory()[0].last() < 5.0);
        // Acquisition is off now.
        QCOMPARE(rig.tick(50), -1);
    }

    void pulseAmplitudeAt_data()
    {
        QTest::addColumn<double>("pressure");
        QTest::addColumn<bool>("pumping");
        QTest::addColumn<double>("amplitude");

        // Defaults: S 120, D 80, A 1.2, M = 66.67, K = 533.
        QTest::newRow("100 mmHg") << 100.0 << false << (533 - 333) * 1.2 / 533;
        QTest::newRow("just below systolic") << 119.95 << false << (533 - 532) * 1.2 / 533;
        QTest::newRow("at systolic") << 120.0 << false << 0.002;
        QTest::newRow("above systolic") << 150.0 << false << 0.002;
        QTest::newRow("at diastolic") << 80.0 << false << (533 - 133) * 1.2 / 533;
        QTest::newRow("below M and D") << 59.97 << false << (533 - 40) * 1.2 / 533;
        QTest::newRow("empty cuff") << 0.0 << false << (533 - 160) * 1.2 / 533;
        QTest::newRow("pumping at 100 mmHg") << 100.0 << true << 0.002;
        QTest::newRow("pumping at 10 mmHg") << 10.0 << true << 0.002;
    }

    void pulseAmplitudeAt()
    {
        QFETCH(double, pressure);
        QFETCH(bool, pumping);
        QFETCH(double, amplitude);
        VirtualVasomerDevice device;
        QCOMPARE(device.pulseAmplitudeAt(pressure, pumping), amplitude);
    }

    void pulseAmplitudeCourse()
    {
        // Without noise the AC sample is the wave times the amplitude. Each
        // sample draws the cuff's noise first and then the pulse's: 0.5 is no
        // noise for the cuff, 0 none for the pulse.
        Rig rig;
        // The device draws once for the cuff and then once for the pulse. Toggling from true makes
        // the first draw return 0.5 and the second 0.0, and this pattern repeats for every sample.
        bool cuffNext = true;
        rig.device->setRandomSource([&cuffNext] {
            cuffNext = !cuffNext;
            return cuffNext ? 0.0 : 0.5;
        });
        rig.device->setPressureLimits(40, 200);
        rig.device->startMeasuring();
        for (int k = 0; k < 180; ++k)
            rig.tick(50);
        const QList<double> mpx = rig.channel(0);
        const QList<double> ac = rig.channel(1);
        QCOMPARE(ac.size(), 9000);
        double loudestPumping = 0;
        double loudestBelowSystolic = 0;
        for (int i = 0; i < ac.size(); ++i) {
            // Inflation to 200 at 0.05 mmHg per sample takes samples 0 to 3999. The test also
            // treats sample 4000 as pumping.
            const bool pumping = i <= 4000;
            const double expected = double(wave(i)) * rig.device->pulseAmplitudeAt(mpx[i], pumping);
            QVERIFY2(std::abs(ac[i] - expected) < 1e-12, qPrintable(QString::number(i)));
            if (pumping)
                loudestPumping = qMax(loudestPumping, std::abs(ac[i]));
            else if (mpx[i] < 120)
                loudestBelowSystolic = qMax(loudestBelowSystolic, std::abs(ac[i]));
        }
        // Inflation: 0.002 whatever the pressure, 200 mmHg included.
        QVERIFY(loudestPumping <= 0.002);
        // The wave comes close enough to ±1 that the peak pumping amplitude lands just under
        // 0.002.
        QVERIFY(loudestPumping > 0.0019);
        // Release reached 100 mmHg by sample 9000.
        QVERIFY(mpx.last() < 101 && mpx.last() > 99);
        QVERIFY(loudestBelowSystolic > 0.1);
    }

    void noiseOnThePulse()
    {
        Rig rig;
        rig.random = 0.5;
        rig.device->setPressureLimits(40, 200);
        rig.device->startMeasuring();
        rig.tick(50);
        const QList<double> ac = rig.channel(1);
        for (int i = 0; i < ac.size(); ++i)
            QCOMPARE(ac[i], double(wave(i)) * 0.002 + 0.5 * 0.02 * 1.2);
    }

    void invalidLimitsDoNotStart_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("message");

        // The logged message shows the two limits in an order that can differ from the arguments.
        // The NaN row, for example, prints 100 first.
        QTest::newRow("negative low") << -1.0 << 100.0 << QStringLiteral("Invalid pressure limits -1 100");
        QTest::newRow("NaN") << qQNaN() << 100.0 << QStringLiteral("Invalid pressure limits 100 nan");
        QTest::newRow("infinite high") << 50.0 << qInf() << QStringLiteral("Invalid pressure limits 50 inf");
    }

    void invalidLimitsDoNotStart()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QString, message);

        Rig rig;
        rig.device->setPressureLimits(a, b);
        QSignalSpy started(rig.device.get(), &BaseVasomerDevice::started);
        QSignalSpy startedMeasuring(rig.device.get(), &BaseVasomerDevice::startedMeasuring);
        // This must be registered before the call. The test fails if the message is never logged,
        // which proves the limits were rejected for the reason given.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(message));
        rig.device->startMeasuring();
        QCOMPARE(started.size(), 0);
        QCOMPARE(startedMeasuring.size(), 0);
        QVERIFY(!rig.device->isStarted());
        QVERIFY(!rig.device->isMeasuring());
        QCOMPARE(rig.tick(50), -1);
    }

    void measurementRestartsTheCourse()
    {
        Rig rig;
        rig.random = 0.5;
        rig.device->setPressureLimits(40, 160);
        rig.device->start();
        rig.tick(50);
        QSignalSpy started(rig.device.get(), &BaseVasomerDevice::started);
        rig.device->startMeasuring();
        QCOMPARE(started.size(), 1);
        // Starting a measurement while already acquiring emits `started` again and empties the
        // history. This way the pressure course begins from zero, not from the idle samples.
        QVERIFY(rig.device->getHistory()[0].isEmpty());
        rig.tick(50);
        QCOMPARE(rig.device->getHistory()[0].size(), 50);
        // The first inflation step toward 160 mmHg over 4000 samples is 160 / 4000 = 0.04.
        QVERIFY(std::abs(rig.frames.last()[0][0] - 0.04) < 1e-12);
    }

    void openAndClose()
    {
        VirtualVasomerDevice device;
        QSignalSpy connectedSpy(&device, &BaseVasomerDevice::connected);
        QSignalSpy disconnectedSpy(&device, &BaseVasomerDevice::disconnected);
        QSignalSpy stoppedMeasuring(&device, &BaseVasomerDevice::stoppedMeasuring);
        QSignalSpy stopped(&device, &BaseVasomerDevice::stopped);

        // `close` on a device that was never started still emits `disconnected`,
        // `stoppedMeasuring` and `stopped` once each.
        device.close();
        QVERIFY(!device.isConnected());
        QCOMPARE(disconnectedSpy.size(), 1);
        QCOMPARE(stoppedMeasuring.size(), 1);
        QCOMPARE(stopped.size(), 1);

        device.open();
        QVERIFY(device.isConnected());
        QCOMPARE(connectedSpy.size(), 1);
        QCOMPARE(disconnectedSpy.size(), 2); // open closes first
    }

    void destructionEndsEverything()
    {
        auto device = std::make_unique<VirtualVasomerDevice>();
        device->startMeasuring();
        QSignalSpy stoppedMeasuring(device.get(), &BaseVasomerDevice::stoppedMeasuring);
        QSignalSpy stopped(device.get(), &BaseVasomerDevice::stopped);
        QSignalSpy disconnectedSpy(device.get(), &BaseVasomerDevice::disconnected);
        // Destroying the device while it is measuring must emit all three end signals, so
        // listeners see a clean ending.
        device.reset();
        QCOMPARE(stoppedMeasuring.size(), 1);
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(disconnectedSpy.size(), 1);
    }

    void timerDeliversSamples()
    {
        VirtualVasomerDevice device;
        qsizetype samples = 0;
        connect(&device, &BaseVasomerDevice::adcData,
                [&samples](const QList<QList<double>>& frame) { samples += frame[0].size(); });
        device.start();
        // This slot runs the real timer and spins the event loop while waiting, without the
        // injected clock. The history must then match the number of samples delivered through the
        // signal.
        QTRY_VERIFY_WITH_TIMEOUT(samples >= 100, 5000);
        QCOMPARE(device.getHistory()[0].size(), samples);
    }
};

// Each test file defines its own `QObject` test class in the `.cpp`, so the moc output is included
// at the end.
VASOMER_TEST_GUILESS_MAIN(TestVirtualVasomerDevice)
#include "tst_virtualvasomerdevice.moc"
