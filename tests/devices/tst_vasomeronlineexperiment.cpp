/*
 * Tests VasomerOnlineExperiment, the live record fed by a device. setData shares the device's
 * history lists and computes a heart rate from the last three seconds, at most once a second by an
 * injected clock; addRawData collects raw four-channel frames, and saveRecord writes the
 * ".exp"/".edf" pair through RecordPairWriter part files, which RecordPairWriter::tidy resolves on
 * the next start. A Linux-only scenario, run through TestSupport::runScenario, limits file sizes
 * to imitate a full disk. Other tests cut a save after each of its steps, build record names from
 * the serial number, and check that raw channels are stored as counts.
 */
#include "devices/recordfiles/recordpairwriter.h"
#include "devices/vasomeronlineexperiment.h"
#include "devices/vasomerprotocol.h"
#include "syntheticcuff.h"
#include "testfiles.h"
#include "tests/signal/edfbytes.h"
#include "testsupport.h"

#include "core/text/texthelper.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <memory>

using TestFiles::Entries;
using TestFiles::filesIn;

namespace {

// A 5 Hz pulse of full strength.
QList<double> pulseOf(qsizetype n)
{
    // The curve lasts n divided by its rate, so exactly n pulse samples come back.
    SyntheticCuff::Curve curve;
    curve.seconds = double(n) / curve.rate;
    curve.systolic = 1000.0; // beats everywhere
    curve.diastolic = 999.0;
    return curve.pulse();
}

// The folder's file names, the record's own name shown as "R".
QString namesIn(const QString& folder, const QString& recordName)
{
    // Replacing the record's name with "R" makes the expected text independent of the start time
    // that the name is built from.
    return filesIn(folder, Entries::FilesAndFolders).join(QLatin1Char(',')).replace(recordName, QStringLiteral("R"));
}

// The name of a part file for `name`, its random tag shown as "?".
QString partOf(const QString& name)
{
    // The placeholder "?" takes the place of the random tag, so part names can be compared.
    return RecordPairWriter::partName(name, QStringLiteral("?"));
}

// namesIn() with each part's random tag shown as "?".
QString namesWithPartsIn(const QString& folder, const QString& recordName)
{
    QStringList names = filesIn(folder, Entries::FilesAndFolders);
    for (QString& name : names) {
        // Each part name is mapped back to the name it is to take, then rebuilt with "?" as its
        // tag.
        if (RecordPairWriter::isPartName(name))
            name = partOf(RecordPairWriter::placedName(name));
    }
    return names.join(QLatin1Char(',')).replace(recordName, QStringLiteral("R"));
}

} // namespace

#ifdef Q_OS_LINUX
// Saves on a full disk (files may not grow beyond 8 kB, then 16 bytes): a
// new record, a record saved once already, and the autosave of a saved
// record's ".exp" after a marker move.
VASOMER_SCENARIO(recordsOnAFullDisk)
{
    // Returns a text line that the calling test compares: for each save, the result, the
    // normalised error and the file names, separated by "|".
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    const QString saved = dir.filePath(QStringLiteral("saved"));
    auto makeRecord = [] {
        auto record = std::make_unique<VasomerOnlineExperiment>();
        record->setSamplingRate(1000.0);
        record->setData({QList<double>(5000, 80.0), pulseOf(5000)});
        return record;
    };
    auto first = makeRecord();
    auto second = makeRecord();
    // The second record is saved once before any limit, so there is a pair on disk to protect.
    if (!second->saveRecord(saved))
        return QStringLiteral("setup failed");
    const QString base = saved + QLatin1Char('/') + second->getRecordName();
    const QByteArray exp = TestFiles::readAll(base + QStringLiteral(".exp"));
    const QByteArray edf = TestFiles::readAll(base + QStringLiteral(".edf"));
    // The case needs an ".exp" that fits under the 8 kB limit and an ".edf" that does not.
    if (exp.size() > 4096 || edf.size() < 16384)
        return QStringLiteral("unfit sizes %1 %2").arg(exp.size()).arg(edf.size());
    // Reports whether each file of the saved pair still holds the bytes it had before the limit.
    auto kept = [&] {
        return QStringLiteral("exp %1 edf %2")
            .arg(TestFiles::readAll(base + QStringLiteral(".exp")) == exp ? QStringLiteral("kept")
                                                                           : QStringLiteral("lost"))
            .arg(TestFiles::readAll(base + QStringLiteral(".edf")) == edf ? QStringLiteral("kept")
                                                                           : QStringLiteral("lost"));
    };

    if (!TestFiles::limitFileSize(8192))
        return QStringLiteral("no limit");
    QString error;
    const bool firstSaved = first->saveRecord(fresh, &error);
    // The temporary folder and the record name are replaced, so the error text is fixed.
    error.replace(fresh, QStringLiteral("F")).replace(first->getRecordName(), QStringLiteral("R"));
    QString output = QStringLiteral("%1 %2 %3|").arg(firstSaved).arg(error, namesIn(fresh, first->getRecordName()));
    // Saving an already saved record again under the limit must leave the earlier pair as it was.
    const bool secondSaved = second->saveRecord(saved);
    output += QStringLiteral("%1 %2 %3|").arg(secondSaved).arg(kept(), namesIn(saved, second->getRecordName()));

    // The ".exp" itself no longer fits: the marker's autosave fails.
    if (!TestFiles::limitFileSize(16))
        return QStringLiteral("no lower limit");
    // Moving a marker on a saved record changes a property, which autosaves the ".exp"; with 16
    // bytes that write fails.
    second->setSBPAtTime(1.5);
    output += QStringLiteral("%1 %2").arg(second->save()).arg(kept());
    return output;
}
#endif

class TestVasomerOnlineExperiment : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Fake time in milliseconds; tests move it forward or back by adding to it.
    qint64 m_now = 1'000'000;

    QString folder() const { return m_dir->path() + QStringLiteral("/Records/"); }

    std::unique_ptr<VasomerOnlineExperiment> makeRecord()
    {
        auto record = std::make_unique<VasomerOnlineExperiment>();
        record->setSamplingRate(1000.0);
        // The record reads the time from this test's counter, so the test decides how much time
        // passes between frames.
        record->setClock([this] { return m_now; });
        return record;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The folder is created here, so a test that writes nothing can check that it stays empty.
        QVERIFY(QDir().mkpath(folder()));
    }

    void cleanup() { m_dir.reset(); }

    void freshRecord()
    {
        VasomerOnlineExperiment record;
        // A new record marks both markers as not placed with a time of -1.
        QCOMPARE(record.getSBPTime(), -1.0);
        QCOMPARE(record.getDBPTime(), -1.0);
        QCOMPARE(record.getSBP(), 0.0);
        QCOMPARE(record.getDBP(), 0.0);
        QCOMPARE(record.getBPM(), 0.0);
        QVERIFY(!record.getAutoSave());
        QCOMPARE(record.getFilepath(), QString());
        // The start time is taken when the record is created.
        QVERIFY(std::llabs(record.getStartTime().msecsTo(QDateTime::currentDateTime())) < 5000);
    }

    void resetStartsOver()
    {
        auto record = makeRecord();
        record->setData({pulseOf(5000), pulseOf(5000)});
        record->recalculate(false);
        record->setBPM(310.0);
        record->setSBPAtTime(2.0);
        // A raw frame of four channels with one sample each.
        record->addRawData({{1}, {2}, {3}, {4}});

        QSignalSpy path(record.get(), &ZRSettings::filePathChanged);
        QSignalSpy start(record.get(), &VasomerOnlineExperiment::startDateChanged);
        QSignalSpy bpm(record.get(), &VasomerExperiment::changedBPM);
        record->reset();
        // The reset emits filePathChanged twice, startDateChanged once and changedBPM once.
        QCOMPARE(path.size(), 2);
        QCOMPARE(start.size(), 1);
        QCOMPARE(bpm.size(), 1);
        QCOMPARE(record->getBPM(), 0.0);
        QCOMPARE(record->getSBPTime(), -1.0);
        QCOMPARE(record->getDBPTime(), -1.0);
        QCOMPARE(record->getSBP(), 0.0);
        QVERIFY(record->getPressure().isEmpty());
        QVERIFY(record->getHeartRatePoints().isEmpty());
        QVERIFY(record->getRawData().isEmpty());
        // The record has no path, so none of this is written anywhere.
        QVERIFY(filesIn(folder(), Entries::FilesAndFolders).isEmpty()); // nothing written
    }

    void setDataTakesTheHistoryWithoutCopying()
    {
        auto record = makeRecord();
        QSignalSpy updated(record.get(), &VasomerExperiment::dataUpdated);
        // A single-channel history is ignored: no update, and no pressure.
        record->setData({QList<double>{1.0, 2.0}});
        QCOMPARE(updated.size(), 0);
        QVERIFY(record->getPressure().isEmpty());

        const QList<QList<double>> history{QList<double>(120000, 80.0), pulseOf(120000), QList<double>(120000, 0.5)};
        record->setData(history);
        QCOMPARE(updated.size(), 1);
        // The record shares the device's lists: a frame costs no copy of 120 s.
        QCOMPARE(record->getPressure().constData(), history.at(0).constData());
        QCOMPARE(record->getPulse().constData(), history.at(1).constData());
    }

    void heartRateAtMostOnceASecond_data()
    {
        QTest::addColumn<qint64>("gap");
        QTest::addColumn<int>("computations");
        // A gap of 1000 ms is not enough for a second computation, 1001 ms is, and a clock set
        // back by an hour does not block it.
        QTest::newRow("1000 ms") << qint64(1000) << 1;
        QTest::newRow("1001 ms") << qint64(1001) << 2;
        QTest::newRow("clock set back an hour") << qint64(-3600000) << 2;
    }

    void heartRateAtMostOnceASecond()
    {
        QFETCH(qint64, gap);
        QFETCH(int, computations);
        auto record = makeRecord();
        QSignalSpy rate(record.get(), &VasomerOnlineExperiment::pulseCalculated);
        const QList<double> pulse = pulseOf(4000);
        record->setData({pulse, pulse});
        m_now += gap;
        record->setData({pulse, pulse});
        QCOMPARE(rate.size(), computations);
        // A 5 Hz pulse gives 300 beats per minute.
        QVERIFY(std::fabs(rate.first().first().toDouble() - 300.0) < 1.0);
    }

    void heartRateNeedsMoreThanThreeSeconds()
    {
        auto record = makeRecord();
        QSignalSpy rate(record.get(), &VasomerOnlineExperiment::pulseCalculated);
        // 3000 samples at 1000 per second are exactly 3 s, which is not enough.
        record->setData({pulseOf(3000), pulseOf(3000)});
        QCOMPARE(rate.size(), 0);
        // One more sample is enough, even at the same clock time, since no rate was computed
        // before.
        record->setData({pulseOf(3001), pulseOf(3001)});
        QCOMPARE(rate.size(), 1);
    }

    void heartRateOfTheLastThreeSeconds()
    {
        // 10 s of flat signal then 3 s of beats: only the beats are looked at.
        auto record = makeRecord();
        QSignalSpy rate(record.get(), &VasomerOnlineExperiment::pulseCalculated);
        QList<double> pulse(10000, 0.0);
        pulse.append(pulseOf(3000));
        record->setData({pulse, pulse});
        QCOMPARE(rate.size(), 1);
        QVERIFY(std::fabs(rate.first().first().toDouble() - 300.0) < 1.0);

        // No beats at all still reports, with 0.
        m_now += 2000;
        record->setData({QList<double>(5000, 0.0), QList<double>(5000, 0.0)});
        QCOMPARE(rate.size(), 2);
        QCOMPARE(rate.last().first().toDouble(), 0.0);
    }

    void heartRateWithoutRate()
    {
        // Without a rate the data are still taken, but no heart rate is computed.
        VasomerOnlineExperiment record; // rate 0: no finder, no heart rate
        QSignalSpy rate(&record, &VasomerOnlineExperiment::pulseCalculated);
        record.setData({pulseOf(5000), pulseOf(5000)});
        QCOMPARE(rate.size(), 0);
        QCOMPARE(record.getPressure().size(), 5000);
    }

    void saveErrors_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("samples");
        QTest::addColumn<QString>("error");
        // Fewer than 1000 samples at 1000 per second is too short; the rate is checked first, so
        // rate 0 with no samples reports the rate.
        QTest::newRow("999 samples") << 1000.0 << 999 << "Experiment is too short";
        QTest::newRow("no rate") << 0.0 << 5000 << "Invalid sampling rate";
        QTest::newRow("rate below 1") << 0.5 << 5000 << "Invalid sampling rate";
        QTest::newRow("no rate, no samples") << 0.0 << 0 << "Invalid sampling rate";
    }

    void saveErrors()
    {
        QFETCH(double, rate);
        QFETCH(int, samples);
        QFETCH(QString, error);
        VasomerOnlineExperiment record;
        record.setSamplingRate(rate);
        record.setData({QList<double>(samples, 1.0), QList<double>(samples, 0.0)});
        QString text;
        QVERIFY(!record.saveRecord(folder(), &text));
        QCOMPARE(text, error);
        // A null error target still gives false.
        QVERIFY(!record.saveRecord(folder())); // no error target: still false
        QVERIFY(filesIn(folder(), Entries::FilesAndFolders).isEmpty());
        QCOMPARE(record.getFilepath(), QString());
    }

    void fullDiskLeavesNoHalfRecord()
    {
#ifdef Q_OS_LINUX
        const auto result = TestSupport::runScenario(QStringLiteral("recordsOnAFullDisk"));
        QVERIFY2(result.finished, qPrintable(result.errors));
        // Room for the ".exp" but not for the ".edf": nothing is left behind.
        QCOMPARE(result.output, QStringLiteral("0 Cannot write \"F/R.edf\" for record |"
                                               "0 exp kept edf kept R.edf,R.exp|"
                                               "0 exp kept edf kept"));
#else
        QSKIP("file size limits are a Linux means of simulating a full disk");
#endif
    }

    // A save cut (killed) after each of its file operations, then the
    // tidying that the next start does before the folder is listed: never an
    // ".exp" alone or an ".edf" without the record's properties; the whole
    // pair or nothing, and no temporary file either way.
    void saveCutAtEveryStep_data()
    {
        using Step = VasomerOnlineExperiment::SaveStep;
        // The cut runs at six steps in this order: ".exp" temporary created, then written, ".edf"
        // temporary created, then written, ".edf" put in place, ".exp" put in place.
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("tidied");
        const QString expPart = partOf(QStringLiteral("R.exp"));
        const QString bothParts = partOf(QStringLiteral("R.edf")) + QLatin1Char(',') + expPart;
        // Only the ".exp" part exists, and tidying removes it.
        QTest::newRow("exp temporary created") << int(Step::ExpTemporaryCreated) << expPart << "";
        QTest::newRow("exp temporary written") << int(Step::ExpTemporaryWritten) << expPart << "";
        QTest::newRow("edf temporary created") << int(Step::EdfTemporaryCreated) << bothParts << "";
        QTest::newRow("edf temporary written") << int(Step::EdfTemporaryWritten) << bothParts << "";
        // Once the ".edf" is in place, tidying puts the waiting ".exp" part in place too,
        // completing the pair.
        QTest::newRow("edf in place") << int(Step::EdfInPlace) << "R.edf," + expPart << "R.edf,R.exp";
        QTest::newRow("exp in place") << int(Step::ExpInPlace) << "R.edf,R.exp" << "R.edf,R.exp";
        QTest::newRow("not cut") << -1 << "R.edf,R.exp" << "R.edf,R.exp";
    }
    void saveCutAtEveryStep()
    {
        QFETCH(int, step);
        QFETCH(QString, left);
        QFETCH(QString, tidied);
        auto record = makeRecord();
        record->setData({QList<double>(3000, 80.0), pulseOf(3000)});
        record->setRodent(QStringLiteral("Cut short"));
        QList<int> steps;
        // Called at every step; returning true stops the save there. A step of -1 never matches,
        // so the save runs through all six.
        record->setSaveCut([&](VasomerOnlineExperiment::SaveStep at) {
            steps.append(int(at));
            return int(at) == step;
        });
        const bool saved = record->saveRecord(folder());
        QCOMPARE(saved, step < 0);
        // The step values run from 0 in the order they are reached, so a cut at step k has seen
        // k+1 calls.
        QCOMPARE(steps.size(), step < 0 ? 6 : step + 1);
        const QString name = record->getRecordName();
        QCOMPARE(namesWithPartsIn(folder(), name), left);

        // The tidying that the next start performs.
        RecordPairWriter::tidy(folder());
        QCOMPARE(namesIn(folder(), name), tidied);
        // If the pair survived, it reads back whole, with its rodent and all 3000 samples.
        if (!tidied.isEmpty()) {
            VasomerExperiment stored(folder() + name + QStringLiteral(".exp"));
            QVERIFY(stored.reload());
            QCOMPARE(stored.getRodent(), QStringLiteral("Cut short"));
            QCOMPARE(stored.getPressure().size(), 3000);
        }
    }

    void oneSecondWritesOneRecord()
    {
        auto record = makeRecord();
        // 1000 samples, one second, is the shortest record accepted and fills a single EDF record.
        record->setData({QList<double>(1000, 1.0), QList<double>(1000, 0.0)});
        QVERIFY(record->saveRecord(folder()));
        const EdfBytes::File edf = EdfBytes::parseFile(folder() + record->getRecordName() + ".edf");
        QVERIFY(edf.valid);
        QCOMPARE(edf.recordCount, 1);
    }

    void recordName_data()
    {
        QTest::addColumn<bool>("append");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("suffix");
        // The SN is trimmed and put in parentheses; an empty SN adds nothing, while one of blanks
        // only adds empty parentheses.
        QTest::newRow("off") << false << "A17" << "";
        QTest::newRow("on") << true << "A17" << " (A17)";
        QTest::newRow("trimmed") << true << "  A17 " << " (A17)";
        QTest::newRow("empty") << true << "" << "";
        QTest::newRow("blanks") << true << "   " << " ()";
        // Separators and control characters become underscores, as do some dots: "../.." gives
        // "_._..". Letters of any script are kept.
        QTest::newRow("slash") << true << "A/17" << " (A_17)";
        QTest::newRow("dots") << true << "../.." << " (_._..)";
        QTest::newRow("control characters") << true << QStringLiteral("a\nb\tc\x01") << " (a_b_c_)";
        QTest::newRow("colon and backslash") << true << "C:\\x" << " (C__x)";
        QTest::newRow("letters of any script") << true << "Вас-1_b.2" << " (Вас-1_b.2)";
    }

    void recordName()
    {
        QFETCH(bool, append);
        QFETCH(QString, sn);
        QFETCH(QString, suffix);
        VasomerOnlineExperiment record;
        record.setSN(sn);
        record.setAppendSNToName(append);
        // The name is the start time as a file string, followed by the suffix.
        QCOMPARE(record.getRecordName(), TextHelper::DateTimeFileString(record.getStartTime(), true) + suffix);
        // Only the name is cleaned; the property keeps the device's text.
        QCOMPARE(record.getSN(), sn); // the property keeps the device's text
    }

    void appendFlagAlwaysAnnounces()
    {
        VasomerOnlineExperiment record;
        QSignalSpy spy(&record, &VasomerOnlineExperiment::startDateChanged);
        // Setting the same value twice still emits twice.
        record.setAppendSNToName(false);
        record.setAppendSNToName(false);
        QCOMPARE(spy.size(), 2);
    }

    void hostileSerialNumberStaysInTheFolder_data()
    {
        QTest::addColumn<QString>("sn");
        QTest::newRow("climbing") << "../../escape";
        QTest::newRow("absolute") << "/tmp/x";
        QTest::newRow("drive") << "C:/Windows";
        QTest::newRow("dots only") << "..";
    }

    void hostileSerialNumberStaysInTheFolder()
    {
        QFETCH(QString, sn);
        auto record = makeRecord();
        record->setData({QList<double>(2000, 1.0), QList<double>(2000, 0.0)});
        record->setSN(sn);
        record->setAppendSNToName(true);
        QString error;
        // Each of these SNs must still save, and only into the given folder.
        QVERIFY2(record->saveRecord(folder(), &error), qPrintable(error));
        const QStringList files = filesIn(folder(), Entries::FilesAndFolders);
        // Exactly the two files of the pair, both ordinary files, with no separator or colon in
        // their names.
        QCOMPARE(files.size(), 2);
        for (const QString& name : files) {
            QVERIFY(QFileInfo(folder() + name).isFile());
            QVERIFY(!name.contains('/') && !name.contains('\\') && !name.contains(':'));
        }
        QCOMPARE(QFileInfo(record->getFilepath()).absolutePath(), QDir(folder()).absolutePath());
        // Nothing was created next to the Records folder.
        QCOMPARE(filesIn(m_dir->path(), Entries::FilesAndFolders), QStringList{"Records"}); // nothing beside the folder

        VasomerExperiment stored(record->getFilepath());
        stored.reload();
        // The ".exp" keeps the SN as the device gave it.
        QCOMPARE(stored.getSN(), sn);
    }

    void serialNumberThatXmlCannotHold()
    {
        // The settings file refuses characters that XML cannot carry; the
        // save says so instead of leaving a broken ".exp".
        auto record = makeRecord();
        record->setData({QList<double>(2000, 1.0), QList<double>(2000, 0.0)});
        record->setSN(QStringLiteral("A\x01"));
        QString error;
        // The save fails with an ".exp" open error and leaves no files, while the data stay in the
        // record.
        QVERIFY(!record->saveRecord(folder(), &error));
        QVERIFY(error.startsWith(QStringLiteral("Cannot open")));
        QVERIFY(error.endsWith(QStringLiteral(".exp\" for record")));
        QVERIFY(filesIn(folder(), Entries::FilesAndFolders).isEmpty());
        QCOMPARE(record->getPressure().size(), 2000);
    }

    void savedRecordFollowsEdits()
    {
        auto record = makeRecord();
        record->setData({QList<double>(2000, 1.0), QList<double>(2000, 0.0)});
        QVERIFY(record->saveRecord(folder()));
        // After a save the record autosaves, so this edit reaches the ".exp".
        record->setRodent(QStringLiteral("late name"));
        VasomerExperiment stored(record->getFilepath());
        stored.reload();
        QCOMPARE(stored.getRodent(), QStringLiteral("late name"));

        // After a reset the record writes nothing more.
        const QString saved = record->getFilepath();
        // The reset clears the path, so later edits go nowhere even with autosave turned on.
        record->reset();
        record->setRodent(QStringLiteral("next"));
        record->setAutoSave(true); // as the viewer does after a marker move
        record->setComment(QStringLiteral("x"));
        VasomerExperiment again(saved);
        again.reload();
        QCOMPARE(again.getRodent(), QStringLiteral("late name"));
        // Still only the pair from the first save.
        QCOMPARE(filesIn(folder(), Entries::FilesAndFolders).size(), 2);
    }

    void rawChannelsAreSavedAsCounts()
    {
        auto record = makeRecord();
        // Raw frames from before the history's start: the last n belong to it.
        record->addRawData({QList<double>(500, 99.0), QList<double>(500, 0.9), QList<double>(500, 0.9),
                            QList<double>(500, 0.9)});
        // The file is expected to hold 100 for this AC value, -100 for its negation and 7 for the
        // IR value, so voltages go back to counts.
        const double acVolts = 100.0 * 1.8 / 32768.0;
        const double irVolts = 7.0 * 4.0283203124999995e-5;
        for (int frame = 0; frame < 10; ++frame)
            record->addRawData({QList<double>(200, 250.25), QList<double>(200, acVolts),
                                QList<double>(200, -acVolts), QList<double>(200, irVolts)});
        QCOMPARE(record->getRawData().at(0).size(), 2500);
        record->setData({QList<double>(2000, 1.0), QList<double>(2000, 0.0)});
        QVERIFY(record->saveRecord(folder()));

        const EdfBytes::File edf = EdfBytes::parseFile(folder() + record->getRecordName() + ".edf");
        QVERIFY(edf.valid);
        QCOMPARE(edf.signalList.size(), 6 + 2);
        QStringList labels;
        for (const auto& s : edf.signalList)
            labels << QString::fromLatin1(s.label.trimmed());
        QCOMPARE(labels.mid(0, 6), (QStringList{"Pressure", "Pulse", "MPX", "AC", "DC", "IR"}));
        QCOMPARE(edf.signalList.at(2).physMax(), 32767.0);
        const QList<double> mpx = EdfBytes::physicalSamples(edf, 2);
        const QList<double> ac = EdfBytes::physicalSamples(edf, 3);
        const QList<double> dc = EdfBytes::physicalSamples(edf, 4);
        const QList<double> ir = EdfBytes::physicalSamples(edf, 5);
        QCOMPARE(mpx.size(), 2000);
        for (qsizetype i = 0; i < 2000; ++i) {
            // The expected 1001 is four times the 250.25 given; each channel must lie within 1 of
            // its count.
            QVERIFY(std::fabs(mpx.at(i) - 1001.0) <= 1.0);
            QVERIFY(std::fabs(ac.at(i) - 100.0) <= 1.0);
            QVERIFY(std::fabs(dc.at(i) + 100.0) <= 1.0);
            QVERIFY(std::fabs(ir.at(i) - 7.0) <= 1.0);
        }
    }

    // Frames as the serial device decodes them come back from the ".edf" as
    // the converter counts they were sent as.
    void decodedFramesAreSavedAsTheirCounts()
    {
        // Each sample is four little-endian 16-bit counts; 31 samples make a payload, and 70
        // frames make 2170 samples, of which the last 2000 are saved.
        const qint16 counts[4] = {1234, -2000, 18204, 12412};
        QByteArray payload;
        for (int i = 0; i < 31; ++i) {
            char sample[VasomerProtocol::SampleSize];
            for (int c = 0; c < 4; ++c)
                qToLittleEndian<qint16>(counts[c], sample + 2 * c);
            payload.append(sample, sizeof sample);
        }
        auto record = makeRecord();
        const QList<QList<double>> frame = VasomerProtocol::decodeSamples(payload);
        for (int i = 0; i < 70; ++i)
            record->addRawData(frame);
        record->setData({QList<double>(2000, 1.0), QList<double>(2000, 0.0)});
        QVERIFY(record->saveRecord(folder()));

        const EdfBytes::File edf = EdfBytes::parseFile(folder() + record->getRecordName() + ".edf");
        QVERIFY(edf.valid);
        // Channels 2 to 5 of the file must return the counts that were sent, within 1.
        for (int c = 0; c < 4; ++c) {
            const QList<double> saved = EdfBytes::physicalSamples(edf, 2 + c);
            QCOMPARE(saved.size(), 2000);
            for (double value : saved)
                QVERIFY2(std::fabs(value - counts[c]) <= 1.0, qPrintable(QString("channel %1: %2").arg(c).arg(value)));
        }
    }

    void rawLayoutChangeStartsOver()
    {
        auto record = makeRecord();
        for (int frame = 0; frame < 10; ++frame)
            record->addRawData({QList<double>(200, 1.0), QList<double>(200, 0.1), QList<double>(200, 0.1),
                                QList<double>(200, 0.1)});
        // A frame with three channels instead of four drops the history collected so far, leaving
        // only this frame.
        record->addRawData({QList<double>(5, 1.0), QList<double>(5, 0.1), QList<double>(5, 0.1)});
        QCOMPARE(record->getRawData().size(), 3);
        QCOMPARE(record->getRawData().at(0).size(), 5);
        // An empty frame clears the raw data too.
        record->addRawData({});
        QVERIFY(record->getRawData().isEmpty());
        record->addRawData({});
        QVERIFY(record->getRawData().isEmpty());

        // Three channels, or too few samples: no raw signals in the file.
        record->addRawData({QList<double>(2000, 1.0), QList<double>(2000, 0.1), QList<double>(2000, 0.1)});
        record->setData({QList<double>(2000, 1.0), QList<double>(2000, 0.0)});
        QVERIFY(record->saveRecord(folder()));
        EdfBytes::File edf = EdfBytes::parseFile(folder() + record->getRecordName() + ".edf");
        QCOMPARE(edf.signalList.size(), 2 + 2);

        record->reset();
        // Four channels but 1999 samples, one short of the history, also give no raw signals.
        record->addRawData({QList<double>(1999, 1.0), QList<double>(1999, 0.1), QList<double>(1999, 0.1),
                            QList<double>(1999, 0.1)});
        record->setData({QList<double>(2000, 1.0), QList<double>(2000, 0.0)});
        // This folder does not exist yet; the save creates it.
        QVERIFY(record->saveRecord(m_dir->path() + "/second"));
        edf = EdfBytes::parseFile(m_dir->path() + "/second/" + record->getRecordName() + ".edf");
        QCOMPARE(edf.signalList.size(), 2 + 2);
    }
};

VASOMER_TEST_GUILESS_MAIN(TestVasomerOnlineExperiment)
#include "tst_vasomeronlineexperiment.moc"
