/*
 * Drives the measurement device over a serial port and feeds its sample frames into the base class
 * processing. Made with a port name, it watches that port with checkPort and reopens it; made
 * without one, it runs scanPorts on the same timer until a matching port is opened. Bytes go
 * through onReadyRead into the frame parser and handleFrame, which passes samples to
 * processAdcData and stores calibration, serial number and production date; checkAutoStop follows
 * every frame. portGeneration rises whenever a port is opened or dropped, so handlers of an older
 * port stop. Each measurement writes raw samples to a new CSV dump.
 */
#include "devices/comvasomerdevice.h"

#include "core/files/fileutilities.h"
#include "core/helpers/connectionhelper.h"
#include "core/platform/platform.h"
#include "core/text/texthelper.h"
#include "devices/logcategories.h"
#include "devices/rawdumpfolder.h"
#include "devices/vasomerprotocol.h"

#include <QDebug>
#include <QFile>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>

#include <cmath>

using namespace VasomerProtocol;

namespace {
// Period of the watchdog timer unless setWatchdogPeriodOverride set a positive value.
constexpr int WatchdogPeriodMs = 2000;
// sendCommand blocks up to this long after each frame for it to leave the port.
constexpr int WriteWaitMs = 100;
// Shared by all devices; 0 means no override.
int g_watchdogOverrideMs = 0;
} // namespace

struct ComVasomerDevice::Private
{
    // Created by open with the device as parent and dropped by close through deleteLater; null
    // while no port is open.
    QSerialPort* port = nullptr;
    QString portName;
    // Holds the port's connections so that open on failure, close and the destructor can cut them
    // all at once.
    ConnectionHelper connections;
    // Keeps the bytes of an incomplete frame across reads.
    FrameParser parser;
    QTimer* timer = nullptr;
    // The dump file of the running measurement, owned here; null outside a measurement or when it
    // could not be opened.
    QFile* dump = nullptr;
    QString dumpPath;
    QDateTime productionDate;
    QString productionDateText;
    // Set once checkPort has asked a second time for the serial number; open and close reset it,
    // so each opening gets one retry.
    bool snAskedAgain = false;
    // Becomes true with the first bytes read after an opening; connected and disconnected are
    // emitted only when it changes.
    bool dataReceived = false;
    // Tells the ports apart: an error queued by a port that has since been
    // replaced must not close its successor.
    quint64 portGeneration = 0;
    // The ports' fingerprint when a look found no device: until it changes,
    // listing the ports again would find none again.
    QByteArray emptySignature;
};

ComVasomerDevice::ComVasomerDevice(const QString& portName)
    : BaseVasomerDevice(nullptr)
    , d(new Private)
{
    d->portName = portName;
    d->timer = new QTimer(this);
    connect(d->timer, &QTimer::timeout, this, &ComVasomerDevice::checkPort);
    // The watchdog ticks every watchdogPeriodMs; the immediate checkPort opens the port without
    // waiting for the first tick.
    d->timer->start(watchdogPeriodMs());
    checkPort();
    // The port name serves as the id until a serial number arrives from the device.
    setId(portName);
}

ComVasomerDevice::ComVasomerDevice(QObject* parent)
    : BaseVasomerDevice(parent)
    , d(new Private)
{
    d->timer = new QTimer(this);
    // Without a port name the timer drives scanPorts, which opens the first matching port and then
    // returns early while the device stays connected.
    connect(d->timer, &QTimer::timeout, this, &ComVasomerDevice::scanPorts);
    d->timer->start(watchdogPeriodMs());
    scanPorts();
}

ComVasomerDevice::~ComVasomerDevice()
{
    // Timer and connections go first, so no tick or port signal reaches a device being destroyed;
    // stopMeasuring then still has the port for its stop commands.
    d->timer->stop();
    d->connections.clear();
    stopMeasuring();
    if (d->port) {
        d->port->close();
        // Deleted at once rather than with deleteLater, since its parent is going away.
        delete d->port;
        d->port = nullptr;
    }
    closeDump();
    if (d->dataReceived) {
        d->dataReceived = false;
        emit disconnected();
    }
}

QString ComVasomerDevice::portName() const
{
    return d->portName;
}

QDateTime ComVasomerDevice::getProductionDate() const
{
    return d->productionDate;
}

QString ComVasomerDevice::productionDateText() const
{
    return d->productionDateText;
}

QString ComVasomerDevice::rawDumpPath() const
{
    return d->dumpPath;
}

QByteArray ComVasomerDevice::makeFrame(quint8 type, const QByteArray& payload)
{
    return VasomerProtocol::makeFrame(type, payload);
}

int ComVasomerDevice::watchdogPeriodMs()
{
    return g_watchdogOverrideMs > 0 ? g_watchdogOverrideMs : WatchdogPeriodMs;
}

void ComVasomerDevice::setWatchdogPeriodOverride(int ms)
{
    g_watchdogOverrideMs = qMax(0, ms);
}

void ComVasomerDevice::open()
{
    // close first resets everything of a previous port, emitting disconnected if data had arrived.
    close();
    d->snAskedAgain = false;
    // The watchdog is held while opening and restarted at the end, so its next tick comes a full
    // period later.
    d->timer->stop();

    if (!d->portName.isEmpty()) {
        auto* port = new QSerialPort(d->portName, this);
        // 115200 baud, 8 data bits, no parity, one stop bit, no flow control.
        port->setBaudRate(QSerialPort::Baud115200, QSerialPort::AllDirections);
        port->setDataBits(QSerialPort::Data8);
        port->setStopBits(QSerialPort::OneStop);
        port->setParity(QSerialPort::NoParity);
        port->setFlowControl(QSerialPort::NoFlowControl);
        if (port->open(QIODevice::ReadWrite)) {
            d->port = port;
            // The generation captured by the error handler below identifies this port.
            const quint64 generation = ++d->portGeneration;
            d->connections << connect(port, &QSerialPort::readyRead, this, &ComVasomerDevice::onReadyRead);
            // Queued, so that the port is never deleted from inside one of
            // its own calls. Qt also reports NoError on every successful
            // open; that is no reason to close.
            d->connections << connect(
                port, &QSerialPort::errorOccurred, this,
                [this, generation](QSerialPort::SerialPortError error) {
                    if (error == QSerialPort::NoError || generation != d->portGeneration || !d->port)
                        return;
                    qCDebug(lcDevices) << "Port" << d->portName << "error" << error;
                    close();
                },
                Qt::QueuedConnection);
            // Stops any stream left running, then asks for the serial number and the calibration;
            // the replies come back through onReadyRead and handleFrame.
            sendCommand(StopAcquisition);
            sendCommand(SerialNumber);
            sendCommand(Calibration);
        } else {
            // deleteLater keeps the port alive long enough for errorString below.
            port->deleteLater();
            d->connections.clear();
            qCDebug(lcDevices) << "PORT NOT OPEN" << d->portName << port->errorString();
            // A device that had been delivering data is reported as gone.
            if (d->dataReceived) {
                d->dataReceived = false;
                emit disconnected();
            }
        }
    }

    // With an empty port name nothing is opened and only the timer restarts.
    d->timer->start(watchdogPeriodMs());
}

void ComVasomerDevice::close()
{
    // Cutting the connections first keeps a queued error or readyRead of this port from reaching
    // the device.
    d->connections.clear();
    // stopMeasuring sends its stop commands while the port is still open, and emits
    // stoppedMeasuring and stopped on every close, measuring or not.
    stopMeasuring();
    if (d->port) {
        d->port->close();
        d->port->deleteLater();
        d->port = nullptr;
        // Raising the generation ends a read loop in onReadyRead and voids error handlers queued
        // by this port.
        ++d->portGeneration;
    }
    d->snAskedAgain = false;
    if (d->dataReceived) {
        d->dataReceived = false;
        emit disconnected();
    }
}

void ComVasomerDevice::start()
{
    // clearHistory also hides IR until the first new frame.
    clearHistory();
    setStarted(true);
    // Without a port the command is not sent, but the state and the signal change anyway.
    sendCommand(StartAcquisition);
    emit started();
}

void ComVasomerDevice::stop()
{
    setStarted(false);
    sendCommand(StopAcquisition);
    emit stopped();
}

void ComVasomerDevice::startMeasuring()
{
    // The limits come from the base, already ordered by setPressureLimits; 40 and 160 pass, while
    // a negative low or an infinite high is refused.
    const double low = lowLimit();
    const double high = highLimit();
    // Written so that NaN limits fail as well.
    if (!(low >= 0 && low <= high) || !std::isfinite(high)) {
        qCDebug(lcDevices) << "Invalid pressure limits" << low << high;
        return;
    }
    // start clears the history and starts acquisition before the measurement command goes out.
    start();
    clearHistory();
    // The payload takes the high limit first.
    const QByteArray payload = limitsPayload(high, low);
    setMeasuring(true);
    sendCommand(StartMeasurement, payload);
    // The dump opens after the command; a failed open leaves the measurement running without a
    // dump.
    openDump();
    emit startedMeasuring();
}

void ComVasomerDevice::stopMeasuring()
{
    // The order is measurement stop, flag, signal, acquisition stop and dump close, so the dump
    // closes after the last samples handleFrame wrote.
    sendCommand(StopMeasurement);
    setMeasuring(false);
    emit stoppedMeasuring();
    stop();
    closeDump();
}

bool ComVasomerDevice::isConnected() const
{
    // An open port is not enough: the device must also have sent data since it was opened.
    return d->port && d->port->isOpen() && d->dataReceived;
}

BaseVasomerDevice::InfoList ComVasomerDevice::getInfo() const
{
    static const QString portWord = tr("Port");
    static const QString producedWord = tr("Produced");
    InfoList info;
    info.append({portWord, d->portName});
    // The production date is listed only once a usable date has been read.
    if (!d->productionDateText.isEmpty())
        info.append({producedWord, d->productionDateText});
    return info;
}

bool ComVasomerDevice::requestSN()
{
    return sendCommand(SerialNumber);
}

bool ComVasomerDevice::writeSN(const QString& serialNumber, const QDateTime& productionDate)
{
    return sendCommand(SerialNumber, serialInfoPayload(serialNumber, productionDate));
}

bool ComVasomerDevice::sendCommand(quint8 type, const QByteArray& payload)
{
    if (!d->port)
        return false;
    // A port that was closed underneath is reopened once before writing.
    if (!d->port->isOpen() && !d->port->open(QIODevice::ReadWrite))
        return false;
    const QByteArray frame = makeFrame(type, payload);
    // An empty frame from makeFrame is not written.
    if (frame.isEmpty())
        return false;
    const qint64 written = d->port->write(frame);
    d->port->waitForBytesWritten(WriteWaitMs);
    // True when at least one byte was accepted by the port; it does not tell whether the whole
    // frame went out or arrived.
    return written > 0;
}

void ComVasomerDevice::onReadyRead()
{
    if (!d->port)
        return;
    // The first bytes of an opening mark the device as connected.
    if (!d->dataReceived) {
        d->dataReceived = true;
        emit connected();
    }
    // Remembered so that the loops can tell whether a receiver closed or replaced the port while a
    // frame was handled.
    const quint64 generation = d->portGeneration;
    // Bytes that arrive while a command waits to be written are buffered by
    // the port without a new readyRead: keep reading until it is empty.
    while (d->port && generation == d->portGeneration && d->port->bytesAvailable() > 0) {
        // readAll takes everything the port holds; the parser keeps any incomplete frame for the
        // next round.
        d->parser.append(d->port->readAll());
        Frame frame;
        while (d->parser.next(&frame)) {
            handleFrame(frame.type, frame.payload);
            // Each frame is followed by the auto-stop check, so a measurement can stop in the
            // middle of a read.
            checkAutoStop();
            // A receiver may have closed the device; what is left stays
            // buffered.
            if (!d->port || generation != d->portGeneration)
                return;
        }
    }
}

void ComVasomerDevice::handleFrame(quint8 type, const QByteArray& payload)
{
    switch (type) {
    case Samples: {
        // Decoded to the four raw channels in the MPX, AC, DC, IR order that processAdcData
        // expects.
        const QList<QList<double>> frame = decodeSamples(payload);
        processAdcData(frame);
        // Only samples that arrive during a measurement go to the dump.
        if (isMeasuring() && d->dump)
            writeDump(frame);
        break;
    }
    case Calibration: {
        CalibrationPoints points;
        // An undecodable calibration is ignored and the previous one stays.
        if (!decodeCalibration(payload, &points))
            break;
        // Refused points also keep the previous calibration and emit nothing.
        if (applyCalibrationPoints(points.x0, points.y0, points.x1, points.y1)) {
            qCDebug(lcDevices) << "Calibration data:" << calibrationSlope() << calibrationOffset();
            emit calibrated();
        }
        break;
    }
    case SerialNumber: {
        SerialInfo info;
        if (!decodeSerialInfo(payload, &info)) {
            // An empty payload fails quietly; anything else is logged in hex.
            if (!payload.isEmpty())
                qCDebug(lcDevices) << "INVALID SN DATA" << toHex(payload);
            break;
        }
        qCDebug(lcDevices) << "GOT SN/DT" << info.serialNumber << info.date;
        // An invalid date, or one in 2004 or earlier, counts as no date and clears the stored one.
        if (info.date.isValid() && info.date.date().year() > 2004) {
            d->productionDate = info.date;
            d->productionDateText = info.date.toString(QStringLiteral("yyyy-MM-dd"));
        } else {
            d->productionDate = QDateTime();
            d->productionDateText.clear();
        }
        // The serial number is stored even when empty; only a non-empty one replaces the id and
        // emits idChanged.
        setSN(info.serialNumber);
        if (!info.serialNumber.isEmpty()) {
            setId(info.serialNumber);
            qCDebug(lcDevices) << "COMVAS" << d->portName << getId();
            emit idChanged();
        }
        break;
    }
    default:
        break;
    }
}

void ComVasomerDevice::checkPort()
{
    // With the port open, a missing serial number is asked for a second time, once per opening.
    if (d->port && d->port->isOpen()) {
        if (getSN().isEmpty() && !d->snAskedAgain) {
            qCDebug(lcDevices) << "Try to get SN for the second time";
            sendCommand(SerialNumber);
            d->snAskedAgain = true;
        }
    } else if (d->port) {
        qCDebug(lcDevices) << "Port" << d->portName << "is not open. Reconnecting";
        open();
    }
    // Also reached when the reopen above failed and left no port, which tries again in the same
    // tick, and for a port never opened yet.
    if (!d->port)
        open();
}

void ComVasomerDevice::scanPorts()
{
    // While the device is connected, each tick returns here.
    if (isConnected())
        return;
    // Emitted on every tick without a connection, even if none had been reported before.
    emit disconnected();
    const QByteArray signature = Platform::serialPortSignature();
    // A fingerprint equal to that of the last fruitless look means the ports are unchanged; a null
    // fingerprint always lists.
    if (!signature.isNull() && signature == d->emptySignature)
        return;
    d->emptySignature.clear();
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        const QString description = info.description();
        // Bluetooth ports are skipped even if their description also matches.
        if (description.contains(QLatin1String("Bluetooth")))
            continue;
        qCDebug(lcDevices) << "FOUND PORT" << info.portName() << description;
        if (description.contains(QLatin1String("STMicroelectronics"))
            || description.contains(QLatin1String("TESSARANOVA VASOMER"))) {
            d->portName = info.portName();
            qCDebug(lcDevices) << "FOUND PORT" << d->portName;
            open();
            return;
        }
    }
    // Only a look that found nothing remembers the fingerprint.
    d->emptySignature = signature;
}

void ComVasomerDevice::openDump()
{
    closeDump();
    // Cleared so that rawDumpPath stays empty when no dump can be opened.
    d->dumpPath.clear();
    const QString folder = RawDumpFolder::current();
    if (!FileUtilities::createIfNotExists(folder)) {
        qCDebug(lcDevices) << "Raw dump folder cannot be created:" << folder;
        return;
    }
    // One file per measurement, named from the current date and time.
    const QString path = folder + QStringLiteral("Vasomer-")
                         + TextHelper::DateTimeFileString(QDateTime::currentDateTime(), true)
                         + QStringLiteral(".csv");
    auto* file = new QFile(path);
    // A new file only: an existing file or a link planted under the same name
    // is never followed or overwritten.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // On failure the measurement runs without a dump.
        qCDebug(lcDevices) << "Raw dump not opened:" << path << file->errorString();
        delete file;
        return;
    }
    d->dump = file;
    d->dumpPath = path;
    // Header row for the four raw channels; writeDump appends rows in the same column order.
    d->dump->write("MPX;AC;DC;IR\n");
}

void ComVasomerDevice::closeDump()
{
    if (!d->dump)
        return;
    d->dump->close();
    // Errors from earlier writes or from the final flush on close show up here.
    if (d->dump->error() != QFileDevice::NoError)
        qCDebug(lcDevices) << "Raw dump incomplete:" << d->dumpPath << d->dump->errorString();
    delete d->dump;
    d->dump = nullptr;
}

void ComVasomerDevice::writeDump(const QList<QList<double>>& frame)
{
    if (frame.size() < 4)
        return;
    // Rows follow the first channel's length; value gives 0 for the missing samples of a shorter
    // channel.
    const qsizetype count = frame[0].size();
    QByteArray lines;
    lines.reserve(count * 64);
    for (qsizetype i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c) {
            // Eight decimals with a decimal comma, each value followed by a semicolon, the last
            // one too: 1.5 and 0.25 give 1,50000000;0,25000000; in that order.
            QByteArray value = QByteArray::number(frame[c].value(i), 'f', 8);
            value.replace('.', ',');
            lines += value;
            lines += ';';
        }
        lines += '\n';
    }
    // A short write is logged but not retried.
    if (d->dump->write(lines) != lines.size())
        qCDebug(lcDevices) << "Raw dump write failed:" << d->dumpPath << d->dump->errorString();
}
