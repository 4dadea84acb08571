#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The device's serial framing: 0x55 0x55, type, payload length, payload,
// 0xCC 0xCC. Everything here works on byte arrays, so it is tested without a
// port and shared by the serial device and its tests.
namespace VasomerProtocol {

enum FrameType : quint8 {
    StartAcquisition = 1,
    StopAcquisition = 2,
    StartMeasurement = 3,
    StopMeasurement = 4,
    Samples = 5,
    Calibration = 6,
    SerialNumber = 7,
};

constexpr char HeaderByte = char(0x55);
constexpr char TrailerByte = char(0xCC);
constexpr int FrameOverhead = 6;
constexpr int MaxPayload = 255;
constexpr int MaxFrameSize = MaxPayload + FrameOverhead;
constexpr int SampleSize = 8;
constexpr int CalibrationSize = 24;
constexpr int SerialInfoSize = 40;
constexpr int SerialNumberLength = 32;

// Raw units of the four channels of a data frame: MPX in counts x 0.25, AC and
// DC in volts of 1.8 V over 32768 counts, IR in volts of one step below 1.32 V
// over 32768 counts. Whatever turns raw values back into counts divides by these.
constexpr double MpxScale = 0.25;
constexpr double AcDcScale = 1.8 / 32768.0;
constexpr double IrScale = 4.0283203124999995e-5;

// FILETIME: 100-ns ticks since 1601-01-01 UTC.
constexpr qint64 FileTimeEpochOffsetMs = 11644473600000LL;

struct Frame
{
    quint8 type = 0;
    QByteArray payload;
};

// Header, type, length, payload, trailer; empty when the payload does not fit
// the one-byte length.
QByteArray makeFrame(quint8 type, const QByteArray& payload = QByteArray());

// Cuts frames out of a byte stream. Bytes that cannot start a frame (noise,
// a port opened in the middle of a frame, a frame with a broken trailer) are
// dropped up to the next 0x55 0x55, so what stays buffered between reads is
// never more than one incomplete frame.
class FrameParser
{
public:
    void append(const QByteArray& bytes);

    // Takes the next whole frame from the front of the stream; false when no
    // whole frame is buffered (the incomplete rest stays for the next read).
    bool next(Frame* frame);

    qsizetype buffered() const { return m_buffer.size() - m_offset; }
    qint64 droppedBytes() const { return m_dropped; }
    void clear();

private:
    void compact();

    QByteArray m_buffer;
    // Bytes at the front already consumed; they are moved out when the next
    // read arrives, so a large read is never shifted once per frame.
    qsizetype m_offset = 0;
    qint64 m_dropped = 0;
};

// Type 5: n = length / 8 samples (a remainder is ignored), as four channel
// lists MPX (counts x 0.25), AC, DC, IR (volts).
QList<QList<double>> decodeSamples(const QByteArray& payload);

struct CalibrationPoints
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Type 6 from the device; false unless the payload is exactly 24 bytes.
bool decodeCalibration(const QByteArray& payload, CalibrationPoints* points);

struct SerialInfo
{
    QString serialNumber; // trimmed
    QDateTime date;       // local time; may be invalid
};
// Type 7 from the device; false when the payload is shorter than 40 bytes.
bool decodeSerialInfo(const QByteArray& payload, SerialInfo* info);

// Type 3: high then low limit, signed 16-bit mmHg truncated toward zero
// (values beyond the 16-bit range are clamped to it).
QByteArray limitsPayload(double high, double low);

// Type 7 from the host: FILETIME of the date, then the serial number as
// Latin-1, cut to 32 bytes and padded with zeros.
QByteArray serialInfoPayload(const QString& serialNumber, const QDateTime& date);

qint64 fileTimeFromDateTime(const QDateTime& dateTime);
QDateTime dateTimeFromFileTime(qint64 ticks);

// "55 55 07 00 ..." (lower-case hex, blanks between bytes) for log lines.
QString toHex(const QByteArray& bytes);

} // namespace VasomerProtocol
