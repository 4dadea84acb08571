/*
 * Drives ComVasomerDevice against a VasomerEmulator that plugs in as a pseudo-terminal at a link
 * inside a temporary folder, so each test talks to the device class over a real serial port. init
 * creates the folder, sends raw dumps into it and shortens the watchdog period through static
 * overrides, and cleanup clears them again. Most tests open a device with openDevice, then act
 * through the device or push raw frames from the emulator. They check signals with QSignalSpy and
 * compare the command types the emulator recorded.
 */
#include "devices/comvasomerdevice.h"
#include "devices/rawdumpfolder.h"
#include "devices/vasomerprotocol.h"
#include "testfiles.h"
#include "testsupport.h"
#include "tools/deviceemulator/vasomeremulator.h"

#include "core/text/texthelper.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// Spaces are removed before decoding, so byte tables can be written in readable groups.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The body is the first 8 bytes of the protocol's own payload for the date, then the serial bytes,
// zero-padded or cut to size. The default of 40 leaves room for 32 serial characters, which
// matches the length writeSerialNumber sees kept. A size of 39 gives a body one byte short.
QByteArray serialPayload(const QByteArray& serial, const QDateTime& date, int size = 40)
{
    QByteArray payload = VasomerProtocol::serialInfoPayload(QString(), date).left(8) + serial;
    // qMax keeps the padding count at zero when the serial already fills or overruns size, and
    // left then trims the excess.
    payload.append(QByteArray(qMax<qsizetype>(0, size - payload.size()), '\0'));
    return payload.left(size);
}

// The result is 8 zero bytes followed by the four floats in little-endian order, 24 bytes in all,
// so left(23) in calibrationAndSerialFrames makes it one byte short.
QByteArray calibrationPayload(float x0, float y0, float x1, float y1)
{
    QByteArray payload(8, '\0');
    for (float value : {x0, y0, x1, y1}) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        payload.append(bytes, 4);
    }
    return payload;
}

} // namespace

class TestComVasomerDevice : public QObject
{
    Q_OBJECT

    // The watchdog's period in these tests, a tenth of the real one.
    static constexpr int WatchdogMs = 200;

    // Holds the pseudo-terminal link and the dump folder, so cleanup resets it only after the
    // emulator that uses the link.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VasomerEmulator> m_emulator;
    // Path of the emulator's link, which is also the device's id until a serial number arrives.
    QString m_link;

    // Takes the first QTimer among the device's direct children, which these tests treat as the
    // watchdog.
    static QTimer* watchdogOf(ComVasomerDevice* device)
    {
        return device->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // A device opened on a fresh emulator, with serial number and
    // calibration received.
    std::unique_ptr<ComVasomerDevice> openDevice()
    {
        // Constructing with the link is enough to start opening; the spies below only wait for the
        // outcome.
        auto device = std::make_unique<ComVasomerDevice>(m_link);
        QSignalSpy calibrated(device.get(), &BaseVasomerDevice::calibrated);
        // Waits up to 5 s for the calibration answer when it has not been seen yet.
        if (!device->isConnected() || calibrated.isEmpty())
            calibrated.wait(5000);
        // The serial number, if any: an unprogrammed device never sends one.
        static_cast<void>(QTest::qWaitFor([&] { return !device->getSN().isEmpty(); }, 50));
        return device;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The emulator creates its link at this path, and devices are opened by the same name.
        m_link = m_dir->filePath(QStringLiteral("ttyVasomer"));
        // Raw dumps go under the temporary folder so tests can find and read them.
        RawDumpFolder::setOverride(m_dir->filePath(QStringLiteral("dump")));
        // Every device built afterwards in a test picks up this shorter period.
        ComVasomerDevice::setWatchdogPeriodOverride(WatchdogMs);
        m_emulator = std::make_unique<VasomerEmulator>();
        // Without pseudo-terminal support the test is skipped rather than failed.
        if (!m_emulator->plugIn(m_link))
            QSKIP("no pseudo-terminals here");
    }

    void cleanup()
    {
        // The emulator is unplugged before the folder holding its link goes, and an override of 0
        // or empty restores the defaults for the next test.
        m_emulator.reset();
        RawDumpFolder::setOverride(QString());
        ComVasomerDevice::setWatchdogPeriodOverride(0);
        m_dir.reset();
    }

    void frameBytes()
    {
        // Type 6 sits in the third byte, between the 55 55 head and the CC CC tail.
        QCOMPARE(ComVasomerDevice::makeFrame(6), hex("55 55 06 00 CC CC"));
    }

    void watchdogPeriodComesFromTheOverride()
    {
        // init's 200 ms override is reported as the period and is already set on the running
        // watchdog after construction.
        QCOMPARE(ComVasomerDevice::watchdogPeriodMs(), WatchdogMs);
        auto device = std::make_unique<ComVasomerDevice>(m_link);
        QTimer* watchdog = watchdogOf(device.get());
        QVERIFY(watchdog);
        QCOMPARE(watchdog->interval(), WatchdogMs);
        QVERIFY(watchdog->isActive());

        // No override: the real period, taken when the watchdog starts again.
        ComVasomerDevice::setWatchdogPeriodOverride(0);
        // The period falls back to 2000 ms, but the running timer keeps 200 ms until open restarts
        // it.
        QCOMPARE(ComVasomerDevice::watchdogPeriodMs(), 2000);
        device->open();
        QCOMPARE(watchdog->interval(), 2000);
        // A negative override counts as none.
        ComVasomerDevice::setWatchdogPeriodOverride(-5);
        QCOMPARE(ComVasomerDevice::watchdogPeriodMs(), 2000);
    }

    void openAsksForStateAndTakesIdentity()
    {
        auto device = std::make_unique<ComVasomerDevice>(m_link);
        // Before a serial number arrives, the id is the port link.
        QCOMPARE(device->getId(), m_link);
        QSignalSpy connected(device.get(), &BaseVasomerDevice::connected);
        QSignalSpy idChanged(device.get(), &BaseVasomerDevice::idChanged);
        QSignalSpy calibrated(device.get(), &BaseVasomerDevice::calibrated);
        // Calibration and the id change arrive asynchronously; connected has already fired by
        // then.
        QTRY_COMPARE(calibrated.count(), 1);
        QTRY_COMPARE(idChanged.count(), 1);
        QCOMPARE(connected.count(), 1);
        QVERIFY(device->isConnected());
        // Opening sends types 2, 7 and 6 in this order. 7 and 6 are also the frame types of the
        // serial and calibration answers sent in calibrationAndSerialFrames.
        QCOMPARE(m_emulator->commandTypes().mid(0, 3), (QList<quint8>{2, 7, 6}));
        // The emulator's default serial number replaces the link as id, and its production date
        // reads back as text and as noon UTC.
        QCOMPARE(device->getSN(), QStringLiteral("EMU0001"));
        QCOMPARE(device->getId(), QStringLiteral("EMU0001"));
        QCOMPARE(device->productionDateText(), QStringLiteral("2023-06-01"));
        QCOMPARE(device->getProductionDate().toUTC(), QDateTime(QDate(2023, 6, 1), QTime(12, 0), Qt::UTC));
        QCOMPARE(device->calibrationSlope(), 0.25);
        QCOMPARE(device->calibrationOffset(), 25.0);
        const auto info = device->getInfo();
        // Only the port and the production date are listed. calibrationAndSerialFrames shows the
        // date row dropping out once the date is rejected.
        QCOMPARE(info.size(), 2);
        QCOMPARE(info[0], qMakePair(QStringLiteral("Port"), m_link));
        QCOMPARE(info[1], qMakePair(QStringLiteral("Produced"), QStringLiteral("2023-06-01")));
        QVERIFY(device->getTooltip().contains(QStringLiteral("<tr><td>State:</td><td>Connected</td></tr>")));
    }

    void measurementEndsByItself()
    {
        m_emulator->setSpeed(10);
        auto device = openDevice();
        QVERIFY(device->isConnected());
        // Sent as little-endian 16-bit values, 200 = 0xC8 and 50 = 0x32, hence the payload C8 00
        // 32 00 checked below.
        device->setPressureLimits(200, 50);

        QSignalSpy started(device.get(), &BaseVasomerDevice::started);
        QSignalSpy startedMeasuring(device.get(), &BaseVasomerDevice::startedMeasuring);
        QSignalSpy stoppedMeasuring(device.get(), &BaseVasomerDevice::stoppedMeasuring);
        QSignalSpy stopped(device.get(), &BaseVasomerDevice::stopped);
        qint64 samplesWhileMeasuring = 0;
        double peak = -1e9;
        // Counts samples only while measuring; the dump must have exactly this many data lines.
        connect(device.get(), &BaseVasomerDevice::adcData, this, [&](const QList<QList<double>>& frame) {
            if (device->isMeasuring())
                samplesWhileMeasuring += frame[0].size();
        });
        // Tracks the highest pulse pressure so the history's peak can be compared with it.
        connect(device.get(), &BaseVasomerDevice::pressurePulseData, this, [&](const QList<QList<float>>& frame) {
            for (float p : frame[0])
                peak = qMax(peak, double(p));
        });

        m_emulator->clearCommands();
        device->start();
        QCOMPARE(started.count(), 1);
        // Waits for more than 300 resting samples in channel 0 before reading the resting level.
        QTRY_VERIFY(device->getHistory().size() == 3 && device->getHistory()[0].size() > 300);
        // At rest the cuff is empty.
        QVERIFY(qAbs(device->getHistory()[0].last()) < 1.0);

        device->startMeasuring();
        QCOMPARE(startedMeasuring.count(), 1);
        QVERIFY(device->isMeasuring());
        // The limits reach the emulator asynchronously, as the last command sent.
        QTRY_COMPARE(m_emulator->highLimit(), 200);
        QCOMPARE(m_emulator->lowLimit(), 50);
        QCOMPARE(m_emulator->commands().last().payload, hex("C8 00 32 00"));

        // The emulator ends the measurement itself; the device then reports stoppedMeasuring and
        // stopped, and streaming ends.
        QVERIFY(stoppedMeasuring.wait(20000));
        QCOMPARE(stoppedMeasuring.count(), 1);
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!device->isMeasuring());
        QVERIFY(!device->isStarted());
        QTRY_VERIFY(!m_emulator->isStreaming());
        const QList<quint8> types = m_emulator->commandTypes();
        QCOMPARE(types, (QList<quint8>{1, 1, 3, 4, 2}));

        // The history holds the measurement in mmHg.
        const QList<QList<double>> history = device->getHistory();
        QCOMPARE(history.size(), 3);
        QVERIFY(history[0].size() > 2000);
        double historyPeak = -1e9;
        for (double p : history[0])
            historyPeak = qMax(historyPeak, p);
        // The peak must lie within 5 of the 200 high limit. It must also equal the pulse peak, so
        // history and pulse frames carry the same values.
        QVERIFY2(historyPeak > 195 && historyPeak < 205, qPrintable(QString::number(historyPeak)));
        QCOMPARE(historyPeak, peak);
        double tail = 0;
        for (qsizetype i = history[0].size() - 100; i < history[0].size(); ++i)
            tail += history[0][i];
        // A mean below 5 mmHg over the last 100 samples shows the cuff emptied.
        QVERIFY(tail / 100 < 5.0);

        // The raw dump: the header and one line per sample received while measuring.
        const QString dumpPath = device->rawDumpPath();
        // The name is Vasomer- plus the date and time to the millisecond, inside the dump override
        // folder.
        QVERIFY(dumpPath.startsWith(m_dir->filePath(QStringLiteral("dump/Vasomer-"))));
        QVERIFY(QRegularExpression(QStringLiteral("Vasomer-\\d{4}\\.\\d\\d\\.\\d\\d-\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3}\\.csv$"))
                    .match(dumpPath)
                    .hasMatch());
        QFile dump(dumpPath);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = dump.readAll().split('\n');
        QCOMPARE(lines.first(), QByteArray("MPX;AC;DC;IR"));
        QCOMPARE(lines.last(), QByteArray()); // every line ends with a line feed
        // The line count minus the header and the empty piece after the final line feed must equal
        // the samples received while measuring.
        QCOMPARE(qint64(lines.size() - 2), samplesWhileMeasuring);
        // Four fields, each a signed integer, a comma and eight decimals, each ending in a
        // semicolon.
        const QRegularExpression line(QStringLiteral("^(-?\\d+,\\d{8};){4}$"));
        QVERIFY2(line.match(QString::fromLatin1(lines[1])).hasMatch(), lines[1].constData());
        // Resting cuff at 0 mmHg is 400 counts, 100 in the raw unit.
        QVERIFY2(lines[1].startsWith("100,00000000;"), lines[1].constData());
    }

    void unplugAndReplug()
    {
        auto device = openDevice();
        QVERIFY(device->isConnected());
        QSignalSpy disconnected(device.get(), &BaseVasomerDevice::disconnected);
        QSignalSpy connected(device.get(), &BaseVasomerDevice::connected);
        QSignalSpy idChanged(device.get(), &BaseVasomerDevice::idChanged);

        // Unplugging removes the pseudo-terminal, and the device must notice within 5 s.
        m_emulator->unplug();
        QVERIFY(disconnected.wait(5000));
        QVERIFY(!device->isConnected());
        // The watchdog keeps trying while the device is away.
        QSignalSpy ticks(watchdogOf(device.get()), &QTimer::timeout);
        QTRY_VERIFY(ticks.count() >= 2);
        QVERIFY(!device->isConnected());
        QCOMPARE(connected.count(), 0);

        m_emulator->clearCommands();
        // Plugging back in at the same link lets the watchdog reopen it, repeating the 2, 7, 6
        // opening and setting the id again.
        QVERIFY(m_emulator->plugIn(m_link));
        QVERIFY(connected.wait(5000));
        QVERIFY(device->isConnected());
        QTRY_VERIFY(m_emulator->commandTypes().contains(7));
        QCOMPARE(m_emulator->commandTypes().mid(0, 3), (QList<quint8>{2, 7, 6}));
        QTRY_VERIFY(!idChanged.isEmpty());
        QCOMPARE(device->getId(), QStringLiteral("EMU0001"));
    }

    void watchdogAsksAgainForSerialNumber()
    {
        m_emulator->setSerialNumber(QString()); // an unprogrammed device
        auto device = openDevice();
        QVERIFY(device->getSN().isEmpty());
        m_emulator->clearCommands();
        // The watchdog sends a serial request within 5 s, because no serial number was received.
        QTRY_VERIFY_WITH_TIMEOUT(m_emulator->commandTypes().contains(7), 5000);
        // Only once per opening.
        QSignalSpy ticks(watchdogOf(device.get()), &QTimer::timeout);
        QTRY_VERIFY(ticks.count() >= 2);
        // Two more ticks pass, yet only one type 7 is recorded since clearCommands.
        QCOMPARE(m_emulator->commandTypes().count(7), 1);
        // With no serial number, the id stays the link.
        QCOMPARE(device->getId(), m_link);
    }

    void damagedStreamStillParsed()
    {
        auto device = openDevice();
        QSignalSpy raw(device.get(), &BaseVasomerDevice::adcData);
        // One type-5 frame with two samples; the first channel holds 400 and -4.
        const QByteArray good = VasomerEmulator::frame(5, VasomerEmulator::sample(400, 1, 2, 3) + VasomerEmulator::sample(-4, 0, 0, 0));
        // 100000 bytes of noise precede the frame, and the parser must skip all of them.
        QByteArray noise(100000, char(0x13));
        // The rest follows once the device has read from the first part, so
        // that a frame arrives cut in two.
        QSignalSpy readyRead(device->findChild<QSerialPort*>(), &QSerialPort::readyRead);
        m_emulator->sendRaw(noise + good.left(5));
        QVERIFY(readyRead.wait(3000));
        // The rest of the frame follows, then a hand-made type-5 frame with 8 zero bytes whose
        // last tail byte is 00 instead of CC, then two good frames.
        m_emulator->sendRaw(good.mid(5) + hex("55 55 05 08 00 00 00 00 00 00 00 00 CC 00") + good + good);
        // The expected count is three: the reassembled frame and the two copies. The damaged frame
        // yields none.
        QTRY_COMPARE(raw.count(), 3);
        const auto frame = raw.first().first().value<QList<QList<double>>>();
        // The first channel is divided by 4: 400 becomes 100 and -4 becomes -1.
        QCOMPARE(frame[0], (QList<double>{100.0, -1.0}));
        // The fourth channel's raw 3 is multiplied by the factor shown.
        QCOMPARE(frame[3][0], 3 * 4.0283203124999995e-5);
    }

    void calibrationAndSerialFrames()
    {
        auto device = openDevice();
        QSignalSpy calibrated(device.get(), &BaseVasomerDevice::calibrated);
        QSignalSpy idChanged(device.get(), &BaseVasomerDevice::idChanged);

        // Wrong length, then equal raw values: both ignored, nothing changes.
        m_emulator->sendRaw(VasomerEmulator::frame(6, calibrationPayload(10, 0, 90, 40).left(23)));
        m_emulator->sendRaw(VasomerEmulator::frame(6, calibrationPayload(10, 0, 10, 40)));
        // Points (10, 0) and (90, 40) give the slope 40 / 80 = 0.5, and only this frame raises
        // calibrated.
        m_emulator->sendRaw(VasomerEmulator::frame(6, calibrationPayload(10, 0, 90, 40)));
        QVERIFY(calibrated.wait(3000));
        QCOMPARE(calibrated.count(), 1);
        QCOMPARE(device->calibrationSlope(), 0.5);
        QCOMPARE(device->calibrationOffset(), 5.0);

        const QDateTime in2023(QDate(2023, 11, 2), QTime(9, 0), Qt::UTC);
        // A 40-byte serial frame carrying AB123 replaces both the id and the serial number.
        m_emulator->sendRaw(VasomerEmulator::frame(7, serialPayload("AB123", in2023)));
        QVERIFY(idChanged.wait(3000));
        QCOMPARE(device->getId(), QStringLiteral("AB123"));
        QCOMPARE(device->getSN(), QStringLiteral("AB123"));
        // The date text is taken in local time, so the expected value is converted the same way.
        QCOMPARE(device->productionDateText(), in2023.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")));

        // Too short: skipped.
        m_emulator->sendRaw(VasomerEmulator::frame(7, serialPayload("ZZ", in2023, 39)));
        const QDateTime in2004(QDate(2004, 6, 1), QTime(9, 0), Qt::UTC);
        // The 39-byte frame before this was skipped, so this idChanged comes from CD9. Its 2004
        // date is not kept, and getInfo loses the date row.
        m_emulator->sendRaw(VasomerEmulator::frame(7, serialPayload("CD9", in2004)));
        QVERIFY(idChanged.wait(3000));
        QCOMPARE(idChanged.count(), 2);
        QCOMPARE(device->getId(), QStringLiteral("CD9"));
        QVERIFY(device->productionDateText().isEmpty());
        QVERIFY(!device->getProductionDate().isValid());
        QCOMPARE(device->getInfo().size(), 1);

        // An empty serial number empties the stored one and keeps the id.
        m_emulator->sendRaw(VasomerEmulator::frame(7, serialPayload("", in2023)));
        QTRY_VERIFY(device->getSN().isEmpty());
        QCOMPARE(device->getId(), QStringLiteral("CD9"));
    }

    void writeSerialNumber()
    {
        auto device = openDevice();
        QSignalSpy written(m_emulator.get(), &VasomerEmulator::serialNumberWritten);
        const QDateTime date(QDate(2025, 2, 3), QTime(4, 5, 6, 7), Qt::UTC);
        // 40 characters are offered, but the emulator stores only the first 32, the room left
        // after the 8 leading bytes of a 40-byte body.
        QVERIFY(device->writeSN(QStringLiteral("0123456789ABCDEFGHIJ0123456789abcdefghij"), date));
        QVERIFY(written.wait(3000));
        QCOMPARE(written.first().at(0).toString(), QStringLiteral("0123456789ABCDEFGHIJ0123456789ab"));
        // The written date keeps even its 7 milliseconds.
        QCOMPARE(written.first().at(1).toDateTime(), date);
        // A fresh request reads back the truncated serial number and the local-day text of the
        // date.
        QVERIFY(device->requestSN());
        QTRY_COMPARE(device->getSN(), QStringLiteral("0123456789ABCDEFGHIJ0123456789ab"));
        QCOMPARE(device->productionDateText(), date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")));
    }

    void invalidLimitsSendNothing()
    {
        auto device = openDevice();
        QSignalSpy startedMeasuring(device.get(), &BaseVasomerDevice::startedMeasuring);
        QSignalSpy started(device.get(), &BaseVasomerDevice::started);
        // A negative high limit makes startMeasuring send nothing and emit nothing.
        device->setPressureLimits(-1, 100);
        m_emulator->clearCommands();
        device->startMeasuring();
        // Whatever it had sent would reach the device before this request.
        QVERIFY(device->requestSN());
        QTRY_VERIFY(m_emulator->commandTypes().contains(7));
        // Only the serial request is recorded.
        QCOMPARE(m_emulator->commandTypes(), QList<quint8>{7});
        QCOMPARE(startedMeasuring.count(), 0);
        QCOMPARE(started.count(), 0);
        QVERIFY(!device->isMeasuring());
    }

    void measurementWithoutDumpFolder()
    {
        // The dump folder cannot be made (a file is in the way): the
        // measurement runs without a dump.
        const QString blocked = m_dir->filePath(QStringLiteral("blocked"));
        // A plain file named blocked means blocked/sub cannot be created as a folder.
        QVERIFY(TestFiles::writeFile(blocked, {}));
        RawDumpFolder::setOverride(blocked + QStringLiteral("/sub"));
        auto device = openDevice();
        QSignalSpy startedMeasuring(device.get(), &BaseVasomerDevice::startedMeasuring);
        // startMeasuring still emits and measures; only rawDumpPath stays empty.
        device->startMeasuring();
        QCOMPARE(startedMeasuring.count(), 1);
        QVERIFY(device->rawDumpPath().isEmpty());
        QVERIFY(device->isMeasuring());
    }

    void dumpNeverFollowsALink()
    {
        // Links planted under every name the dump could take in the next
        // seconds: the dump opens none of them and the target stays as it was.
        const QString dumpFolder = m_dir->filePath(QStringLiteral("dump/"));
        QVERIFY(QDir().mkpath(dumpFolder));
        const QString target = m_dir->filePath(QStringLiteral("precious.txt"));
        QFile precious(target);
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.write("keep");
        precious.close();
        auto device = openDevice();
        const QDateTime now = QDateTime::currentDateTime();
        // Creates one link per millisecond over 4 s, each named as the dump would be at that time,
        // and all pointing at precious.txt.
        for (int ms = 0; ms < 4000; ++ms) {
            const QString name = dumpFolder + QStringLiteral("Vasomer-")
                                 + TextHelper::DateTimeFileString(now.addMSecs(ms), true) + QStringLiteral(".csv");
            QVERIFY(QFile::link(target, name));
        }
        QSignalSpy startedMeasuring(device.get(), &BaseVasomerDevice::startedMeasuring);
        device->startMeasuring();
        QCOMPARE(startedMeasuring.count(), 1);
        // Every candidate name is taken, so no dump is opened, yet the measurement still starts.
        QVERIFY(device->rawDumpPath().isEmpty());
        device->stopMeasuring();
        QVERIFY(precious.open(QIODevice::ReadOnly));
        QCOMPARE(precious.readAll(), QByteArray("keep"));
    }

    void closeAndDestroyStopTheDevice()
    {
        auto device = openDevice();
        device->startMeasuring();
        QTRY_VERIFY(m_emulator->isMeasuring());
        QSignalSpy stoppedMeasuring(device.get(), &BaseVasomerDevice::stoppedMeasuring);
        QSignalSpy disconnected(device.get(), &BaseVasomerDevice::disconnected);
        m_emulator->clearCommands();
        // close emits stoppedMeasuring and disconnected before it returns.
        device->close();
        QCOMPARE(stoppedMeasuring.count(), 1);
        QCOMPARE(disconnected.count(), 1);
        QVERIFY(!device->isConnected());
        // (the watchdog opens the port again soon after and asks afresh)
        QTRY_COMPARE(m_emulator->commandTypes().mid(0, 2), (QList<quint8>{4, 2}));
        QVERIFY(!m_emulator->isStreaming());

        // The watchdog opens it again; destruction sends stop as well.
        QSignalSpy connected(device.get(), &BaseVasomerDevice::connected);
        // The watchdog reopens the port within 5 s.
        QVERIFY(connected.wait(5000));
        device->start();
        QTRY_VERIFY(m_emulator->isStreaming());
        m_emulator->clearCommands();
        // Destroying a streaming device sends the same 4 and 2 as close.
        device.reset();
        QTRY_COMPARE(m_emulator->commandTypes(), (QList<quint8>{4, 2}));
    }

    void portErrors()
    {
        auto device = openDevice();
        QVERIFY(device->isConnected());
        QSignalSpy disconnected(device.get(), &BaseVasomerDevice::disconnected);
        QSerialPort* port = device->findChild<QSerialPort*>();
        QVERIFY(port);

        // Qt reports NoError after a successful open: no reason to close.
        emit port->errorOccurred(QSerialPort::NoError);
        QCoreApplication::processEvents(); // the queued handler runs
        QVERIFY(device->isConnected());
        QCOMPARE(disconnected.count(), 0);

        // An error queued by a port that has since been replaced leaves the
        // new port alone.
        emit port->errorOccurred(QSerialPort::ResourceError);
        // open replaces the port and emits disconnected for the old one. The queued ResourceError
        // from the old port then runs while a newer port is current.
        device->open();
        QCOMPARE(disconnected.count(), 1);
        QSignalSpy connected(device.get(), &BaseVasomerDevice::connected);
        QVERIFY(connected.wait(3000));
        // Lets the queued handler run; the reconnected device must stay connected.
        QCoreApplication::processEvents();
        QVERIFY(device->isConnected());
        QCOMPARE(disconnected.count(), 1);

        // A real error closes the port once control is back in the event loop.
        QSerialPort* current = nullptr;
        // The old port can still be a child of the device, so the test picks the one that is open.
        for (QSerialPort* candidate : device->findChildren<QSerialPort*>()) {
            if (candidate->isOpen())
                current = candidate;
        }
        QVERIFY(current);
        emit current->errorOccurred(QSerialPort::ResourceError);
        // Right after emit the device is still connected, because the handler is queued.
        QVERIFY(device->isConnected());
        QVERIFY(disconnected.wait(3000));
        QVERIFY(!device->isConnected());
    }

    void noPortNameScans()
    {
        // Built with no port name and the test as parent, the device gets an id beginning with S.
        ComVasomerDevice device(this);
        QVERIFY(device.getId().startsWith(QLatin1Char('S')));
        QVERIFY(device.portName().isEmpty() || !device.getId().isEmpty());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestComVasomerDevice)
#include "tst_comvasomerdevice.moc"
