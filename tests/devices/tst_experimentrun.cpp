// Whole measurements: a device drives a live record from "Turn on" to the
// automatic stop, the record is analysed and saved, and the saved pair loads
// back with the same results. The record is wired to the device as a device
// panel wires it.

#include "devices/comvasomerdevice.h"
#include "devices/rawdumpfolder.h"
#include "devices/vasomerexperiment.h"
#include "devices/vasomeronlineexperiment.h"
#include "devices/virtualvasomerdevice.h"
#include "analysedpressure.h"
#include "testfiles.h"
#include "testsupport.h"
#include "tests/devices/simulatedclock.h"
#include "tools/deviceemulator/vasomeremulator.h"

#include <QFile>
#include <QRandomGenerator64>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using TestFiles::readAll;

namespace {

// The panel's part: the record follows the device's history, collects its
// raw frames and is finished (put in its saved form and analysed) once the
// measurement has stopped.
void wire(BaseVasomerDevice* device, VasomerOnlineExperiment* record)
{
    record->setSamplingRate(device->getSamplingRate());
    record->setSN(device->getSN());
    record->setAppendSNToName(true);
    QObject::connect(device, &BaseVasomerDevice::pressurePulseData, record,
                     [device, record] { record->setData(device->getHistory()); });
    QObject::connect(device, &BaseVasomerDevice::adcData, record, &VasomerOnlineExperiment::addRawData);
    QObject::connect(device, &BaseVasomerDevice::stoppedMeasuring, record, [record] { record->finish(); });
}

// Saves the record and loads the pair back as the records page would: the
// stored record holds the very samples and numbers the finished live record
// showed, and reading it writes nothing.
void saveAndCompare(VasomerOnlineExperiment* record, const QString& folder)
{
    QVERIFY(record->isFinished());
    const QList<double> pressure = record->getPressure();
    const QList<double> pulse = record->getPulse();
    const double sbp = record->getSBP();
    const double sbpTime = record->getSBPTime();
    const double dbp = record->getDBP();
    const double dbpTime = record->getDBPTime();
    const double bpm = record->getBPM();
    const QList<QPointF> heartRate = record->getHeartRatePoints();
    const QList<QPointF> amplitudes = record->getPulseAmplitudePoints();

    QString error;
    QVERIFY2(record->saveRecord(folder, &error), qPrintable(error));
    // Saving a finished record changes none of its numbers.
    QCOMPARE(record->getSBP(), sbp);
    QCOMPARE(record->getBPM(), bpm);
    QCOMPARE(record->getPressure(), pressure);

    const QString exp = record->getFilepath();
    const QString edf = VasomerExperiment::edfPathFor(exp);
    const QByteArray expBytes = readAll(exp);
    const QByteArray edfBytes = readAll(edf);
    VasomerExperiment stored(exp);
    QVERIFY(stored.reload());
    QCOMPARE(stored.getSBP(), sbp);
    QCOMPARE(stored.getSBPTime(), sbpTime);
    QCOMPARE(stored.getDBP(), dbp);
    QCOMPARE(stored.getDBPTime(), dbpTime);
    QCOMPARE(stored.getBPM(), bpm);

    // Reading the signals analyses them again, and finds the same.
    QCOMPARE(stored.getPressure(), pressure);
    QCOMPARE(stored.getPulse(), pulse);
    QCOMPARE(stored.getPressure().size() % 1000, 0); // whole seconds
    QCOMPARE(stored.getSBP(), sbp);
    QCOMPARE(stored.getSBPTime(), sbpTime);
    QCOMPARE(stored.getDBP(), dbp);
    QCOMPARE(stored.getDBPTime(), dbpTime);
    QCOMPARE(stored.getBPM(), bpm);
    QCOMPARE(stored.getHeartRatePoints(), heartRate);
    QCOMPARE(stored.getPulseAmplitudePoints(), amplitudes);
    QCOMPARE(stored.getPressureText(), record->getPressureText());
    QCOMPARE(stored.getExportData(false), record->getExportData(false));
    QCOMPARE(readAll(exp), expBytes);
    QCOMPARE(readAll(edf), edfBytes);
}

} // namespace

class TestExperimentRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString folder() const { return m_dir->path() + QStringLiteral("/Records/"); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        RawDumpFolder::setOverride(m_dir->filePath(QStringLiteral("dump")));
    }

    void cleanup()
    {
        RawDumpFolder::setOverride(QString());
        m_dir.reset();
    }

    // Whole measurements of the simulated device at several pressure ranges,
    // each with noise of its own.
    void simulatedDevice_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("low");
        QTest::newRow("200/50") << quint64(2024) << 200.0 << 50.0;
        QTest::newRow("300/75") << quint64(7) << 300.0 << 75.0;
        QTest::newRow("240/60") << quint64(13) << 240.0 << 60.0;
        QTest::newRow("160/40") << quint64(99) << 160.0 << 40.0;
        QTest::newRow("120/30") << quint64(5) << 120.0 << 30.0;
        QTest::newRow("100/25") << quint64(31) << 100.0 << 25.0;
    }

    void simulatedDevice()
    {
        QFETCH(quint64, seed);
        QFETCH(double, high);
        QFETCH(double, low);
        VirtualVasomerDevice device;
        SimulatedClock time(seed, 100000);
        time.attach(&device);
        device.setPressureLimits(low, high);
        VasomerOnlineExperiment record;
        wire(&device, &record);
        device.open(); // (opening ends any measurement: stoppedMeasuring once)
        QSignalSpy stoppedMeasuring(&device, &BaseVasomerDevice::stoppedMeasuring);
        QSignalSpy heartRate(&record, &VasomerOnlineExperiment::pulseCalculated);
        record.reset(); // "Turn on"
        device.start();
        time.run({&device}, 100 * VirtualVasomerDevice::TickIntervalMs);
        QVERIFY(!record.getPressure().isEmpty());

        record.reset(); // "Measure"
        device.startMeasuring();
        time.runUntilStopped(&device, 2000 * VirtualVasomerDevice::TickIntervalMs);
        QCOMPARE(stoppedMeasuring.size(), 1);
        QVERIFY(!device.isStarted());
        QVERIFY(!heartRate.isEmpty());

        // The simulated systolic pressure is 120 mmHg, the diastolic 80:
        // ranges above it find both.
        if (high > 160.0) {
            QVERIFY2(record.getSBPTime() >= 4.0, qPrintable(QString::number(record.getSBPTime())));
            QVERIFY2(record.getSBP() > 100.0 && record.getSBP() <= 125.0,
                     qPrintable(QString::number(record.getSBP())));
            QVERIFY2(record.getDBP() > 0.0 && record.getDBP() < record.getSBP(),
                     qPrintable(QString::number(record.getDBP())));
        }
        QVERIFY2(std::fabs(record.getBPM() - device.heartRate()) < 10.0,
                 qPrintable(QStringLiteral("%1 %2").arg(record.getBPM()).arg(device.heartRate())));
        saveAndCompare(&record, folder());
    }

    // A record saved after streaming alone, never measured, is finished on
    // saving: its ".exp" holds what reading it back gives.
    void streamedOnly()
    {
        VirtualVasomerDevice device;
        SimulatedClock time(3, 100000);
        time.attach(&device);
        VasomerOnlineExperiment record;
        wire(&device, &record);
        record.reset();
        device.start();
        time.run({&device}, 200 * VirtualVasomerDevice::TickIntervalMs);
        device.stop();
        QVERIFY(!record.isFinished());
        QString error;
        QVERIFY2(record.saveRecord(folder(), &error), qPrintable(error));
        QVERIFY(record.isFinished());
        QVERIFY(record.getBPM() > 0);
        const QByteArray expBytes = readAll(record.getFilepath());
        VasomerExperiment stored(record.getFilepath());
        QVERIFY(stored.reload());
        QCOMPARE(stored.getPulse(), record.getPulse());
        QCOMPARE(stored.getBPM(), record.getBPM());
        QCOMPARE(stored.getSBPTime(), record.getSBPTime());
        QCOMPARE(stored.getDBPTime(), record.getDBPTime());
        QCOMPARE(readAll(record.getFilepath()), expBytes);
    }

    void serialDevice_data()
    {
        QTest::addColumn<double>("systolic");
        QTest::addColumn<double>("diastolic");
        QTest::addColumn<double>("heartRate");
        QTest::newRow("130/90 at 420") << 130.0 << 90.0 << 420.0;
        QTest::newRow("115/70 at 520") << 115.0 << 70.0 << 520.0;
    }

    void serialDevice()
    {
        QFETCH(double, systolic);
        QFETCH(double, diastolic);
        QFETCH(double, heartRate);
        VasomerEmulator emulator;
        const QString link = m_dir->filePath(QStringLiteral("ttyVasomer"));
        if (!emulator.plugIn(link))
            QSKIP("no pseudo-terminals here");
        // Pumped to 200 mmHg in 2 s and released at 20 mmHg/s: the pulse,
        // quiet above the systolic pressure, returns 5.5 s or more into the
        // measurement. Played twenty times faster than real time.
        emulator.setBloodPressure(systolic, diastolic);
        emulator.setHeartRate(heartRate);
        emulator.setCuffRates(100.0, 20.0);
        emulator.setSpeed(20);

        ComVasomerDevice device(link);
        QSignalSpy calibrated(&device, &BaseVasomerDevice::calibrated);
        QTRY_VERIFY(device.isConnected() && !calibrated.isEmpty());
        QTRY_VERIFY(!device.getSN().isEmpty());
        device.setPressureLimits(200, 50);
        VasomerOnlineExperiment record;
        wire(&device, &record);
        QSignalSpy stoppedMeasuring(&device, &BaseVasomerDevice::stoppedMeasuring);

        record.reset(); // "Turn on"
        device.start();
        QTRY_VERIFY(record.getPressure().size() > 300);
        record.reset(); // "Measure"
        device.startMeasuring();
        QVERIFY(stoppedMeasuring.wait(30000));
        QVERIFY(!device.isStarted());

        // The analysis finds what the emulator was told to play.
        QVERIFY2(record.getSBPTime() >= 4.0 && record.getDBPTime() > record.getSBPTime(),
                 qPrintable(QStringLiteral("at %1 s and %2 s").arg(record.getSBPTime()).arg(record.getDBPTime())));
        const QString misses =
            analysedPressureMisses(record.getSBP(), record.getDBP(), record.getBPM(), systolic, diastolic, heartRate);
        QVERIFY2(misses.isEmpty(), qPrintable(misses));
        QVERIFY(record.getRecordName().endsWith(QStringLiteral(" (EMU0001)")));
        saveAndCompare(&record, folder());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestExperimentRun)
#include "tst_experimentrun.moc"
