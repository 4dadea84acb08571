/*
 * Builds the device's serial frames and takes them apart again. makeFrame wraps a payload as two
 * header bytes, a type byte, a length byte, the payload and two trailer bytes. FrameParser buffers
 * incoming bytes and next hands out one complete frame per call, skipping and counting bytes that
 * cannot begin one. The decode functions turn payloads into scaled sample channels, calibration
 * points and serial information, and the payload builders go the other way; tick counts are
 * converted to and from QDateTime in 10000-per-millisecond units.
 */
#include "devices/vasomerprotocol.h"

#include <QtEndian>
#include <QtNumeric>

#include <cmath>
#include <cstring>
#include <limits>

namespace VasomerProtocol {

namespace {

// A read of noise may leave a large allocation behind; it is given back once
// only a frame's worth is still buffered.
constexpr qsizetype KeepCapacity = 64 * 1024;

bool isHeaderAt(const char* p)
{
    // Reads two bytes, so callers must make sure both exist.
    return p[0] == HeaderByte && p[1] == HeaderByte;
}

} // namespace

QByteArray makeFrame(quint8 type, const QByteArray& payload)
{
    // An oversized payload gives an empty array, not a frame, so callers can test the result with
    // isEmpty.
    if (payload.size() > MaxPayload)
        return QByteArray();
    QByteArray frame;
    frame.reserve(payload.size() + FrameOverhead);
    frame.append(HeaderByte).append(HeaderByte);
    frame.append(char(type));
    frame.append(char(quint8(payload.size())));
    frame.append(payload);
    frame.append(TrailerByte).append(TrailerByte);
    return frame;
}

void FrameParser::append(const QByteArray& bytes)
{
    // Consumed bytes go first, so the buffer holds only unread data and the read offset starts
    // again at zero.
    compact();
    m_buffer.append(bytes);
}

void FrameParser::clear()
{
    m_buffer.clear();
    m_offset = 0;
}

void FrameParser::compact()
{
    if (m_offset == 0)
        return;
    if (m_offset >= m_buffer.size()) {
        m_buffer.clear();
    } else {
        m_buffer.remove(0, m_offset);
    }
    m_offset = 0;
    // Squeezing only once little remains lets a burst of noise give back its allocation, while a
    // busy buffer keeps its capacity for the next reads.
    if (m_buffer.capacity() > KeepCapacity && m_buffer.size() < MaxFrameSize * 2)
        m_buffer.squeeze();
}

bool FrameParser::next(Frame* frame)
{
    for (;;) {
        const qsizetype available = m_buffer.size() - m_offset;
        const char* front = m_buffer.constData() + m_offset;

        // Resynchronise on the next 0x55 0x55; a lone 0x55 at the very end may
        // be the first half of a header and stays.
        if (available >= 2 && !isHeaderAt(front)) {
            const qsizetype found = m_buffer.indexOf(QByteArrayView("\x55\x55", 2), m_offset + 1);
            // Example: five unread bytes with no header pair, the last being a header byte: four
            // are dropped and that last byte stays for the next append.
            qsizetype drop = found >= 0 ? found - m_offset
                                        : (front[available - 1] == HeaderByte ? available - 1 : available);
            m_offset += drop;
            m_dropped += drop;
            continue;
        }
        // A single byte that cannot start a header is dropped; the check below then returns false
        // and waits for more bytes.
        if (available == 1 && front[0] != HeaderByte) {
            m_offset += 1;
            m_dropped += 1;
        }
        if (available < FrameOverhead)
            return false;

        // The length byte caps the payload at 255 bytes, and the trailer pair must follow right
        // after it.
        const int length = quint8(front[3]);
        const qsizetype frameSize = length + FrameOverhead;
        if (available < frameSize)
            return false;
        if (front[4 + length] != TrailerByte || front[5 + length] != TrailerByte) {
            // Not a frame after all (or a damaged one): the header may have
            // been noise, so look for the next one from the byte after it.
            m_offset += 1;
            m_dropped += 1;
            continue;
        }

        if (frame) {
            frame->type = quint8(front[2]);
            frame->payload = QByteArray(front + 4, length);
        }
        // The frame's bytes stay in the buffer until the next append compacts them, which is why
        // the payload is copied out above.
        m_offset += frameSize;
        return true;
    }
}

QList<QList<double>> decodeSamples(const QByteArray& payload)
{
    // Trailing bytes too few for a whole sample are ignored.
    const qsizetype count = payload.size() / SampleSize;
    QList<QList<double>> channels(4);
    for (auto& channel : channels)
        channel.resize(count);
    double* mpx = channels[0].data();
    double* ac = channels[1].data();
    double* dc = channels[2].data();
    double* ir = channels[3].data();
    const auto* bytes = reinterpret_cast<const uchar*>(payload.constData());
    for (qsizetype i = 0; i < count; ++i) {
        const uchar* sample = bytes + i * SampleSize;
        // Each sample holds four little-endian signed 16-bit values, one per channel, each
        // multiplied by its channel's scale.
        mpx[i] = qFromLittleEndian<qint16>(sample) * MpxScale;
        ac[i] = qFromLittleEndian<qint16>(sample + 2) * AcDcScale;
        dc[i] = qFromLittleEndian<qint16>(sample + 4) * AcDcScale;
        ir[i] = qFromLittleEndian<qint16>(sample + 6) * IrScale;
    }
    return channels;
}

bool decodeCalibration(const QByteArray& payload, CalibrationPoints* points)
{
    if (payload.size() != CalibrationSize || !points)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(payload.constData());
    // The first eight bytes are skipped; the points are four little-endian floats after them.
    points->x0 = qFromLittleEndian<float>(bytes + 8);
    points->y0 = qFromLittleEndian<float>(bytes + 12);
    points->x1 = qFromLittleEndian<float>(bytes + 16);
    points->y1 = qFromLittleEndian<float>(bytes + 20);
    return true;
}

bool decodeSerialInfo(const QByteArray& payload, SerialInfo* info)
{
    if (payload.size() < SerialInfoSize || !info)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(payload.constData());
    info->date = dateTimeFromFileTime(qFromLittleEndian<qint64>(bytes));
    QByteArray text = payload.mid(8);
    // The text ends at the first NUL, which cuts off the zero padding serialInfoPayload leaves.
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    info->serialNumber = QString::fromLatin1(text).trimmed();
    return true;
}

QByteArray limitsPayload(double high, double low)
{
    auto toInt16 = [](double value) -> qint16 {
        if (!std::isfinite(value))
            return 0;
        // Example: 400.7 gives 400, -1.9 gives -1, 40000 clamps to 32767, and NaN or infinity
        // gives 0.
        const double truncated = std::trunc(value);
        if (truncated > std::numeric_limits<qint16>::max())
            return std::numeric_limits<qint16>::max();
        if (truncated < std::numeric_limits<qint16>::min())
            return std::numeric_limits<qint16>::min();
        return qint16(truncated);
    };
    QByteArray payload(4, '\0');
    qToLittleEndian<qint16>(toInt16(high), payload.data());
    qToLittleEndian<qint16>(toInt16(low), payload.data() + 2);
    return payload;
}

QByteArray serialInfoPayload(const QString& serialNumber, const QDateTime& date)
{
    // Zero-filled, so a serial number shorter than its field is followed by NULs.
    QByteArray payload(SerialInfoSize, '\0');
    qToLittleEndian<qint64>(fileTimeFromDateTime(date), payload.data());
    const QByteArray text = serialNumber.left(SerialNumberLength).toLatin1();
    std::memcpy(payload.data() + 8, text.constData(), size_t(text.size()));
    return payload;
}

qint64 fileTimeFromDateTime(const QDateTime& dateTime)
{
    qint64 ticks = 0;
    // Overflow in either step gives 0 rather than a wrapped tick count.
    if (qAddOverflow(dateTime.toMSecsSinceEpoch(), FileTimeEpochOffsetMs, &ticks)
        || qMulOverflow(ticks, qint64(10000), &ticks))
        return 0;
    return ticks;
}

QDateTime dateTimeFromFileTime(qint64 ticks)
{
    // Integer division drops sub-millisecond ticks, so a round trip keeps whole milliseconds only.
    return QDateTime::fromMSecsSinceEpoch(ticks / 10000 - FileTimeEpochOffsetMs);
}

QString toHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

} // namespace VasomerProtocol
