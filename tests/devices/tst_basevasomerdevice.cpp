/*
 * Tests the shared device model through TestDevice, a minimal subclass that exposes the protected
 * processing, auto-stop, calibration and history calls and keeps its connection in a plain flag
 * instead of hardware. The helper functions build four-channel frames: mpx, ac, dc and ir, in that
 * order. Each test feeds frames straight into processing, with no open() call first. It then
 * checks the emitted signals, the history, the auto-stop thresholds, the ordering of the pressure
 * limits and the calibration from two points against values worked out in the test itself.
 */
#include "devices/basevasomerdevice.h"
#include "signal/butterworthfilter.h"
#include "signal/movingaveragefilter.h"
#include "signal/notchfilter.h"
#include "testsupport.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

// The smallest device: the lifecycle of the model without any hardware.
class TestDevice : public BaseVasomerDevice
{
    Q_OBJECT
public:
    using BaseVasomerDevice::BaseVasomerDevice;

    // Stands for the link state: isConnected reports it, and the tooltip test sets it directly.
    bool connectedFlag = false;
    // Rows returned by getInfo; the tooltip test expects an "ID" row here to replace the generated
    // id.
    InfoList info;

    void open() override { connectedFlag = true; }
    // Stops measuring first, so stoppedMeasuring and stopped are emitted while the device still
    // counts as connected.
    void close() override
    {
        stopMeasuring();
        connectedFlag = false;
    }
    void start() override
    {
        // Every start begins from the two empty history lists that clearHistoryLeavesTwoLists
        // expects.
        clearHistory();
        setStarted(true);
        emit started();
    }
    void stop() override
    {
        setStarted(false);
        emit stopped();
    }
    void startMeasuring() override
    {
        // A negative low limit, or a low limit above the high one, refuses the start without
        // emitting anything.
        if (lowLimit() < 0 || lowLimit() > highLimit())
            return;
        start();
        clearHistory();
        setMeasuring(true);
        emit startedMeasuring();
    }
    void stopMeasuring() override
    {
        // stoppedMeasuring is emitted before stop(), so the auto-stop tests see both signals from
        // one auto-stop.
        setMeasuring(false);
        emit stoppedMeasuring();
        stop();
    }
    bool isConnected() const override { return connectedFlag; }
    InfoList getInfo() const override { return info; }

    void feed(const QList<QList<double>>& frame) { processAdcData(frame); }
    void autoStop() { checkAutoStop(); }
    // Only the slope and offset are chosen; the first two arguments are passed empty.
    void calibrate(double slope, double offset) { setCalibration({}, {}, slope, offset); }
    bool calibratePoints(float x0, float y0, float x1, float y1)
    {
        return applyCalibrationPoints(x0, y0, x1, y1);
    }
    void clear() { clearHistory(); }
};

// Every channel holds `count` copies of one value. The default dc of 1 keeps the pulse gain of
// 1.2/dc finite.
QList<QList<double>> constantFrame(int count, double mpx, double ac = 0.0, double dc = 1.0, double ir = 0.5)
{
    return {QList<double>(count, mpx), QList<double>(count, ac), QList<double>(count, dc), QList<double>(count, ir)};
}

// The sample index continues from `first`, so consecutive frames join into one continuous signal
// for the device's persistent filters.
QList<QList<double>> wavyFrame(int first, int count, double dc)
{
    QList<QList<double>> frame(4);
    for (int i = first; i < first + count; ++i) {
        frame[0].append(400 + 50 * std::sin(i * 0.01));
        // At 1000 Hz, 0.03 rad per sample is about 4.8 Hz, and 0.314 rad is about 50 Hz, the
        // frequency of the notch filters.
        frame[1].append(0.01 * std::sin(i * 0.03) + 0.002 * std::sin(i * 0.314));
        frame[2].append(dc);
        // ir rises by 0.001 per sample, so each sample can be told apart in the history.
        frame[3].append(0.3 + 0.001 * i);
    }
    return frame;
}

} // namespace

class TestBaseVasomerDevice : public QObject
{
    Q_OBJECT

private slots:
    void idsCountEveryDevice()
    {
        TestDevice a;
        TestDevice b;
        // Ids are "S" followed by a counter, and two devices built in a row differ by one.
        const int first = a.getId().mid(1).toInt();
        QVERIFY(a.getId().startsWith(QLatin1Char('S')));
        QCOMPARE(b.getId(), QStringLiteral("S%1").arg(first + 1));
        QCOMPARE(a.getSamplingRate(), 1000.0);
        // The history holds 120000 samples, which is 120 s at the default 1000 Hz.
        QCOMPARE(a.historySamples(), 120000);
        QCOMPARE(a.lowLimit(), 40.0);
        QCOMPARE(a.highLimit(), 160.0);
        QVERIFY(a.getSN().isEmpty());
        QVERIFY(a.getInfo().isEmpty());
        QCOMPARE(a.getHistory().size(), 2);
    }

    void tooltip()
    {
        TestDevice device;
        const QString id = device.getId();
        // Without info, the tooltip shows the generated id and Disconnected.
        QCOMPARE(device.getTooltip(), QStringLiteral("<table><tr><td>ID:</td><td>%1</td></tr>"
                                                     "<tr><td>State:</td><td>Disconnected</td></tr></table>")
                                          .arg(id));
        device.connectedFlag = true;
        device.info = {{QStringLiteral("Port"), QStringLiteral("COM3")}, {QStringLiteral("ID"), QStringLiteral("X")}};
        QCOMPARE(device.getTooltip(), QStringLiteral("<table><tr><td>ID:</td><td>X</td></tr>"
                                                     "<tr><td>State:</td><td>Connected</td></tr>"
                                                     "<tr><td>Port:</td><td>COM3</td></tr></table>"));
        // The same lines without markup, for assistive technology.
        QCOMPARE(device.getPlainDescription(), QStringLiteral("ID: X\nState: Connected\nPort: COM3"));
    }

    void pressureLimitsAreOrdered()
    {
        TestDevice device;
        // The limits may be given in either order; the smaller one becomes the low limit.
        device.setPressureLimits(160, 40);
        QCOMPARE(device.lowLimit(), 40.0);
        QCOMPARE(device.highLimit(), 160.0);
        device.setPressureLimits(50, 200);
        QCOMPARE(device.lowLimit(), 50.0);
        QCOMPARE(device.highLimit(), 200.0);
    }

    void frameWithThreeChannelsIsDropped()
    {
        TestDevice device;
        QSignalSpy processed(&device, &BaseVasomerDevice::pressurePulseData);
        QSignalSpy raw(&device, &BaseVasomerDevice::adcData);
        QList<QList<double>> frame = constantFrame(10, 100);
        // With one channel removed the frame is dropped whole: neither signal is emitted and the
        // history stays as it was.
        frame.removeLast();
        device.feed(frame);
        QCOMPARE(processed.count(), 0);
        QCOMPARE(raw.count(), 0);
        QCOMPARE(device.getHistory().size(), 2);
        QVERIFY(device.getHistory()[0].isEmpty());
    }

    void processingMatchesTheFilterChains()
    {
        TestDevice device;
        device.calibrate(0.25, 25);
        // One filter chain per channel, kept across all frames, so its state advances in step with
        // the device's own chain.
        ButterworthFilter pressureLow(AbstractFilter::LowPass, 4, 1000, 15, 15);
        NotchFilter pressureNotch(1000, 50, 1.0f);
        MovingAverageFilter pulseHigh(AbstractFilter::HighPass, 1000, 3);
        ButterworthFilter pulseLow(AbstractFilter::LowPass, 4, 1000, 30, 30);
        NotchFilter pulseNotch(1000, 50, 1.0f);

        QList<QList<float>> lastProcessed;
        QList<QList<double>> lastRaw;
        QStringList order;
        int historyAtSignal = -1;
        connect(&device, &BaseVasomerDevice::pressurePulseData, this, [&](const QList<QList<float>>& data) {
            lastProcessed = data;
            order << QStringLiteral("processed");
            historyAtSignal = int(device.getHistory()[0].size());
        });
        connect(&device, &BaseVasomerDevice::adcData, this, [&](const QList<QList<double>>& data) {
            lastRaw = data;
            order << QStringLiteral("raw");
        });

        QList<double> expectedPressure, expectedPulse, expectedIr;
        int sample = 0;
        for (int frameNo = 0; frameNo < 20; ++frameNo) {
            // Frame 5 has dc 0 and frame 6 has dc -0.5, which exercise the zero-pulse branch. The
            // other frames run from 0.8 to 0.99.
            const double dc = frameNo == 5 ? 0.0 : (frameNo == 6 ? -0.5 : 0.8 + 0.01 * frameNo);
            const QList<QList<double>> frame = wavyFrame(sample, 31, dc);
            sample += 31;
            device.feed(frame);
            // The raw signal carries the frame unchanged.
            QCOMPARE(lastRaw, frame);
            QCOMPARE(lastProcessed.size(), 3);
            for (int i = 0; i < 31; ++i) {
                float p = pressureNotch.Process(pressureLow.Process(float(frame[0][i])));
                // First filtered, then calibrated as value times slope minus offset; for example,
                // 400 becomes 400 * 0.25 - 25 = 75.
                p = float(double(p) * 0.25 - 25);
                float u = pulseNotch.Process(pulseLow.Process(pulseHigh.Process(float(frame[1][i]))));
                // For example, dc 0.8 gives a gain of 1.5; a dc of 0 or less gives a pulse of 0.
                u = dc > 0 ? float(double(u) * (1.2 / dc)) : 0.0f;
                QCOMPARE(lastProcessed[0][i], p);
                QCOMPARE(lastProcessed[1][i], u);
                // ir passes through unfiltered and is only narrowed to float.
                QCOMPARE(lastProcessed[2][i], float(frame[3][i]));
                expectedPressure.append(p);
                expectedPulse.append(u);
                expectedIr.append(float(frame[3][i]));
            }
            if (dc <= 0) {
                for (float u : lastProcessed[1])
                    QCOMPARE(u, 0.0f);
            }
        }
        // The processed data is emitted before the raw data.
        QCOMPARE(order.mid(0, 2), (QStringList{QStringLiteral("processed"), QStringLiteral("raw")}));
        // The history already contains a frame by the time its processed signal fires: 20 frames
        // of 31 samples give 620.
        QCOMPARE(historyAtSignal, sample);
        const QList<QList<double>> history = device.getHistory();
        // Feeding adds ir as a third history list.
        QCOMPARE(history.size(), 3);
        QCOMPARE(history[0], expectedPressure);
        QCOMPARE(history[1], expectedPulse);
        QCOMPARE(history[2], expectedIr);
    }

    void historyKeeps120Seconds()
    {
        TestDevice device;
        device.calibrate(1, 0);
        // 120 frames of 1000 samples fill the history exactly.
        for (int i = 0; i < 120000 / 1000; ++i)
            device.feed(wavyFrame(i * 1000, 1000, 1.0));
        QList<QList<double>> before = device.getHistory();
        QCOMPARE(before[0].size(), 120000);
        device.feed(wavyFrame(120000, 50, 1.0));
        const QList<QList<double>> after = device.getHistory();
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(after[c].size(), 120000);
            // 50 more samples push the oldest 50 out of every channel.
            QCOMPARE(after[c].mid(0, 119950), before[c].mid(50));
        }
        // What a reader kept is untouched by later frames.
        QCOMPARE(before[0].size(), 120000);
        // The history stores the doubles of float values, so 0.3 comes back as 0.3 rounded through
        // float.
        QCOMPARE(before[2][0], double(0.3f));
    }

    void clearHistoryLeavesTwoLists()
    {
        TestDevice device;
        device.feed(constantFrame(5, 1));
        QCOMPARE(device.getHistory().size(), 3);
        device.start();
        const QList<QList<double>> history = device.getHistory();
        QCOMPARE(history.size(), 2);
        // start() clears the history back to the two empty lists.
        QVERIFY(history[0].isEmpty() && history[1].isEmpty());
    }

    void autoStop_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<double>("pressure");
        QTest::addColumn<bool>("stops");
        // A stop needs more than 2000 samples and a pressure below 5: 2000 samples or exactly 5.0
        // leave the measurement running.
        QTest::newRow("2000 samples at 4.9") << 2000 << 4.9 << false;
        QTest::newRow("2001 samples at 4.9") << 2001 << 4.9 << true;
        QTest::newRow("2001 samples at 4.99") << 2001 << 4.99 << true;
        QTest::newRow("2001 samples at 5.0") << 2001 << 5.0 << false;
        QTest::newRow("5000 samples at 0") << 5000 << 0.0 << true;
        QTest::newRow("5000 samples at 80") << 5000 << 80.0 << false;
    }

    void autoStop()
    {
        QFETCH(int, samples);
        QFETCH(double, pressure);
        QFETCH(bool, stops);
        TestDevice device;
        // Slope 0 makes the calibrated pressure exactly -offset, whatever the
        // filters are doing.
        device.calibrate(0.0, -pressure);
        device.startMeasuring();
        QVERIFY(device.isMeasuring());
        QSignalSpy stoppedMeasuring(&device, &BaseVasomerDevice::stoppedMeasuring);
        QSignalSpy stopped(&device, &BaseVasomerDevice::stopped);
        int fed = 0;
        while (fed < samples) {
            // The data is fed in chunks of 31 with a check after each. For 2001 samples that is 64
            // chunks and a final chunk of 17, so the total passes 2000 only at the end.
            const int count = qMin(31, samples - fed);
            device.feed(constantFrame(count, 1234));
            fed += count;
            device.autoStop();
            if (fed < samples)
                QCOMPARE(stoppedMeasuring.count(), fed > 2000 ? stoppedMeasuring.count() : 0);
        }
        // An auto-stop goes through stopMeasuring, which also stops the device, so both signals
        // match the expected stop.
        QCOMPARE(stoppedMeasuring.count() > 0, stops);
        QCOMPARE(stopped.count() > 0, stops);
        QCOMPARE(device.isMeasuring(), !stops);
        QCOMPARE(device.isStarted(), !stops);
    }

    void autoStopOnlyWhileMeasuring()
    {
        TestDevice device;
        device.calibrate(0.0, 0.0);
        device.start();
        // A pressure of 0 for 3000 samples would meet both thresholds, but the device is started
        // without measuring, so nothing stops.
        device.feed(constantFrame(3000, 0));
        QSignalSpy stoppedMeasuring(&device, &BaseVasomerDevice::stoppedMeasuring);
        device.autoStop();
        QCOMPARE(stoppedMeasuring.count(), 0);
        QVERIFY(device.isStarted());
    }

    void calibrationPoints()
    {
        TestDevice device;
        // The points (100,0) and (500,100) give a slope of 100/400 = 0.25 and an offset of 25, so
        // 100 maps to 100 * 0.25 - 25 = 0.
        QVERIFY(device.calibratePoints(100, 0, 500, 100));
        QCOMPARE(device.calibrationSlope(), 0.25);
        QCOMPARE(device.calibrationOffset(), 25.0);
        QCOMPARE(device.calibrationPoint(1), QPointF(500, 100));
        QCOMPARE(300 * device.calibrationSlope() - device.calibrationOffset(), 50.0);

        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        // Equal x values, NaN and infinity are rejected. In the last case, 3e38 / 1e-45 overflows
        // a float.
        QVERIFY(!device.calibratePoints(200, 0, 200, 100));
        QVERIFY(!device.calibratePoints(nan, 0, 500, 100));
        QVERIFY(!device.calibratePoints(100, inf, 500, 100));
        QVERIFY(!device.calibratePoints(0, 0, 1e-45f, 3e38f));
        // Each rejected call leaves the earlier slope, offset and points in place.
        QCOMPARE(device.calibrationSlope(), 0.25);
        QCOMPARE(device.calibrationOffset(), 25.0);
        QCOMPARE(device.calibrationPoint(0), QPointF(100, 0));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestBaseVasomerDevice)
#include "tst_basevasomerdevice.moc"
