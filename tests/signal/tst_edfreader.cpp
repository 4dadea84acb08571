/*
 * Checks EDFReader against files written by EDFWriter or built byte by byte with
 * EdfBytes::Builder. It covers failed opens and their messages, header and montage values, bounded
 * reads, buffer reads, annotations, patient fields, info texts, and handle reuse after a close.
 * Every test writes into the fixture's single QTemporaryDir. writeRecord produces a known
 * two-channel signal, and pressureAt recomputes its first channel for any index, so read values
 * can be compared within one quantization step. MessageLog captures debug output so that the text
 * of a failed open can be compared exactly.
 */
#include "signal/amplifierchannel.h"
#include "signal/edfreader.h"
#include "signal/edfwriter.h"
#include "signal/montage.h"

#include "edfbytes.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// Physical limits are ±Range for both channels, so any written value must stay inside -100..100.
constexpr double Range = 100.0;
// One digital step of a 16-bit signal spread over -Range..Range is 200 / 65535 ≈ 0.00305, which is
// the tolerance for every value read back.
const double Step = 2.0 * Range / 65535.0;

// Writes `seconds` of two channels ("Pressure" = i / 10 - 50, "Pulse" = -(i / 20))
// at `rate` Hz through EDFWriter.
bool writeRecord(const QString& path, int seconds, int rate = 100,
                 const QList<QPair<int, QString>>& annotations = {})
{
    // The range list holds one entry per label. The constructor already opens the file, which is
    // why isFileOpen is checked before anything is written.
    EDFWriter writer(path, QList<QString>{QStringLiteral("Pressure"), QStringLiteral("Pulse")}, rate,
                     QMap<QString, float>(), QList<double>{Range, Range});
    // Callers wrap this in QVERIFY, so a writer that could not open the file fails the test here.
    if (!writer.isFileOpen())
        return false;
    // The i % 1000 wraps the pressure ramp every 1000 samples: i = 150 gives -35, and i = 1000
    // starts again at -50. The pulse at i = 100 is -5.0.
    for (int i = 0; i < seconds * rate; ++i)
        writer.writeData(QList<float>{float(i % 1000) / 10.0f - 50.0f, -float(i % 1000) / 20.0f});
    for (const auto& annotation : annotations)
        writer.addAnnotation(annotation.second, annotation.first, 0);
    // The result of close is returned so that a failed flush also fails the caller's QVERIFY.
    return writer.close(true);
}

// Repeats writeRecord's float arithmetic exactly, so expected and written values round alike. For
// example, i = 190 gives 19.0 - 50 = -31.0.
double pressureAt(qint64 i)
{
    return double(float(i % 1000) / 10.0f - 50.0f);
}

// Collects the debug lines written while it lives.
class MessageLog
{
public:
    // The shared line list is emptied before the handler is installed, so each log sees only
    // messages sent during its own lifetime. The handler that was active before is kept for the
    // destructor.
    MessageLog() { s_lines.clear(); s_previous = qInstallMessageHandler(&MessageLog::handler); }
    // Puts back the handler that was active before, so messages after this scope reach the test
    // framework again.
    ~MessageLog() { qInstallMessageHandler(s_previous); }
    QStringList lines() const { return s_lines; }

private:
    // The message type is ignored, so debug, warning and other messages all land in the same list.
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message) { s_lines.append(message); }
    // Static because qInstallMessageHandler takes a plain function pointer with no context. A
    // second MessageLog alive at the same time would clear the first one's lines.
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

class TestEDFReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString file(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // The temporary directory is created with the fixture; every test relies on it being usable.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void openErrors_data()
    {
        // An empty message in a row means the failed open must print nothing at all (see the
        // comparison after open).
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "missing" << QString();
        QTest::newRow("corrupt header") << "corrupt"
                                        << "EDFReader: the file is not EDF(+) or BDF(+) compliant\r\n(it contains format errors)";
        QTest::newRow("shorter than a header") << "short" << "EDFReader: a read error occurred";
        QTest::newRow("still open for writing") << "writing" << "EDFReader: file has already been opened";
    }

    void openErrors()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString path = file(kind + QStringLiteral(".edf"));
        std::unique_ptr<EDFWriter> writer;
        // Non-numeric text in that header field leaves a header the parser cannot accept, giving
        // the format-error message.
        if (kind == QLatin1String("corrupt")) {
            QByteArray bytes = EdfBytes::Builder().bytes();
            bytes.replace(252, 4, "abc "); // the signal count
            QVERIFY(TestFiles::writeFile(path, bytes));
        } else if (kind == QLatin1String("short")) {
            // A few bytes and no full header: the read fails before any field is checked.
            QVERIFY(TestFiles::writeFile(path, "0       garbage"));
        } else if (kind == QLatin1String("writing")) {
            // The writer keeps the file open for the whole test, so the reader's open has to be
            // refused while it is open.
            writer = std::make_unique<EDFWriter>(path, QList<QString>{QStringLiteral("Pressure")}, 10,
                                                 QMap<QString, float>(), QList<double>());
            QVERIFY(writer->isFileOpen());
        }

        EDFReader reader(path);
        {
            // Scoped so the handler is restored before the later checks, which may print messages
            // of their own.
            MessageLog log;
            QVERIFY(!reader.open());
            QCOMPARE(log.lines(), message.isEmpty() ? QStringList() : QStringList{message});
        }
        // After a failed open the reader behaves as if closed: close reports false and a read
        // returns the requested count of zeros.
        QVERIFY(!reader.isFileOpened());
        QVERIFY(!reader.close());
        QCOMPARE(reader.getChannelData(0, 0, 5), QList<double>(5, 0.0));
        if (writer) // the writer was not disturbed
            QVERIFY(writer->close(true));
    }

    void headerAndMontage()
    {
        const QString path = file(QStringLiteral("header.edf"));
        // Three seconds at 100 Hz gives the 300 samples and 3.0 seconds checked below.
        QVERIFY(writeRecord(path, 3));
        EDFReader reader(path);
        QCOMPARE(reader.getPath(), path);
        QVERIFY(reader.open());
        QVERIFY(reader.open()); // a second open changes nothing
        QVERIFY(reader.isFileOpened());
        QCOMPARE(reader.channelAmount(), 2);
        QCOMPARE(reader.samplingRate(), 100.0f);
        QCOMPARE(reader.lengthSamples(), qint64(300));
        QCOMPARE(reader.getSeconds(), 3.0);
        QCOMPARE(reader.dimension(), QStringLiteral("uV"));
        QCOMPARE(reader.getFilters(), (QMap<QString, float>{{QString(), 0.0f}})); // from the prefilter text "0"
        QCOMPARE(reader.edfHeader().edfsignals, 2);
        // EDFWriter writes EDF+ files, so the reader reports that file type.
        QCOMPARE(reader.edfHeader().filetype, EDFLIB_FILETYPE_EDFPLUS);

        // The montage is shared with the reader, so the reader's close is visible through this
        // pointer.
        const QSharedPointer<Montage> montage = reader.getFileMontage();
        QCOMPARE(montage->size(), 2);
        QCOMPARE(montage->getCurrentSampleFreq(), 100.0f);
        // Names are compared trimmed because header labels are padded with blanks to the label
        // width. getChannelNames, further down, already returns trimmed names.
        QCOMPARE((*montage)[1]->getName().trimmed(), QStringLiteral("Pulse"));
        QCOMPARE((*montage)[1]->getChannelType(), EEG);
        QCOMPARE(reader.getChannelName(0).trimmed(), QStringLiteral("Pressure"));
        // A channel index past the last one gives an empty name instead of failing.
        QCOMPARE(reader.getChannelName(2), QString());
        QCOMPARE(reader.getChannelNames(), (QList<QString>{QStringLiteral("Pressure"), QStringLiteral("Pulse")}));

        QVERIFY(reader.close());
        // Closing the reader empties the montage it handed out, so holders of the pointer see no
        // channels instead of stale ones.
        QCOMPARE(montage->size(), 0);
        QVERIFY(!reader.close()); // the handle is forgotten
    }

    void channelDataBounds()
    {
        const QString path = file(QStringLiteral("bounds.edf"));
        // Two seconds at 100 Hz give 200 samples per channel, so indices 0..199 are valid.
        QVERIFY(writeRecord(path, 2));
        EDFReader reader(path);
        QVERIFY(reader.open());

        // no such channel: count zeros
        QCOMPARE(reader.getChannelData(2, 0, 7), QList<double>(7, 0.0));
        QCOMPARE(reader.getChannelDataFloat(2, 0, 7), QList<float>(7, 0.0f));

        const QList<double> head = reader.getChannelData(0, 0, 150);
        QCOMPARE(head.size(), 150);
        for (int i = 0; i < 150; ++i)
            QVERIFY(std::abs(head.at(i) - pressureAt(i)) <= Step);

        // Asking past the end gives what the file holds and no more: nothing of
        // the earlier, longer read is left in the result.
        const QList<double> tail = reader.getChannelData(0, 190, 150);
        // The read starts at 190 and asks for 150 samples, but only indices 190..199 exist.
        QCOMPARE(tail.size(), 10);
        for (int i = 0; i < 10; ++i)
            QVERIFY(std::abs(tail.at(i) - pressureAt(190 + i)) <= Step);
        // Two kinds of empty result: a start exactly at the end gives an empty list, while a
        // negative start is treated like an unusable request and gives count zeros.
        QCOMPARE(reader.getChannelData(0, 200, 5), QList<double>());
        QCOMPARE(reader.getChannelData(0, -1, 5), QList<double>(5, 0.0));

        // The float variant must be the double result converted, sample for sample.
        const QList<float> floats = reader.getChannelDataFloat(1, 0, 200);
        const QList<double> doubles = reader.getChannelData(1, 0, 200);
        QCOMPARE(floats.size(), 200);
        for (int i = 0; i < 200; ++i)
            QCOMPARE(floats.at(i), float(doubles.at(i)));
        QVERIFY(doubles.at(100) < -4.9); // as written
    }

    void bufferVariants()
    {
        const QString path = file(QStringLiteral("buffers.edf"));
        // One second at 100 Hz: samples 0..99 in each channel.
        QVERIFY(writeRecord(path, 1));
        EDFReader reader(path);
        // Channel-major layout: channel 0 fills out[0..19] and channel 1 fills out[20..39]. The
        // 99.0 fill shows which entries were overwritten.
        QList<double> out(2 * 20, 99.0);
        // Reading before open returns -2.
        QCOMPARE(reader.getBuffData(0, 20, out.data()), -2);
        QVERIFY(reader.open());

        // Starting at 90 with 20 samples leaves only 10 real values (90..99); the remaining 10 per
        // channel are written as zeros.
        QCOMPARE(reader.getBuffData(90, 20, out.data()), 0);
        for (int i = 0; i < 10; ++i) {
            QVERIFY(std::abs(out.at(i) - pressureAt(90 + i)) <= Step);
            // The pulse is written as -(i / 20), so adding its expected magnitude must give about
            // zero. For i = 0 the value is -4.5.
            QVERIFY(std::abs(out.at(20 + i) + double(float(90 + i) / 20.0f)) <= Step);
        }
        for (int i = 10; i < 20; ++i) { // past the end of the signals
            QCOMPARE(out.at(i), 0.0);
            QCOMPARE(out.at(20 + i), 0.0);
        }

        QList<double> one(20, 99.0);
        // An unknown channel returns -2 and leaves the buffer untouched, as the first entry still
        // being 99 shows.
        QCOMPARE(reader.getChannelBuffData(2, 0, 20, one.data()), -2);
        QCOMPARE(one.first(), 99.0);
        // From 95, only five samples exist (95..99): one[4] holds sample 99 and one[5] onward are
        // zeros.
        QCOMPARE(reader.getChannelBuffData(0, 95, 20, one.data()), 0);
        QVERIFY(std::abs(one.at(4) - pressureAt(99)) <= Step);
        QCOMPARE(one.at(5), 0.0);
    }

    void annotationsAtTheSameMillisecond()
    {
        // 12.345 s and 12.3454 s fall on the same millisecond
        const QString path = file(QStringLiteral("same-ms.edf"));
        EdfBytes::Builder builder;
        // Each TAL is an onset, a 0x14 separator, the text, a closing 0x14 and a NUL.
        builder.annotationTals = QByteArray("+12.345\x14" "first\x14") + QByteArray(1, '\0')
                               + QByteArray("+12.3454\x14" "second\x14") + QByteArray(1, '\0');
        QVERIFY(builder.write(path));
        EDFReader reader(path);
        QVERIFY(reader.open());
        QCOMPARE(reader.getAnnotations(),
                 (QMap<qint64, QString>{{12345, QStringLiteral("first")}, {12346, QStringLiteral("second")}}));
        QList<edf_annotation_struct> list;
        reader.getAnnotationList(list);
        QCOMPARE(list.size(), 2);
        // The list keeps EDFlib's raw onset in units of 100 ns: 12.3454 s × 10,000,000 =
        // 123,454,000.
        QCOMPARE(list.at(1).onset, 123454000LL);
    }

    void patientFields_data()
    {
        QTest::addColumn<QByteArray>("patient");
        QTest::addColumn<QByteArray>("recording");
        // plus selects an EDF+ header; without it the patient and recording fields are plain text.
        QTest::addColumn<bool>("plus");
        QTest::addColumn<QString>("name");
        // Gender is 1 for male, 0 for female and -1 when not known or not given.
        QTest::addColumn<int>("gender");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QString>("recordingAdditional");
        QTest::newRow("male, month by name") << QByteArray("P17 M 02-AUG-1951 Ivan") << QByteArray("Startdate 02-AUG-2021 X X X") << true
                                             << "Ivan" << 1 << QDate(1951, 8, 2) << QString();
        QTest::newRow("female") << QByteArray("X F X Anna") << QByteArray("Startdate 02-AUG-2021 X X X") << true
                                << "Anna" << 0 << QDate() << QString();
        // "X" is EDF+ for "not known"; it is handed on as it stands
        QTest::newRow("unknown") << QByteArray("X X X X") << QByteArray("Startdate X X X X") << true
                                 << "X" << -1 << QDate() << QString();
        // For plain EDF the whole patient field becomes the name and the whole recording field
        // becomes recordingAdditional, with no gender or birth date.
        QTest::newRow("plain EDF of the Kestrelon recorder") << QByteArray("Ivan Petrov") << QByteArray("KESTRELON 3") << false
                                                             << "Ivan Petrov" << -1 << QDate() << "KESTRELON 3";
        QTest::newRow("plain EDF") << QByteArray("Subject 7") << QByteArray("Lab") << false
                                   << "Subject 7" << -1 << QDate() << "Lab";
    }

    void patientFields()
    {
        QFETCH(QByteArray, patient);
        QFETCH(QByteArray, recording);
        QFETCH(bool, plus);
        QFETCH(QString, name);
        QFETCH(int, gender);
        QFETCH(QDate, birth);
        QFETCH(QString, recordingAdditional);
        // Every row rewrites the same file before reading it.
        const QString path = file(QStringLiteral("patient.edf"));
        EdfBytes::Builder builder;
        builder.patient = patient;
        builder.recording = recording;
        builder.plus = plus;
        QVERIFY(builder.write(path));
        EDFReader reader(path);
        QVERIFY(reader.open());
        const PatientInfo info = reader.patientInfo();
        QCOMPARE(info.patientName, name);
        QCOMPARE(info.gender, gender);
        // A row without a birth date expects zero in year, month and day.
        QCOMPARE(info.birthYear, birth.isValid() ? birth.year() : 0);
        QCOMPARE(info.birthMonth, birth.isValid() ? birth.month() : 0);
        QCOMPARE(info.birthDay, birth.isValid() ? birth.day() : 0);
        QCOMPARE(info.recordingAdditional, recordingAdditional);
        // Start time and filters are the same in every row, so they come from the builder's
        // defaults and not from the row's fields.
        QCOMPARE(reader.startDate(), QDateTime(QDate(2021, 8, 2), QTime(10, 11, 12)));
        QCOMPARE(reader.getFilters(), (QMap<QString, float>{{QStringLiteral("HP"), 0.5f}, {QStringLiteral("LP"), 70.0f}}));
    }

    void infoTexts()
    {
        const QString path = file(QStringLiteral("info.edf"));
        // 65 seconds at 1000 Hz, so the duration text is minutes and seconds: 01:05.
        QVERIFY(writeRecord(path, 65, 1000));
        EDFReader reader(path);
        QVERIFY(reader.open());
        QCOMPARE(reader.infoShort(), QStringLiteral("01:05, 2ch, 1000.00Hz"));
        // The start time is taken from the reader and formatted the same way, so the expected text
        // does not depend on when the file was written.
        const QString start = reader.startDate().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
        QCOMPARE(reader.infoFull(), QStringLiteral("Channels:      2\r\n"
                                                   "Duration:      01:05\r\n"
                                                   "Sampling rate: 1000.00Hz\r\n"
                                                   "Start time:    %1\r\n"
                                                   "Subject:       X")
                                        .arg(start));
        // With the flag set, the fraction of a second is shown as milliseconds: 65.5 becomes
        // 01:05.500.
        QCOMPARE(EDFReader::timeToText(65.5, true), QStringLiteral("01:05.500"));

        EDFReader closed(path);
        // A reader that was never opened reports zero duration, channels and rate.
        QCOMPARE(closed.infoShort(), QStringLiteral("00:00, 0ch, 0.00Hz"));
    }

    void fileInfo()
    {
        const QString path = file(QStringLiteral("summary.edf"));
        // Four seconds at 50 Hz.
        QVERIFY(writeRecord(path, 4, 50));
        const EDFInfo info = EDFReader::fileInfo(path);
        QVERIFY(info.exists);
        QCOMPARE(info.path, path);
        QCOMPARE(info.channelCount, 2);
        QCOMPARE(info.samplingRate, 50.0f);
        QCOMPARE(info.duration, 4.0f);
        QCOMPARE(info.dimension, QStringLiteral("uV"));
        QVERIFY(info.start.isValid());
        // Files from writeRecord carry no description.
        QVERIFY(info.description.isEmpty());
        // the temporary reader let the file go
        EDFReader again(path);
        QVERIFY(again.open());

        const EDFInfo missing = EDFReader::fileInfo(file(QStringLiteral("none.edf")));
        // A missing file is reported with exists false and every count left at zero.
        QVERIFY(!missing.exists);
        QCOMPARE(missing.channelCount, 0);

        const QString garbage = file(QStringLiteral("garbage.edf"));
        QVERIFY(TestFiles::writeFile(garbage, "not an EDF file"));
        // ignoreMessage also makes the test fail if this exact line is never printed.
        QTest::ignoreMessage(QtDebugMsg, "EDFReader: a read error occurred");
        const EDFInfo broken = EDFReader::fileInfo(garbage);
        // The file exists but could not be read, so the counts stay zero.
        QVERIFY(broken.exists);
        QCOMPARE(broken.channelCount, 0);
        QCOMPARE(broken.samplingRate, 0.0f);
    }

    // EDFlib gives a closed file's handle to the next file it opens. A reader
    // that was closed must never close that other file, neither by a second
    // close nor on destruction.
    void closedReaderLeavesTheNextFileAlone()
    {
        const QString a = file(QStringLiteral("stale-a.edf"));
        const QString b = file(QStringLiteral("stale-b.edf"));
        QVERIFY(writeRecord(a, 1));

        auto readerA = std::make_unique<EDFReader>(a);
        QVERIFY(readerA->open());
        // The handle is kept so a later check can show that it was handed to another file.
        const int handleA = readerA->edfHeader().handle;
        QVERIFY(readerA->close());

        // Opened while reader A is closed, so EDFlib may hand A's old handle to this writer.
        EDFWriter writerB(b, QList<QString>{QStringLiteral("Pressure"), QStringLiteral("Pulse")}, 100,
                          QMap<QString, float>(), QList<double>{Range, Range});
        QVERIFY(writerB.isFileOpen());
        // A's second close must report false and not close writer B's file.
        QVERIFY(!readerA->close());
        // Destroying A must not close B's handle either; the writes that follow would fail if it
        // did.
        readerA.reset();
        // 150 frames at 100 Hz fill one and a half records, which the close pads to 200 samples.
        for (int i = 0; i < 150; ++i)
            writerB.writeData(QList<float>{float(i) / 10.0f, 1.0f});
        writerB.addAnnotation(QStringLiteral("SBP"), 500, 0);
        QVERIFY(writerB.close(true));

        auto readerB = std::make_unique<EDFReader>(b);
        QVERIFY(readerB->open());
        QCOMPARE(readerB->edfHeader().handle, handleA); // the same handle came round again
        QCOMPARE(readerB->lengthSamples(), qint64(200));
        QCOMPARE(readerB->getAnnotations().value(500), QStringLiteral("SBP"));

        // a reader closed and dropped while another reader holds its old handle
        auto readerC = std::make_unique<EDFReader>(a);
        // Order matters: B closes first, C opens and takes the freed handle, and only then is B
        // destroyed, so B's destructor runs while C holds the handle.
        QVERIFY(readerB->close());
        QVERIFY(readerC->open());
        readerB.reset();
        const QList<double> data = readerC->getChannelData(0, 0, 100);
        QVERIFY(std::abs(data.at(10) - pressureAt(10)) <= Step);
        QVERIFY(readerC->close());
    }

    void closedWriterLeavesTheNextFileAlone()
    {
        const QString a = file(QStringLiteral("stale-w.edf"));
        auto writer = std::make_unique<EDFWriter>(a, QList<QString>{QStringLiteral("Pressure")}, 10,
                                                  QMap<QString, float>(), QList<double>{Range});
        // Ten frames at 10 Hz fill exactly one record.
        writer->writeData(QList<float>(10, 1.0f));
        QVERIFY(writer->close(true));
        EDFReader reader(a);
        QVERIFY(reader.open());
        // The writer's second close must neither succeed nor touch the file the reader now holds.
        QVERIFY(!writer->close(true));
        writer.reset();
        QCOMPARE(reader.getChannelData(0, 0, 10).size(), 10);
        QVERIFY(reader.close());
    }

    void reopenAfterClose()
    {
        const QString path = file(QStringLiteral("reopen.edf"));
        // One annotation at 250 ms, so the reopened reader must rebuild the annotation map as well
        // as the montage.
        QVERIFY(writeRecord(path, 2, 100, {{250, QStringLiteral("SBP")}}));
        EDFReader reader(path);
        QVERIFY(reader.open());
        QVERIFY(reader.close());
        QVERIFY(!reader.isFileOpened());
        // Between close and reopen, reads give zeros like any closed reader.
        QCOMPARE(reader.getChannelData(0, 0, 3), QList<double>(3, 0.0));
        QVERIFY(reader.open());
        QCOMPARE(reader.getFileMontage()->size(), 2);
        QCOMPARE(reader.getAnnotations().size(), 1);
        QCOMPARE(reader.getChannelData(0, 0, 3).size(), 3);
    }
};

VASOMER_TEST_GUILESS_MAIN(TestEDFReader)
#include "tst_edfreader.moc"
