/*
 * Tests the serial framing and payload codecs of the Vasomer protocol. Frames are `55 55 type
 * length payload CC CC`, so the frame size is the payload length plus six. `FrameParser` is fed
 * chunk by chunk through `append`, then drained with `next` until it returns false. `buffered` and
 * `droppedBytes` show how much input is waiting and how much has been thrown away. The decoders
 * turn a payload into scaled samples, calibration points or serial info, and the encoders build
 * limit and serial payloads.
 */
#include "devices/vasomerprotocol.h"
#include "testsupport.h"

#include <QRandomGenerator>

using namespace VasomerProtocol;

namespace {

// Lets the frames below be written as spaced hex; the spaces are removed before decoding.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// One sample of MPX 400 counts, AC 0x0100, DC 0x4000, IR 0x0200.
const QByteArray SampleFrame = hex("55 55 05 08 90 01 00 01 00 40 00 02 CC CC");
// A frame with no payload, so its length byte is zero.
const QByteArray SnRequestFrame = hex("55 55 07 00 CC CC");

struct Parsed
{
    QList<Frame> frames;
    // Largest `buffered()` seen after a chunk has been fully drained, to check that the parser
    // only holds what a frame in progress needs.
    qsizetype maxBuffered = 0;
};

// Drains every complete frame after each append, as a serial read handler would. The buffered
// count is therefore taken only after all frames ready at that point are out.
Parsed parseChunks(const QList<QByteArray>& chunks)
{
    Parsed result;
    FrameParser parser;
    for (const QByteArray& chunk : chunks) {
        parser.append(chunk);
        Frame frame;
        while (parser.next(&frame))
            result.frames.append(frame);
        result.maxBuffered = qMax(result.maxBuffered, parser.buffered());
    }
    return result;
}

// Renders frames as `type:payloadhex` separated by spaces. An empty payload gives just `7:`, which
// lets an expected string say both how many frames came and what each carried.
QString describe(const QList<Frame>& frames)
{
    QStringList parts;
    for (const Frame& frame : frames)
        parts << QString::number(frame.type) + QLatin1Char(':') + QString::fromLatin1(frame.payload.toHex());
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestVasomerProtocol : public QObject
{
    Q_OBJECT

private slots:
    void makeFrameLayout()
    {
        QCOMPARE(makeFrame(StartAcquisition), hex("55 55 01 00 CC CC"));
        QCOMPARE(makeFrame(StartMeasurement, hex("C8 00 32 00")), hex("55 55 03 04 C8 00 32 00 CC CC"));
        QCOMPARE(makeFrame(Samples, QByteArray(255, 'x')).size(), 261);
        QVERIFY(makeFrame(Samples, QByteArray(256, 'x')).isEmpty());
    }

    // `maxBuffered` is an upper bound, not an exact value. When the first chunk of a split ends
    // mid-frame, the parser may hold at most the bytes it was given, for example 5 in "frame and a
    // half".
    void parser_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("maxBuffered");

        const QString sample = QStringLiteral("5:9001000100400002");
        QTest::newRow("whole frame") << QList<QByteArray>{SampleFrame} << sample << 0;
        for (int at = 1; at < SampleFrame.size(); ++at) {
            QTest::addRow("split at %d", at)
                << QList<QByteArray>{SampleFrame.left(at), SampleFrame.mid(at)} << sample << at;
        }
        QList<QByteArray> bytewise;
        for (char c : SampleFrame)
            bytewise << QByteArray(1, c);
        QTest::newRow("byte by byte") << bytewise << sample << int(SampleFrame.size() - 1);
        QTest::newRow("two frames in one read")
            << QList<QByteArray>{SampleFrame + SnRequestFrame} << sample + QStringLiteral(" 7:") << 0;
        QTest::newRow("frame and a half")
            << QList<QByteArray>{SampleFrame + SampleFrame.left(5), SampleFrame.mid(5)}
            << sample + QLatin1Char(' ') + sample << 5;
        // The lone 55 followed by CC is not a header. The parser must skip it and the trailing 55
        // and still find the real frame.
        QTest::newRow("garbage before the header")
            << QList<QByteArray>{hex("00 11 55 CC 55") + SampleFrame} << sample << 0;
        QTest::newRow("bad header") << QList<QByteArray>{hex("55 54 05 08 90 01 00 01 00 40 00 02 CC CC") + SampleFrame}
                                    << sample << 0;
        QTest::newRow("bad trailer, then a good frame")
            << QList<QByteArray>{hex("55 55 05 08 90 01 00 01 00 40 00 02 CC CD") + SampleFrame} << sample << 0;
        // The cut frame's header announces 8 bytes, so its trailer falls on bytes 3 and 4 of the
        // real frame (08 90). The parser must reject it and rescan from byte 1, or the real frame
        // at offset 9 would be lost.
        QTest::newRow("cut frame, then a good frame")
            << QList<QByteArray>{SampleFrame.left(9) + SampleFrame} << sample << 0;
        // Three 0x55 in a row: the header match must move on by one byte rather than skipping the
        // pair.
        QTest::newRow("stray 0x55 before the header")
            << QList<QByteArray>{hex("55") + SampleFrame} << sample << 0;
        QTest::newRow("incomplete frame waits") << QList<QByteArray>{SampleFrame.left(13)} << QString() << 13;
        QTest::newRow("empty payload") << QList<QByteArray>{SnRequestFrame} << QStringLiteral("7:") << 0;
        QTest::newRow("unknown type still framed")
            << QList<QByteArray>{hex("55 55 09 01 AA CC CC")} << QStringLiteral("9:aa") << 0;
        // With no 0x55 in it, noise is dropped at once and nothing stays buffered.
        QTest::newRow("only noise") << QList<QByteArray>{hex("01 02 03 04 05 06 07 08 09")} << QString() << 0;
    }

    void parser()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QString, expected);
        QFETCH(int, maxBuffered);
        const Parsed parsed = parseChunks(chunks);
        QCOMPARE(describe(parsed.frames), expected);
        QVERIFY2(parsed.maxBuffered <= maxBuffered, qPrintable(QString::number(parsed.maxBuffered)));
    }

    void megabyteOfNoiseThenFrame()
    {
        QRandomGenerator random(20240301);
        QByteArray noise(1024 * 1024, Qt::Uninitialized);
        for (char& c : noise)
            c = char(random.bounded(256));
        // A false header close to the end would make the parser wait for its
        // length; the last bytes of noise are kept free of 0x55 for that.
        for (qsizetype i = noise.size() - MaxFrameSize; i < noise.size(); ++i) {
            if (noise[i] == HeaderByte)
                noise[i] = 0;
        }

        FrameParser parser;
        QList<Frame> frames;
        Frame frame;
        for (qsizetype at = 0; at < noise.size(); at += 4096) {
            parser.append(noise.mid(at, 4096));
            while (parser.next(&frame))
                frames.append(frame);
            // Checked after every chunk: however much noise arrives, the buffer never grows beyond
            // one largest frame.
            QVERIFY(parser.buffered() <= MaxFrameSize);
        }
        // Random noise holds chance frames now and then; what matters is the
        // frame after it and the bound on the buffer.
        parser.append(SampleFrame);
        QVERIFY(parser.next(&frame));
        QCOMPARE(frame.type, quint8(Samples));
        QCOMPARE(frame.payload, SampleFrame.mid(4, 8));
        QVERIFY(!parser.next(&frame));
        QCOMPARE(parser.buffered(), 0);
        // Most of the noise has to be counted as dropped, not just skipped silently. The count may
        // fall short of the full megabyte because chance frames in it are consumed as frames.
        QVERIFY(parser.droppedBytes() > noise.size() / 2);
    }

    void megabyteInOneRead()
    {
        QByteArray noise(1024 * 1024, char(0x11));
        FrameParser parser;
        // A single append far larger than a frame. The parser must scan past all of the 0x11
        // bytes, return the frame and keep only the 3-byte start of the next one.
        parser.append(noise + SampleFrame + SampleFrame.left(3));
        Frame frame;
        QVERIFY(parser.next(&frame));
        QCOMPARE(frame.type, quint8(Samples));
        QVERIFY(!parser.next(&frame));
        QCOMPARE(parser.buffered(), 3);
        parser.append(SampleFrame.mid(3));
        QVERIFY(parser.next(&frame));
        QCOMPARE(frame.payload, SampleFrame.mid(4, 8));
    }

    void falseHeaderResolvedByLaterBytes()
    {
        // A header inside noise announces 255 bytes; the real frames behind it
        // are found once enough bytes have come to prove the trailer wrong.
        FrameParser parser;
        // The false header makes a 261-byte frame. After 19 more sample frames, 4 + 14 × 20 bytes
        // have arrived, which is enough to read its trailer and reject it. Then all 31 real frames
        // (the one appended here and 30 more) come out.
        parser.append(hex("55 55 05 FF") + SampleFrame);
        Frame frame;
        QVERIFY(!parser.next(&frame));
        QList<Frame> frames;
        for (int i = 0; i < 30; ++i) {
            parser.append(SampleFrame);
            while (parser.next(&frame))
                frames.append(frame);
        }
        QCOMPARE(frames.size(), 31);
        QVERIFY(parser.buffered() <= MaxFrameSize);
    }

    void decodeSamplesScaling()
    {
        // The payload holds one sample of four little-endian signed 16-bit counts: 0x0190 = 400,
        // 0x0100 = 256, 0x4000 = 16384 and 0x0200 = 512. There is one list per channel.
        const QList<QList<double>> one = decodeSamples(SampleFrame.mid(4, 8));
        QCOMPARE(one.size(), 4);
        // MPX scales by 0.25 mmHg per count: 400 × 0.25 = 100.
        QCOMPARE(one[0], QList<double>{100.0});
        QCOMPARE(one[1], QList<double>{256 * 1.8 / 32768});
        // The same AC value written as a plain factor, since 1.8 / 32768 = 5.4931640625e-5.
        QCOMPARE(one[1][0], 256 * 5.4931640625e-5);
        QCOMPARE(one[2], QList<double>{16384 * 1.8 / 32768});
        QCOMPARE(one[3], QList<double>{512 * 4.0283203124999995e-5});

        // A remainder of less than a sample is ignored.
        const QList<QList<double>> twelve = decodeSamples(SampleFrame.mid(4, 8) + hex("01 02 03 04"));
        QCOMPARE(twelve[0].size(), 1);

        // Signed counts.
        const QList<QList<double>> negative = decodeSamples(hex("FF FF 00 80 FE FF 01 00"));
        QCOMPARE(negative[0][0], -0.25);
        QCOMPARE(negative[1][0], -32768 * 1.8 / 32768);
        QCOMPARE(negative[2][0], -2 * 1.8 / 32768);
        QCOMPARE(negative[3][0], 4.0283203124999995e-5);

        const QList<QList<double>> empty = decodeSamples(QByteArray());
        // Even with no samples there are still four channel lists, so callers can index `[0]` to
        // `[3]` without checking.
        QCOMPARE(empty.size(), 4);
        QVERIFY(empty[0].isEmpty());
    }

    void decodeCalibrationPoints()
    {
        // The first 8 bytes are not read as points. The four little-endian floats after them give
        // x0, y0, x1 and y1 in that order.
        QByteArray payload(8, '\0');
        for (float value : {100.0f, 0.0f, 500.0f, 100.0f}) {
            char bytes[4];
            qToLittleEndian(value, bytes);
            payload.append(bytes, 4);
        }
        CalibrationPoints points;
        QVERIFY(decodeCalibration(payload, &points));
        QCOMPARE(points.x0, 100.0f);
        QCOMPARE(points.y0, 0.0f);
        QCOMPARE(points.x1, 500.0f);
        QCOMPARE(points.y1, 100.0f);
        // Only an exact 24-byte payload is accepted; 23 bytes and 25 bytes are both refused.
        QVERIFY(!decodeCalibration(payload.left(23), &points));
        QVERIFY(!decodeCalibration(payload + '\0', &points));
    }

    void decodeSerial_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("serial");

        // The first 8 bytes are the FILETIME of the fixed date checked in `decodeSerial`. The
        // serial text follows, filling a 40-byte payload.
        const QByteArray date = hex("20 6b 0d ce 99 88 d9 01");
        QByteArray padded = date + "AB123";
        padded.append(QByteArray(40 - padded.size(), '\0'));
        QTest::newRow("padded") << padded << true << QStringLiteral("AB123");
        QByteArray spaced = date + "  AB7  ";
        spaced.append(QByteArray(40 - spaced.size(), '\0'));
        QTest::newRow("trimmed") << spaced << true << QStringLiteral("AB7");
        // A payload longer than 40 bytes is still accepted. With no NUL, the serial runs to the
        // end: 32 × Z then Q, 33 characters.
        QTest::newRow("no terminator") << date + QByteArray(32, 'Z') + "Q" << true << QString(33, QLatin1Char('Z')).replace(32, 1, QStringLiteral("Q"));
        // Bytes are read as Latin-1, so E9 becomes é, and reading stops at the first NUL.
        QTest::newRow("latin-1") << date + QByteArray("N\xe9\0", 3) + QByteArray(29, '\0') << true << QStringLiteral("N\u00e9");
        // Anything below 40 bytes is refused.
        QTest::newRow("short") << padded.left(39) << false << QString();
        QTest::newRow("empty") << QByteArray() << false << QString();
    }

    void decodeSerial()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, ok);
        QFETCH(QString, serial);
        SerialInfo info;
        QCOMPARE(decodeSerialInfo(payload, &info), ok);
        if (!ok)
            return;
        QCOMPARE(info.serialNumber, serial);
        QCOMPARE(info.date.toUTC(), QDateTime(QDate(2023, 5, 17), QTime(8, 30, 15, 250), Qt::UTC));
        // The decoded date is given back in local time, so it must be converted before comparing
        // with the UTC value.
        QCOMPARE(info.date.timeSpec(), Qt::LocalTime);
    }

    // Each limit becomes a little-endian signed 16-bit value, high first. The fraction is cut
    // toward zero (160.9 → 160, −1.7 → −1) and values are clamped to the 16-bit range (40000 →
    // 7FFF, −40000 → 8000).
    void limits_data()
    {
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("low");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("200/50") << 200.0 << 50.0 << hex("C8 00 32 00");
        QTest::newRow("truncated") << 160.9 << 40.9 << hex("A0 00 28 00");
        QTest::newRow("toward zero") << 0.99 << -1.7 << hex("00 00 FF FF");
        QTest::newRow("clamped") << 40000.0 << -40000.0 << hex("FF 7F 00 80");
    }

    void limits()
    {
        QFETCH(double, high);
        QFETCH(double, low);
        QFETCH(QByteArray, payload);
        QCOMPARE(limitsPayload(high, low), payload);
    }

    void serialPayload()
    {
        const QDateTime date(QDate(2023, 5, 17), QTime(8, 30, 15, 250), Qt::UTC);
        QByteArray expected = hex("20 6b 0d ce 99 88 d9 01") + "SN-0042";
        expected.append(QByteArray(40 - expected.size(), '\0'));
        QCOMPARE(serialInfoPayload(QStringLiteral("SN-0042"), date), expected);
        // A local-time input must encode to the same bytes, so the date is converted to UTC before
        // encoding.
        QCOMPARE(serialInfoPayload(QStringLiteral("SN-0042"), date.toLocalTime()), expected);

        const QString forty = QStringLiteral("0123456789ABCDEFGHIJ0123456789abcdefghij");
        const QByteArray cut = serialInfoPayload(forty, date);
        QCOMPARE(cut.size(), 40);
        // A 40-character serial is cut to the 32 bytes left after the date, keeping the payload at
        // 40 bytes.
        QCOMPARE(cut.mid(8), forty.left(32).toLatin1());

        // The epoch of the Unix clock, as FILETIME.
        QCOMPARE(fileTimeFromDateTime(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)), 116444736000000000LL);
        // The FILETIME count of 100 ns ticks since 1601 is stored little-endian in the first 8
        // bytes.
        QCOMPARE(serialInfoPayload(QString(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)).left(8),
                 hex("00 80 3e d5 de b1 9d 01"));
    }

    void fileTimeRoundTrip()
    {
        const QDateTime date(QDate(2024, 3, 1), QTime(10, 15, 30, 123), Qt::UTC);
        const qint64 ticks = fileTimeFromDateTime(date);
        QCOMPARE(dateTimeFromFileTime(ticks).toUTC(), date);
        // Ticks below a millisecond are dropped.
        QCOMPARE(dateTimeFromFileTime(ticks + 9999).toUTC(), date);
    }

    void hexText()
    {
        // Bytes are written as lowercase pairs separated by single spaces.
        QCOMPARE(toHex(hex("55 0A FF")), QStringLiteral("55 0a ff"));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestVasomerProtocol)
#include "tst_vasomerprotocol.moc"
