/*
 * Emulates a serial measurement device on a pseudo-terminal. plugIn opens a raw pty pair, swaps a
 * symbolic link so that it points at the slave, and watches the master with a read notifier and a
 * write notifier. onReadable cuts the incoming bytes into frames, records each one and passes it
 * to handleCommand, which either answers an information request or switches streaming and
 * measurement on or off. While streaming, a 5 ms timer calls streamDue, which works out from the
 * elapsed clock and the speed how many samples are owed; streamSamples then builds type-5 frames
 * from the cuff pressure curve and a sine pulse. All output goes through sendRaw into a capped
 * queue that flush drains without blocking.
 */
#include "tools/deviceemulator/vasomeremulator.h"

#include "devices/simulatedpulse.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <cmath>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#if defined(Q_OS_MACOS)
#include <util.h>
#else
#include <pty.h>
#endif
// Defined only on Unix; everywhere else plugIn returns false and every descriptor operation is
// compiled out.
#define VASOMER_EMULATOR_PTY 1
#endif

namespace {

constexpr char Header = char(0x55);
constexpr char Trailer = char(0xCC);
constexpr int TickMs = 5;
// Caps the samples one tick may emit, so a long stall is caught up over several ticks rather than
// in one huge write.
constexpr int MaxSamplesPerTick = 4000;
constexpr qsizetype MaxOutgoing = 1024 * 1024;
constexpr double Pi = 3.14159265358979323846;
// The simulated device's levels: with the DC at the host's reference level the
// host's pulse is the AC as it is.
constexpr double DcVolts = 1.2;
constexpr double IrVolts = 0.5;
constexpr double AcVolts = 1.2;
// Counts are signed 16-bit over the stated full scale: DcVolts gives 1.2 / (1.8 / 32768) =
// 21845.3, and IrVolts gives 0.5 / (1.32 / 32768) = 12412.1, before rounding.
constexpr double AcDcVoltsPerCount = 1.8 / 32768.0;
constexpr double IrVoltsPerCount = 1.32 / 32768.0;

// Rounds, then saturates to the qint16 range; for example 40000.0 becomes 32767 and -1.6 becomes
// -2.
qint16 clampCount(double value)
{
    return qint16(qBound(-32768.0, std::round(value), 32767.0));
}

// Shifts the epoch milliseconds by a fixed offset and multiplies by 10000, so that one unit is 100
// ns; the write branch of type 7 applies the inverse.
qint64 fileTime(const QDateTime& date)
{
    return (date.toMSecsSinceEpoch() + 11644473600000LL) * 10000;
}

} // namespace

// The number of samples owed is derived from m_clock, so timer jitter changes only how many
// samples each tick sends, not the overall rate.
VasomerEmulator::VasomerEmulator(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(TickMs);
    connect(m_timer, &QTimer::timeout, this, &VasomerEmulator::streamDue);
}

VasomerEmulator::~VasomerEmulator()
{
    // Unplugging also removes the link, so destroying the emulator leaves no link pointing at a
    // closed pty.
    unplug();
}

bool VasomerEmulator::plugIn(const QString& linkPath)
{
#ifdef VASOMER_EMULATOR_PTY
    // Any earlier pty is closed first, so plugging in again replaces it; if a later step fails,
    // the emulator ends up unplugged.
    closePty();
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return false;
    // Raw mode on the slave turns off echo and line processing, so frame bytes pass through
    // unchanged; if tcgetattr fails, the pty is used as it is.
    termios raw{};
    if (::tcgetattr(slave, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    // Re-point the link in one step: the host never sees it half made.
    const QByteArray link = QFile::encodeName(linkPath);
    const QByteArray temporary = link + ".new";
    ::unlink(temporary.constData());
    // rename replaces the old link in a single step; on any failure the temporary link and both
    // descriptors are released.
    if (::symlink(name, temporary.constData()) != 0 || ::rename(temporary.constData(), link.constData()) != 0) {
        ::unlink(temporary.constData());
        ::close(master);
        ::close(slave);
        return false;
    }
    m_master = master;
    m_slave = slave;
    m_linkPath = linkPath;
    // Drops any partial frame left over from the previous pty, so it cannot merge with new input.
    m_received.clear();
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &VasomerEmulator::onReadable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // Stays off until bytes are queued; a writable pty would otherwise fire the notifier
    // continuously.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &VasomerEmulator::flush);
    return true;
#else
    Q_UNUSED(linkPath);
    return false;
#endif
}

void VasomerEmulator::unplug()
{
    // m_linkPath is kept, so linkPath() still reports the path after unplugging.
    closePty();
    m_streaming = false;
    m_measuring = false;
    m_timer->stop();
#ifdef VASOMER_EMULATOR_PTY
    if (!m_linkPath.isEmpty())
        ::unlink(QFile::encodeName(m_linkPath).constData());
#endif
}

void VasomerEmulator::closePty()
{
    // The notifiers are deleted before the descriptors they watch are closed; queued output meant
    // for the old pty is discarded.
    delete m_notifier;
    m_notifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    m_outgoing.clear();
#ifdef VASOMER_EMULATOR_PTY
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
#endif
    m_master = -1;
    m_slave = -1;
}

bool VasomerEmulator::isPluggedIn() const
{
    return m_master >= 0;
}

QString VasomerEmulator::linkPath() const
{
    return m_linkPath;
}

void VasomerEmulator::setSpeed(double speed)
{
    // Speeds that are zero or negative fall back to 1.0. Rebasing on m_samplesSent keeps the
    // stream continuous: after 5000 samples, a switch to speed 2 owes 5000 + elapsed ms x 2.
    m_speed = speed > 0 ? speed : 1.0;
    m_streamStartSample = m_samplesSent;
    m_clock.restart();
}

void VasomerEmulator::setSamplesPerFrame(int samples)
{
    // 31 samples x 8 bytes = 248 bytes fits the one-byte length field; 32 samples would need 256.
    m_samplesPerFrame = qBound(1, samples, 31);
}

void VasomerEmulator::setSerialNumber(const QString& serialNumber)
{
    m_serialNumber = serialNumber;
}

QString VasomerEmulator::serialNumber() const
{
    return m_serialNumber;
}

void VasomerEmulator::setProductionDate(const QDateTime& date)
{
    m_productionDate = date;
}

QDateTime VasomerEmulator::productionDate() const
{
    return m_productionDate;
}

void VasomerEmulator::setCalibration(float x0, float y0, float x1, float y1)
{
    m_calibration[0] = x0;
    m_calibration[1] = y0;
    m_calibration[2] = x1;
    m_calibration[3] = y1;
}

void VasomerEmulator::setCuffRates(double pumpRate, double deflateRate)
{
    m_pumpRate = pumpRate;
    m_deflateRate = deflateRate;
}

void VasomerEmulator::setBloodPressure(double systolic, double diastolic)
{
    m_systolic = systolic;
    m_diastolic = diastolic;
}

void VasomerEmulator::setHeartRate(double beatsPerMinute)
{
    m_heartRate = beatsPerMinute;
}

double VasomerEmulator::heartRate() const
{
    return m_heartRate;
}

void VasomerEmulator::sendRaw(const QByteArray& bytes)
{
    if (m_master < 0)
        return;
    // The host reads in the same event loop: never block here, queue what the
    // pty does not take now. A host that stops reading for long loses the
    // oldest bytes beyond the limit, as from a device whose USB pipe nobody
    // reads.
    m_outgoing.append(bytes);
    // Keeps only the newest MaxOutgoing bytes: 1,048,000 queued plus 1000 appended drops the
    // oldest 424.
    if (m_outgoing.size() > MaxOutgoing)
        m_outgoing.remove(0, m_outgoing.size() - MaxOutgoing);
    flush();
}

// Partial writes remove only what was written; EINTR retries; EAGAIN, a zero write or any other
// error stops the loop. The write notifier ends up enabled exactly when bytes remain.
void VasomerEmulator::flush()
{
#ifdef VASOMER_EMULATOR_PTY
    while (m_master >= 0 && !m_outgoing.isEmpty()) {
        const ssize_t written = ::write(m_master, m_outgoing.constData(), size_t(m_outgoing.size()));
        if (written > 0) {
            m_outgoing.remove(0, written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(m_master >= 0 && !m_outgoing.isEmpty());
#endif
}

// The layout is two headers, the type, a one-byte length, the payload and two trailers, so a frame
// is payload + 6 bytes; the length keeps only the low 8 bits of the payload size.
QByteArray VasomerEmulator::frame(quint8 type, const QByteArray& payload)
{
    QByteArray bytes;
    bytes.append(Header).append(Header).append(char(type)).append(char(quint8(payload.size())));
    bytes.append(payload);
    bytes.append(Trailer).append(Trailer);
    return bytes;
}

// Four little-endian qint16 values in the order mpx, ac, dc, ir.
QByteArray VasomerEmulator::sample(qint16 mpx, qint16 ac, qint16 dc, qint16 ir)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(mpx, bytes.data());
    qToLittleEndian(ac, bytes.data() + 2);
    qToLittleEndian(dc, bytes.data() + 4);
    qToLittleEndian(ir, bytes.data() + 6);
    return bytes;
}

// Inverts the host formula. With the default points (100, 0) and (500, 100), slope = 0.25 and
// offset = 25, so 100 mmHg gives (100 + 25) / 0.25 / 0.25 = 2000 counts, and 0 mmHg gives 400.
qint16 VasomerEmulator::countsForPressure(double mmHg) const
{
    // Host: mmHg = raw x slope - offset with raw = counts x 0.25.
    const double slope = double(m_calibration[3] - m_calibration[1]) / double(m_calibration[2] - m_calibration[0]);
    const double offset = double(m_calibration[0]) * slope - double(m_calibration[1]);
    return clampCount((mmHg + offset) / slope / 0.25);
}

QList<VasomerEmulator::Command> VasomerEmulator::commands() const
{
    return m_commands;
}

QList<quint8> VasomerEmulator::commandTypes() const
{
    QList<quint8> types;
    for (const Command& command : m_commands)
        types.append(command.type);
    return types;
}

void VasomerEmulator::clearCommands()
{
    m_commands.clear();
}

bool VasomerEmulator::isStreaming() const
{
    return m_streaming;
}

bool VasomerEmulator::isMeasuring() const
{
    return m_measuring;
}

int VasomerEmulator::highLimit() const
{
    return m_high;
}

int VasomerEmulator::lowLimit() const
{
    return m_low;
}

qint64 VasomerEmulator::samplesSent() const
{
    return m_samplesSent;
}

double VasomerEmulator::cuffPressure() const
{
    return m_lastPressure;
}

void VasomerEmulator::onReadable()
{
#ifdef VASOMER_EMULATOR_PTY
    char buffer[4096];
    for (;;) {
        // Reads until the nonblocking master has nothing left.
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        if (got > 0) {
            m_received.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    // The host's frames: resynchronise on 0x55 0x55 after anything else.
    for (;;) {
        const qsizetype start = m_received.indexOf(QByteArray("\x55\x55", 2));
        if (start < 0) {
            // When no header pair is found, a single trailing header byte is kept, since it may be
            // the first half of a pair split across reads.
            m_received = m_received.endsWith(Header) ? QByteArray(1, Header) : QByteArray();
            return;
        }
        m_received.remove(0, start);
        if (m_received.size() < 6)
            return;
        // The length byte sits at index 3, after the two headers and the type.
        const int length = quint8(m_received[3]);
        if (m_received.size() < length + 6)
            return;
        // A bad trailer drops only one byte and rescans, so a false header inside noise cannot
        // swallow a real frame that follows it.
        if (m_received[4 + length] != Trailer || m_received[5 + length] != Trailer) {
            m_received.remove(0, 1);
            continue;
        }
        Command command;
        command.type = quint8(m_received[2]);
        command.payload = m_received.mid(4, length);
        m_received.remove(0, length + 6);
        m_commands.append(command);
        // Replies are queued before the signal is emitted. A slot connected to the signal may
        // unplug the emulator, and then parsing stops.
        handleCommand(command);
        emit commandReceived(command.type, command.payload);
        if (m_master < 0)
            return;
    }
#endif
}

// Streaming that already runs goes on undisturbed.
void VasomerEmulator::startStreaming()
{
    if (m_streaming)
        return;
    m_streaming = true;
    // Rebasing means samples owed are counted from now, so the time spent stopped is not replayed.
    m_streamStartSample = m_samplesSent;
    m_clock.restart();
    m_timer->start();
}

void VasomerEmulator::handleCommand(const Command& command)
{
    switch (command.type) {
    case 1:
        startStreaming();
        break;
    case 2:
        m_streaming = false;
        m_measuring = false;
        m_timer->stop();
        break;
    case 3:
        // Payloads of any other size are ignored. The limits are the high and then the low value,
        // each a little-endian int16; the pressure curve starts from the next sample sent.
        if (command.payload.size() == 4) {
            m_high = qFromLittleEndian<qint16>(command.payload.constData());
            m_low = qFromLittleEndian<qint16>(command.payload.constData() + 2);
            m_measuring = true;
            m_measureStartSample = m_samplesSent;
            startStreaming();
        }
        break;
    case 4:
        m_measuring = false;
        break;
    // The reply is the 8-byte time followed by the four calibration floats, 24 bytes in all.
    case 6:
        if (command.payload.isEmpty()) {
            QByteArray payload(8, '\0');
            qToLittleEndian<qint64>(fileTime(m_productionDate), payload.data());
            for (float value : m_calibration) {
                char bytes[4];
                qToLittleEndian(value, bytes);
                payload.append(bytes, 4);
            }
            sendRaw(frame(6, payload));
        }
        break;
    case 7:
        if (command.payload.isEmpty()) {
            // The reply is the 8-byte time followed by a zero-padded Latin-1 serial of at most 32
            // bytes; a longer serial is cut to 32.
            QByteArray payload(40, '\0');
            qToLittleEndian<qint64>(fileTime(m_productionDate), payload.data());
            const QByteArray text = m_serialNumber.toLatin1().left(32);
            std::memcpy(payload.data() + 8, text.constData(), size_t(text.size()));
            sendRaw(frame(7, payload));
        } else if (command.payload.size() == 40) {
            const qint64 ticks = qFromLittleEndian<qint64>(command.payload.constData());
            m_productionDate = QDateTime::fromMSecsSinceEpoch(ticks / 10000 - 11644473600000LL, Qt::UTC);
            // The serial ends at the first NUL or, if there is none, runs to the end of the 32
            // bytes.
            QByteArray text = command.payload.mid(8);
            const qsizetype zero = text.indexOf('\0');
            if (zero >= 0)
                text.truncate(zero);
            m_serialNumber = QString::fromLatin1(text);
            emit serialNumberWritten(m_serialNumber, m_productionDate);
        }
        break;
    // Unknown types are still recorded in m_commands and emitted, just not acted on.
    default:
        break;
    }
}

void VasomerEmulator::streamDue()
{
    if (!m_streaming || m_master < 0)
        return;
    // At speed 2, 12.5 ms after a start at sample 0, 25 samples are due; a zero or negative
    // difference is ignored by streamSamples.
    const qint64 due = m_streamStartSample + qint64(double(m_clock.nsecsElapsed()) * 1e-6 * m_speed);
    streamSamples(int(qMin<qint64>(due - m_samplesSent, MaxSamplesPerTick)));
}

double VasomerEmulator::pressureAt(qint64 sampleIndex, bool* pumping) const
{
    if (pumping)
        *pumping = false;
    if (!m_measuring)
        return 0.0;
    // t is in seconds of samples, at 1000 samples per second. With the defaults of high 200, pump
    // 50 and deflate 20, pumping lasts 4 s; at t = 6 the pressure is 200 - 20 x 2 = 160, and it
    // reaches 0 at t = 14 and stays there.
    const double t = double(sampleIndex - m_measureStartSample) / 1000.0;
    // A negative high limit counts as 0, which gives no pumping phase and a pressure of 0.
    const double high = qMax(0, m_high);
    const double pumpTime = high / m_pumpRate;
    if (t < pumpTime) {
        if (pumping)
            *pumping = true;
        return m_pumpRate * t;
    }
    return qMax(0.0, high - m_deflateRate * (t - pumpTime));
}

void VasomerEmulator::streamSamples(int count)
{
    if (count <= 0)
        return;
    QByteArray bytes;
    QByteArray payload;
    for (int i = 0; i < count; ++i) {
        const qint64 index = m_samplesSent + i;
        // The phase uses the absolute sample index, so the sine continues unbroken across calls;
        // 360 beats per minute is a 6 Hz wave.
        const double t = double(index) / 1000.0;
        bool pumping = false;
        const double pressure = pressureAt(index, &pumping);
        m_lastPressure = pressure;
        const double amplitude =
            m_measuring ? SimulatedPulse::amplitudeAt(pressure, m_systolic, m_diastolic, AcVolts, pumping) : AcVolts;
        const double pulse = amplitude * std::sin(2 * Pi * m_heartRate / 60.0 * t);
        payload += sample(countsForPressure(pressure), clampCount(pulse / AcDcVoltsPerCount),
                          clampCount(DcVolts / AcDcVoltsPerCount), clampCount(IrVolts / IrVoltsPerCount));
        // With 31 samples per frame, 70 samples go out as frames of 31, 31 and 8.
        if (payload.size() / 8 == m_samplesPerFrame || i == count - 1) {
            bytes += frame(5, payload);
            payload.clear();
        }
    }
    // The whole batch is sent in one sendRaw call after the counter has been advanced.
    m_samplesSent += count;
    sendRaw(bytes);
}
