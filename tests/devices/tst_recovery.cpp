// The copy of a finished, unsaved measurement that waits in the recovery
// folder for the next start (RecoveryKeeper), and what the next start finds
// there (RecoveryFolder): complete pairs to offer, damaged files set aside,
// pairs saved into the records folder without overwriting anything.

#include "devices/recordlibrary.h"
#include "devices/recoveryfolder.h"
#include "devices/recoverykeeper.h"
#include "devices/vasomeronlineexperiment.h"
#include "signal/edfreader.h"
#include "syntheticcuff.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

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
    }
    return QString();
}

QString joined(const QStringList& names)
{
    return names.join(QLatin1Char(','));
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
            QVERIFY(QFile::rename(exp, exp + QStringLiteral(".aBcDeF.part")));
        } else if (plant == QLatin1String("edf part")) {
            QVERIFY(QFile::remove(exp));
            QVERIFY(QFile::rename(edf, edf + QStringLiteral(".aBcDeF.part")));
        } else if (plant == QLatin1String("notes")) {
            QVERIFY(QFile::remove(exp));
            QVERIFY(QFile::remove(edf));
            QVERIFY(writeFile(recovery() + QStringLiteral("/notes.txt"), "mine"));
        }
        if (plant == QLatin1String("edf, twice")) {
            QVERIFY(QDir().mkpath(RecoveryFolder::asideFolder(recovery())));
            QVERIFY(writeFile(RecoveryFolder::asideFolder(recovery()) + name + QStringLiteral(".edf"), "earlier"));
        }

        const RecoveryFolder::Contents contents = RecoveryFolder::read(recovery());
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
    void notSavedStaysWhole()
    {
        const QString name = keptPair();
        QVERIFY(writeFile(records(), "a file where the folder should be"));
        const RecoveryFolder::Contents contents = RecoveryFolder::read(recovery());
        const RecoveryFolder::SaveOutcome outcome = RecoveryFolder::saveInto(contents.entries, records());
        QVERIFY(outcome.saved.isEmpty());
        QCOMPARE(outcome.failed.size(), 1);
        QCOMPARE(outcome.failed.first().name, name);
        QVERIFY(!outcome.failed.first().error.isEmpty());
        QCOMPARE(joined(filesIn(recovery())), QStringLiteral("%1.edf,%1.exp").arg(name));
        QCOMPARE(RecoveryFolder::read(recovery()).entries.size(), 1);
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

VASOMER_TEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
