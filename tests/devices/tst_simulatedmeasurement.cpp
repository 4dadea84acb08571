// A whole simulated measurement at every pressure range the settings offer:
// the cuff is pumped and released, the measurement stops by itself, and the
// analysis places both markers and finds the simulated heart rate. Played on
// a fake clock, so a two-minute measurement takes a fraction of a second.

#include "devices/vasomeronlineexperiment.h"
#include "devices/virtualvasomerdevice.h"
#include "testsupport.h"
#include "tests/devices/simulatedclock.h"

#include <QRandomGenerator64>

#include <cmath>

namespace {

struct Outcome
{
    bool stopped = false;
    double seconds = 0.0; // from "Measure" to the automatic stop
    double sbp = 0.0;
    double sbpTime = 0.0;
    double dbp = 0.0;
    double dbpTime = 0.0;
    double bpm = 0.0;
};

// One measurement as a device panel runs it: the record follows the device's
// history and is analysed when the measurement has stopped.
Outcome measure(double high, double low, quint64 seed, qint64 limitMs)
{
    VirtualVasomerDevice device;
    SimulatedClock time(seed);
    time.attach(&device);
    device.setPressureLimits(low, high);

    VasomerOnlineExperiment record;
    record.setClock(time.clock());
    record.setSamplingRate(device.getSamplingRate());
    QObject::connect(&device, &BaseVasomerDevice::pressurePulseData, &record,
                     [&device, &record] { record.setData(device.getHistory()); });
    QObject::connect(&device, &BaseVasomerDevice::stoppedMeasuring, &record, [&record] { record.recalculate(false); });

    // "Turn on", a few seconds of idle pulse, then "Measure".
    device.start();
    time.run({&device}, 60 * VirtualVasomerDevice::TickIntervalMs);
    record.reset();
    device.startMeasuring();
    const qint64 begin = time.now();
    time.runUntilStopped(&device, int(limitMs));

    Outcome outcome;
    outcome.stopped = !device.isMeasuring();
    outcome.seconds = double(time.now() - begin) / 1000.0;
    outcome.sbp = record.getSBP();
    outcome.sbpTime = record.getSBPTime();
    outcome.dbp = record.getDBP();
    outcome.dbpTime = record.getDBPTime();
    outcome.bpm = record.getBPM();
    return outcome;
}

} // namespace

class TestSimulatedMeasurement : public QObject
{
    Q_OBJECT

private slots:
    void everyRange_data()
    {
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("low");
        QTest::addColumn<quint64>("seed");

        // The pressure ranges the settings offer, each with several seeds.
        const struct
        {
            const char* name;
            double high;
            double low;
        } ranges[] = {{"300/75", 300, 75}, {"240/60", 240, 60}, {"200/50", 200, 50},
                      {"160/40", 160, 40}, {"120/30", 120, 30}, {"100/25", 100, 25}};
        for (const auto& range : ranges) {
            for (quint64 seed : {1u, 7u, 42u, 1234u, 99991u})
                QTest::addRow("%s seed %llu", range.name, seed) << range.high << range.low << seed;
        }
    }

    void everyRange()
    {
        QFETCH(double, high);
        QFETCH(double, low);
        QFETCH(quint64, seed);

        const Outcome o = measure(high, low, seed, 120000);
        const QString what = QStringLiteral("stop after %1 s, SBP %2 at %3 s, DBP %4 at %5 s, %6 bpm")
                                 .arg(o.seconds).arg(o.sbp).arg(o.sbpTime).arg(o.dbp).arg(o.dbpTime).arg(o.bpm);
        QVERIFY2(o.stopped, qPrintable(what));
        // Both markers placed, in order, at pressures the cuff went through
        // below the simulated systolic pressure of 120 mmHg.
        QVERIFY2(o.sbpTime > 0 && o.dbpTime > o.sbpTime, qPrintable(what));
        QVERIFY2(o.sbp > 0 && o.sbp < qMin(120.0, high + 5.0), qPrintable(what));
        QVERIFY2(o.dbp > 0 && o.dbp < o.sbp, qPrintable(what));
        QVERIFY2(std::fabs(o.bpm - 500.0) <= 5.0, qPrintable(what));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestSimulatedMeasurement)
#include "tst_simulatedmeasurement.moc"
