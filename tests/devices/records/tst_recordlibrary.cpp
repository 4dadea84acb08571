// The records folder's rules without any widget: listing and pairing,
// the lean reading of ".exp" files, records made on demand, import under
// names that clash with nothing, removal to the recycle bin, recalculation.

#include "devices/records/recordlibrary.h"
#include "devices/recordfiles/recordpairwriter.h"
#include "devices/records/recoveryfolder.h"
#include "devices/vasomerexperiment.h"
#include "testfiles.h"
#include "tests/app/recordfixtures.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using RecordFixtures::Values;

using TestFiles::filesIn;

namespace {

QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

QString reasonName(FileOperations::FileFailure::Reason reason)
{
    switch (reason) {
    case FileOperations::FileFailure::NoRoom:
        return QStringLiteral("no room");
    case FileOperations::FileFailure::NoPermission:
        return QStringLiteral("no permission");
    case FileOperations::FileFailure::Missing:
        return QStringLiteral("missing");
    case FileOperations::FileFailure::Exists:
        return QStringLiteral("exists");
    case FileOperations::FileFailure::NoRecycleBin:
        return QStringLiteral("no recycle bin");
    case FileOperations::FileFailure::NotAFile:
        return QStringLiteral("not a file");
    case FileOperations::FileFailure::Other:
        break;
    }
    return QStringLiteral("other");
}

// What an import did, in one line: how many came, and for each failure the
// chosen file, the file the failure was met on, why, and whether in reading.
QString outcome(const RecordLibrary::ImportResult& result)
{
    QStringList parts{QStringLiteral("imported %1").arg(result.imported)};
    for (const RecordLibrary::ImportFailure& failure : result.failed)
        parts << QStringLiteral("%1: %2 %3 %4")
                     .arg(failure.chosen, failure.file, reasonName(failure.failure.reason),
                          failure.failure.reading ? QStringLiteral("reading") : QStringLiteral("writing"));
    return parts.join(QStringLiteral(" | "));
}

} // namespace

#ifdef Q_OS_LINUX
// The issue's small disk: a pair whose ".edf" is larger than the room left
// (VASOMER_FULL_DISK_LIMIT bytes per file), or whose ".edf" fits and whose
// ".exp" does not, imported first of three; what the import did and what
// the records folder holds.
VASOMER_SCENARIO(importOnAFullDisk)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("usb"));
    const QString folder = dir.filePath(QStringLiteral("Records"));
    if (!RecordFixtures::writeLargeRecord(source, QStringLiteral("ratA"))
        || !RecordFixtures::writeRecord(source, QStringLiteral("ratB"), {QStringLiteral("B"), QString(), 120, 80, 400})
        || !RecordFixtures::writeRecord(source, QStringLiteral("ratC"), {QStringLiteral("C"), QString(), 121, 81, 401})
        || !QDir().mkpath(folder))
        return QStringLiteral("no fixtures");
    const qint64 edfSize = QFileInfo(source + QStringLiteral("/ratA.edf")).size();
    const qint64 expSize = QFileInfo(source + QStringLiteral("/ratA.exp")).size();
    if (!(edfSize > 40 * 1024 && edfSize < 60 * 1024 && expSize > 60 * 1024))
        return QStringLiteral("fixture sizes %1 and %2").arg(edfSize).arg(expSize);
    if (!TestFiles::limitFileSize(rlim_t(qEnvironmentVariableIntValue("VASOMER_FULL_DISK_LIMIT"))))
        return QStringLiteral("no limit");
    const RecordLibrary::ImportResult result = RecordLibrary::importFiles(
        folder, {source + QStringLiteral("/ratA.edf"), source + QStringLiteral("/ratB.edf"),
                 source + QStringLiteral("/ratC.edf")});
    return outcome(result) + QStringLiteral(" | ") + filesIn(folder).join(QLatin1Char(' '));
}
#endif

// A removal of 200 records, killed at a moment of the 100th: "before" its
// ".edf" goes, "between" its ".edf" and its ".exp", "after" both went, or
// "unnoted": right after its ".exp" went, before the bin's note of it was
// written (the note made, empty, as Qt 6.4's move, which earlier versions
// used, leaves it), "noted": after the note of its ".edf" was made, empty,
// before it was written and the file moved, or "noted whole": after the note
// of its ".exp" was written, before the file moved. VASOMER_RECORDS names
// the records folder (200 records there).
VASOMER_SCENARIO(removalKilledInTheMiddle)
{
    const QString folder = qEnvironmentVariable("VASOMER_RECORDS");
    const QString moment = qEnvironmentVariable("VASOMER_MOMENT");
    const QString victim = QStringLiteral("2024.01.01-00.00.099");
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.exp")}, QDir::Files, QDir::Name))
        paths << folder + name;
    RecordLibrary::moveToTrash(paths, nullptr, [&](const QString& path, QString* trashed, FileOperations::FileFailure* failure) {
        const bool mine = QFileInfo(path).completeBaseName() == victim;
        const bool edf = path.endsWith(QLatin1String(".edf"));
        if (mine && ((moment == QLatin1String("before") && edf) || (moment == QLatin1String("between") && !edf)))
            TestSupport::dieAsKilled();
        if (mine && ((moment == QLatin1String("noted") && edf) || (moment == QLatin1String("noted whole") && !edf))) {
            // The note as moveToTrash makes it, in the bin a file of this
            // folder goes to.
            const QByteArray whole = "[Trash Info]\nPath="
                                     + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")
                                     + "\nDeletionDate="
                                     + QDateTime::currentDateTime().toString("yyyy-MM-ddThh:mm:ss").toUtf8() + '\n';
            if (!TestFiles::writeFile(trashFolder() + "/info/" + QFileInfo(path).fileName() + ".trashinfo",
                                      edf ? QByteArray("") : whole))
                return false;
            TestSupport::dieAsKilled();
        }
        const bool moved = FileOperations::moveToTrash(path, trashed, failure);
        if (mine && moment == QLatin1String("after") && !edf)
            TestSupport::dieAsKilled();
        if (mine && moment == QLatin1String("unnoted") && !edf) {
            const QFileInfo inBin(*trashed);
            QFile note(inBin.dir().absoluteFilePath(QStringLiteral("../info/") + inBin.fileName()
                                                    + QStringLiteral(".trashinfo")));
            if (!note.resize(0))
                return false;
            TestSupport::dieAsKilled();
        }
        return moved;
    });
    return QStringLiteral("not killed");
}

class TestRecordLibrary : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;

    QString folder() const { return m_folder; }
    QString expPath(const QString& base) const { return m_folder + base + QStringLiteral(".exp"); }

    QStringList titles(const RecordLibrary& library) const
    {
        QStringList texts;
        for (int i = 0; i < library.count(); ++i)
            texts << library.title(i);
        return texts;
    }

private slots:
    void init()
    {
        // The bin of the test's own home, empty for each test.
        QVERIFY(QDir(trashFolder()).removeRecursively());
        QVERIFY(QDir().mkpath(trashFolder()));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_folder = m_dir->filePath(QStringLiteral("Records")) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(m_folder));
    }

    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void listingPairsEachEdf()
    {
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12", {"Mouse 7", "baseline", 120.4, 80.6, 400}));
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.01-08.00.00", {"Zeta", "", 99.5, 60.0, 380}));
        // A record without properties gets them, with default values.
        QVERIFY(RecordFixtures::writeEdf(folder() + "2023.12.31-23.59.59.edf", {1, 2}, {0, 0}, 10));
        // A pair from a Windows machine, suffixes in upper case.
        QVERIFY(RecordFixtures::writeEdf(folder() + "2023.06.01-12.00.00.EDF", {1, 2}, {0, 0}, 10));
        QVERIFY(RecordFixtures::writeExp(folder() + "2023.06.01-12.00.00.EXP", {"Upper", "case", 111, 77, 400}));
        // The base name as written: "x.edf" does not pair with "X.exp".
        QVERIFY(RecordFixtures::writeEdf(folder() + "x.edf", {1, 2}, {0, 0}, 10));
        QVERIFY(RecordFixtures::writeExp(folder() + "X.exp", {"Other", "", 1, 1, 1}));
        // Neither a record nor its leftovers: a lone ".exp", a folder, a hidden file.
        QVERIFY(RecordFixtures::writeExp(folder() + "lonely.exp", {"Lonely", "", 1, 1, 1}));
        QVERIFY(QDir().mkpath(folder() + "folder.edf"));
        QVERIFY(RecordFixtures::writeEdf(folder() + "._2024.01.02-10.11.12.edf", {1, 2}, {0, 0}, 10));

        RecordLibrary library;
        QSignalSpy about(&library, &RecordLibrary::aboutToChange);
        QSignalSpy changed(&library, &RecordLibrary::changed);
        library.reload(folder());
        QCOMPARE(about.size(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(titles(library), (QStringList{"2023.06.01-12.00.00", "2023.12.31-23.59.59", "2024.01.01-08.00.00",
                                               "2024.01.02-10.11.12", "x"}));
        QCOMPARE(library.path(0), folder() + "2023.06.01-12.00.00.EXP");
        QCOMPARE(library.rodent(0), QStringLiteral("Upper"));
        QCOMPARE(library.comment(0), QStringLiteral("case"));
        QCOMPARE(library.pressureText(0), QStringLiteral("111/77"));
        QVERIFY(!QFile::exists(folder() + "2023.06.01-12.00.00.exp"));
        // Defaults, written at once.
        QCOMPARE(library.pressureText(1), QStringLiteral("?"));
        QCOMPARE(library.rodent(1), QString());
        QVERIFY(QFile::exists(folder() + "2023.12.31-23.59.59.exp"));
        QCOMPARE(library.pressureText(3), QStringLiteral("120/81"));
        QCOMPARE(library.path(4), folder() + "x.exp");
        QCOMPARE(library.rodent(4), QString());

        QCOMPARE(library.indexOf(expPath("2024.01.02-10.11.12")), 3);
        QCOMPARE(library.indexOf(expPath("2024.01.02-10.11.12").toUpper()), -1);
        QCOMPARE(library.indexOf(expPath("lonely")), -1);
        QVERIFY(!library.findExperiment(expPath("lonely")));
        QCOMPARE(library.path(99), QString());
        QVERIFY(!library.experiment(-1));

        library.reload(QString()); // no folder: nothing listed, not the current one
        QCOMPARE(library.count(), 0);
    }

    // What a save cut short by a crash left is tidied before the library's
    // first listing: the record whose ".exp" was still under its part name
    // is listed with its properties, and a part of an ".edf" goes. Part
    // files found by a later listing are of writes under way and stay.
    void firstListingTidiesWhatWritesLeft()
    {
        QVERIFY(RecordFixtures::writeEdf(folder() + "cut.edf", {1, 2}, {0, 0}, 10));
        QVERIFY(RecordFixtures::writeExp(folder() + RecordPairWriter::partName("cut.exp", "k3j9x2qa"),
                                         {"Cut short", "", 120, 80, 400}));
        const QString edfPart = RecordPairWriter::partName("gone.edf", "k3j9x2qa");
        QVERIFY(TestFiles::writeFile(folder() + edfPart, "signals"));

        RecordLibrary library;
        library.reload(folder());
        QCOMPARE(titles(library), QStringList{"cut"});
        QCOMPARE(library.rodent(0), QStringLiteral("Cut short"));
        QCOMPARE(filesIn(folder()), (QStringList{"cut.edf", "cut.exp"}));

        QVERIFY(TestFiles::writeFile(folder() + edfPart, "signals"));
        library.tidyBeforeFirstListing(folder());
        library.reload(folder());
        QCOMPARE(filesIn(folder()), (QStringList{"cut.edf", "cut.exp", edfPart}));
    }

    // Something that is no regular file at a record's ".exp" name (a named
    // pipe, a socket, a device; here a pipe, also at an ".EXP" of another
    // case) is never replaced by default properties: its record is left out,
    // named, and the listing does not wait on it. A pipe at an ".edf" name is
    // no record either.
    void oddPropertiesAreLeftAlone()
    {
#ifdef Q_OS_UNIX
        QVERIFY(RecordFixtures::writeRecord(folder(), "whole", {"Rat", "", 120, 80, 400}));
        QVERIFY(RecordFixtures::writeEdf(folder() + "piped.edf", {1, 2}, {0, 0}, 10));
        QVERIFY(RecordFixtures::writeEdf(folder() + "upper.edf", {1, 2}, {0, 0}, 10));
        const QStringList pipes{folder() + "piped.exp", folder() + "upper.EXP", folder() + "signals.edf"};
        for (const QString& pipe : pipes)
            QVERIFY(TestFiles::makeNamedPipe(pipe));
        RecordLibrary::Listing listing;
        QStringList notFiles{QStringLiteral("-")};
        QVERIFY(TestFiles::finishesWithoutWaitingOnPipes(
            [&] {
                notFiles.clear();
                listing = RecordLibrary::list(folder(), nullptr, &notFiles);
            },
            pipes));
        QCOMPARE(notFiles, (QStringList{"piped.exp", "upper.EXP"}));
        RecordLibrary library;
        library.adopt(listing);
        QCOMPARE(titles(library), QStringList{"whole"});
        for (const QString& pipe : pipes) {
            const QFileInfo info(pipe);
            QVERIFY2(info.exists() && !info.isFile() && !info.isDir(), qPrintable(pipe));
        }
        QCOMPARE(filesIn(folder()), (QStringList{"piped.edf", "upper.edf", "whole.edf", "whole.exp"}));
#else
        QSKIP("named pipes in a folder are Unix's");
#endif
    }

    // The ".exp" is read as the record reads it, without a record object.
    void propertiesReadAsTheRecordReadsThem_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("written by the program") << QByteArray();
        QTest::newRow("live root, other order")
            << QByteArray("<?xml version=\"1.0\"?><VasomerOnlineExperiment><SN>A17</SN><BPM>412.5</BPM>"
                          "<Rodent>Rat &amp; co</Rodent><SBP>131.25</SBP><SBPTime>6.2</SBPTime><DBP>80</DBP>"
                          "<DBPTime>7</DBPTime><Comment>line\nbreak</Comment><Unknown>1</Unknown>"
                          "</VasomerOnlineExperiment>");
        QTest::newRow("damaged number") << QByteArray("<?xml version=\"1.0\"?><VasomerExperiment><SBP>12x</SBP>"
                                                      "<DBP> 80 </DBP><BPM></BPM></VasomerExperiment>");
        QTest::newRow("twice, the last wins") << QByteArray("<?xml version=\"1.0\"?><VasomerExperiment>"
                                                            "<Rodent>One</Rodent><Rodent>Two</Rodent></VasomerExperiment>");
        QTest::newRow("cut off") << QByteArray("<?xml version=\"1.0\"?><VasomerExperiment><Rodent>Whole</Rodent>"
                                               "<Comment>Cut");
        QTest::newRow("element inside a value")
            << QByteArray("<?xml version=\"1.0\"?><VasomerExperiment><Rodent>a<b/>c</Rodent><SBP>5</SBP>"
                          "</VasomerExperiment>");
        QTest::newRow("not xml") << QByteArray("not a settings file");
    }
    void propertiesReadAsTheRecordReadsThem()
    {
        QFETCH(QByteArray, xml);
        const QString path = expPath("record");
        if (xml.isEmpty()) {
            QVERIFY(RecordFixtures::writeExp(path, {"Mouse 7", "after drug", 123.7, 80.2, 412.9}));
        } else {
            QVERIFY(TestFiles::writeFile(path, xml));
        }
        VasomerExperiment record(path);
        record.reload();
        bool ok = false;
        const RecordProperties read = RecordLibrary::readProperties(path, &ok);
        QVERIFY(ok);
        QCOMPARE(read.rodent, record.getRodent());
        QCOMPARE(read.comment, record.getComment());
        QCOMPARE(read.sn, record.getSN());
        QCOMPARE(read.sbp, record.getSBP());
        QCOMPARE(read.sbpTime, record.getSBPTime());
        QCOMPARE(read.dbp, record.getDBP());
        QCOMPARE(read.dbpTime, record.getDBPTime());
        QCOMPARE(read.bpm, record.getBPM());
        QCOMPARE(read.pressureText(), record.getPressureText());
    }

    void missingFileGivesDefaults()
    {
        bool ok = true;
        const RecordProperties read = RecordLibrary::readProperties(expPath("missing"), &ok);
        QVERIFY(!ok);
        QCOMPARE(read.rodent, QString());
        QCOMPARE(read.sbp, 0.0);
        QCOMPARE(read.pressureText(), QStringLiteral("?"));
    }

    // The whole record is made when first asked for, with the values listed,
    // without writing; its later changes are announced and kept in its file.
    void recordMadeOnDemand()
    {
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12", {"Mouse 7", "baseline", 120.4, 80.6, 400}));
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.03-09.00.00", {"Alpha", "", 131.2, 85.9, 410}));
        const QString path = expPath("2024.01.02-10.11.12");
        const QByteArray before = RecordFixtures::readAll(path);
        const QDateTime modified = QFileInfo(path).lastModified();

        RecordLibrary library;
        library.reload(folder());
        QVERIFY(!library.hasExperiment(0));
        VasomerExperiment* record = library.findExperiment(path);
        QVERIFY(record);
        QVERIFY(library.hasExperiment(0));
        QVERIFY(!library.hasExperiment(1));
        QCOMPARE(library.experiment(0), record);
        QCOMPARE(record->getFilepath(), path);
        QCOMPARE(record->getTitle(), library.title(0));
        QCOMPARE(record->getRodent(), QStringLiteral("Mouse 7"));
        QCOMPARE(record->getSBP(), 120.4);
        QCOMPARE(record->getDBPTime(), 1.5);
        QCOMPARE(record->getBPM(), 400.0);
        QVERIFY(record->getAutoSave());
        QCOMPARE(RecordFixtures::readAll(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), modified);

        QSignalSpy changes(&library, &RecordLibrary::recordChanged);
        record->setSBP(150.6);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().first().toInt(), 0);
        QCOMPARE(library.pressureText(0), QStringLiteral("151/81"));
        QVERIFY(RecordFixtures::readAll(path).contains("<SBP>150.6</SBP>"));

        // Edits of the table: only a different value writes.
        library.setRodent(1, QStringLiteral("Alpha"));
        QVERIFY(!library.hasExperiment(1));
        library.setRodent(1, QStringLiteral("Rat 12"));
        library.setComment(1, QStringLiteral("warm"));
        QVERIFY(library.hasExperiment(1));
        QCOMPARE(library.rodent(1), QStringLiteral("Rat 12"));
        const QByteArray edited = RecordFixtures::readAll(expPath("2024.01.03-09.00.00"));
        QVERIFY(edited.contains("<Rodent>Rat 12</Rodent>"));
        QVERIFY(edited.contains("<Comment>warm</Comment>"));
        QCOMPARE(changes.size(), 3);

        // Released on the next listing, but only by the event loop: whoever
        // still holds one may use it until then; its changes are no more
        // announced.
        QPointer<VasomerExperiment> held(record);
        library.reload(folder());
        QVERIFY(held);
        QCOMPARE(library.count(), 2);
        QVERIFY(!library.hasExperiment(0));
        changes.clear();
        held->setBPM(300);
        QVERIFY(changes.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!held);
        QCOMPARE(library.rodent(1), QStringLiteral("Rat 12"));

        library.release();
        QCOMPARE(library.count(), 0);
    }

    void recalculationAsksWhenBothPressuresAreSet_data()
    {
        QTest::addColumn<double>("sbp");
        QTest::addColumn<double>("dbp");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("done");
        QTest::newRow("both set, confirmed") << 120.0 << 80.0 << true << true << true;
        QTest::newRow("both set, declined") << 120.0 << 80.0 << false << true << false;
        QTest::newRow("SBP not set") << 0.0 << 80.0 << false << false << true;
        QTest::newRow("DBP not set") << 120.0 << 0.0 << false << false << true;
    }
    void recalculationAsksWhenBothPressuresAreSet()
    {
        QFETCH(double, sbp);
        QFETCH(double, dbp);
        QFETCH(bool, accept);
        QFETCH(bool, asked);
        QFETCH(bool, done);
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12", {"R", "", sbp, dbp, 400}));
        RecordLibrary library;
        library.reload(folder());
        VasomerExperiment* record = library.experiment(0);
        QCOMPARE(record->getPulse().size(), 10);
        record->setBPM(400);
        int questions = 0;
        QCOMPARE(RecordLibrary::recalculate(record, [&] { ++questions; return accept; }), done);
        QCOMPARE(questions, asked ? 1 : 0);
        // The flat fixture has no beats: a recalculation finds nothing.
        QCOMPARE(record->getBPM(), done ? 0.0 : 400.0);
        QVERIFY(!RecordLibrary::recalculate(nullptr, [] { return true; }));
    }

    // A record whose ".edf" cannot be read is not recalculated, and no one
    // is asked about a reset that cannot happen: the reason comes back.
    void recalculationOfAnUnreadableRecordAsksNothing()
    {
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12", {"R", "", 120, 80, 400}, 600));
        const QString edf = folder() + "2024.01.02-10.11.12.edf";
        const QString exp = folder() + "2024.01.02-10.11.12.exp";
        QVERIFY(TestFiles::writeFile(edf, TestFiles::readAll(edf).left(3000)));
        const QByteArray before = TestFiles::readAll(exp);
        RecordLibrary library;
        library.reload(folder());
        VasomerExperiment* record = library.experiment(0);
        int questions = 0;
        QString why = QStringLiteral("stale");
        QVERIFY(!RecordLibrary::recalculate(record, [&] { ++questions; return true; }, &why));
        QCOMPARE(questions, 0);
        QCOMPARE(why, QStringLiteral("the file is damaged or cut short, or it is no EDF file"));
        QCOMPARE(record->getPressureText(), QStringLiteral("120/80"));
        QCOMPARE(record->getBPM(), 400.0);
        QCOMPARE(TestFiles::readAll(exp), before);
    }

    // A chosen pair whose ".edf" holds no record's signals stays out, told
    // with the reader's reason, by the rule by which the recovery folder
    // sets the same pair aside; the pair beside it comes with its results,
    // and the chosen files stay as they were.
    void importLeavesOutUnreadableSignals_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut to 3000 bytes") << "cut" << "the file is damaged or cut short, or it is no EDF file";
        QTest::newRow("garbage") << "garbage" << "the file is damaged or cut short, or it is no EDF file";
    }
    void importLeavesOutUnreadableSignals()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const QString source = m_dir->filePath("usb");
        const QString recovery = m_dir->filePath("Recovery");
        for (const QString& where : {source, recovery}) {
            QVERIFY(RecordFixtures::writeRecord(where, "broken", {"B", "", 115, 70, 400}, 600));
            QVERIFY(RecordFixtures::writeRecord(where, "ratC", {"C", "", 121, 81, 401}));
            const QString edf = where + "/broken.edf";
            QVERIFY(TestFiles::writeFile(edf, damage == "cut" ? TestFiles::readAll(edf).left(3000)
                                                              : QByteArray(3000, 'x')));
        }
        const auto contents = [&source] {
            QMap<QString, QByteArray> bytes;
            for (const QString& name : filesIn(source))
                bytes.insert(name, TestFiles::readAll(source + '/' + name));
            return bytes;
        };
        const QMap<QString, QByteArray> sourceBefore = contents();

        const RecordLibrary::ImportResult result =
            RecordLibrary::importFiles(folder(), {source + "/broken.edf", source + "/ratC.edf"});
        QCOMPARE(outcome(result), QStringLiteral("imported 1 | broken.edf: broken.edf other reading"));
        QCOMPARE(result.failed.first().unreadableSignals, reason);
        QCOMPARE(int(result.failed.first().properties), int(RecordFolder::PropertiesKind::Record));
        QCOMPARE(filesIn(folder()), (QStringList{"ratC.edf", "ratC.exp"}));
        QCOMPARE(RecordLibrary::readProperties(folder() + "ratC.exp").pressureText(), QStringLiteral("121/81"));
        QCOMPARE(contents(), sourceBefore);

        const RecoveryFolder::Contents recovered = RecoveryFolder::read(recovery);
        QCOMPARE(recovered.setAside.size(), 1);
        QCOMPARE(int(recovered.setAside.first().damage), int(RecoveryFolder::Damage::UnreadableSignals));
    }

    // A disk that fills up while a pair is copied: the pair stays out whole,
    // the failure names the file that did not fit and says the disk is
    // full, and the pairs after it come in.
    void importOnAFullDisk_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("40 KB: the .edf does not fit")
            << 40 * 1024 << "imported 2 | ratA.edf: ratA.edf no room writing | ratB.edf ratB.exp ratC.edf ratC.exp";
        QTest::newRow("60 KB: the .edf fits, the .exp does not")
            << 60 * 1024 << "imported 2 | ratA.edf: ratA.exp no room writing | ratB.edf ratB.exp ratC.edf ratC.exp";
    }
    void importOnAFullDisk()
    {
#ifdef Q_OS_LINUX
        QFETCH(int, limit);
        QFETCH(QString, expected);
        const auto result = TestSupport::runScenario(QStringLiteral("importOnAFullDisk"),
                                                     {{QStringLiteral("VASOMER_FULL_DISK_LIMIT"), QString::number(limit)}});
        QVERIFY2(result.finished, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
#else
        QSKIP("a file size limit stands in for a full disk on Linux only");
#endif
    }

    // A chosen file gone before its turn (the stick pulled, the file moved
    // away): told as missing, in reading; the others come in.
    void importOfAVanishedSource()
    {
        const QString source = m_dir->filePath("usb");
        QVERIFY(RecordFixtures::writeImportSources(source));
        QVERIFY(QFile::remove(source + "/2024.05.05-05.05.05.edf"));
        const RecordLibrary::ImportResult result = RecordLibrary::importFiles(
            folder(), {source + "/2024.01.02-10.11.12.345.edf", source + "/2024.05.05-05.05.05.edf",
                       source + "/UPPER.EDF"});
        QCOMPARE(outcome(result),
                 QStringLiteral("imported 2 | 2024.05.05-05.05.05.edf: 2024.05.05-05.05.05.edf missing reading"));
        QCOMPARE(filesIn(folder()), (QStringList{"2024.01.02-10.11.12.345.edf", "2024.01.02-10.11.12.345.exp",
                                                 "UPPER.edf", "UPPER.exp"}));
        QVERIFY(result.renamed.isEmpty());
    }

    // The ".exp" beside a chosen ".edf" gone between the choice and its
    // turn (a stick pulled, a sync that moved it): the pair stays out whole
    // and the failure names the ".exp" as missing; an ".edf" chosen without
    // an ".exp" still comes alone.
    void importOfAPairWhosePropertiesVanished()
    {
        const QString source = m_dir->filePath("usb");
        QVERIFY(RecordFixtures::writeImportSources(source));
        QVERIFY(QFile::remove(source + "/2024.05.05-05.05.05.exp"));
        const QList<RecordLibrary::ImportSource> sources = RecordLibrary::importSources(
            {source + "/2024.01.02-10.11.12.345.edf", source + "/2024.05.05-05.05.05.edf", source + "/UPPER.EDF"});
        QCOMPARE(sources.at(0).exp, source + "/2024.01.02-10.11.12.345.exp");
        QCOMPARE(sources.at(1).exp, QString());
        QCOMPARE(sources.at(2).exp, source + "/UPPER.EXP");
        QVERIFY(QFile::remove(source + "/2024.01.02-10.11.12.345.exp"));
        const RecordLibrary::ImportResult result = RecordLibrary::importFiles(folder(), sources);
        QCOMPARE(outcome(result),
                 QStringLiteral("imported 2 | 2024.01.02-10.11.12.345.edf: 2024.01.02-10.11.12.345.exp missing reading"));
        QCOMPARE(filesIn(folder()), (QStringList{"2024.05.05-05.05.05.edf", "UPPER.edf", "UPPER.exp"}));
    }

    // A chosen pair whose ".exp" holds no record's properties stays out,
    // told with what its ".exp" holds, by the rule by which the recovery
    // folder sets the same pair aside; the chosen files stay as they were.
    void importLeavesOutWhatTheRecoveryFolderSetsAside_data()
    {
        QTest::addColumn<QByteArray>("properties"); // empty: as written
        QTest::addColumn<bool>("imported");
        QTest::addColumn<int>("kind"); // RecordFolder::PropertiesKind of the one left out
        const auto kind = [](RecordFolder::PropertiesKind k) { return int(k); };
        QTest::newRow("whole") << QByteArray() << true << kind(RecordFolder::PropertiesKind::Record);
        QTest::newRow("a stored record's") << QByteArray("<?xml version=\"1.0\"?>\n<VasomerExperiment>\n    <Rodent>B</Rodent>\n"
                                                       "</VasomerExperiment>\n")
                                           << true << kind(RecordFolder::PropertiesKind::Record);
        QTest::newRow("cut off") << QByteArray("cut") << false << kind(RecordFolder::PropertiesKind::Unreadable);
        QTest::newRow("empty") << QByteArray("empty") << false << kind(RecordFolder::PropertiesKind::Unreadable);
        QTest::newRow("garbage") << QByteArray("\x01\x02 not xml <<") << false << kind(RecordFolder::PropertiesKind::Unreadable);
        QTest::newRow("a web page") << QByteArray("<html><body><Rodent>B</Rodent></body></html>") << false
                                    << kind(RecordFolder::PropertiesKind::OtherDocument);
    }
    void importLeavesOutWhatTheRecoveryFolderSetsAside()
    {
        QFETCH(QByteArray, properties);
        QFETCH(bool, imported);
        QFETCH(int, kind);
        // The same pair chosen in an import and found in a recovery folder.
        const QString source = m_dir->filePath("usb");
        const QString recovery = m_dir->filePath("Recovery");
        for (const QString& where : {source, recovery}) {
            QVERIFY(RecordFixtures::writeRecord(where, "broken", {"B", "", 120, 80, 400}));
            QVERIFY(RecordFixtures::writeRecord(where, "ratC", {"C", "", 121, 81, 401}));
            const QString exp = where + "/broken.exp";
            if (properties == "cut")
                QVERIFY(TestFiles::writeFile(exp, TestFiles::readAll(exp).left(60)));
            else if (properties == "empty")
                QVERIFY(TestFiles::writeFile(exp, QByteArray()));
            else if (!properties.isEmpty())
                QVERIFY(TestFiles::writeFile(exp, properties));
        }
        const QByteArray sourceExp = TestFiles::readAll(source + "/broken.exp");
        const QByteArray sourceEdf = TestFiles::readAll(source + "/broken.edf");

        const RecordLibrary::ImportResult result =
            RecordLibrary::importFiles(folder(), {source + "/broken.edf", source + "/ratC.edf"});
        const RecoveryFolder::Contents recovered = RecoveryFolder::read(recovery);
        QCOMPARE(recovered.setAside.size(), imported ? 0 : 1);
        QCOMPARE(recovered.entries.size(), imported ? 2 : 1);
        if (imported) {
            QCOMPARE(outcome(result), QStringLiteral("imported 2"));
            QCOMPARE(filesIn(folder()), (QStringList{"broken.edf", "broken.exp", "ratC.edf", "ratC.exp"}));
            QCOMPARE(TestFiles::readAll(folder() + "broken.exp"), sourceExp);
        } else {
            QCOMPARE(outcome(result), QStringLiteral("imported 1 | broken.edf: broken.exp other reading"));
            QCOMPARE(int(result.failed.first().properties), kind);
            QCOMPARE(filesIn(folder()), (QStringList{"ratC.edf", "ratC.exp"}));
            QCOMPARE(int(recovered.setAside.first().damage),
                     int(kind == int(RecordFolder::PropertiesKind::Unreadable) ? RecoveryFolder::Damage::UnreadableProperties
                                                                               : RecoveryFolder::Damage::ForeignProperties));
        }
        QCOMPARE(filesIn(source), (QStringList{"broken.edf", "broken.exp", "ratC.edf", "ratC.exp"}));
        QCOMPARE(TestFiles::readAll(source + "/broken.exp"), sourceExp);
        QCOMPARE(TestFiles::readAll(source + "/broken.edf"), sourceEdf);
    }

    // A records folder that takes no new file (as root too: the rights that
    // pass over permissions are held back meanwhile): every pair told, none
    // half there, and nothing left behind.
    void importIntoAFolderThatRefusesWrites()
    {
        const QString source = m_dir->filePath("usb");
        QVERIFY(RecordFixtures::writeImportSources(source));
        const QString records = QDir::cleanPath(folder());
        QVERIFY(QFile::setPermissions(records, QFile::ReadOwner | QFile::ExeOwner));
        RecordLibrary::ImportResult result;
        {
            TestSupport::FileRightsLowered lowered;
            QFile probe(records + "/probe");
            if (!lowered.active() || probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QFile::setPermissions(records, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("this user writes into read-only folders");
            }
            result = RecordLibrary::importFiles(folder(), {source + "/2024.01.02-10.11.12.345.edf", source + "/UPPER.EDF"});
        }
        QVERIFY(QFile::setPermissions(records, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(outcome(result), QStringLiteral("imported 0 | 2024.01.02-10.11.12.345.edf: 2024.01.02-10.11.12.345.edf "
                                                 "no permission writing | UPPER.EDF: UPPER.edf no permission writing"));
        QCOMPARE(filesIn(folder()), QStringList());
        QCOMPARE(filesIn(source).size(), 6);
    }

    // The ".exp" of a record does not go to the bin (another program holds
    // it): its ".edf", already there, comes back, so the record stays whole
    // and listed; the failure names the ".exp". The other record goes.
    void removalKeepsARecordWhole()
    {
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12", {"A", "", 1, 1, 1}));
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.03-09.00.00", {"B", "", 1, 1, 1}));
        const QByteArray edf = RecordFixtures::readAll(folder() + "2024.01.02-10.11.12.edf");
        const RecordLibrary::RemovalResult result = RecordLibrary::moveToTrash(
            {expPath("2024.01.02-10.11.12"), expPath("2024.01.03-09.00.00")}, nullptr,
            [](const QString& path, QString* trashed, FileOperations::FileFailure* failure) {
                if (path.endsWith("10.11.12.exp")) {
                    failure->reason = FileOperations::FileFailure::Other;
                    failure->systemText = QStringLiteral("held by another program");
                    return false;
                }
                return FileOperations::moveToTrash(path, trashed, failure);
            });
        QCOMPARE(result.removed, 1);
        QCOMPARE(result.failed.size(), 1);
        QCOMPARE(result.failed.first().title, QStringLiteral("2024.01.02-10.11.12"));
        QCOMPARE(result.failed.first().file, QStringLiteral("2024.01.02-10.11.12.exp"));
        QCOMPARE(result.failed.first().failure.systemText, QStringLiteral("held by another program"));
        QCOMPARE(result.failed.first().edfAt, QString());
        QCOMPARE(filesIn(folder()), (QStringList{"2024.01.02-10.11.12.edf", "2024.01.02-10.11.12.exp"}));
        QCOMPARE(RecordFixtures::readAll(folder() + "2024.01.02-10.11.12.edf"), edf);
        // Neither the file nor the bin's note of it stays in the bin.
        QVERIFY(!filesIn(trashFolder() + "/files").contains("2024.01.02-10.11.12.edf"));
        QVERIFY(!filesIn(trashFolder() + "/info").contains("2024.01.02-10.11.12.edf.trashinfo"));
        QVERIFY(filesIn(trashFolder() + "/files").contains("2024.01.03-09.00.00.exp"));
        RecordLibrary library;
        library.reload(folder());
        QCOMPARE(titles(library), QStringList{"2024.01.02-10.11.12"});
        QCOMPARE(library.rodent(0), QStringLiteral("A"));
    }

    // Where the ".edf" cannot come back (a new file took its name
    // meanwhile), the failure says where it lies.
    void removalThatCannotBeUndoneSaysWhere()
    {
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12", {"A", "", 1, 1, 1}));
        const QByteArray edf = RecordFixtures::readAll(folder() + "2024.01.02-10.11.12.edf");
        const RecordLibrary::RemovalResult result = RecordLibrary::moveToTrash(
            {expPath("2024.01.02-10.11.12")}, nullptr,
            [this](const QString& path, QString* trashed, FileOperations::FileFailure* failure) {
                if (path.endsWith(".exp")) {
                    if (!TestFiles::writeFile(folder() + "2024.01.02-10.11.12.edf", "new"))
                        return true;
                    failure->reason = FileOperations::FileFailure::NoPermission;
                    return false;
                }
                return FileOperations::moveToTrash(path, trashed, failure);
            });
        QCOMPARE(result.removed, 0);
        QCOMPARE(result.failed.size(), 1);
        const RecordLibrary::RemovalFailure& failure = result.failed.first();
        QCOMPARE(failure.file, QStringLiteral("2024.01.02-10.11.12.exp"));
        QCOMPARE(failure.failure.reason, FileOperations::FileFailure::NoPermission);
        QVERIFY2(failure.edfAt.startsWith(trashFolder() + "/files/"), qPrintable(failure.edfAt));
        QCOMPARE(RecordFixtures::readAll(failure.edfAt), edf);
        QCOMPARE(RecordFixtures::readAll(folder() + "2024.01.02-10.11.12.edf"), QByteArray("new"));
    }

    // A removal of 200 records killed in the middle of the 100th leaves its
    // journal; the next start finishes that pair in the recycle bin or finds
    // it untouched in the folder, says so for each record, and leaves
    // nothing split: the records before it are in the bin, those after it
    // in the folder.
    void removalKilledInTheMiddleIsFinished_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("outcomes");
        QTest::newRow("before its .edf went") << "before" << "in the bin 99, in the folder 101";
        QTest::newRow("between its .edf and its .exp") << "between" << "in the bin 99, completed 1, in the folder 100";
        QTest::newRow("after both went") << "after" << "in the bin 100, in the folder 100";
        QTest::newRow("after its .exp went, before the bin's note of it")
            << "unnoted" << "in the bin 100, in the folder 100";
        QTest::newRow("between the note of its .edf and the move") << "noted" << "in the bin 99, in the folder 101";
        QTest::newRow("between the whole note of its .exp and the move")
            << "noted whole" << "in the bin 99, completed 1, in the folder 100";
    }
    void removalKilledInTheMiddleIsFinished()
    {
        QFETCH(QString, moment);
        QFETCH(QString, outcomes);
        const QString victim = "2024.01.01-00.00.099";
        for (int i = 0; i < 200; ++i)
            QVERIFY(RecordFixtures::writeRecord(folder(), QStringLiteral("2024.01.01-00.00.%1").arg(i, 3, 10, QLatin1Char('0')),
                                                {QStringLiteral("Rat %1").arg(i), "", 120, 80, 400}));
        // Another program's entry in the bin of the same name, its note
        // empty from before the removal: no proof of the program's own.
        const QString otherNote = trashFolder() + "/info/" + victim + ".exp-0001.trashinfo";
        QVERIFY(TestFiles::writeFile(trashFolder() + "/files/" + victim + ".exp-0001", "another's"));
        QVERIFY(TestFiles::writeFile(otherNote, ""));
        QFile aged(otherNote);
        QVERIFY(aged.open(QIODevice::ReadWrite));
        QVERIFY(aged.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        aged.close();
        // Notes that name nothing in the bin, but no file of the removal: one
        // made before it began, one that names another folder's file.
        const QString earlierNote = trashFolder() + "/info/" + victim + ".edf-0002.trashinfo";
        QVERIFY(TestFiles::writeFile(earlierNote, ""));
        QFile earlier(earlierNote);
        QVERIFY(earlier.open(QIODevice::ReadWrite));
        QVERIFY(earlier.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        earlier.close();
        const QString elsewhereNote = trashFolder() + "/info/" + victim + ".edf-0003.trashinfo";
        const QByteArray elsewhere = "[Trash Info]\nPath="
                                     + QUrl::toPercentEncoding(m_dir->filePath(victim + ".edf"), "/")
                                     + "\nDeletionDate=2026-01-01T10:00:00\n";
        QVERIFY(TestFiles::writeFile(elsewhereNote, elsewhere));
        const auto killed = TestSupport::runScenario(
            "removalKilledInTheMiddle", {{"VASOMER_RECORDS", folder()}, {"VASOMER_MOMENT", moment}});
        QVERIFY2(!killed.finished, qPrintable(killed.output + killed.errors));
        const QString journal = folder() + RecordLibrary::removalJournalName();
        QVERIFY(QFileInfo::exists(journal));
        // The fault as seen: between the two, the ".edf" in the bin and its
        // ".exp" unlisted in the folder.
        const bool edfWent = moment != "before" && moment != "noted";
        QCOMPARE(filesIn(trashFolder() + "/files").contains(victim + ".edf"), edfWent);
        QCOMPARE(QFileInfo::exists(folder() + victim + ".exp"), moment != "after" && moment != "unnoted");
        // A note that names a file not in the bin.
        if (moment.startsWith("noted"))
            QVERIFY(QFileInfo::exists(trashFolder() + "/info/" + victim + (edfWent ? ".exp" : ".edf") + ".trashinfo"));

        const QList<RecordLibrary::InterruptedRemoval> done = RecordLibrary::finishInterruptedRemovals(folder());
        QCOMPARE(done.size(), 200);
        QMap<QString, int> counted;
        const QStringList names{"in the bin", "completed", "in the folder", "split", "not removed"};
        for (int i = 0; i < 200; ++i) {
            QCOMPARE(done.at(i).title, QStringLiteral("2024.01.01-00.00.%1").arg(i, 3, 10, QLatin1Char('0')));
            ++counted[names.at(int(done.at(i).outcome))];
        }
        QStringList summary;
        for (const QString& name : names) {
            if (counted.value(name) > 0)
                summary << name + QLatin1Char(' ') + QString::number(counted.value(name));
        }
        QCOMPARE(summary.join(", "), outcomes);
        QVERIFY(!QFileInfo::exists(journal));
        // Every file the removal moved has its whole note, from which the
        // bin can put it back, under its own name; another's stays as it
        // was, and the notes that name nothing of the removal too. No other
        // note names nothing.
        if (edfWent) {
            for (const char* suffix : {".edf", ".exp"}) {
                const QString note = TestFiles::readText(trashFolder() + "/info/" + victim + suffix + ".trashinfo");
                const QByteArray path =
                    QUrl::toPercentEncoding(QDir::cleanPath(folder()) + "/" + victim + suffix, "/");
                QVERIFY2(note.startsWith("[Trash Info]\nPath=" + QString::fromLatin1(path) + "\nDeletionDate="),
                         qPrintable(note));
            }
        }
        QCOMPARE(TestFiles::readAll(otherNote), QByteArray());
        QCOMPARE(TestFiles::readAll(earlierNote), QByteArray());
        QCOMPARE(TestFiles::readAll(elsewhereNote), elsewhere);
        QStringList namingNothing;
        for (const QString& note : filesIn(trashFolder() + "/info")) {
            if (!QFileInfo::exists(trashFolder() + "/files/" + note.chopped(QStringLiteral(".trashinfo").size())))
                namingNothing << note;
        }
        QCOMPARE(namingNothing, (QStringList{QFileInfo(earlierNote).fileName(), QFileInfo(elsewhereNote).fileName()}));
        const QStringList left = filesIn(folder());
        QStringList trashed = filesIn(trashFolder() + "/files");
        trashed.removeOne(victim + ".exp-0001");
        QCOMPARE(left.size() + trashed.size(), 400);
        for (int i = 0; i < 200; ++i) {
            const QString base = QStringLiteral("2024.01.01-00.00.%1").arg(i, 3, 10, QLatin1Char('0'));
            const bool gone = i < 99 || (i == 99 && edfWent);
            for (const char* suffix : {".edf", ".exp"}) {
                QVERIFY2(left.contains(base + suffix) != gone, qPrintable(base + suffix));
                QVERIFY2(trashed.contains(base + suffix) == gone, qPrintable(base + suffix));
            }
        }
        RecordLibrary library;
        library.reload(folder());
        QCOMPARE(library.count(), edfWent ? 100 : 101);
        // Nothing more to do at the start after.
        QCOMPARE(RecordLibrary::finishInterruptedRemovals(folder()).size(), 0);
    }

    // A split pair's other file cannot follow at the start (the bin refuses
    // it): said, with the reason; the journal keeps that pair alone for the
    // next start, which completes it once the bin takes it.
    void interruptedRemovalThatCannotBeFinishedIsRetried()
    {
        // What a kill between the second pair's two moves leaves.
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12", {"A", "", 1, 1, 1}));
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.03-09.00.00", {"B", "", 1, 1, 1}));
        QVERIFY(TestFiles::writeFile(folder() + RecordLibrary::removalJournalName(),
                                     "<?xml version=\"1.0\"?>\n<RecordRemoval to=\"RecycleBin\">"
                                     "<Pair edf=\"2024.01.01-08.00.00.edf\" exp=\"2024.01.01-08.00.00.exp\"/>"
                                     "<Pair edf=\"2024.01.02-10.11.12.edf\" exp=\"2024.01.02-10.11.12.exp\"/>"
                                     "<Pair edf=\"2024.01.03-09.00.00.edf\" exp=\"2024.01.03-09.00.00.exp\"/>"
                                     "</RecordRemoval>\n"));
        QString edfTrashed;
        QVERIFY(FileOperations::moveToTrash(folder() + "2024.01.02-10.11.12.edf", &edfTrashed));
        const auto refusing = [](const QString&, QString*, FileOperations::FileFailure* failure) {
            failure->reason = FileOperations::FileFailure::Other;
            failure->systemText = QStringLiteral("held by another program");
            return false;
        };
        using Outcome = RecordLibrary::InterruptedRemoval::Outcome;
        QList<RecordLibrary::InterruptedRemoval> done = RecordLibrary::finishInterruptedRemovals(folder(), refusing);
        QCOMPARE(done.size(), 3);
        QCOMPARE(done.at(0).outcome, Outcome::InRecycleBin);
        QCOMPARE(done.at(1).outcome, Outcome::DataInRecycleBin);
        QCOMPARE(done.at(1).file, QStringLiteral("2024.01.02-10.11.12.exp"));
        QCOMPARE(done.at(1).failure.systemText, QStringLiteral("held by another program"));
        QCOMPARE(done.at(2).outcome, Outcome::InFolder);
        QVERIFY(QFileInfo::exists(folder() + RecordLibrary::removalJournalName()));
        done = RecordLibrary::finishInterruptedRemovals(folder());
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().title, QStringLiteral("2024.01.02-10.11.12"));
        QCOMPARE(done.first().outcome, Outcome::Completed);
        QVERIFY(!QFileInfo::exists(folder() + RecordLibrary::removalJournalName()));
        QCOMPARE(filesIn(folder()), (QStringList{"2024.01.03-09.00.00.edf", "2024.01.03-09.00.00.exp"}));
        QVERIFY(filesIn(trashFolder() + "/files").contains("2024.01.02-10.11.12.exp"));
    }

    // A journal that is not wholly of pairs of its folder (a path outside
    // it, a file that is no record, garbage) moves nothing and is removed.
    void journalThatNamesNoPairIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("journal");
        const auto pairs = [](const char* to, const char* pairs) {
            return QByteArray("<RecordRemoval to=\"") + to + "\">" + pairs + "</RecordRemoval>";
        };
        QTest::newRow("garbage") << QByteArray("\x01\x02 not a journal");
        QTest::newRow("no pair") << pairs("RecycleBin", "");
        QTest::newRow("a path outside the folder") << pairs("RecycleBin", "<Pair edf=\"../x.edf\" exp=\"../x.exp\"/>");
        QTest::newRow("a record and a path outside")
            << pairs("RecycleBin", "<Pair edf=\"x.edf\" exp=\"x.exp\"/><Pair edf=\"/tmp/y.edf\" exp=\"/tmp/y.exp\"/>");
        QTest::newRow("not a record") << pairs("RecycleBin", "<Pair edf=\"Settings.xml\" exp=\"x.exp\"/>");
        QTest::newRow("two records") << pairs("RecycleBin", "<Pair edf=\"x.edf\" exp=\"y.exp\"/>");
        QTest::newRow("elsewhere than the bin") << pairs("Nowhere", "<Pair edf=\"x.edf\" exp=\"x.exp\"/>");
    }
    void journalThatNamesNoPairIsIgnored()
    {
        QFETCH(QByteArray, journal);
        QVERIFY(RecordFixtures::writeRecord(folder(), "x", {"A", "", 1, 1, 1}));
        QVERIFY(TestFiles::writeFile(folder() + "y.exp", "lone"));
        QVERIFY(TestFiles::writeFile(m_dir->filePath("x.edf"), "outside"));
        QVERIFY(TestFiles::writeFile(m_dir->filePath("x.exp"), "outside"));
        QVERIFY(TestFiles::writeFile(folder() + RecordLibrary::removalJournalName(), journal));
        QCOMPARE(RecordLibrary::finishInterruptedRemovals(folder()).size(), 0);
        QCOMPARE(filesIn(folder()), (QStringList{"x.edf", "x.exp", "y.exp"}));
        QCOMPARE(filesIn(m_dir->path()), (QStringList{"x.edf", "x.exp"}));
        QCOMPARE(filesIn(trashFolder() + "/files"), QStringList());
        QVERIFY(!QFileInfo::exists(folder() + RecordLibrary::removalJournalName()));
    }

    // While a removal moves files its journal names every pair, in order;
    // a removal that ends as it should leaves none behind, whether the
    // pairs went, stayed whole, or were reported.
    void removalKeepsItsJournalWhileItMoves()
    {
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12", {"A", "", 1, 1, 1}));
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.03-09.00.00", {"B", "", 1, 1, 1}));
        QStringList journalSeen;
        const RecordLibrary::RemovalResult result = RecordLibrary::moveToTrash(
            {expPath("2024.01.02-10.11.12"), expPath("2024.01.03-09.00.00")}, nullptr,
            [&](const QString& path, QString* trashed, FileOperations::FileFailure* failure) {
                journalSeen << TestFiles::readText(folder() + RecordLibrary::removalJournalName());
                if (path.endsWith("09.00.00.exp")) {
                    failure->reason = FileOperations::FileFailure::NoPermission;
                    return false;
                }
                return FileOperations::moveToTrash(path, trashed, failure);
            });
        QCOMPARE(result.removed, 1);
        QCOMPARE(result.failed.size(), 1);
        QVERIFY(!QFileInfo::exists(folder() + RecordLibrary::removalJournalName()));
        QCOMPARE(journalSeen.size(), 4);
        QCOMPARE(journalSeen.first(), journalSeen.last());
        const QString& seen = journalSeen.first();
        const qsizetype first = seen.indexOf("<Pair edf=\"2024.01.02-10.11.12.edf\" exp=\"2024.01.02-10.11.12.exp\"/>");
        const qsizetype second = seen.indexOf("<Pair edf=\"2024.01.03-09.00.00.edf\" exp=\"2024.01.03-09.00.00.exp\"/>");
        QVERIFY2(seen.contains("<RecordRemoval to=\"RecycleBin\" started=\"") && first > 0 && second > first, qPrintable(seen));
        QCOMPARE(filesIn(folder()), (QStringList{"2024.01.03-09.00.00.edf", "2024.01.03-09.00.00.exp"}));
    }

    // A folder where the journal cannot be written (as root too): no
    // record moves, each failure says so with the system's reason.
    void removalWithoutAJournalMovesNothing()
    {
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12", {"A", "", 1, 1, 1}));
        const QString records = QDir::cleanPath(folder());
        QVERIFY(QFile::setPermissions(records, QFile::ReadOwner | QFile::ExeOwner));
        RecordLibrary::RemovalResult result;
        QStringList asked;
        {
            TestSupport::FileRightsLowered lowered;
            QFile probe(records + "/probe");
            if (!lowered.active() || probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QFile::setPermissions(records, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("this user writes into read-only folders");
            }
            result = RecordLibrary::moveToTrash({expPath("2024.01.02-10.11.12")}, nullptr,
                                                [&](const QString& path, QString*, FileOperations::FileFailure*) {
                                                    asked << path;
                                                    return false;
                                                });
        }
        QVERIFY(QFile::setPermissions(records, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(asked, QStringList());
        QCOMPARE(result.removed, 0);
        QCOMPARE(result.failed.size(), 1);
        QVERIFY(result.failed.first().journalNotWritten);
        QCOMPARE(result.failed.first().failure.reason, FileOperations::FileFailure::NoPermission);
        QCOMPARE(filesIn(folder()), (QStringList{"2024.01.02-10.11.12.edf", "2024.01.02-10.11.12.exp"}));
    }

    void removalTakesBothFiles()
    {
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12", {"A", "", 1, 1, 1}));
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.03-09.00.00", {"B", "", 1, 1, 1}));
        QVERIFY(RecordFixtures::writeEdf(folder() + "UPPER.EDF", {1, 2}, {0, 0}, 10));
        QVERIFY(RecordFixtures::writeExp(folder() + "UPPER.exp", {"C", "", 1, 1, 1}));
        const RecordLibrary::RemovalResult result =
            RecordLibrary::moveToTrash({expPath("2024.01.02-10.11.12"), expPath("UPPER")});
        QCOMPARE(result.removed, 2);
        QVERIFY(result.failed.isEmpty());
        QCOMPARE(filesIn(folder()), (QStringList{"2024.01.03-09.00.00.edf", "2024.01.03-09.00.00.exp"}));
        const QStringList trashed = filesIn(trashFolder() + "/files");
        for (const QString& name : QStringList{"2024.01.02-10.11.12.edf", "2024.01.02-10.11.12.exp", "UPPER.EDF", "UPPER.exp"})
            QVERIFY2(trashed.contains(name), qPrintable(name));
    }

    void importRenamesClashes()
    {
        const QString source = m_dir->filePath("usb");
        QVERIFY(RecordFixtures::writeImportSources(source));
        const QString elsewhere = m_dir->filePath("other");
        QVERIFY(RecordFixtures::writeRecord(elsewhere, "UPPER", {"Second", "", 123, 83, 403}));
        // Already stored: the same name with its suffix in upper case, and a
        // lone ".exp" that must not become an imported record's properties.
        QVERIFY(RecordFixtures::writeEdf(folder() + "2024.01.02-10.11.12.345.EDF", {1, 2}, {0, 0}, 10));
        QVERIFY(RecordFixtures::writeExp(folder() + "2024.05.05-05.05.05.exp", {"Leftover", "", 1, 1, 1}));

        RecordLibrary::ImportResult result = RecordLibrary::importFiles(
            folder(), {source + "/2024.01.02-10.11.12.345.edf", source + "/2024.05.05-05.05.05.edf",
                       source + "/UPPER.EDF", elsewhere + "/UPPER.edf"});
        QCOMPARE(outcome(result), QStringLiteral("imported 4"));
        QCOMPARE(result.renamed.size(), 3);
        QCOMPARE(result.renamed.at(0).from, QStringLiteral("2024.01.02-10.11.12.345.edf"));
        QCOMPARE(result.renamed.at(0).to, QStringLiteral("2024.01.02-10.11.12.345 (2).edf"));
        QCOMPARE(result.renamed.at(1).to, QStringLiteral("2024.05.05-05.05.05 (2).edf"));
        // A name taken earlier in the same import counts as taken.
        QCOMPARE(result.renamed.at(2).from, QStringLiteral("UPPER.edf"));
        QCOMPARE(result.renamed.at(2).to, QStringLiteral("UPPER (2).edf"));
        QCOMPARE(result.lastFolder, QFileInfo(elsewhere).absoluteFilePath());
        QCOMPARE(filesIn(folder()), (QStringList{"2024.01.02-10.11.12.345 (2).edf", "2024.01.02-10.11.12.345 (2).exp",
                                                 "2024.01.02-10.11.12.345.EDF", "2024.05.05-05.05.05 (2).edf",
                                                 "2024.05.05-05.05.05 (2).exp", "2024.05.05-05.05.05.exp",
                                                 "UPPER (2).edf", "UPPER (2).exp", "UPPER.edf", "UPPER.exp"}));
        QVERIFY(RecordFixtures::readAll(folder() + "2024.05.05-05.05.05.exp").contains("Leftover"));
        QVERIFY(RecordFixtures::readAll(folder() + "UPPER.exp").contains("<Rodent>Upper</Rodent>"));
        QVERIFY(RecordFixtures::readAll(folder() + "UPPER (2).exp").contains("<Rodent>Second</Rodent>"));

        // Again: the next free number; 1 is never used.
        result = RecordLibrary::importFiles(folder(), {source + "/2024.01.02-10.11.12.345.edf"});
        QCOMPARE(result.renamed.size(), 1);
        QCOMPARE(result.renamed.first().to, QStringLiteral("2024.01.02-10.11.12.345 (3).edf"));
        QVERIFY(QFile::exists(folder() + "2024.01.02-10.11.12.345 (3).exp"));

        // An ".edf" without properties comes alone.
        QVERIFY(QFile::remove(source + "/2024.05.05-05.05.05.exp"));
        result = RecordLibrary::importFiles(folder(), {source + "/2024.05.05-05.05.05.edf"});
        QVERIFY(QFile::exists(folder() + "2024.05.05-05.05.05 (3).edf"));
        QVERIFY(!QFile::exists(folder() + "2024.05.05-05.05.05 (3).exp"));
    }

    // An import of three records (one renamed for a clash, one without
    // properties) cut (killed) after each file operation of its writers,
    // then the tidy of the next start: each record whole or absent, those
    // before the cut whole and those after it absent, the folder's own
    // record and the sources untouched, and no part file left.
    void importCutAtEveryStep_data()
    {
        QTest::addColumn<int>("cutAt");
        // Six operations for a pair, four for an ".edf" alone.
        for (int call = 0; call < 16; ++call)
            QTest::addRow("cut at call %d", call) << call;
        QTest::newRow("not cut") << -1;
    }
    void importCutAtEveryStep()
    {
        QFETCH(int, cutAt);
        const QString source = m_dir->filePath("usb") + QLatin1Char('/');
        QVERIFY(RecordFixtures::writeRecord(source, "A", {"Imported A", "", 121, 81, 401}));
        QVERIFY(RecordFixtures::writeRecord(source, "B", {"Imported B", "", 122, 82, 402}));
        QVERIFY(QFile::remove(source + "B.exp"));
        QVERIFY(RecordFixtures::writeRecord(source, "C", {"Imported C", "", 123, 83, 403}));
        QVERIFY(RecordFixtures::writeRecord(folder(), "A", {"Stored A", "", 120, 80, 400}));
        const QByteArray storedEdf = TestFiles::readAll(folder() + "A.edf");
        const QByteArray storedExp = TestFiles::readAll(folder() + "A.exp");

        int calls = 0;
        const RecordLibrary::ImportResult result = RecordLibrary::importFiles(
            folder(), RecordLibrary::importSources({source + "A.edf", source + "B.edf", source + "C.edf"}), nullptr,
            [&calls, cutAt](RecordPairWriter::Step) { return calls++ == cutAt; });
        QCOMPARE(calls, cutAt < 0 ? 16 : cutAt + 1);
        RecordPairWriter::tidy(folder());

        // Each imported record as it stands: "whole", "absent" or what is
        // wrong with it.
        const auto state = [&](const QString& name, const QString& from, bool withExp) {
            const bool edf = QFileInfo::exists(folder() + name + ".edf");
            const bool exp = QFileInfo::exists(folder() + name + ".exp");
            if (!edf && !exp)
                return QStringLiteral("absent");
            if (!edf || exp != withExp)
                return QStringLiteral("split");
            if (TestFiles::readAll(folder() + name + ".edf") != TestFiles::readAll(source + from + ".edf")
                || (withExp
                    && TestFiles::readAll(folder() + name + ".exp") != TestFiles::readAll(source + from + ".exp")))
                return QStringLiteral("changed");
            return QStringLiteral("whole");
        };
        const QStringList states{state("A (2)", "A", true), state("B", "B", false), state("C", "C", true)};
        // The record the cut fell in is whole once its ".edf" had its name
        // (the tidy completes its ".exp"); the ones before are whole.
        const QList<int> firstCall{0, 6, 10, 16};
        QStringList expected;
        for (int i = 0; i < 3; ++i) {
            const int edfInPlace = firstCall.at(i) + (i == 1 ? 2 : 4);
            expected << (cutAt < 0 || cutAt >= edfInPlace ? "whole" : "absent");
        }
        QCOMPARE(states, expected);
        // Counted once the last operation of its writer was done.
        QCOMPARE(result.imported, cutAt < 0 ? 3 : int(std::count_if(firstCall.begin() + 1, firstCall.end(),
                                                                   [cutAt](int next) { return cutAt >= next; })));
        QCOMPARE(TestFiles::readAll(folder() + "A.edf"), storedEdf);
        QCOMPARE(TestFiles::readAll(folder() + "A.exp"), storedExp);
        for (const QString& name : filesIn(folder()))
            QVERIFY2(!RecordPairWriter::isPartName(name), qPrintable(name));
        QCOMPARE(filesIn(source), (QStringList{"A.edf", "A.exp", "B.edf", "C.edf", "C.exp"}));
        RecordLibrary library;
        library.reload(folder());
        QCOMPARE(library.count(), 1 + int(expected.count("whole")));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestRecordLibrary)
#include "tst_recordlibrary.moc"
