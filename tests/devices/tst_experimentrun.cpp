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
#include "testsupport.h"
#include "tools/deviceemulator/vasomeremulator.h"

#include <QRandomGenerator64>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// The panel's part: the record follows the device's history, collects its
// raw frames and is analysed once the measurement has stopped.
void wire(BaseVasomerDevice* device, VasomerOnlineExperiment* record)
{
    record->setSamplingRate(device->getSamplingRate());
    record->setSN(device->getSN());
    record->setAppendSNToName(true);
    QObject::connect(device, &BaseVasomerDevice::pressurePulseData, record,
                     [device, record] { record->setData(device->getHistory()); });
    QObject::connect(device, &BaseVasomerDevice::adcData, record, &VasomerOnlineExperiment::addRawData);
    QObject::connect(device, &BaseVasomerDevice::stoppedMeasuring, record, [record] { record->recalculate(false); });
}

// Saves the record and loads the pair back as the records page would.
void saveAndCompare(VasomerOnlineExperiment* record, const QString& folder)
{
    QString error;
    QVERIFY2(record->saveRecord(folder, &error), qPrintable(error));
    VasomerExperiment stored(record->getFilepath());
    QVERIFY(stored.reload());
    QCOMPARE(stored.getSBP(), record->getSBP());
    QCOMPARE(stored.getDBP(), record->getDBP());
    QCOMPARE(stored.getBPM(), record->getBPM());

    // Loading the signals analyses again: the markers stay, and the heart
    // rate of the stored samples (one digital step from the live ones) is the
    // same to a fraction of a beat.
    const qsizetype n = record->getPressure().size();
    QCOMPARE(stored.getPressure().size(), (n + 999) / 1000 * 1000); // whole seconds, padded with zeros
    QCOMPARE(stored.getSBP(), record->getSBP());
    QCOMPARE(stored.getSBPTime(), record->getSBPTime());
    QCOMPARE(stored.getDBP(), record->getDBP());
    QCOMPARE(stored.getDBPTime(), record->getDBPTime());
    QVERIFY2(std::fabs(stored.getBPM() - record->getBPM()) < 0.5,
             qPrintable(QStringLiteral("%1 %2").arg(stored.getBPM()).arg(record->getBPM())));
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

    void simulatedDevice()
    {
        VirtualVasomerDevice device;
        qint64 now = 100000;
        // The cuff is pumped for 4 s and released at 20 mmHg/s, so the pulse
        // comes back well after the first 4 s of the measurement.
        QRandomGenerator64 random(2024);
        device.setClock([&now] { return now; });
        device.setRandomSource([&random] { return random.generateDouble(); });
        device.setPressureLimits(50, 200);
        VasomerOnlineExperiment record;
        wire(&device, &record);
        device.open(); // (opening ends any measurement: stoppedMeasuring once)
        QSignalSpy stoppedMeasuring(&device, &BaseVasomerDevice::stoppedMeasuring);
        QSignalSpy heartRate(&record, &VasomerOnlineExperiment::pulseCalculated);
        record.reset(); // "Turn on"
        device.start();
        for (int tick = 0; tick < 100; ++tick) {
            now += VirtualVasomerDevice::TickIntervalMs;
            device.generate();
        }
        QVERIFY(!record.getPressure().isEmpty());

        record.reset(); // "Measure"
        device.startMeasuring();
        for (int tick = 0; tick < 2000 && device.isMeasuring(); ++tick) {
            now += VirtualVasomerDevice::TickIntervalMs;
            device.generate();
        }
        QCOMPARE(stoppedMeasuring.size(), 1);
        QVERIFY(!device.isStarted());
        QVERIFY(!heartRate.isEmpty());

        // The simulated systolic pressure is 120 mmHg, the diastolic 80.
        QVERIFY2(record.getSBPTime() >= 4.0, qPrintable(QString::number(record.getSBPTime())));
        QVERIFY2(record.getSBP() > 100.0 && record.getSBP() <= 125.0, qPrintable(QString::number(record.getSBP())));
        QVERIFY2(record.getDBP() > 0.0 && record.getDBP() < record.getSBP(),
                 qPrintable(QString::number(record.getDBP())));
        QVERIFY2(std::fabs(record.getBPM() - device.heartRate()) < 10.0,
                 qPrintable(QStringLiteral("%1 %2").arg(record.getBPM()).arg(device.heartRate())));
        saveAndCompare(&record, folder());
    }

    void serialDevice()
    {
        VasomerEmulator emulator;
        const QString link = m_dir->filePath(QStringLiteral("ttyVasomer"));
        if (!emulator.plugIn(link))
            QSKIP("no pseudo-terminals here");
        // Pumped to 200 mmHg in 2 s and released at 20 mmHg/s: the pulse,
        // quiet above 130 mmHg, returns 5.5 s into the measurement. Played
        // twenty times faster than real time.
        emulator.setBloodPressure(130.0, 90.0);
        emulator.setHeartRate(420.0);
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
            analysedPressureMisses(record.getSBP(), record.getDBP(), record.getBPM(), 130.0, 90.0, 420.0);
        QVERIFY2(misses.isEmpty(), qPrintable(misses));
        QVERIFY(record.getRecordName().endsWith(QStringLiteral(" (EMU0001)")));
        saveAndCompare(&record, folder());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestExperimentRun)
#include "tst_experimentrun.moc"
