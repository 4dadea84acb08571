/*
 * Checks how a Vasomer record is kept as a pair of files: an ".exp" XML file holding the
 * properties and results, and an ".edf" file holding the signals, read by VasomerExperiment and
 * written by VasomerOnlineExperiment::saveRecord. Helpers build ".edf" files straight through
 * EDFWriter, and build live records from a synthetic cuff curve that recalculate(false) analyses.
 * Every slot gets its own temporary folder from init(), which cleanup() deletes. The tests cover
 * the property metadata, setters that write only on change, the rules for when a marker counts as
 * found, export rows, the saved bytes and annotations, loading on first access, and failures that
 * must leave the files as they were or absent.
 */
#include "devices/vasomerexperiment.h"
#include "devices/vasomeronlineexperiment.h"
#include "signal/edfwriter.h"
#include "syntheticcuff.h"
#include "testfiles.h"
#include "testsupport.h"
#include "tests/signal/edfbytes.h"

#include <QDir>
#include <QFile>
#include <QMetaClassInfo>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using TestFiles::readAll;

namespace {

// An ".edf" written straight through the writer, as another program or an
// older version might have left it. Samples are handed over negated, since
// the writer stores every value negated.
void writeEdf(const QString& path, const QList<QString>& names, const QList<QList<double>>& channels,
              const QList<QPair<QString, int>>& annotations = {})
{
    // Every channel gets the same physical range; filePairBytes expects the program's own pressure
    // channel to carry this maximum too, so these files look like the program's own.
    QList<double> ranges(names.size(), 8191.75);
    // A file written here reads back with a sampling rate of 1000, so an annotation onset of 5000
    // passed below comes back as a marker at 5 s.
    EDFWriter writer(path, names, 1000, {}, ranges);
    QVERIFY(writer.isFileOpen());
    // One count serves the whole block, so every channel must have as many samples as the first.
    const qsizetype n = channels.first().size();
    QList<float> block;
    // The block is channel after channel: all of channel 0, then all of channel 1.
    for (const QList<double>& channel : channels)
        for (double v : channel)
            block.append(float(-v));
    // A single call hands over every sample of every channel.
    writer.writeData(int(n), block.constData());
    // Annotations go in after the data; the int is the onset as the writer takes it, with no
    // duration.
    for (const auto& annotation : annotations)
        writer.addAnnotation(annotation.first, annotation.second, 0);
    QVERIFY(writer.close(true));
}

// Gives n values starting at `from`, each `step` further on; ramp(3, 200.0, -0.01) gives 200,
// 199.99 and 199.98.
QList<double> ramp(qsizetype n, double from, double step)
{
    QList<double> values;
    for (qsizetype i = 0; i < n; ++i)
        values.append(from + step * double(i));
    return values;
}

// A live record filled with a synthetic measurement and analysed.
std::unique_ptr<VasomerOnlineExperiment> measured(qsizetype samples)
{
    // The duration is samples divided by the curve's rate, so the curve yields exactly `samples`
    // values; 12000 samples at 1000 per second make 12 s.
    SyntheticCuff::Curve curve;
    curve.seconds = double(samples) / curve.rate;
    auto record = std::make_unique<VasomerOnlineExperiment>();
    // The rate is set before the data, because the online tests show that a record with rate 0
    // computes no heart rate.
    record->setSamplingRate(curve.rate);
    record->setData({curve.pressure(), curve.pulse()});
    // Analysis without reset fills SBP, DBP and BPM; roundTrip relies on SBP and DBP both being
    // above 0 afterwards.
    record->recalculate(false);
    return record;
}

} // namespace

// Exercises VasomerExperiment and the saving of VasomerOnlineExperiment, with each slot working in
// a fresh QTemporaryDir that cleanup() removes along with every file it holds.
class TestVasomerExperiment : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Ends in a slash, so file names can be appended directly; the folder itself is made only by a
    // save, a setter's write or an explicit mkpath.
    QString folder() const { return m_dir->path() + QStringLiteral("/Records/"); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Deleting the QTemporaryDir removes the folder and everything the test wrote into it.
    void cleanup() { m_dir.reset(); }

    void propertiesAndClassInfo()
    {
        VasomerExperiment record;
        const QMetaObject* meta = record.metaObject();
        QStringList names;
        // Starting at propertyOffset skips the inherited QObject properties, so only the eight of
        // the class itself are listed, in their declared order.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            names << QString::fromLatin1(meta->property(i).name());
        QCOMPARE(names, (QStringList{"Rodent", "Comment", "SBP", "SBPTime", "DBP", "DBPTime", "BPM", "SN"}));
        QStringList info;
        for (int i = meta->classInfoOffset(); i < meta->classInfoCount(); ++i)
            info << QString::fromLatin1(meta->classInfo(i).name()) + '=' + meta->classInfo(i).value();
        // Only the first six entries are fixed in order; Rodent's default is the two-character
        // text of a pair of quotes, not an empty string.
        QCOMPARE(info.mid(0, 6), (QStringList{"RodentNoDefault=true", "RodentSpecialType=Stretch",
                                               "CommentNoDefault=true", "CommentSpecialType=Stretch",
                                               "RodentEditable=true", "RodentDefault=\"\""}));
        // Twenty entries in all, of which only the first six and the last are pinned down.
        QCOMPARE(info.size(), 20);
        QCOMPARE(info.last(), QStringLiteral("SNDefault=\"\""));
        // Accessors reachable through the meta-object, setter first.
        QVERIFY(meta->indexOfMethod("setRodent(QString)") < meta->indexOfMethod("getRodent()"));
        QVERIFY(meta->indexOfMethod("getRodent()") < meta->indexOfMethod("resetRodent()"));
        QVERIFY(meta->indexOfMethod("resetSN()") >= 0);
        // Calling by name with a double succeeds only if setSBP is known to the meta-object as a
        // slot or invokable.
        QVERIFY(QMetaObject::invokeMethod(&record, "setSBP", Q_ARG(double, 12.5)));
        QCOMPARE(record.getSBP(), 12.5);
    }

    void settersWriteOnlyOnChange()
    {
        const QString path = folder() + QStringLiteral("a.exp");
        // A record built with a path writes to it when a property changes, and creates the Records
        // folder on the way.
        VasomerExperiment record(path);
        record.setSBP(131.25);
        QVERIFY(QFile::exists(path));
        QVERIFY(readAll(path).contains("<SBP>131.25</SBP>"));

        // The file is removed so that a second write, if one happened, would show up as the file
        // reappearing.
        QFile::remove(path);
        QSignalSpy sbp(&record, &VasomerExperiment::changedSBP);
        // Setting the same value emits nothing and writes nothing.
        record.setSBP(131.25);
        QCOMPARE(sbp.size(), 0);
        QVERIFY(!QFile::exists(path)); // not rewritten

        // The spy is attached only after setRodent, so it counts just the reset, which emits once
        // with an empty string.
        record.setRodent(QStringLiteral("R7"));
        QSignalSpy rodent(&record, &VasomerExperiment::changedRodent);
        record.resetRodent();
        QCOMPARE(rodent.size(), 1);
        QCOMPARE(rodent.first().first().toString(), QString());
        const QByteArray xml = readAll(path);
        QVERIFY(xml.startsWith("<?xml version=\"1.0\"?>"));
        QVERIFY(xml.contains("<VasomerExperiment>"));
        // Tags must appear in property order; "<SBP>" and "<DBP>" include the bracket so they do
        // not match "<SBPTime" and "<DBPTime". The XML declaration keeps even the first tag past
        // position 0, as each search requires.
        const QList<QByteArray> order{"<Rodent", "<Comment", "<SBP>", "<SBPTime", "<DBP>", "<DBPTime", "<BPM", "<SN"};
        qsizetype at = 0;
        for (const QByteArray& tag : order) {
            const qsizetype next = xml.indexOf(tag, at);
            QVERIFY2(next > at, tag.constData());
            at = next;
        }

        // A fresh reader sees the value that the reset wrote, an empty Rodent.
        VasomerExperiment again(path);
        QVERIFY(again.reload());
        QCOMPARE(again.getSBP(), 131.25);
        QCOMPARE(again.getRodent(), QString());
    }

    void pressureAt()
    {
        VasomerOnlineExperiment record;
        record.setSamplingRate(1000.0);
        // Sample i holds the value i, so the pressure at a time reads directly as the index
        // chosen.
        record.setData({ramp(5000, 0.0, 1.0), QList<double>(5000, 0.0)});
        // A time before the start, one at or past the end (5 s is index 5000 of 5000), a huge one
        // and NaN all give 0.
        QCOMPARE(record.getPressureAt(-0.5), 0.0);
        QCOMPARE(record.getPressureAt(5.0), 0.0);
        QCOMPARE(record.getPressureAt(1e300), 0.0);
        QCOMPARE(record.getPressureAt(std::nan("")), 0.0);
        // 2.0009 s is 2000.9 samples and gives sample 2000, not 2001, so the index is cut down
        // rather than rounded.
        QCOMPARE(record.getPressureAt(2.0009), 2000.0);
        QCOMPARE(record.getPressureAt(4.999), 4999.0);
        // A time made from a sample index leads back to that sample.
        QCOMPARE(record.getPressureAt(1001 / 1000.0), 1001.0);
    }

    // A marker holds a result only when it lies after the start of the data
    // and its pressure is above 0. Older files kept the first sample's noise
    // at 0 s for a marker not found: that reads as not found as well.
    void pressureText_data()
    {
        QTest::addColumn<double>("sbpTime");
        QTest::addColumn<double>("sbp");
        QTest::addColumn<double>("dbpTime");
        QTest::addColumn<double>("dbp");
        QTest::addColumn<QString>("text");
        // Values are rounded to the nearest whole number in the text: 131.6 shows as 132 and 88.2
        // as 88.
        QTest::newRow("both") << 10.0 << 131.6 << 12.0 << 88.2 << "132/88";
        QTest::newRow("no sbp") << 10.0 << 0.0 << 12.0 << 88.0 << "?/88";
        QTest::newRow("no dbp") << 10.0 << 121.2 << 12.0 << 0.0 << "121/?";
        QTest::newRow("none") << 0.0 << 0.0 << 0.0 << 0.0 << "?";
        // A negative pressure counts as not found, just like 0.
        QTest::newRow("negative") << 10.0 << -1.0 << 12.0 << 90.0 << "?/90";
        // A marker at 0 s is not found, whatever tiny value it holds, whether above or below 0.
        QTest::newRow("dbp at 0 s, +tiny") << 10.0 << 121.2 << 0.0 << 0.000225 << "121/?";
        QTest::newRow("dbp at 0 s, -tiny") << 10.0 << 121.2 << 0.0 << -0.000211 << "121/?";
        QTest::newRow("both at 0 s, +tiny") << 0.0 << 0.000225 << 0.0 << 0.000225 << "?";
        QTest::newRow("both at 0 s, -tiny") << 0.0 << -0.000211 << 0.0 << -0.000211 << "?";
        // A missing SBP still shows the DBP after "?/"; only when neither is found does the text
        // shrink to a single "?".
        QTest::newRow("sbp at 0 s, dbp found") << 0.0 << 0.000225 << 12.0 << 80.4 << "?/80";
        // A time of -1 with pressure 0 is how a live record's markers stand after a reset.
        QTest::newRow("live reset") << -1.0 << 0.0 << -1.0 << 0.0 << "?";
    }

    void pressureText()
    {
        QFETCH(double, sbpTime);
        QFETCH(double, sbp);
        QFETCH(double, dbpTime);
        QFETCH(double, dbp);
        QFETCH(QString, text);
        // As an older version left it on disk, read back.
        const QString path = folder() + QStringLiteral("r.exp");
        QDir().mkpath(folder());
        {
            VasomerExperiment written(path);
            // With autosave off the four setters do not write one by one; the single save() below
            // writes them all together.
            written.setAutoSave(false);
            written.setSBP(sbp);
            written.setSBPTime(sbpTime);
            written.setDBP(dbp);
            written.setDBPTime(dbpTime);
            QVERIFY(written.save());
        }
        VasomerExperiment record(path);
        QVERIFY(record.reload());
        QCOMPARE(record.getPressureText(), text);
        // The expected found flags are read back off the expected text: "?" alone splits into one
        // part, so neither marker counts as found.
        const QStringList parts = text.split(QLatin1Char('/'));
        const bool sbpFound = parts.size() == 2 && parts[0] != QLatin1String("?");
        const bool dbpFound = parts.size() == 2 && parts[1] != QLatin1String("?");
        QCOMPARE(record.isSBPFound(), sbpFound);
        QCOMPARE(record.isDBPFound(), dbpFound);
        // In the essential export, rows 0 and 1 are SBP and DBP; a marker that is not found gives
        // an invalid QVariant, and a found DBP is exported cut to an int, so 88.2 becomes 88.
        const QList<QList<QVariant>> rows = record.getExportData(true);
        QCOMPARE(rows[0][1].isValid(), sbpFound);
        QCOMPARE(rows[1][1].isValid(), dbpFound);
        if (dbpFound)
            QCOMPARE(rows[1][1].toInt(), int(dbp));
    }

    void title()
    {
        // A record with no path has "?" as its title.
        QCOMPARE(VasomerExperiment().getTitle(), QStringLiteral("?"));
        VasomerExperiment record(folder() + QStringLiteral("2024.05.06-10.11.12.345 (A17).exp"));
        // The title is the file name without ".exp"; the dots, dash and parentheses inside the
        // name are kept.
        QCOMPARE(record.getTitle(), QStringLiteral("2024.05.06-10.11.12.345 (A17)"));
    }

    void exportRows()
    {
        auto record = measured(12000);
        record->setSBPTime(10.0);
        record->setSBP(132.9);
        record->setBPM(300.7);
        record->setRodent(QStringLiteral("R1"));
        const QList<QList<QVariant>> essential = record->getExportData(true);
        // Five essential rows; rows 1 and 4 are not checked here.
        QCOMPARE(essential.size(), 5);
        // The export cuts 132.9 to 132 while the text below rounds it to 133; the same goes for
        // 300.7 exported as 300.
        QCOMPARE(essential.at(0), (QList<QVariant>{"SBP", 132, "mmHg"}));
        QCOMPARE(essential.at(2), (QList<QVariant>{"Pulse", 300, "bpm"}));
        QCOMPARE(essential.at(3), (QList<QVariant>{"Rodent", "R1"}));
        QCOMPARE(record->getPressureText().section('/', 0, 0), QStringLiteral("133"));

        const QList<QList<QVariant>> full = record->getExportData(false);
        // The full export is the five essential rows plus four more (a blank row, the sampling
        // rate, one unchecked row and the column header), followed by one row for each of the
        // 12000 samples.
        QCOMPARE(full.size(), 5 + 4 + 12000);
        QVERIFY(full.at(5).isEmpty());
        QCOMPARE(full.at(6), (QList<QVariant>{"Sampling rate", 1000.0}));
        QCOMPARE(full.at(8), (QList<QVariant>{"Pressure,mmHg", "PPG, V"}));
        // The synthetic pressure starts at 200.
        QCOMPARE(full.at(9).at(0).toDouble(), 200.0);
    }

    // The pair as it lies on disk, read without EDFlib.
    void filePairBytes_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("records");
        // Records are whole seconds, so a partial second is rounded up: 12345 samples make 13
        // records, 6000 make 6 and 1000 make 1.
        QTest::newRow("12345 samples") << 12345 << 13;
        QTest::newRow("exactly 6 s") << 6000 << 6;
        QTest::newRow("one second") << 1000 << 1;
    }

    void filePairBytes()
    {
        QFETCH(int, samples);
        QFETCH(int, records);
        auto record = measured(samples);
        record->setRodent(QStringLiteral("Rat 12"));
        record->setComment(QStringLiteral("after training"));
        record->setSN(QStringLiteral("A17"));
        record->setSBPAtTime(7.4567);
        // Short records get a DBP marker at -1, which must not be written as an annotation.
        record->setDBPAtTime(samples >= 10000 ? 9.9 : -1.0);
        QString error;
        QVERIFY2(record->saveRecord(folder(), &error), qPrintable(error));
        QVERIFY(error.isEmpty());

        // After a successful save the record points at its ".exp" and autosaves from then on.
        const QString base = folder() + record->getRecordName();
        QCOMPARE(record->getFilepath(), base + ".exp");
        QVERIFY(record->getAutoSave());
        const QByteArray xml = readAll(base + ".exp");
        QVERIFY(xml.contains("<VasomerOnlineExperiment>"));
        QVERIFY(xml.contains("<Rodent>Rat 12</Rodent>"));
        QVERIFY(xml.contains("<SBPTime>7.4567</SBPTime>"));

        // The file is parsed by the test's own byte reader, not by EDFlib, so it checks what
        // actually lies on disk.
        const EdfBytes::File edf = EdfBytes::parseFile(base + ".edf");
        QVERIFY2(edf.valid, qPrintable(edf.error));
        QCOMPARE(edf.recordCount, records);
        QCOMPARE(edf.recordDuration.trimmed(), QByteArray("1"));
        QCOMPARE(edf.reserved.left(5), QByteArray("EDF+C"));
        // Two data signals plus two annotation signals.
        QCOMPARE(edf.signalList.size(), 2 + 2);
        QCOMPARE(edf.signalList.at(0).label.trimmed(), QByteArray("Pressure"));
        QCOMPARE(edf.signalList.at(1).label.trimmed(), QByteArray("Pulse"));
        QVERIFY(edf.signalList.at(2).isAnnotation());
        QVERIFY(edf.signalList.at(3).isAnnotation());
        // 1000 samples per record, each record lasting 1 s.
        QCOMPARE(edf.signalList.at(0).samplesPerRecord, 1000);
        QCOMPARE(edf.signalList.at(0).physMax(), 8191.75);
        QCOMPARE(edf.signalList.at(1).physicalMaximum.trimmed(), QByteArray("1.799945")); // 8 characters
        QCOMPARE(edf.signalList.at(0).dimension.trimmed(), QByteArray("uV"));
        QCOMPARE(edf.signalList.at(0).prefilter.trimmed(), QByteArray("0"));
        // The space in "Rat 12" becomes an underscore inside the patient field, and the comment
        // follows it.
        QCOMPARE(edf.patient.trimmed(), QByteArray("X X X Rat_12 after training")); // EDFlib's form
        QVERIFY(edf.recording.contains("A17"));

        // True signs, within one digital step, and zeros after the data.
        const QList<double> pressure = record->getPressure();
        const QList<double> pulse = record->getPulse();
        const QList<double> storedPressure = EdfBytes::physicalSamples(edf, 0);
        const QList<double> storedPulse = EdfBytes::physicalSamples(edf, 1);
        // The file holds whole records, so for 12345 samples it stores 13000, the last 655 of them
        // zeros.
        QCOMPARE(storedPressure.size(), qsizetype(records) * 1000);
        const double pressureStep = edf.signalList.at(0).step();
        const double pulseStep = edf.signalList.at(1).step();
        // Each stored sample must lie within one digital step of the record's value; past the end
        // of the data it must be 0.
        for (qsizetype i = 0; i < storedPressure.size(); ++i) {
            const double p = i < samples ? pressure.at(i) : 0.0;
            const double q = i < samples ? pulse.at(i) : 0.0;
            QVERIFY2(std::fabs(storedPressure.at(i) - p) <= pressureStep, qPrintable(QString::number(i)));
            QVERIFY2(std::fabs(storedPulse.at(i) - q) <= pulseStep, qPrintable(QString::number(i)));
        }
        // A first value above 199 shows the stored sign is the true one, not the negated one.
        QVERIFY(storedPressure.first() > 199.0);

        QStringList annotations;
        // Annotations are grouped by data record; only non-empty texts are collected, each with
        // its onset in milliseconds.
        for (const auto& recordTals : edf.tals) {
            for (const EdfBytes::Tal& tal : recordTals) {
                for (const QByteArray& text : tal.texts) {
                    if (text.isEmpty()) // the time-keeping TAL of each data record
                        continue;
                    annotations << QString::fromUtf8(text) + '@'
                                       + QString::number(std::llround(tal.onset.toDouble() * 1000));
                }
            }
        }
        // The expected 7456 for a marker at 7.4567 s means the onset is kept with no more than
        // millisecond places and not rounded up, although the ".exp" keeps 7.4567.
        if (samples >= 10000)
            QCOMPARE(annotations, (QStringList{"SBP@7456", "DBP@9900"}));
        else
            QCOMPARE(annotations, (QStringList{"SBP@7456"})); // a marker at -1 is not written
    }

    // Written, listed and loaded back: the stored record shows what the live
    // one had.
    void roundTrip()
    {
        auto live = measured(15000);
        live->setRodent(QStringLiteral("Крыса №3"));
        live->setSN(QStringLiteral("A17"));
        QVERIFY(live->getSBP() > 0);
        QVERIFY(live->getDBP() > 0);
        // Saved without an error target, as callers may do.
        QVERIFY(live->saveRecord(folder()));

        // The stored record is read from the ".exp" that the live record now points at.
        VasomerExperiment stored(live->getFilepath());
        QVERIFY(stored.reload());
        QCOMPARE(stored.getRodent(), live->getRodent());
        QCOMPARE(stored.getSBP(), live->getSBP());
        QCOMPARE(stored.getSBPTime(), live->getSBPTime());
        QCOMPARE(stored.getDBP(), live->getDBP());
        QCOMPARE(stored.getDBPTime(), live->getDBPTime());
        QCOMPARE(stored.getBPM(), live->getBPM());
        QCOMPARE(stored.getSN(), QStringLiteral("A17"));

        // Loading happens on first use, and its analysis agrees with the saved results.
        QSignalSpy saved(&stored, &ZRSettings::saved);
        // The first signal access loads the ".edf"; the sampling rate then comes from the file.
        QCOMPARE(stored.getSamplingRate(), 1000.0);
        QCOMPARE(stored.getPressure().size(), 15000);
        // The heart rate from the reloaded signals may differ in its last digits, and that
        // difference may rewrite the ".exp" once.
        QVERIFY(std::fabs(stored.getBPM() - live->getBPM()) < 0.5);
        QCOMPARE(stored.getSBP(), live->getSBP());
        QCOMPARE(stored.getDBP(), live->getDBP());
        QVERIFY(std::fabs(stored.getPressureAt(3.0) - live->getPressureAt(3.0)) <= 0.25);
        // Stored samples differ by up to one digital step: a peak may move by a sample.
        QCOMPARE(stored.getPeaks().size(), live->getPeaks().size());
        QVERIFY(saved.size() <= 1); // at most the heart rate, by its last digits
    }

    // Checks that the zeros completing the last stored second are not counted as a beat.
    void paddingOfTheLastSecondIsNoBeat()
    {
        // The data end just before a pulse peak, high above the zeros that
        // complete the last second in the file.
        auto live = measured(12040);
        // The data end high on a pulse peak, so a drop to the padding zeros could look like one
        // more beat.
        QVERIFY(live->getPulse().last() > 0.9);
        QVERIFY(live->saveRecord(folder()));
        VasomerExperiment stored(live->getFilepath());
        stored.reload();
        // 12040 samples are stored as 13 whole seconds, which is 13000 samples.
        QCOMPARE(stored.getPulse().size(), 13000);
        // Stored samples are a digital step off, so a peak may move by one
        // sample; no beat is added at the end of the data.
        QCOMPARE(stored.getPeaks().size(), live->getPeaks().size());
        // The last peak may move by a single sample at most, which rules out an extra peak in the
        // padding.
        QVERIFY(std::abs(stored.getPeaks().last() - live->getPeaks().last()) <= 1);
        QVERIFY2(std::fabs(stored.getBPM() - live->getBPM()) < 0.1,
                 qPrintable(QStringLiteral("%1 %2").arg(stored.getBPM()).arg(live->getBPM())));
    }

    void markersTakenFromAnnotations()
    {
        const QString exp = folder() + QStringLiteral("r.exp");
        // The ramp falls 0.01 per sample from 200: sample 5000 holds 150 and sample 8000 holds
        // 120.
        const QList<double> pressure = ramp(12000, 200.0, -0.01);
        // Of the two SBP annotations the one at 5000 is taken, which is both the first written and
        // the earlier one.
        writeEdf(folder() + QStringLiteral("r.edf"), {"Pressure", "Pulse"}, {pressure, QList<double>(12000, 0.0)},
                 {{"DBP", 8000}, {"SBP", 5000}, {"SBP", 9000}});
        {
            // A save() of a new record writes an ".exp" holding only defaults.
            VasomerExperiment fresh(exp); // as the listing makes a missing ".exp"
            fresh.save();
        }
        const QByteArray before = readAll(exp);
        VasomerExperiment record(exp);
        QVERIFY(record.reload());
        // Right after reload the signals are not loaded yet, so SBPTime still reads 0; the
        // sampling-rate access loads them and takes the markers from the annotations. Swapping
        // these two checks would make the first one fail.
        QCOMPARE(record.getSBPTime(), 0.0);
        QCOMPARE(record.getSamplingRate(), 1000.0);
        QCOMPARE(record.getSBPTime(), 5.0);
        QVERIFY(std::fabs(record.getSBP() - 150.0) <= 0.25);
        QCOMPARE(record.getDBPTime(), 8.0);
        QVERIFY(std::fabs(record.getDBP() - 120.0) <= 0.25);
        // Reading is no change of the record: the ".exp" stays as it was
        // until the user changes something.
        QCOMPARE(readAll(exp), before);
        // A real change writes the ".exp", and with it the markers taken from the annotations, as
        // the reread below shows.
        record.setRodent(QStringLiteral("R1"));
        VasomerExperiment reread(exp);
        reread.reload();
        QCOMPARE(reread.getRodent(), QStringLiteral("R1"));
        QCOMPARE(reread.getSBPTime(), 5.0);
        QCOMPARE(reread.getDBPTime(), 8.0);
        QCOMPARE(reread.getSBP(), record.getSBP());
    }

    // A recalculation the user asks for writes its results, also those that
    // the reading before it found (and kept from the file).
    void recalculationWritesResultsOnce()
    {
        // Saving gives a real ".edf"; its ".exp" is then overwritten with defaults, as if the
        // ".edf" had been imported alone.
        auto live = measured(12000);
        QVERIFY(live->saveRecord(folder()));
        const QString exp = live->getFilepath();
        {
            // As an imported ".edf" without its ".exp": defaults only.
            VasomerExperiment fresh(exp);
            QVERIFY(fresh.save());
        }
        VasomerExperiment record(exp);
        QVERIFY(record.reload());
        // Counted only from after the reload, so only the recalculation's writes are seen.
        QSignalSpy saved(&record, &ZRSettings::saved);
        record.recalculate(true);
        // Five results change, yet they are written in a single save.
        QCOMPARE(saved.size(), 1);
        VasomerExperiment reread(exp);
        QVERIFY(reread.reload());
        QCOMPARE(reread.getSBP(), record.getSBP());
        QCOMPARE(reread.getSBPTime(), record.getSBPTime());
        QCOMPARE(reread.getDBP(), record.getDBP());
        QCOMPARE(reread.getDBPTime(), record.getDBPTime());
        QCOMPARE(reread.getBPM(), record.getBPM());
        QVERIFY(reread.getBPM() > 0);
    }

    // Markers set by the user before the signals load stay as set; the SBP annotation at 5000 does
    // not replace them once getPressure loads the ".edf".
    void setMarkersIgnoreAnnotations()
    {
        const QString exp = folder() + QStringLiteral("s.exp");
        writeEdf(folder() + QStringLiteral("s.edf"), {"Pressure", "Pulse"},
                 {ramp(12000, 200.0, -0.01), QList<double>(12000, 0.0)}, {{"SBP", 5000}});
        VasomerExperiment record(exp);
        record.setSBP(130.0);
        record.setSBPTime(6.2);
        QCOMPARE(record.getPressure().size(), 12000);
        QCOMPARE(record.getSBP(), 130.0);
        QCOMPARE(record.getSBPTime(), 6.2);
    }

    void edfPathReplacesOnlyTheSuffix()
    {
        const QString inner = m_dir->path() + QStringLiteral("/old.exp.records/");
        // Only the final suffix is replaced, so the ".exp" in the folder name stays; an upper-case
        // ".EXP" maps to ".edf" too, and an empty path gives an empty path.
        QCOMPARE(VasomerExperiment::edfPathFor(inner + "r.exp"), inner + "r.edf");
        QCOMPARE(VasomerExperiment::edfPathFor(inner + "r.EXP"), inner + "r.edf");
        QCOMPARE(VasomerExperiment::edfPathFor(QString()), QString());

        writeEdf(inner + "r.edf", {"Pressure", "Pulse"}, {ramp(2000, 100.0, 0.0), QList<double>(2000, 0.0)});
        VasomerExperiment record(inner + "r.exp");
        QCOMPARE(record.getPressure().size(), 2000);

        // Copied from Windows with the suffix in upper case: still its pair.
        QVERIFY(QFile::rename(inner + "r.edf", inner + "r.EDF"));
        // With the file now on disk as "r.EDF", the pair is found under that existing name.
        QCOMPARE(VasomerExperiment::edfPathFor(inner + "r.exp"), inner + "r.EDF");
        VasomerExperiment upper(inner + "r.exp");
        QCOMPARE(upper.getPressure().size(), 2000);
    }

    void foreignOrMissingFilesLoadNothing()
    {
        const QString exp = folder() + QStringLiteral("f.exp");
        VasomerExperiment record(exp);
        // Markers can be set with no ".edf" present at all.
        record.setSBPTime(5.0);
        record.setSBP(120.0);
        QVERIFY(record.getPressure().isEmpty()); // no ".edf" at all
        QCOMPARE(record.getSamplingRate(), 0.0);
        QCOMPARE(record.getPressureAt(1.0), 0.0);
        // Only the SBP set above counts as found.
        QCOMPARE(record.getPressureText(), QStringLiteral("120/?"));
        // Without signals, the full export has no sample rows.
        QCOMPARE(record.getExportData(false).size(), 5 + 4);

        // Other signal names: still nothing, and no analysis.
        writeEdf(folder() + QStringLiteral("f.edf"), {"EEG Fp1", "Pulse"},
                 {ramp(2000, 1.0, 0.0), QList<double>(2000, 0.0)});
        QVERIFY(record.getPulse().isEmpty());
        QCOMPARE(record.getSBP(), 120.0);

        // Garbage: nothing either.
        QFile garbage(folder() + QStringLiteral("f.edf"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(3000, 'x'));
        garbage.close();
        QVERIFY(record.getPulse().isEmpty());

        // Every access tries again: once the file is right, the data come.
        writeEdf(folder() + QStringLiteral("f.edf"), {"Pressure", "Pulse"},
                 {ramp(2000, 1.0, 0.0), QList<double>(2000, 0.0)});
        QCOMPARE(record.getPulse().size(), 2000);
    }

    // A record whose ".edf" cannot be read keeps what it holds: a
    // recalculation, with or without reset, fails whole and says why, and a
    // marker placed finds no pressure to place it at and changes nothing.
    void unreadableSignalFileChangesNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut to 3000 bytes") << "cut" << "the file is damaged or cut short, or it is no EDF file";
        QTest::newRow("gone") << "gone" << "it is not there";
        QTest::newRow("other signals") << "other" << "it holds no \"Pressure\" and \"Pulse\" signals of a measurement";
        QTest::newRow("a folder") << "folder" << "it is not an ordinary file";
    }
    // Each case saves a real record and then damages its ".edf" in one of four ways before a fresh
    // VasomerExperiment reads the ".exp".
    void unreadableSignalFileChangesNothing()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        auto live = measured(15000);
        QVERIFY(live->saveRecord(folder()));
        const QString exp = live->getFilepath();
        const QString edf = VasomerExperiment::edfPathFor(exp);
        const QByteArray whole = readAll(edf);
        QVERIFY(whole.size() > 3000);
        // "cut" keeps the first 3000 bytes; every other case removes the file and, for "other" and
        // "folder", puts an EDF with other signals or a directory in its place.
        if (damage == "cut") {
            QVERIFY(TestFiles::writeFile(edf, whole.left(3000)));
        } else {
            QVERIFY(QFile::remove(edf));
            if (damage == "other")
                writeEdf(edf, {"EEG Fp1", "EEG Fp2"}, {ramp(2000, 1.0, 0.0), QList<double>(2000, 0.0)});
            else if (damage == "folder")
                QVERIFY(QDir().mkpath(edf));
        }
        const QByteArray before = readAll(exp);

        VasomerExperiment record(exp);
        QVERIFY(record.reload());
        // Takes a snapshot of the five results, so they can be compared before and after.
        const auto results = [&record] {
            return QList<double>{record.getSBP(), record.getSBPTime(), record.getDBP(), record.getDBPTime(),
                                 record.getBPM()};
        };
        const QList<double> stored = results();
        QVERIFY(record.isSBPFound() && record.isDBPFound() && record.isBPMFound());
        // Any save, marker change, BPM change or reset would show up here; all must stay at zero.
        QSignalSpy saved(&record, &ZRSettings::saved);
        QSignalSpy sbp(&record, &VasomerExperiment::changedSBPTime);
        QSignalSpy bpm(&record, &VasomerExperiment::changedBPM);
        QSignalSpy reset(&record, &VasomerExperiment::bpResetted);

        // The recalculation fails and records the reason, and the same holds without reset.
        QVERIFY(!record.recalculate(true));
        QCOMPARE(record.signalFileError(), reason);
        QVERIFY(!record.recalculate(false));
        // With no pressure to look up, neither marker move changes anything.
        record.setSBPAtTime(6.0);
        record.setDBPAtTime(0.0);
        QCOMPARE(results(), stored);
        QCOMPARE(saved.size() + sbp.size() + bpm.size() + reset.size(), 0);
        QCOMPARE(readAll(exp), before);
        // The static reader gives the same reason as the record.
        VasomerExperiment::FileSignals read;
        QString why;
        QVERIFY(!VasomerExperiment::readSignalFile(edf, &read, &why));
        QCOMPARE(why, reason);

        // Once the file is whole again the record is recalculated as any.
        if (damage == "folder")
            QVERIFY(QDir(edf).removeRecursively());
        QVERIFY(TestFiles::writeFile(edf, whole));
        // Once the file is whole again, the error no longer shows.
        QCOMPARE(record.signalFileError(), QString());
        QVERIFY(record.recalculate(true));
        QVERIFY(record.isSBPFound());
    }

    void failedExpWriteIsReported()
    {
        auto record = measured(5000);
        // Something that is not a file stands where the ".exp" must go.
        const QString base = folder() + record->getRecordName();
        // A directory takes the place of the ".exp", so its write cannot open.
        QVERIFY(QDir().mkpath(base + ".exp"));
        QString error;
        QVERIFY(!record->saveRecord(folder(), &error));
        QCOMPARE(error, QStringLiteral("Cannot open \"%1.exp\" for record").arg(base));
        // No ".edf" is written either; the record keeps no path and does not autosave.
        QVERIFY(!QFile::exists(base + ".edf"));
        QCOMPARE(record->getFilepath(), QString());
        QVERIFY(!record->getAutoSave());
        // Nothing of the record is lost: once the way is clear it saves.
        QCOMPARE(record->getPressure().size(), 5000);
        QVERIFY(QDir(base + ".exp").removeRecursively());
        // Once the directory is gone, the same record saves both files.
        QVERIFY(record->saveRecord(folder(), &error));
        QVERIFY(QFileInfo(base + ".exp").isFile());
        QVERIFY(QFileInfo(base + ".edf").isFile());
    }

    // An ".exp" left alone would never be listed nor removed: a save whose
    // ".edf" cannot be made leaves neither file, nor a temporary.
    void failedEdfOpenLeavesNoLoneExp()
    {
        auto record = measured(5000);
        const QString base = folder() + record->getRecordName();
        // A directory takes the place of the ".edf".
        QVERIFY(QDir().mkpath(base + ".edf"));
        QString error;
        QVERIFY(!record->saveRecord(folder(), &error));
        QCOMPARE(error, QStringLiteral("Cannot open \"%1.edf\" for record").arg(base));
        QVERIFY(!QFileInfo::exists(base + ".exp"));
        // No files at all: no ".exp" and no temporary; the directory in the way is not a file, so
        // it is not listed.
        QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList());
        QCOMPARE(record->getFilepath(), QString());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestVasomerExperiment)
#include "tst_vasomerexperiment.moc"
