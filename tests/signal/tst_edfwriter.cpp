/*
 * Checks EDFWriter end to end. Frames, per-channel lists and raw blocks are written, and the file
 * is read back both through EDFReader and byte by byte through EdfBytes::parseFile. The byte-level
 * checks test header fields, record counts, padding, quantization, annotation TALs and the stored
 * sign apart from the reader's own conversion. makeRecord builds the input, recordWriter builds
 * the writer most tests use, and edfStep gives the quantization tolerance for a 16-bit range. The
 * remaining tests cover annotation timing and capacity, patient fields, opening after a failed
 * target, refusal by EDFlib, and handles of closed writers.
 */
#include "signal/edfreader.h"
#include "signal/edfwriter.h"

#include "edfbytes.h"
#include "testsupport.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Physical limits ±PressureRange and ±PulseRange are written into the header and also set the
// tolerance through edfStep.
constexpr double PressureRange = 8191.75;
constexpr double PulseRange = 1.799945068359375;
// Samples per second per channel; with one-second records this is also the samples per record.
constexpr int Rate = 1000;
constexpr double Pi = 3.14159265358979323846;

// One digital step of a 16-bit signal over -range..range. For PressureRange: 16383.5 / 65535 ≈
// 0.25.
double edfStep(double range)
{
    return 2.0 * range / 65535.0;
}

// A pressure ramp that starts below zero and a pulse wave, so that both signs
// are present in both channels.
struct Record
{
    // Both lists hold one value per frame and always have the same length.
    QList<float> pressure;
    QList<float> pulse;
};

// Pressure starts at -20 and rises by 0.1 per frame, so frame 200 is 0 and frame 2499 is 229.9.
// The pulse is a sine of amplitude 1.5 with a period of 137 frames, inside ±PulseRange.
Record makeRecord(int frames)
{
    Record r;
    for (int i = 0; i < frames; ++i) {
        r.pressure.append(float(-20.0 + 0.1 * i));
        r.pulse.append(float(1.5 * std::sin(2.0 * Pi * i / 137.0)));
    }
    return r;
}

// The writer the way the experiment record builds it.
std::unique_ptr<EDFWriter> recordWriter(const QString& path, int rate = Rate)
{
    // The empty filter map gives the prefilter text "0" in the header.
    return std::make_unique<EDFWriter>(path, QList<QString>{QStringLiteral("Pressure"), QStringLiteral("Pulse")},
                                       rate, QMap<QString, float>(), QList<double>{PressureRange, PulseRange});
}

void writeFrames(EDFWriter& writer, const Record& r)
{
    // Writes one two-value frame per call, pressure first, in the channel order of recordWriter.
    for (qsizetype i = 0; i < r.pressure.size(); ++i)
        writer.writeData(QList<float>{r.pressure.at(i), r.pulse.at(i)});
}

QList<QString> labels(const EdfBytes::File& f)
{
    QList<QString> result;
    for (const EdfBytes::Signal& s : f.signalList)
        result.append(QString::fromLatin1(s.label));
    return result;
}

// Every annotation TAL of the file except the time-keeping ones.
QList<EdfBytes::Tal> eventTals(const EdfBytes::File& f)
{
    QList<EdfBytes::Tal> result;
    for (const auto& record : f.tals) {
        for (const EdfBytes::Tal& tal : record) {
            // A time-keeping TAL has exactly one, empty, text; anything else counts as an event.
            if (tal.texts.size() == 1 && tal.texts.first().isEmpty())
                continue; // "+<record start>\x14\x14"
            result.append(tal);
        }
    }
    return result;
}

} // namespace

class TestEDFWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString file(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void roundTripKeepsValuesSignsAndAnnotations()
    {
        const QString path = file(QStringLiteral("roundtrip.edf"));
        const Record input = makeRecord(2500);
        auto writer = recordWriter(path);
        QVERIFY(writer->isFileOpen());
        // The spies are attached after construction, so signals sent from the constructor are not
        // counted.
        QSignalSpy started(writer.get(), &EDFWriter::recordStarted);
        QSignalSpy duration(writer.get(), &EDFWriter::recordDurationChanged);
        QSignalSpy stopped(writer.get(), &EDFWriter::recordStopped);

        writeFrames(*writer, input);
        // With an explicit onset the writer returns that onset in milliseconds.
        QCOMPARE(writer->addAnnotation(QStringLiteral("SBP"), 1234, -1), 1234);
        QCOMPARE(writer->addAnnotation(QStringLiteral("DBP"), 2345, 0), 2345);
        // 2500 frames at 1000 Hz complete two records, each announced with the number of whole
        // seconds so far: 1, then 2.
        QCOMPARE(duration.count(), 2);
        QCOMPARE(duration.at(0).at(0).toInt(), 1);
        QCOMPARE(duration.at(1).at(0).toInt(), 2);
        // The half second still pending is not counted in the duration.
        QCOMPARE(writer->getDurationSeconds(), 2.0f);
        QVERIFY(writer->close(true));
        QCOMPARE(started.count(), 0); // both came from the constructor, before the spy
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(stopped.at(0).at(0).toString(), path);
        QVERIFY(!writer->isFileOpen());

        EDFReader reader(path);
        QVERIFY(reader.open());
        QCOMPARE(reader.getChannelNames(), (QList<QString>{QStringLiteral("Pressure"), QStringLiteral("Pulse")}));
        QCOMPARE(reader.samplingRate(), 1000.0f);
        QCOMPARE(reader.lengthSamples(), qint64(3000)); // 2.5 s padded to whole seconds
        QCOMPARE(reader.getSeconds(), 3.0);
        QCOMPARE(reader.dimension(), QStringLiteral("uV"));

        const QList<double> pressure = reader.getChannelData(0, 0, 3000);
        const QList<double> pulse = reader.getChannelData(1, 0, 3000);
        QCOMPARE(pressure.size(), 3000);
        QCOMPARE(pulse.size(), 3000);
        for (int i = 0; i < 3000; ++i) {
            // Samples past the written 2500 are padding and read back as zero.
            const double p = i < 2500 ? input.pressure.at(i) : 0.0;
            const double q = i < 2500 ? input.pulse.at(i) : 0.0;
            // QVERIFY2 prints the sample index, so a failure shows where the values diverge.
            QVERIFY2(std::abs(pressure.at(i) - p) <= edfStep(PressureRange), qPrintable(QString::number(i)));
            QVERIFY2(std::abs(pulse.at(i) - q) <= edfStep(PulseRange), qPrintable(QString::number(i)));
        }
        QVERIFY(pressure.first() < -19.0); // the sign as written
        // The ramp's positive end, checked to be positive after the round trip.
        QVERIFY(pressure.at(2499) > 200.0);

        const QMap<qint64, QString> annotations = reader.getAnnotations();
        QCOMPARE(annotations, (QMap<qint64, QString>{{1234, QStringLiteral("SBP")}, {2345, QStringLiteral("DBP")}}));
        QVERIFY(reader.close());
    }

    // The file is read back here without EDFlib: only this catches a sign
    // flip that the writer's and the reader's -1 would otherwise cancel.
    void bytesFollowTheFormat()
    {
        const QString path = file(QStringLiteral("bytes.edf"));
        const Record input = makeRecord(2500);
        auto writer = recordWriter(path);
        writeFrames(*writer, input);
        writer->addAnnotation(QStringLiteral("SBP"), 1234, -1);
        writer->addAnnotation(QStringLiteral("DBP"), 2345, -1);
        QVERIFY(writer->close(true));

        const EdfBytes::File f = EdfBytes::parseFile(path);
        QVERIFY2(f.valid, qPrintable(f.error));
        QCOMPARE(f.version, QByteArray("0       "));
        // EDF+C marks a continuous EDF+ recording.
        QVERIFY(f.reserved.startsWith("EDF+C"));
        QCOMPARE(f.recordDuration.trimmed(), QByteArray("1"));
        QCOMPARE(f.recordCount, 3);
        // 256 header bytes plus 256 per signal; two data and two annotation signals give 1280.
        QCOMPARE(f.headerBytes, 256 * 5);
        // ceil(2.5) records and nothing after them
        QCOMPARE(f.fileSize, f.headerBytes + 3 * f.recordSize());
        QCOMPARE(labels(f), (QList<QString>{QStringLiteral("Pressure        "), QStringLiteral("Pulse           "),
                                            QStringLiteral("EDF Annotations "), QStringLiteral("EDF Annotations ")}));

        const double ranges[] = {PressureRange, PulseRange};
        for (int s = 0; s < 2; ++s) {
            const EdfBytes::Signal& signal = f.signalList.at(s);
            QCOMPARE(signal.dimension.trimmed(), QByteArray("uV"));
            QCOMPARE(signal.prefilter.trimmed(), QByteArray("0"));
            QCOMPARE(signal.samplesPerRecord, Rate);
            QCOMPARE(signal.digMin(), -32768);
            QCOMPARE(signal.digMax(), 32767);
            // Compared with a tolerance because the physical limits are stored as short ASCII
            // fields, which may round the value.
            QVERIFY(std::abs(signal.physMin() + ranges[s]) < 1e-4);
            QVERIFY(std::abs(signal.physMax() - ranges[s]) < 1e-4);
        }

        // The file holds the negated input.
        const QList<double> stored[] = {EdfBytes::physicalSamples(f, 0), EdfBytes::physicalSamples(f, 1)};
        const QList<float>* written[] = {&input.pressure, &input.pulse};
        for (int s = 0; s < 2; ++s) {
            QCOMPARE(stored[s].size(), 3000);
            const double step = f.signalList.at(s).step();
            for (int i = 0; i < 3000; ++i) {
                // The input is negated up to 2500, and zero padding follows.
                const double expected = i < 2500 ? -double(written[s]->at(i)) : 0.0;
                QVERIFY2(std::abs(stored[s].at(i) - expected) <= step,
                         qPrintable(QStringLiteral("signal %1 sample %2: %3 vs %4").arg(s).arg(i).arg(stored[s].at(i)).arg(expected)));
            }
        }
        // The first input value is -20, so the stored value is near +20; the ramp's end likewise
        // turns negative.
        QVERIFY(stored[0].first() > 19.0);
        QVERIFY(stored[0].at(2499) < -200.0);

        // Time keeping: record r starts at +r seconds.
        for (int r = 0; r < 3; ++r) {
            QVERIFY(!f.tals.at(r).isEmpty());
            // Record r's time-keeping TAL must carry the onset "+r", whole seconds only.
            QCOMPARE(f.tals.at(r).first().onset, QByteArray("+") + QByteArray::number(r));
        }
        const QList<EdfBytes::Tal> events = eventTals(f);
        QCOMPARE(events.size(), 2);
        // "+1.2340\x15" "0\x14" "SBP\x14\0": onset in seconds, duration 0, text
        QCOMPARE(events.at(0).onset, QByteArray("+1.2340"));
        QCOMPARE(events.at(0).duration, QByteArray("0"));
        QCOMPARE(events.at(0).texts, QList<QByteArray>{"SBP"});
        QCOMPARE(events.at(1).onset, QByteArray("+2.3450"));
        QCOMPARE(events.at(1).duration, QByteArray("0"));
        QCOMPARE(events.at(1).texts, QList<QByteArray>{"DBP"});
    }

    void recordCount_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("records");
        // Records = frames / 1000 rounded up, but never fewer than one, even with no samples.
        QTest::newRow("exactly one second") << 1000 << 1;
        QTest::newRow("one frame more") << 1001 << 2;
        QTest::newRow("half a second") << 500 << 1;
        QTest::newRow("two and a half seconds") << 2500 << 3;
        QTest::newRow("no sample at all") << 0 << 1;
    }

    void recordCount()
    {
        QFETCH(int, frames);
        QFETCH(int, records);
        const QString path = file(QStringLiteral("count-%1.edf").arg(frames));
        auto writer = recordWriter(path);
        QSignalSpy duration(writer.get(), &EDFWriter::recordDurationChanged);
        const Record input = makeRecord(frames);
        for (int i = 0; i < frames; ++i) {
            writer->writeData(QList<float>{input.pressure.at(i), input.pulse.at(i)});
            // a record is announced on the call that completes it, not before
            QCOMPARE(duration.count(), (i + 1) / Rate);
        }
        QVERIFY(writer->close(true));
        // 1001 frames give two records in the file, but only the first one completed during
        // writing, so only one is announced.
        QCOMPARE(duration.count(), frames / Rate); // the padded record is not announced

        const EdfBytes::File f = EdfBytes::parseFile(path);
        QVERIFY2(f.valid, qPrintable(f.error));
        QCOMPARE(f.recordCount, records);
        QCOMPARE(f.fileSize, f.headerBytes + records * f.recordSize());
        const QList<double> stored = EdfBytes::physicalSamples(f, 0);
        // Padding after the last written frame must be within one step of zero.
        for (int i = frames; i < stored.size(); ++i)
            QVERIFY(std::abs(stored.at(i)) <= f.signalList.at(0).step());
    }

    // Callers may hand over any number of samples per call; the record buffer
    // holds one second and must never be overrun.
    void largeCallsAreSplitIntoRecords_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::newRow("all at once") << 2500;
        QTest::newRow("333 at a time") << 333;
        QTest::newRow("exactly a record") << 1000;
        QTest::newRow("more than a record") << 1700;
    }

    void largeCallsAreSplitIntoRecords()
    {
        QFETCH(int, chunk);
        const QString path = file(QStringLiteral("chunks-%1.edf").arg(chunk));
        const Record input = makeRecord(2500);
        auto writer = recordWriter(path);
        QSignalSpy duration(writer.get(), &EDFWriter::recordDurationChanged);
        // Each block holds count pressure values followed by count pulse values. At 333 frames per
        // call the last block carries 2500 - 2331 = 169 frames.
        for (int start = 0; start < 2500; start += chunk) {
            const int count = std::min(chunk, 2500 - start);
            QList<float> block = input.pressure.mid(start, count);
            block += input.pulse.mid(start, count);
            writer->writeData(block);
        }
        // Two whole records whatever the chunk size, so splitting never adds or drops an
        // announcement.
        QCOMPARE(duration.count(), 2);
        QVERIFY(writer->close(true));

        EDFReader reader(path);
        QVERIFY(reader.open());
        QCOMPARE(reader.lengthSamples(), qint64(3000));
        const QList<double> pressure = reader.getChannelData(0, 0, 2500);
        const QList<double> pulse = reader.getChannelData(1, 0, 2500);
        for (int i = 0; i < 2500; ++i) {
            QVERIFY(std::abs(pressure.at(i) - input.pressure.at(i)) <= edfStep(PressureRange));
            QVERIFY(std::abs(pulse.at(i) - input.pulse.at(i)) <= edfStep(PulseRange));
        }
    }

    // A frame given in place, a frame in a list of its own and whole blocks
    // of samples all give the same file, byte for byte.
    void framesInPlaceWriteTheSameFile()
    {
        const Record input = makeRecord(2500);
        // All three writers get the same start date and hour, so their headers can match byte for
        // byte.
        PatientInfo info;
        info.startYear = 2026;
        info.startMonth = 12;
        info.startDay = 15;
        info.startHour = 9;
        // The lambda returns an empty array when close or the reread fails, which the isEmpty
        // check below catches.
        const auto write = [&](const QString& name, const std::function<void(EDFWriter&)>& samples) {
            const QString path = file(name);
            auto writer = recordWriter(path);
            writer->setPatientInfo(info);
            samples(*writer);
            writer->addAnnotation(QStringLiteral("SBP"), 1234, -1);
            if (!writer->close(true))
                return QByteArray();
            QFile written(path);
            return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        };
        const QByteArray inPlace = write(QStringLiteral("frames-in-place.edf"), [&](EDFWriter& writer) {
            for (qsizetype i = 0; i < input.pressure.size(); ++i)
                writer.writeData({input.pressure.at(i), input.pulse.at(i)});
        });
        const QByteArray inLists = write(QStringLiteral("frames-in-lists.edf"), [&](EDFWriter& writer) {
            writeFrames(writer, input);
        });
        const QByteArray inBlocks = write(QStringLiteral("frames-in-blocks.edf"), [&](EDFWriter& writer) {
            for (int start = 0; start < 2500; start += 1000) {
                const int count = std::min(1000, 2500 - start);
                const QList<float> block = input.pressure.mid(start, count) + input.pulse.mid(start, count);
                // This overload takes the frame count and a pointer to count pressure values
                // followed by count pulse values. Blocks of 1000, 1000 and 500 are written.
                writer.writeData(count, block.constData());
            }
        });
        QVERIFY(!inPlace.isEmpty());
        // Sizes are compared first so that a length mismatch is reported with both numbers.
        QCOMPARE(inPlace.size(), inBlocks.size());
        QVERIFY(inPlace == inLists);
        QVERIFY(inPlace == inBlocks);
    }

    void channelListsAreChecked()
    {
        const QString path = file(QStringLiteral("lists.edf"));
        auto writer = recordWriter(path);
        QSignalSpy duration(writer.get(), &EDFWriter::recordDurationChanged);
        const QList<float> thousand(1000, 1.0f);

        // Three lists for a two-channel writer must be rejected with exactly this message.
        QTest::ignoreMessage(QtDebugMsg, "EDFWriter: Wrong number of channels provided - 3 , should be 2");
        writer->writeData(QList<QList<float>>{thousand, thousand, thousand});
        // Lists of unequal length are rejected as well, naming the channel and both lengths.
        QTest::ignoreMessage(QtDebugMsg, "EDFWriter: non homogenous data on channel 1 , it has length 999 , should be 1000");
        writer->writeData(QList<QList<float>>{thousand, thousand.mid(1)});
        // Neither rejected call wrote anything, so no record was completed.
        QCOMPARE(duration.count(), 0);

        // Two lists of 1000 samples fill exactly one record.
        writer->writeData(QList<QList<float>>{thousand, QList<float>(1000, -1.25f)});
        QCOMPARE(duration.count(), 1);
        QVERIFY(writer->close(true));

        EDFReader reader(path);
        QVERIFY(reader.open());
        QCOMPARE(reader.lengthSamples(), qint64(1000));
        // Channel 0 holds 1.0 and channel 1 holds -1.25 throughout; the first and last samples are
        // checked.
        QVERIFY(std::abs(reader.getChannelData(0, 0, 1).first() - 1.0) <= edfStep(PressureRange));
        QVERIFY(std::abs(reader.getChannelData(1, 999, 1).first() + 1.25) <= edfStep(PulseRange));
    }

    void headerFieldsFromChannelDescriptions()
    {
        const QString path = file(QStringLiteral("channels.edf"));
        const QList<ChannelDim> channels{
            ChannelDim(QStringLiteral("AVeryLongLabel-12345"), -100.0, 100.0, QStringLiteral("mmHg"),
                       {{QStringLiteral("LP"), 70.0f}, {QStringLiteral("HP"), 0.5f}}),
            ChannelDim(QStringLiteral("Second"), -1.0, 1.0, QStringLiteral("V"), {{QStringLiteral("LP"), 70.0f}}),
            ChannelDim(QStringLiteral("Third"), 0.0, 10.0, QStringLiteral("uV"))};
        // Three data channels at 10 Hz, closed at once with no samples.
        EDFWriter writer(path, channels, 10);
        QVERIFY(writer.isFileOpen());
        QVERIFY(writer.close(true));

        const EdfBytes::File f = EdfBytes::parseFile(path);
        QVERIFY2(f.valid, qPrintable(f.error));
        // Three data signals plus two annotation signals.
        QCOMPARE(f.signalList.size(), 5);
        // The 20-character label is cut to its first 15 characters and padded with a blank to the
        // 16-byte field.
        QCOMPARE(f.signalList.at(0).label, QByteArray("AVeryLongLabel- "));
        // HP comes first although LP was given first; the text follows the filter keys in sorted
        // order.
        QCOMPARE(f.signalList.at(0).prefilter.trimmed(), QByteArray("HP:0.5Hz LP:70.0Hz"));
        // the trailing blank of "LP:70.0Hz " is kept
        QCOMPARE(f.signalList.at(1).prefilter.left(10), QByteArray("LP:70.0Hz "));
        // A channel without filters gets the text "0".
        QCOMPARE(f.signalList.at(2).prefilter.trimmed(), QByteArray("0"));
        QCOMPARE(f.signalList.at(0).dimension.trimmed(), QByteArray("mmHg"));
        QCOMPARE(f.signalList.at(1).dimension.trimmed(), QByteArray("V"));
        QCOMPARE(f.signalList.at(2).physMin(), 0.0);
        QCOMPARE(f.signalList.at(2).physMax(), 10.0);
        QCOMPARE(f.signalList.at(2).samplesPerRecord, 10);

        EDFReader reader(path);
        QVERIFY(reader.open());
        QCOMPARE(reader.getFilters(), (QMap<QString, float>{{QStringLiteral("HP"), 0.5f}, {QStringLiteral("LP"), 70.0f}}));
    }

    void physicalDimensionsByChannel()
    {
        const QString path = file(QStringLiteral("ranges.edf"));
        // Three labels but only two ranges; the third channel gets the default of ±2000.
        EDFWriter writer(path, QList<QString>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 10,
                         QMap<QString, float>(), QList<double>{8191.75, 1.8});
        QVERIFY(writer.close(true));
        const EdfBytes::File f = EdfBytes::parseFile(path);
        QVERIFY2(f.valid, qPrintable(f.error));
        QCOMPARE(f.signalList.at(0).physMin(), -8191.75);
        QCOMPARE(f.signalList.at(0).physMax(), 8191.75);
        QCOMPARE(f.signalList.at(1).physMin(), -1.8);
        QCOMPARE(f.signalList.at(1).physMax(), 1.8);
        QCOMPARE(f.signalList.at(2).physMin(), -2000.0);
        QCOMPARE(f.signalList.at(2).physMax(), 2000.0);
        for (int s = 0; s < 3; ++s) {
            QCOMPARE(f.signalList.at(s).dimension.trimmed(), QByteArray("uV"));
            QCOMPARE(f.signalList.at(s).prefilter.trimmed(), QByteArray("0"));
        }
    }

    // BDF keeps 24 bits: the caller's range over the whole 24-bit digital range.
    void bdfUsesTheCallersRangeAt24Bits()
    {
        // headerFieldsFromChannelDescriptions uses the same ChannelDim constructor and gets EDF;
        // here the only difference is the upper-case .BDF extension, and the file comes out as
        // BDF.
        const QString path = file(QStringLiteral("record.BDF"));
        const Record input = makeRecord(1500);
        auto writer = std::make_unique<EDFWriter>(path, QList<ChannelDim>{ChannelDim(QStringLiteral("Pressure"), -300.0, 300.0),
                                                                           ChannelDim(QStringLiteral("Pulse"), -2.0, 2.0)},
                                                  Rate);
        QVERIFY(writer->isFileOpen());
        writeFrames(*writer, input);
        QVERIFY(writer->close(true));

        const EdfBytes::File f = EdfBytes::parseFile(path);
        QVERIFY2(f.valid, qPrintable(f.error));
        QVERIFY(f.bdf);
        // The first byte of the version field is skipped and the remaining seven are compared.
        QCOMPARE(f.version.mid(1), QByteArray("BIOSEMI"));
        QVERIFY(f.reserved.startsWith("BDF+C"));
        // 1500 frames at 1000 Hz fill one and a half records, padded to two.
        QCOMPARE(f.recordCount, 2);
        QCOMPARE(f.fileSize, f.headerBytes + 2 * f.recordSize());
        // 24-bit digital limits, -2^23..2^23 - 1.
        QCOMPARE(f.signalList.at(0).digMin(), -8388608);
        QCOMPARE(f.signalList.at(0).digMax(), 8388607);
        QCOMPARE(f.signalList.at(0).physMin(), -300.0);
        QCOMPARE(f.signalList.at(0).physMax(), 300.0);
        QCOMPARE(f.signalList.at(1).physMin(), -2.0);
        QCOMPARE(f.signalList.at(1).physMax(), 2.0);
        const QList<double> stored = EdfBytes::physicalSamples(f, 0);
        for (int i = 0; i < 1500; ++i)
            QVERIFY2(std::abs(stored.at(i) + input.pressure.at(i)) <= f.signalList.at(0).step(), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(i).arg(stored.at(i), 0, 'g', 12).arg(input.pressure.at(i), 0, 'g', 12).arg(QString::fromLatin1(f.signalList.at(0).physicalMaximum))));

        EDFReader reader(path);
        QVERIFY(reader.open());
        const QList<double> pressure = reader.getChannelData(0, 0, 1500);
        const QList<double> pulse = reader.getChannelData(1, 0, 1500);
        // One 24-bit step: 600 / 16777215 ≈ 3.6e-5 for pressure and 4 / 16777215 ≈ 2.4e-7 for
        // pulse.
        const double pressureStep = 600.0 / 16777215.0;
        const double pulseStep = 4.0 / 16777215.0;
        for (int i = 0; i < 1500; ++i) {
            // The extra margin allows for the input having been float before conversion.
            QVERIFY(std::abs(pressure.at(i) - input.pressure.at(i)) <= pressureStep + 1e-5); // float input
            QVERIFY(std::abs(pulse.at(i) - input.pulse.at(i)) <= pulseStep + 1e-7);
        }
    }

    void annotationsOnsetsAndElapsedTime()
    {
        const QString path = file(QStringLiteral("annotations.edf"));
        auto writer = recordWriter(path, 10);
        // 30 frames at 10 Hz give three records.
        writeFrames(*writer, makeRecord(30)); // three records: room for six annotations

        // With an explicit onset the writer returns it unchanged.
        QCOMPARE(writer->addAnnotation(QStringLiteral("SBP"), 12345, -1), 12345);
        // The start time is set 5 s in the past, so an onset of -1 is taken as the time elapsed
        // since then.
        writer->takeStartTime(QDateTime::currentMSecsSinceEpoch() - 5000);
        const int elapsed = writer->addAnnotation(QStringLiteral("now"), -1, 0);
        // The upper bound leaves a minute for a slow test run.
        QVERIFY2(elapsed >= 5000 && elapsed < 65000, qPrintable(QString::number(elapsed)));

        writer->resetStartTime();
        // After resetStartTime there is no start to measure from, so the annotation is refused
        // with (false, 0) and is not stored.
        QCOMPARE(writer->addAnnotationR(QStringLiteral("nothing")), (QPair<bool, qint64>(false, 0)));
        writer->takeStartTime(QDateTime::currentMSecsSinceEpoch() - 2000);
        // Measured from a start 2 s ago, so the returned onset is at least 2000 ms.
        const QPair<bool, qint64> relative = writer->addAnnotationR(QStringLiteral("relative"));
        QVERIFY(relative.first);
        QVERIFY(relative.second >= 2000 && relative.second < 62000);

        // EDFlib keeps 40 bytes of a text; the cut is at a character boundary.
        const QString longText = QString(25, QChar(0x0416)); // 50 bytes in UTF-8
        // The message names the over-long text, so only its start and end are matched.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^EDFWriter: annotation .* is longer than 40 bytes")));
        const QPair<bool, qint64> cut = writer->addAnnotationR(longText);
        // first is false because only part of the text was kept.
        QVERIFY(!cut.first); // not all of it was stored
        QVERIFY(writer->close(true));

        EDFReader reader(path);
        QVERIFY(reader.open());
        const QMap<qint64, QString> annotations = reader.getAnnotations();
        // SBP, now, relative and the cut text; "nothing" was never stored.
        QCOMPARE(annotations.size(), 4);
        QCOMPARE(annotations.value(12345), QStringLiteral("SBP"));
        QCOMPARE(annotations.value(elapsed), QStringLiteral("now"));
        QCOMPARE(annotations.value(relative.second), QStringLiteral("relative"));
        // "relative" and the cut text may share a millisecond; the later one moves on by 1 ms
        QVERIFY(annotations.key(QString(20, QChar(0x0416)), -1) >= cut.second);
    }

    void pausedTimeIsCarriedOver()
    {
        const QString path = file(QStringLiteral("pause.edf"));
        auto writer = recordWriter(path, 10);
        // Ten frames at 10 Hz fill one record before the pause.
        writeFrames(*writer, makeRecord(10));
        writer->takeStartTime(QDateTime::currentMSecsSinceEpoch() - 3000);
        writer->pauseRecord();   // 3 s recorded so far
        writer->continueRecord(); // a new segment starts now
        const int onset = writer->addAnnotation(QStringLiteral("after pause"), -1, 0);
        // The time recorded before the pause is carried into the next segment, so the onset is at
        // least 3000 ms.
        QVERIFY2(onset >= 3000 && onset < 63000, qPrintable(QString::number(onset)));
        QVERIFY(writer->close(true));
    }

    void annotationsBeyondEDFlibsRoomAreReported()
    {
        const QString path = file(QStringLiteral("crowded.edf"));
        auto writer = recordWriter(path, 10);
        // Ten frames at 10 Hz give a single record.
        writeFrames(*writer, makeRecord(10)); // one record: room for two annotations
        for (int i = 0; i < 3; ++i)
            writer->addAnnotation(QStringLiteral("A%1").arg(i), 100 * i, 0);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^EDFWriter: 3 annotations do not fit into 1 data records")));
        // close reports false when annotations were lost, with a message naming the count and the
        // records.
        QVERIFY(!writer->close(true));

        EDFReader reader(path); // the data are there all the same
        QVERIFY(reader.open());
        QCOMPARE(reader.lengthSamples(), qint64(10));
        // Only the two annotations that fit in the one record are in the file.
        QCOMPARE(reader.getAnnotations().size(), 2);
    }

    void destructorClosesAnOpenFile()
    {
        const QString path = file(QStringLiteral("unclosed.edf"));
        const Record input = makeRecord(1500);
        {
            // The writer is destroyed at the end of this block without close being called.
            auto writer = recordWriter(path);
            writeFrames(*writer, input);
            writer->addAnnotation(QStringLiteral("SBP"), 700, -1);
        }
        EDFReader reader(path);
        QVERIFY(reader.open());
        // The destructor finished the file: 1500 frames padded to 2000 samples.
        QCOMPARE(reader.lengthSamples(), qint64(2000));
        const QList<double> pressure = reader.getChannelData(0, 0, 1500);
        QVERIFY(std::abs(pressure.at(1499) - input.pressure.at(1499)) <= edfStep(PressureRange));
        QCOMPARE(reader.getAnnotations().value(700), QStringLiteral("SBP"));
    }

    void patientInfoRoundTrip_data()
    {
        QTest::addColumn<int>("gender");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<int>("readGender");
        QTest::addColumn<QDate>("readBirth");
        QTest::newRow("male with birth date") << 1 << QDate(1951, 8, 2) << 1 << QDate(1951, 8, 2);
        QTest::newRow("female") << 0 << QDate(2020, 12, 31) << 0 << QDate(2020, 12, 31);
        // Without gender or birth date the reader gives -1 and zero date fields.
        QTest::newRow("not given") << -1 << QDate() << -1 << QDate();
    }

    void patientInfoRoundTrip()
    {
        QFETCH(int, gender);
        QFETCH(QDate, birth);
        QFETCH(int, readGender);
        QFETCH(QDate, readBirth);
        // The gender is part of the file name, so each row writes its own file.
        const QString path = file(QStringLiteral("patient%1.edf").arg(gender));
        auto writer = recordWriter(path, 10);
        PatientInfo info;
        info.gender = gender;
        info.startYear = 2024;
        info.startMonth = 5;
        info.startDay = 6;
        info.startHour = 10;
        info.startMinute = 11;
        info.startSecond = 12;
        info.startMillisecond = 345;
        info.birthYear = birth.isValid() ? birth.year() : 0;
        info.birthMonth = birth.isValid() ? birth.month() : 0;
        info.birthDay = birth.isValid() ? birth.day() : 0;
        info.patientName = QStringLiteral("Rat-17");
        info.equipment = QStringLiteral("A17");
        info.patientCode = QStringLiteral("P-0042");
        info.patientAdditional = QStringLiteral("calm");
        info.recordingAdditional = QStringLiteral("tail-cuff");
        info.adminCode = QStringLiteral("ADM7");
        writer->setPatientInfo(info);
        QCOMPARE(writer->getPatientName(), QStringLiteral("Rat-17"));
        writeFrames(*writer, makeRecord(10));
        QVERIFY(writer->close(true));

        EDFReader reader(path);
        QVERIFY(reader.open());
        const PatientInfo read = reader.patientInfo();
        QCOMPARE(read.patientName, info.patientName);
        QCOMPARE(read.equipment, info.equipment);
        QCOMPARE(read.patientCode, info.patientCode);
        QCOMPARE(read.patientAdditional, info.patientAdditional);
        QCOMPARE(read.recordingAdditional, info.recordingAdditional);
        QCOMPARE(read.adminCode, info.adminCode);
        QCOMPARE(read.gender, readGender);
        // QDate(0, 0, 0) is invalid, matching a row with no birth date.
        QCOMPARE(QDate(read.birthYear, read.birthMonth, read.birthDay), readBirth);
        if (!readBirth.isValid())
            QVERIFY(read.birthYear == 0 && read.birthMonth == 0 && read.birthDay == 0);
        QCOMPARE(read.startYear, 2024);
        QCOMPARE(read.startMonth, 5);
        QCOMPARE(read.startDay, 6);
        QCOMPARE(read.startHour, 10);
        QCOMPARE(read.startMinute, 11);
        QCOMPARE(read.startSecond, 12);
        // The 345 ms given to the writer come back as 0, and startDate holds whole seconds.
        QCOMPARE(read.startMillisecond, 0);
        QCOMPARE(reader.startDate(), QDateTime(QDate(2024, 5, 6), QTime(10, 11, 12)));
    }

    void patientInfoGivenBeforeOpenIsWritten()
    {
        EDFWriter empty;
        QVERIFY(!empty.isFileOpen());
        // A default writer has no path and no channels, so open and close both report false.
        QVERIFY(!empty.open()); // no path, no channels
        QVERIFY(!empty.close(true));

        // a writer whose first target failed is pointed elsewhere and opened later
        const QString blocker = file(QStringLiteral("blocker-late"));
        // A regular file at this path makes the directory path below impossible, so the first open
        // fails.
        QFile block(blocker);
        QVERIFY(block.open(QIODevice::WriteOnly));
        block.close();
        auto writer = recordWriter(blocker + QStringLiteral("/record.edf"), 10);
        QVERIFY(!writer->isFileOpen());
        PatientInfo info;
        info.patientName = QStringLiteral("Early");
        // Patient data set while no file is open must still reach the header written later.
        writer->setPatientInfo(info);
        const QString path = file(QStringLiteral("late-open.edf"));
        // After the path changes, the writer opens on request and keeps the channels given to the
        // constructor.
        writer->setPath(path);
        QCOMPARE(writer->path(), path);
        QSignalSpy started(writer.get(), &EDFWriter::recordStarted);
        QVERIFY(writer->open());
        // once the file is created, once EDFlib has taken it
        QCOMPARE(started.count(), 2);
        QCOMPARE(started.at(1).at(0).toString(), path);
        QVERIFY(writer->open()); // already open
        QVERIFY(writer->close(true));

        EDFReader reader(path);
        QVERIFY(reader.open());
        QCOMPARE(reader.patientInfo().patientName, QStringLiteral("Early"));
    }

    void unusableTargetsLeaveTheWriterClosed()
    {
        // a folder path that runs through a regular file
        const QString blocker = file(QStringLiteral("blocker"));
        QFile block(blocker);
        QVERIFY(block.open(QIODevice::WriteOnly));
        block.close();
        // Writes and annotations on a writer that never opened are ignored, and close reports
        // false.
        EDFWriter writer(blocker + QStringLiteral("/sub/record.edf"),
                         QList<QString>{QStringLiteral("Pressure")}, Rate, {}, {});
        QVERIFY(!writer.isFileOpen());
        writer.writeData(QList<float>{1.0f});
        writer.addAnnotation(QStringLiteral("SBP"), 10, 0);
        QVERIFY(!writer.close(true));

        // A rate of 0 is refused before any file is created.
        EDFWriter noRate(file(QStringLiteral("norate.edf")), QList<QString>{QStringLiteral("Pressure")}, 0, {}, {});
        QVERIFY(!noRate.isFileOpen());
        QVERIFY(!QFile::exists(file(QStringLiteral("norate.edf"))));
    }

    // A record that is being read must not be truncated by a new writer on
    // the same path.
    void fileInUseIsNotOverwritten()
    {
        const QString path = file(QStringLiteral("in-use.edf"));
        {
            auto first = recordWriter(path, 10);
            writeFrames(*first, makeRecord(20));
            QVERIFY(first->close(true));
        }
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();

        EDFReader reader(path);
        QVERIFY(reader.open());
        // The second writer must not open a file the reader holds; the comparison afterwards
        // proves it truncated nothing.
        auto second = recordWriter(path, 10);
        QVERIFY(!second->isFileOpen());
        second.reset();

        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), before);
        QCOMPARE(reader.lengthSamples(), qint64(20));
        QCOMPARE(reader.getChannelData(0, 0, 20).size(), 20);
    }

    void edflibRefusalLeavesNoEmptyFile()
    {
        // EDFlib keeps at most 64 files open in a process
        std::vector<std::unique_ptr<EDFWriter>> open;
        for (int i = 0; i < 64; ++i) {
            open.push_back(recordWriter(file(QStringLiteral("many-%1.edf").arg(i)), 10));
            QVERIFY(open.back()->isFileOpen());
        }
        const QString path = file(QStringLiteral("one-too-many.edf"));
        // EDFlib's refusal is reported with its error code, and the file the writer had created is
        // removed.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^EDFWriter: EDFlib cannot open .* error -4$")));
        auto refused = recordWriter(path, 10);
        QVERIFY(!refused->isFileOpen());
        QVERIFY(!QFile::exists(path));
        QVERIFY(!refused->close(true));
        // All 64 are closed so that later tests can open files through EDFlib again.
        for (auto& writer : open)
            QVERIFY(writer->close(true));
    }

    void clearShiftWritesThePendingRecord()
    {
        const QString path = file(QStringLiteral("shift.edf"));
        auto writer = recordWriter(path, 10);
        // 15 frames at 10 Hz: one record written and five frames pending.
        writeFrames(*writer, makeRecord(15));
        QCOMPARE(writer->getDurationSeconds(), 1.0f);
        // clearShift writes the pending half record, padded, and resets the counted duration to
        // zero.
        writer->clearShift();
        QCOMPARE(writer->getDurationSeconds(), 0.0f);
        QVERIFY(writer->close(true)); // nothing pending: no further record
        EDFReader reader(path);
        QVERIFY(reader.open());
        // Two records of 10 samples: the full one and the padded one written by clearShift.
        QCOMPARE(reader.lengthSamples(), qint64(20));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestEDFWriter)
#include "tst_edfwriter.moc"
