// The copy of a finished, unsaved measurement that waits in the recovery
// folder for the next start (RecoveryKeeper), and what the next start finds
// there (RecoveryFolder): complete pairs to offer, damaged files set aside,
// pairs saved into the records folder without overwriting anything.

#include "devices/records/recordlibrary.h"
#include "devices/recordfiles/recordpairwriter.h"
#include "devices/records/recoveryfolder.h"
#include "devices/records/recoverykeeper.h"
#include "devices/vasomeronlineexperiment.h"
#include "signal/edfreader.h"
#include "testfiles.h"
#include "tests/devices/syntheticcuff.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>

using TestFiles::Entries;
using TestFiles::filesIn;
using TestFiles::readAll;
using TestFiles::writeFile;

namespace {

// A measurement as a panel holds it once its device stopped: a cuff that
// deflates over a pulse, finished and analysed.
std::unique_ptr<VasomerOnlineExperiment> finishedRecord(const QString& rodent = QString())
{
    auto record = std::make_unique<VasomerOnlineExperiment>();
    record->setSamplingRate(1000.0);
    SyntheticCuff::Curve curve;
    curve.seconds = 12.0;
    record->setData({curve.pressure(), curve.pulse()});
    record->setRodent(rodent);
    record->finish();
    return record;
}

// The patient field of an ".edf" header, as EDFlib gives it back.
QString patientOf(const QString& edfPath)
{
    EDFReader reader(edfPath);
    if (!reader.open())
        return QStringLiteral("unreadable");
    const QString name = reader.patientInfo().patientName;
    reader.close();
    return name;
}

QString damageName(RecoveryFolder::Damage damage)
{
    switch (damage) {
    case RecoveryFolder::Damage::NoSignalFile: return QStringLiteral("NoSignalFile");
    case RecoveryFolder::Damage::NoPropertiesFile: return QStringLiteral("NoPropertiesFile");
    case RecoveryFolder::Damage::UnreadableSignals: return QStringLiteral("UnreadableSignals");
    case RecoveryFolder::Damage::UnreadableProperties: return QStringLiteral("UnreadableProperties");
    case RecoveryFolder::Damage::ForeignProperties: return QStringLiteral("ForeignProperties");
    case RecoveryFolder::Damage::NotAFile: return QStringLiteral("NotAFile");
    }
    return QString();
}

QString joined(const QStringList& names)
{
    return names.join(QLatin1Char(','));
}

// Dates the file's last change `seconds` back from now, as an earlier write
// would have left it.
bool writtenAgo(const QString& path, int seconds)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime);
}

// A folder the system refuses to write in (for root too, while `lowered`
// lives): its mode 555.
bool refuseWrites(const QString& folder)
{
    return QDir().mkpath(folder)
           && QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                | QFile::ReadOther | QFile::ExeOther);
}

bool allowWrites(const QString& folder)
{
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                             | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString recovery() const { return m_dir->filePath(QStringLiteral("Recovery")); }
    QString records() const { return m_dir->filePath(QStringLiteral("Records")); }

    // A pair in the recovery folder as the keeper writes it; its base name.
    QString keptPair(const QString& rodent = QStringLiteral("Rat 1"))
    {
        auto record = finishedRecord(rodent);
        if (!record->saveCopy(recovery()))
            return QString();
        return record->getRecordName();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup() { m_dir.reset(); }

    // The copy is byte for byte the pair that saving the record writes.
    void keptAsTheSaveWritesIt()
    {
        auto record = finishedRecord(QStringLiteral("Rat 7"));
        RecoveryKeeper keeper(record.get());
        keeper.setFolder(recovery());
        QVERIFY(keeper.keep());
        const QString name = record->getRecordName();
        QCOMPARE(joined(filesIn(recovery(), Entries::FilesAndFolders)),
                 QStringLiteral("%1.edf,%1.exp").arg(name));
        QCOMPARE(keeper.keptExpPath(), recovery() + QLatin1Char('/') + name + QStringLiteral(".exp"));
        // Keeping never binds the record to its copy.
        QCOMPARE(record->getFilepath(), QString());
        QVERIFY(!record->getAutoSave());

        QVERIFY(record->saveRecord(records()));
        for (const QString& suffix : {QStringLiteral(".edf"), QStringLiteral(".exp")}) {
            const QByteArray saved = readAll(records() + QLatin1Char('/') + name + suffix);
            QVERIFY(!saved.isEmpty());
            QCOMPARE(readAll(recovery() + QLatin1Char('/') + name + suffix), saved);
        }
    }

    // Edits of what the pair holds reach it a moment after the last of a
    // burst, once; a change still waiting is written when the keeper goes.
    void editsFollowInOneWrite()
    {
        auto record = finishedRecord(QStringLiteral("Rat"));
        auto keeper = std::make_unique<RecoveryKeeper>(record.get());
        keeper->setFolder(recovery());
        QVERIFY(keeper->keep());
        const QString base = recovery() + QLatin1Char('/') + record->getRecordName();
        QSignalSpy written(keeper.get(), &RecoveryKeeper::written);

        for (const QString& typed : {QStringLiteral("Rat 1"), QStringLiteral("Rat 12"), QStringLiteral("Rat 123")})
            record->setRodent(typed);
        record->setSBPAtTime(4.5);
        QVERIFY(keeper->hasPendingChange());
        QVERIFY(written.wait(5000));
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.first().at(0).toBool(), true);
        QVERIFY(readAll(base + QStringLiteral(".exp")).contains("<Rodent>Rat 123</Rodent>"));
        QVERIFY(readAll(base + QStringLiteral(".exp")).contains("<SBPTime>4.5</SBPTime>"));
        QCOMPARE(patientOf(base + QStringLiteral(".edf")), QStringLiteral("Rat 123"));

        record->setComment(QStringLiteral("left cuff"));
        QVERIFY(keeper->hasPendingChange());
        keeper.reset();
        QVERIFY(readAll(base + QStringLiteral(".exp")).contains("<Comment>left cuff</Comment>"));
    }

    // A name typed reaches the copy's ".exp" as soon as the key's event is
    // done, long before the burst's write of the whole pair: a program that
    // dies a moment after the typing leaves the name in the copy. The
    // ".edf", whose header names the rodent too, follows after the burst.
    void typedNameReachesTheCopyAtOnce()
    {
        auto record = finishedRecord(QStringLiteral("Rat"));
        RecoveryKeeper keeper(record.get());
        keeper.setFolder(recovery());
        QVERIFY(keeper.keep());
        const QString base = recovery() + QLatin1Char('/') + record->getRecordName();
        QSignalSpy written(&keeper, &RecoveryKeeper::written);

        record->setRodent(QStringLiteral("Rat 42"));
        QTRY_VERIFY(readAll(base + QStringLiteral(".exp")).contains("<Rodent>Rat 42</Rodent>"));
        QVERIFY(written.isEmpty());
        QVERIFY(keeper.hasPendingChange());
        QCOMPARE(patientOf(base + QStringLiteral(".edf")), QStringLiteral("Rat"));
        QCOMPARE(joined(filesIn(recovery(), Entries::FilesAndFolders)),
                 QStringLiteral("%1.edf,%1.exp").arg(record->getRecordName()));
        // What the next start would offer now.
        const RecoveryFolder::Contents contents = RecoveryFolder::read(recovery());
        QCOMPARE(contents.entries.size(), 1);
        QCOMPARE(contents.entries.first().properties.rodent, QStringLiteral("Rat 42"));

        QVERIFY(written.wait(5000));
        QCOMPARE(patientOf(base + QStringLiteral(".edf")), QStringLiteral("Rat 42"));
        keeper.release();
    }

    // A record renamed (its serial number now part of the name) is kept
    // under the new name only, at once; being told its naming again changes
    // nothing. Released, nothing of it stays.
    void renamedThenReleased()
    {
        auto record = finishedRecord();
        RecoveryKeeper keeper(record.get());
        keeper.setFolder(recovery());
        QVERIFY(keeper.keep());
        const QString before = record->getRecordName();
        record->setSN(QStringLiteral("A17"));
        record->setAppendSNToName(true);
        // Written at once: a new name does not wait.
        QVERIFY(!keeper.hasPendingChange());
        QCOMPARE(record->getRecordName(), before + QStringLiteral(" (A17)"));
        QCOMPARE(joined(filesIn(recovery())), QStringLiteral("%1 (A17).edf,%1 (A17).exp").arg(before));
        QSignalSpy written(&keeper, &RecoveryKeeper::written);
        record->setAppendSNToName(true);
        QVERIFY(!keeper.hasPendingChange());
        QCOMPARE(written.size(), 0);

        keeper.release();
        QVERIFY(!keeper.isKeeping());
        QVERIFY(filesIn(recovery(), Entries::FilesAndFolders).isEmpty());
        // Changes after the release write nothing.
        record->setRodent(QStringLiteral("late"));
        QVERIFY(!keeper.hasPendingChange());
        QVERIFY(filesIn(recovery(), Entries::FilesAndFolders).isEmpty());
    }

    // Without a folder, or with one that cannot be made, the keeper writes
    // nothing and says so; the record is untouched.
    void nowhereToKeep()
    {
        auto record = finishedRecord(QStringLiteral("Rat"));
        RecoveryKeeper nowhere(record.get());
        QVERIFY(!nowhere.keep());

        QVERIFY(writeFile(recovery(), "a file where the folder should be"));
        RecoveryKeeper keeper(record.get());
        keeper.setFolder(recovery());
        QSignalSpy written(&keeper, &RecoveryKeeper::written);
        QVERIFY(!keeper.keep());
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.first().at(0).toBool(), false);
        QVERIFY(!written.first().at(1).toString().isEmpty());
        QCOMPARE(keeper.keptExpPath(), QString());
        QCOMPARE(readAll(recovery()), QByteArray("a file where the folder should be"));
        QCOMPARE(record->getRodent(), QStringLiteral("Rat"));
    }

    // A copy that cannot be written is told at once, in the system's words;
    // it is tried again on the timer, at the next change of the record and
    // when the keeper goes (the program ends), and the first write that
    // succeeds says the record is protected again.
    void unwritableCopyIsToldAndTriedAgain_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("retry");
        for (const char* refusal : {"refused folder", "a file where the folder should be"}) {
            for (const char* retry : {"timer", "change", "end"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(refusal, retry))) << refusal << retry;
        }
    }

    void unwritableCopyIsToldAndTriedAgain()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, retry);
        const bool refused = refusal == QLatin1String("refused folder");
        TestSupport::FileRightsLowered lowered;
        if (refused) {
            QVERIFY(refuseWrites(recovery()));
            QFile probe(recovery() + QStringLiteral("/probe"));
            if (!lowered.active() || probe.open(QIODevice::WriteOnly))
                QSKIP("this user writes into folders whose permissions forbid it");
        } else {
            QVERIFY(writeFile(recovery(), "a file where the folder should be"));
        }
        auto record = finishedRecord(QStringLiteral("Rat"));
        auto keeper = std::make_unique<RecoveryKeeper>(record.get());
        keeper->setFolder(recovery());
        QCOMPARE(keeper->retryInterval(), RecoveryKeeper::RetryIntervalMs);
        // Tests drive the retry: at once for the timer's row, never for the others.
        keeper->setRetryInterval(retry == QLatin1String("timer") ? 1 : 3600 * 1000);
        QSignalSpy failures(keeper.get(), &RecoveryKeeper::failureChanged);
        QVERIFY(!keeper->keep());
        const QString why = qt_error_string(refused ? EACCES : ENOTDIR);
        QCOMPARE(keeper->failure(), why);
        QCOMPARE(failures.size(), 1);
        QVERIFY(keeper->isRetryPending());
        QCOMPARE(keeper->keptExpPath(), QString());

        // The folder mended, the next try keeps the record.
        if (refused) {
            QVERIFY(allowWrites(recovery()));
        } else {
            QVERIFY(QFile::remove(recovery()));
            QVERIFY(QDir().mkpath(recovery()));
        }
        const QString base = recovery() + QLatin1Char('/') + record->getRecordName();
        if (retry == QLatin1String("timer")) {
            QVERIFY(failures.wait(5000));
        } else if (retry == QLatin1String("change")) {
            record->setRodent(QStringLiteral("Rat 4"));
            QTRY_COMPARE(failures.size(), 2);
        } else {
            QVERIFY(keeper->isKeeping());
            keeper.reset();
        }
        if (keeper) {
            QCOMPARE(keeper->failure(), QString());
            QVERIFY(!keeper->isRetryPending());
            QCOMPARE(failures.size(), 2);
            QCOMPARE(keeper->keptExpPath(), base + QStringLiteral(".exp"));
        }
        QCOMPARE(joined(filesIn(recovery())), QStringLiteral("%1.edf,%1.exp").arg(record->getRecordName()));
        const RecordProperties kept = RecordLibrary::readProperties(base + QStringLiteral(".exp"));
        QCOMPARE(kept.rodent, retry == QLatin1String("change") ? QStringLiteral("Rat 4") : QStringLiteral("Rat"));
        if (keeper) {
            // Released, the warning stays gone and nothing is tried again.
            keeper->release();
            QCOMPARE(keeper->failure(), QString());
            QVERIFY(!keeper->isRetryPending());
        }
    }

    // A disk that takes no more (here a file size limit, as a full disk
    // refuses the signals): the system's words for it, in a child process.
    void fullDiskIsToldInTheSystemsWords()
    {
#ifdef Q_OS_LINUX
        const auto result = TestSupport::runScenario(QStringLiteral("keepOnAFullDisk"));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("kept=0 failure=%1 files=").arg(qt_error_string(EFBIG)));
#else
        QSKIP("the file size limit that stands for a full disk is Linux's");
#endif
    }

    // A write of the pair cut short by a kill (at every moment of a rewrite
    // after the rodent was typed): the next start offers the record with the
    // newest properties that were written whole, never an older ".exp"
    // beside a newer one.
    void newestWholeCopyWinsAfterACut_data()
    {
        using Step = VasomerOnlineExperiment::SaveStep;
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("rodent");
        QTest::newRow("properties' file made") << int(Step::ExpTemporaryCreated) << "Rat 1";
        QTest::newRow("properties written") << int(Step::ExpTemporaryWritten) << "Rat 12";
        QTest::newRow("signals' file made") << int(Step::EdfTemporaryCreated) << "Rat 12";
        QTest::newRow("signals written") << int(Step::EdfTemporaryWritten) << "Rat 12";
        QTest::newRow("signals in place") << int(Step::EdfInPlace) << "Rat 12";
        QTest::newRow("properties in place") << int(Step::ExpInPlace) << "Rat 12";
    }

    void newestWholeCopyWinsAfterACut()
    {
        QFETCH(int, step);
        QFETCH(QString, rodent);
        auto record = finishedRecord(QStringLiteral("Rat 1"));
        // The program is killed in the middle of a rewrite: nothing of the
        // keeper runs after it, so the keeper lives on unseen until the end.
        RecoveryKeeper keeper(record.get());
        keeper.setFolder(recovery());
        keeper.setRetryInterval(3600 * 1000);
        QVERIFY(keeper.keep());
        const QString name = record->getRecordName();
        const QString base = recovery() + QLatin1Char('/') + name;
        // The copy written a while ago; then the rodent is typed.
        QVERIFY(writtenAgo(base + QStringLiteral(".exp"), 30));
        QVERIFY(writtenAgo(base + QStringLiteral(".edf"), 31));
        record->setRodent(QStringLiteral("Rat 12"));
        record->setSaveCut([step](VasomerOnlineExperiment::SaveStep at) { return int(at) == step; });
        keeper.writePendingChange();

        const RecoveryFolder::Contents contents = RecoveryFolder::read(recovery());
        QVERIFY(contents.setAside.isEmpty());
        QCOMPARE(contents.entries.size(), 1);
        QCOMPARE(contents.entries.first().properties.rodent, rodent);
        QCOMPARE(RecordLibrary::readProperties(base + QStringLiteral(".exp")).rodent, rodent);
        QCOMPARE(joined(filesIn(recovery())), QStringLiteral("%1.edf,%1.exp").arg(name));
        record->setSaveCut({});
        keeper.release();
    }

    // What the next start finds: complete pairs are offered; halves and
    // files that do not read are set aside with their reason, and the
    // leftovers of a write cut short are tidied first.
    void readTheFolder_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("aside");
        QTest::addColumn<QString>("left");
        QTest::newRow("complete pair") << "pair" << "R" << "" << "R.edf,R.exp";
        QTest::newRow("signals alone") << "edf" << "" << "R:NoPropertiesFile:R.edf" << "Damaged";
        QTest::newRow("properties alone") << "exp" << "" << "R:NoSignalFile:R.exp" << "Damaged";
        QTest::newRow("signals unreadable")
            << "garbage edf" << "" << "R:UnreadableSignals:R.edf,R.exp" << "Damaged";
        QTest::newRow("properties cut off")
            << "cut exp" << "" << "R:UnreadableProperties:R.edf,R.exp" << "Damaged";
        QTest::newRow("cut before the properties took their name")
            << "exp part" << "R" << "" << "R.edf,R.exp";
        QTest::newRow("cut while writing the signals") << "edf part" << "" << "" << "";
        QTest::newRow("a name already set aside")
            << "edf, twice" << "" << "R:NoPropertiesFile:R (2).edf" << "Damaged";
        QTest::newRow("other files stay") << "notes" << "" << "" << "notes.txt";
        QTest::newRow("properties of a stored record") << "stored exp" << "R" << "" << "R.edf,R.exp";
        QTest::newRow("properties of no record")
            << "html exp" << "" << "R:ForeignProperties:R.edf,R.exp" << "Damaged";
        QTest::newRow("properties empty") << "empty exp" << "" << "R:UnreadableProperties:R.edf,R.exp" << "Damaged";
#ifdef Q_OS_UNIX
        QTest::newRow("properties a named pipe") << "pipe exp" << "" << "R:NotAFile:R.edf,R.exp" << "Damaged";
        QTest::newRow("signals a named pipe") << "pipe edf" << "" << "R:NotAFile:R.edf,R.exp" << "Damaged";
        QTest::newRow("a named pipe where the properties wait")
            << "pipe exp part" << "" << "R:NoPropertiesFile:R.edf" << "Damaged";
#endif
    }

    void readTheFolder()
    {
        QFETCH(QString, plant);
        QFETCH(QString, entries);
        QFETCH(QString, aside);
        QFETCH(QString, left);
        const QString name = keptPair(QStringLiteral("Rat 5"));
        QVERIFY(!name.isEmpty());
        const QString base = recovery() + QLatin1Char('/') + name;
        const QString edf = base + QStringLiteral(".edf");
        const QString exp = base + QStringLiteral(".exp");
        if (plant == QLatin1String("edf") || plant == QLatin1String("edf, twice")) {
            QVERIFY(QFile::remove(exp));
        } else if (plant == QLatin1String("exp")) {
            QVERIFY(QFile::remove(edf));
        } else if (plant == QLatin1String("garbage edf")) {
            QVERIFY(writeFile(edf, QByteArray(3000, 'x')));
        } else if (plant == QLatin1String("cut exp")) {
            QVERIFY(writeFile(exp, readAll(exp).left(60)));
        } else if (plant == QLatin1String("exp part")) {
            QVERIFY(QFile::rename(exp, RecordPairWriter::partName(exp, QStringLiteral("k3j9x2qa"))));
        } else if (plant == QLatin1String("edf part")) {
            QVERIFY(QFile::remove(exp));
            QVERIFY(QFile::rename(edf, RecordPairWriter::partName(edf, QStringLiteral("k3j9x2qa"))));
        } else if (plant == QLatin1String("notes")) {
            QVERIFY(QFile::remove(exp));
            QVERIFY(QFile::remove(edf));
            QVERIFY(writeFile(recovery() + QStringLiteral("/notes.txt"), "mine"));
        } else if (plant == QLatin1String("stored exp")) {
            // As the records page rewrites a record: the root names the
            // stored record's class.
            QVERIFY(writeFile(exp, "<?xml version=\"1.0\"?>\n<VasomerExperiment>\n    <Rodent>Rat 5</Rodent>\n"
                                   "    <SBP>0</SBP>\n</VasomerExperiment>\n"));
        } else if (plant == QLatin1String("html exp")) {
            QVERIFY(writeFile(exp, "<?xml version=\"1.0\"?>\n<html><body><Rodent>Rat 5</Rodent></body></html>\n"));
        } else if (plant == QLatin1String("empty exp")) {
            QVERIFY(writeFile(exp, QByteArray()));
        }
        QStringList pipes;
#ifdef Q_OS_UNIX
        if (plant == QLatin1String("pipe exp") || plant == QLatin1String("pipe edf")) {
            const QString pipe = plant == QLatin1String("pipe exp") ? exp : edf;
            QVERIFY(QFile::remove(pipe));
            QVERIFY(TestFiles::makeNamedPipe(pipe));
            pipes << pipe;
        } else if (plant == QLatin1String("pipe exp part")) {
            QVERIFY(QFile::remove(exp));
            QVERIFY(TestFiles::makeNamedPipe(RecordPairWriter::partName(exp, QStringLiteral("k3j9x2qa"))));
            // Where the tidy would have put it.
            pipes << RecordPairWriter::partName(exp, QStringLiteral("k3j9x2qa")) << exp;
        }
#endif
        if (plant == QLatin1String("edf, twice")) {
            QVERIFY(QDir().mkpath(RecoveryFolder::asideFolder(recovery())));
            QVERIFY(writeFile(RecoveryFolder::asideFolder(recovery()) + name + QStringLiteral(".edf"), "earlier"));
        }

        RecoveryFolder::Contents contents;
#ifdef Q_OS_UNIX
        QVERIFY(TestFiles::finishesWithoutWaitingOnPipes([&] { contents = RecoveryFolder::read(recovery()); }, pipes));
#else
        contents = RecoveryFolder::read(recovery());
#endif
        QStringList found;
        for (const RecoveryFolder::Entry& entry : contents.entries) {
            found << entry.name;
            QCOMPARE(entry.properties.rodent, QStringLiteral("Rat 5"));
            QCOMPARE(entry.edfPath, edf);
            QCOMPARE(entry.expPath, exp);
        }
        QStringList setAside;
        for (const RecoveryFolder::SetAside& item : contents.setAside) {
            QStringList files;
            for (const QString& file : item.files) {
                QCOMPARE(QFileInfo(file).absolutePath() + QLatin1Char('/'),
                         QFileInfo(RecoveryFolder::asideFolder(recovery())).absoluteFilePath());
                QVERIFY(QFileInfo::exists(file));
                files << QFileInfo(file).fileName();
            }
            setAside << item.name + QLatin1Char(':') + damageName(item.damage) + QLatin1Char(':') + joined(files);
        }
        QCOMPARE(joined(found).replace(name, QStringLiteral("R")), entries);
        QCOMPARE(joined(setAside).replace(name, QStringLiteral("R")), aside);
        QCOMPARE(joined(filesIn(recovery(), Entries::FilesAndFolders)).replace(name, QStringLiteral("R")), left);
        // Read again, the folder offers the same and sets nothing more aside.
        const RecoveryFolder::Contents again = RecoveryFolder::read(recovery());
        QCOMPARE(again.entries.size(), contents.entries.size());
        QVERIFY(again.setAside.isEmpty());
    }

    // Saved into the records folder under the names they would have had; a
    // name the folder has in any case, in either file of a pair, gets a free
    // one; nothing there changes.
    void savedWithoutOverwriting()
    {
        const QString first = keptPair(QStringLiteral("Rat A"));
        const QString second = keptPair(QStringLiteral("Rat B"));
        QVERIFY(!first.isEmpty() && !second.isEmpty() && first != second);
        QVERIFY(QDir().mkpath(records()));
        // Taken: the first name by a lone ".EDF" in capitals, and its " (2)"
        // by an ".exp".
        QVERIFY(writeFile(records() + QLatin1Char('/') + first.toUpper() + QStringLiteral(".EDF"), "mine"));
        QVERIFY(writeFile(records() + QLatin1Char('/') + first + QStringLiteral(" (2).exp"), "also mine"));
        QMap<QString, QByteArray> bytes;
        for (const QString& name : {first, second})
            for (const QString& suffix : {QStringLiteral(".edf"), QStringLiteral(".exp")})
                bytes.insert(name + suffix, readAll(recovery() + QLatin1Char('/') + name + suffix));

        const RecoveryFolder::Contents contents = RecoveryFolder::read(recovery());
        QCOMPARE(contents.entries.size(), 2);
        const RecoveryFolder::SaveOutcome outcome = RecoveryFolder::saveInto(contents.entries, records());
        QVERIFY(outcome.failed.isEmpty());
        QCOMPARE(outcome.saved.size(), 2);
        const QString renamed = first + QStringLiteral(" (3)");
        QCOMPARE(outcome.saved.at(0).name, first);
        QCOMPARE(outcome.saved.at(0).expPath, records() + QLatin1Char('/') + renamed + QStringLiteral(".exp"));
        QCOMPARE(outcome.saved.at(1).expPath, records() + QLatin1Char('/') + second + QStringLiteral(".exp"));
        for (const QString& suffix : {QStringLiteral(".edf"), QStringLiteral(".exp")}) {
            QCOMPARE(readAll(records() + QLatin1Char('/') + renamed + suffix), bytes.value(first + suffix));
            QCOMPARE(readAll(records() + QLatin1Char('/') + second + suffix), bytes.value(second + suffix));
        }
        QCOMPARE(readAll(records() + QLatin1Char('/') + first.toUpper() + QStringLiteral(".EDF")), QByteArray("mine"));
        QCOMPARE(readAll(records() + QLatin1Char('/') + first + QStringLiteral(" (2).exp")), QByteArray("also mine"));
        QCOMPARE(RecordLibrary::readProperties(outcome.saved.at(0).expPath).rodent, QStringLiteral("Rat A"));
        QVERIFY(filesIn(recovery(), Entries::FilesAndFolders).isEmpty());
        QCOMPARE(filesIn(records()).size(), 6);
    }

    // A records folder that cannot take them: each entry stays whole in the
    // recovery folder, with the system's words.
    void notSavedStaysWhole_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a file where the folder should be") << "file";
        QTest::newRow("refused folder") << "mode 555";
    }

    void notSavedStaysWhole()
    {
        QFETCH(QString, refusal);
        const QString name = keptPair();
        TestSupport::FileRightsLowered lowered;
        QString why;
        if (refusal == QLatin1String("file")) {
            QVERIFY(writeFile(records(), "a file where the folder should be"));
            why = qt_error_string(ENOTDIR);
        } else {
            QVERIFY(refuseWrites(records()));
            QFile probe(records() + QStringLiteral("/probe"));
            if (!lowered.active() || probe.open(QIODevice::WriteOnly))
                QSKIP("this user writes into folders whose permissions forbid it");
            why = qt_error_string(EACCES);
        }
        const RecoveryFolder::Contents contents = RecoveryFolder::read(recovery());
        const RecoveryFolder::SaveOutcome outcome = RecoveryFolder::saveInto(contents.entries, records());
        QVERIFY(outcome.saved.isEmpty());
        QCOMPARE(outcome.failed.size(), 1);
        QCOMPARE(outcome.failed.first().name, name);
        QCOMPARE(RecordPairWriter::failureText(outcome.failed.first().failure), why);
        QCOMPARE(joined(filesIn(recovery())), QStringLiteral("%1.edf,%1.exp").arg(name));
        QCOMPARE(RecoveryFolder::read(recovery()).entries.size(), 1);
        if (refusal != QLatin1String("file"))
            QVERIFY(filesIn(records()).isEmpty());
    }

    // The program killed while a save of the panel wrote the record into the
    // records folder, its copy still waiting: once the save's files are in
    // place, the next start finds the record whole there (its ".exp"
    // completed by the tidy) and lets the copy go instead of offering it
    // again; a save cut before that offers it as before. Either way the
    // records folder lists the measurement once.
    void panelSaveCutShort_data()
    {
        using Step = VasomerOnlineExperiment::SaveStep;
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("offered");
        QTest::newRow("properties written") << int(Step::ExpTemporaryWritten) << true;
        QTest::newRow("signals written") << int(Step::EdfTemporaryWritten) << true;
        QTest::newRow("signals in place") << int(Step::EdfInPlace) << false;
        QTest::newRow("properties in place") << int(Step::ExpInPlace) << false;
    }

    void panelSaveCutShort()
    {
        QFETCH(int, step);
        QFETCH(bool, offered);
        auto record = finishedRecord(QStringLiteral("Rat 3"));
        RecoveryKeeper keeper(record.get());
        keeper.setFolder(recovery());
        QVERIFY(keeper.keep());
        const QString name = record->getRecordName();
        record->setSaveCut([step](VasomerOnlineExperiment::SaveStep at) { return int(at) == step; });
        QVERIFY(!record->saveRecord(records()));
        record->setSaveCut({});

        const RecoveryFolder::Contents contents = RecoveryFolder::read(recovery(), records());
        QVERIFY(contents.setAside.isEmpty());
        QCOMPARE(contents.entries.size(), offered ? 1 : 0);
        QCOMPARE(contents.alreadySaved, offered ? QStringList() : QStringList{name});
        QCOMPARE(joined(filesIn(recovery(), Entries::FilesAndFolders)),
                 offered ? QStringLiteral("%1.edf,%1.exp").arg(name) : QString());
        // The records folder as the records page lists it: tidied, the
        // record once at most.
        RecordPairWriter::tidy(records());
        QCOMPARE(joined(filesIn(records())), offered ? QString() : QStringLiteral("%1.edf,%1.exp").arg(name));
        if (!offered)
            QCOMPARE(RecordLibrary::readProperties(records() + QLatin1Char('/') + name + QStringLiteral(".exp")).rodent,
                     QStringLiteral("Rat 3"));
        else
            QCOMPARE(RecoveryFolder::saveInto(contents.entries, records()).saved.size(), 1);
        QCOMPARE(RecordLibrary::list(records()).size(), 1);
    }

    // The offer's Save killed between the move of the ".edf" and that of the
    // ".exp" (the record's name free, or taken so that it got " (2)"): the
    // next start finds the record whole in the records folder once tidied,
    // and the ".exp" left in the recovery folder is no damage. An ".exp" left
    // alone whose record is not there is set aside as before.
    void offerSaveCutShort_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("whole");
        QTest::newRow("under its name") << "R" << true;
        QTest::newRow("renamed") << "R (2)" << true;
        QTest::newRow("another record of its name") << "R" << false;
    }

    void offerSaveCutShort()
    {
        QFETCH(QString, target);
        QFETCH(bool, whole);
        const QString name = keptPair(QStringLiteral("Rat 9"));
        const QString exp = recovery() + QLatin1Char('/') + name + QStringLiteral(".exp");
        const QString edf = recovery() + QLatin1Char('/') + name + QStringLiteral(".edf");
        const QString base = records() + QLatin1Char('/') + QString(target).replace(QLatin1Char('R'), name);
        if (target != QLatin1String("R"))
            QVERIFY(writeFile(records() + QLatin1Char('/') + name + QStringLiteral(".edf"), "an earlier record"));
        // What the save had done: the ".exp" copied whole under a temporary
        // name, the ".edf" moved.
        QVERIFY(QDir().mkpath(records()));
        const QString part = RecordPairWriter::partName(base + QStringLiteral(".exp"), QStringLiteral("k3j9x2qa"));
        QByteArray properties = readAll(exp);
        if (!whole)
            properties.replace("Rat 9", "Rat 8");
        QVERIFY(writeFile(part, properties));
        QVERIFY(QFile::rename(edf, base + QStringLiteral(".edf")));

        const RecoveryFolder::Contents contents = RecoveryFolder::read(recovery(), records());
        QVERIFY(contents.entries.isEmpty());
        QCOMPARE(contents.alreadySaved, whole ? QStringList{name} : QStringList());
        QCOMPARE(contents.setAside.size(), whole ? 0 : 1);
        QCOMPARE(joined(filesIn(recovery(), Entries::FilesAndFolders)),
                 whole ? QString() : QStringLiteral("Damaged"));
        QCOMPARE(RecordLibrary::readProperties(base + QStringLiteral(".exp")).rodent,
                 whole ? QStringLiteral("Rat 9") : QStringLiteral("Rat 8"));
    }

    void discardRemovesThem()
    {
        QVERIFY(!keptPair().isEmpty());
        QVERIFY(writeFile(recovery() + QStringLiteral("/notes.txt"), "mine"));
        const RecoveryFolder::Contents contents = RecoveryFolder::read(recovery());
        QVERIFY(RecoveryFolder::discard(contents.entries).isEmpty());
        QCOMPARE(joined(filesIn(recovery(), Entries::FilesAndFolders)), QStringLiteral("notes.txt"));
        QVERIFY(RecoveryFolder::read(m_dir->filePath(QStringLiteral("missing"))).entries.isEmpty());
    }

};

namespace {

#ifdef Q_OS_LINUX
// The keeper on a disk that takes no file beyond 4 KiB: the properties fit,
// the signals do not.
VASOMER_SCENARIO(keepOnAFullDisk)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Recovery"));
    if (!TestFiles::limitFileSize(4096))
        return QStringLiteral("no file size limit");
    auto record = finishedRecord(QStringLiteral("Rat"));
    RecoveryKeeper keeper(record.get());
    keeper.setFolder(folder);
    keeper.setRetryInterval(3600 * 1000);
    const bool kept = keeper.keep();
    const QString failure = keeper.failure();
    keeper.release();
    return QStringLiteral("kept=%1 failure=%2 files=%3").arg(int(kept)).arg(failure, joined(filesIn(folder)));
}
#endif

} // namespace

VASOMER_TEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
