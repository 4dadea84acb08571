#include "devices/records/recordfolder.h"
#include "signal/edfwriter.h"
#include "testfiles.h"
#include "tests/signal/edfbytes.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using TestFiles::Entries;
using TestFiles::filesIn;

namespace {

// A file of one byte.
bool touch(const QString& path)
{
    return TestFiles::writeFile(path, "x");
}

// Dates the file's last change `seconds` back from now.
bool writtenAgo(const QString& path, int seconds)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime);
}

const QByteArray RecordProperties =
    "<?xml version=\"1.0\"?>\n<VasomerOnlineExperiment>\n    <Rodent>%1</Rodent>\n</VasomerOnlineExperiment>\n";

QByteArray propertiesOf(const char* rodent)
{
    return QByteArray(RecordProperties).replace("%1", rodent);
}

} // namespace

class TestRecordFolder : public QObject
{
    Q_OBJECT

private slots:
    void unfinishedEdfIsNeitherListedNorBdf()
    {
        QTemporaryDir dir;
        const QString edf = dir.filePath(QStringLiteral("2026-12-14 10-00-00 (A1).edf"));
        const QString first = RecordFolder::createUnfinishedEdf(edf);
        const QString second = RecordFolder::createUnfinishedEdf(edf);
        QVERIFY(!first.isEmpty());
        QVERIFY(first != second);
        QVERIFY(first.startsWith(edf + QLatin1Char('.')));
        QVERIFY(first.endsWith(QStringLiteral(".part")));
        QVERIFY(QFileInfo(first).isFile());
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.edf")}, QDir::Files), QStringList());

        // The writer keeps EDF+ for the name: 16-bit samples, "EDF+C" in the header.
        {
            EDFWriter writer(first, QList<QString>{QStringLiteral("Pressure")}, 10, {}, {100.0});
            QVERIFY(writer.isFileOpen());
            writer.writeData(QList<float>(10, 1.0f));
            QVERIFY(writer.close(true));
        }
        const EdfBytes::File file = EdfBytes::parseFile(first);
        QVERIFY(file.valid);
        QVERIFY(!file.bdf);

        QVERIFY(RecordFolder::createUnfinishedEdf(dir.filePath(QStringLiteral("missing/r.edf"))).isEmpty());
    }

    void leftoversOfInterruptedSavesGo()
    {
        QTemporaryDir dir;
        const QStringList kept{
            QStringLiteral("r.exp"),
            QStringLiteral("r.edf"),
            QStringLiteral("r.exp.backup"),      // all of one case: the user's own
            QStringLiteral("r.exp.BACKUP"),
            QStringLiteral("r.exp.AbCdE"),       // five letters
            QStringLiteral("r.exp.AbCdEfG"),     // seven
            QStringLiteral("r.exp.AbCd3f"),      // a digit: not QSaveFile's
            QStringLiteral("lone.exp.AbCdEf"),   // nothing beside it
            QStringLiteral("r.edf.AbCdEf"),      // EDFlib writes no such file
            QStringLiteral("notes.txt"),
            QStringLiteral("notes.txt.AbCdEf"),  // not a file a save here makes
            QStringLiteral("r.edf.part"),
            QStringLiteral("r.edf.AbCdEf.partial"),
            QStringLiteral("r.edf.AbC-Ef.part"),
        };
        const QStringList removed{
            QStringLiteral("r.edf.QwErTy.part"),
            QStringLiteral("gone.edf.abcdef.part"), // any letters, with or without its ".edf"
            QStringLiteral("r.exp.AbCdEf"),
            QStringLiteral("t.xlsx.xYzZyX"),
            QStringLiteral("t.xlsx"),
            QStringLiteral("t.csv.PqRsTu"),
            QStringLiteral("t.csv"),
        };
        for (const QString& name : kept + removed)
            QVERIFY(touch(dir.filePath(name)));
        // Folders and whatever is inside them stay.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("r.exp.ZzYyXx")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        QVERIFY(touch(dir.filePath(QStringLiteral("sub/r.exp"))));
        QVERIFY(touch(dir.filePath(QStringLiteral("sub/r.exp.AbCdEf"))));

        QStringList expectedRemoved{QStringLiteral("gone.edf.abcdef.part"), QStringLiteral("r.edf.QwErTy.part"),
                                    QStringLiteral("r.exp.AbCdEf"), QStringLiteral("t.csv.PqRsTu"),
                                    QStringLiteral("t.xlsx.xYzZyX")};
        QStringList actual = RecordFolder::removeSaveLeftovers(dir.path());
        actual.sort();
        QCOMPARE(actual, expectedRemoved);

        QStringList remaining = kept;
        remaining << QStringLiteral("t.xlsx") << QStringLiteral("t.csv") << QStringLiteral("r.exp.ZzYyXx")
                  << QStringLiteral("sub");
        remaining.sort();
        QStringList present = filesIn(dir.path(), Entries::FilesAndFolders);
        present.sort();
        QCOMPARE(present, remaining);
        QCOMPARE(filesIn(dir.filePath(QStringLiteral("sub")), Entries::FilesAndFolders),
                 (QStringList{QStringLiteral("r.exp"), QStringLiteral("r.exp.AbCdEf")}));

        QVERIFY(RecordFolder::removeSaveLeftovers(dir.path()).isEmpty());
        QVERIFY(RecordFolder::removeSaveLeftovers(QString()).isEmpty());
        QVERIFY(RecordFolder::removeSaveLeftovers(dir.filePath(QStringLiteral("missing"))).isEmpty());
    }

    // The ".exp" of a save waits under a temporary name until its ".edf" is in
    // place. A cut save leaves it with or without that ".edf": beside a placed
    // ".edf" whose ".exp" is missing it completes the pair when it holds a
    // record's properties, otherwise it goes, also for a new record that has
    // no finished file beside it.
    void unfinishedPropertiesCompleteOrGo()
    {
        QTemporaryDir dir;
        const QString made = RecordFolder::createUnfinishedExp(dir.filePath(QStringLiteral("made.exp")));
        QVERIFY(made.startsWith(dir.filePath(QStringLiteral("made.exp."))) && made.endsWith(QStringLiteral(".part")));
        QVERIFY(QFile::remove(made));

        const QStringList present{
            QStringLiteral("new.exp.QwErTy.part"),          // a new record cut before its ".edf" was placed
            QStringLiteral("new.exp.QwErTy.part.AbCdEf"),   // QSaveFile's own temporary of it
            QStringLiteral("cut.edf"),                      // cut between the two renames
            QStringLiteral("cut.exp.ZxCvBn.part"),
            QStringLiteral("UP.EDF"),                       // the same, suffix in upper case
            QStringLiteral("UP.exp.ZxCvBn.part"),
            QStringLiteral("again.edf"),                    // saved again, cut before its ".exp" was placed
            QStringLiteral("again.exp"),
            QStringLiteral("again.exp.PoIuYt.part"),
            QStringLiteral("listed.edf"),                   // the default ".exp" of a listed ".edf", cut
            QStringLiteral("listed.exp.MnBvCx"),
            QStringLiteral("mine.exp.notes.part"),          // five letters: not a save's
            QStringLiteral("mine.exp.AbCd.part"),           // four
        };
        for (const QString& name : present)
            QVERIFY(touch(dir.filePath(name)));
        for (const char* part : {"cut.exp.ZxCvBn.part", "UP.exp.ZxCvBn.part"})
            QVERIFY(TestFiles::writeFile(dir.filePath(QString::fromLatin1(part)),
                                         "<VasomerOnlineExperiment><Rodent>Kept</Rodent></VasomerOnlineExperiment>"));
        // Older than the ".exp" beside it.
        QVERIFY(writtenAgo(dir.filePath(QStringLiteral("again.exp.PoIuYt.part")), 60));

        QStringList handled = RecordFolder::removeSaveLeftovers(dir.path());
        handled.sort();
        QCOMPARE(handled, (QStringList{"UP.exp.ZxCvBn.part", "again.exp.PoIuYt.part", "cut.exp.ZxCvBn.part",
                                       "listed.exp.MnBvCx", "new.exp.QwErTy.part", "new.exp.QwErTy.part.AbCdEf"}));
        QCOMPARE(filesIn(dir.path(), Entries::FilesAndFolders), (QStringList{"UP.EDF", "UP.exp", "again.edf", "again.exp", "cut.edf", "cut.exp",
                                                   "listed.edf", "mine.exp.AbCd.part", "mine.exp.notes.part"}));
        QFile completed(dir.filePath(QStringLiteral("cut.exp")));
        QVERIFY(completed.open(QIODevice::ReadOnly));
        QVERIFY(completed.readAll().contains("<Rodent>Kept</Rodent>"));
        QVERIFY(RecordFolder::removeSaveLeftovers(dir.path()).isEmpty());
    }

    // A pair written again (a recovery copy that follows an edit) and cut
    // after its new properties were written whole: beside the record's
    // ".edf" the newer properties take the record's name; older ones, or
    // ones that do not read as a record's, go.
    void newerWholePropertiesWin_data()
    {
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<int>("partAge");
        QTest::addColumn<bool>("withEdf");
        QTest::addColumn<QString>("rodent");
        QTest::newRow("newer") << propertiesOf("New") << 0 << true << "New";
        QTest::newRow("newer, written by a stored record")
            << QByteArray("<VasomerExperiment><Rodent>New</Rodent></VasomerExperiment>") << 0 << true << "New";
        QTest::newRow("older") << propertiesOf("New") << 120 << true << "Old";
        QTest::newRow("newer but cut off") << QByteArray("<VasomerOnlineExperiment><Rodent>New") << 0 << true << "Old";
        QTest::newRow("newer but no record's") << QByteArray("<html><Rodent>New</Rodent></html>") << 0 << true << "Old";
        QTest::newRow("newer, empty") << QByteArray() << 0 << true << "Old";
        QTest::newRow("newer, no signals beside it") << propertiesOf("New") << 0 << false << "Old";
    }

    void newerWholePropertiesWin()
    {
        QFETCH(QByteArray, part);
        QFETCH(int, partAge);
        QFETCH(bool, withEdf);
        QFETCH(QString, rodent);
        QTemporaryDir dir;
        const QString exp = dir.filePath(QStringLiteral("r.exp"));
        QVERIFY(TestFiles::writeFile(exp, propertiesOf("Old")));
        QVERIFY(writtenAgo(exp, 60));
        if (withEdf)
            QVERIFY(touch(dir.filePath(QStringLiteral("r.edf"))));
        const QString partPath = dir.filePath(QStringLiteral("r.exp.QwErTy.part"));
        QVERIFY(TestFiles::writeFile(partPath, part));
        if (partAge > 0)
            QVERIFY(writtenAgo(partPath, partAge));

        QCOMPARE(RecordFolder::removeSaveLeftovers(dir.path()), QStringList{QStringLiteral("r.exp.QwErTy.part")});
        QCOMPARE(filesIn(dir.path()), withEdf ? (QStringList{"r.edf", "r.exp"}) : QStringList{"r.exp"});
        QVERIFY(TestFiles::readAll(exp).contains("<Rodent>" + rodent.toUtf8() + "</Rodent>"));
    }

    // What an ".exp" holds: the roots every version of the program wrote are
    // a record's; another document, one cut off, no document, or something
    // that is no regular file (read without waiting on it) are not.
    void propertiesKind_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<int>("kind");
        const int record = int(RecordFolder::PropertiesKind::Record);
        const int other = int(RecordFolder::PropertiesKind::OtherDocument);
        const int unreadable = int(RecordFolder::PropertiesKind::Unreadable);
        QTest::newRow("live record") << "<?xml version=\"1.0\"?>\n<VasomerOnlineExperiment><SBP>0</SBP>"
                                        "</VasomerOnlineExperiment>" << record;
        QTest::newRow("stored record") << "<VasomerExperiment/>" << record;
        QTest::newRow("html") << "<html><body>Rodent</body></html>" << other;
        QTest::newRow("settings") << "<VasomerSettings><Language>en_US</Language></VasomerSettings>" << other;
        QTest::newRow("cut off") << "<VasomerOnlineExperiment><Rodent>R" << unreadable;
        QTest::newRow("empty") << "" << unreadable;
        QTest::newRow("text") << "Rodent: R" << unreadable;
        QTest::newRow("missing") << "(missing)" << unreadable;
        QTest::newRow("folder") << "(folder)" << unreadable;
#ifdef Q_OS_UNIX
        QTest::newRow("named pipe") << "(pipe)" << unreadable;
#endif
    }

    void propertiesKind()
    {
        QFETCH(QString, plant);
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.exp"));
        if (plant == QLatin1String("(folder)")) {
            QVERIFY(QDir().mkpath(path));
        } else if (plant == QLatin1String("(pipe)")) {
#ifdef Q_OS_UNIX
            QVERIFY(TestFiles::makeNamedPipe(path));
#endif
        } else if (plant != QLatin1String("(missing)")) {
            QVERIFY(TestFiles::writeFile(path, plant.toUtf8()));
        }
        int found = -1;
#ifdef Q_OS_UNIX
        QVERIFY(TestFiles::finishesWithoutWaitingOnPipes([&] { found = int(RecordFolder::propertiesKind(path)); },
                                                         {path}));
#else
        found = int(RecordFolder::propertiesKind(path));
#endif
        QCOMPARE(found, kind);
    }

    // Named pipes, sockets and devices of a leftover's name are no save's
    // files: the tidy neither removes them nor gives them a record's name.
    void namedPipesAreLeftAlone()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        QVERIFY(touch(dir.filePath(QStringLiteral("r.edf"))));
        const QStringList pipes{dir.filePath(QStringLiteral("r.exp.QwErTy.part")),
                                dir.filePath(QStringLiteral("r.edf.AsDfGh.part")),
                                dir.filePath(QStringLiteral("t.xlsx.xYzZyX"))};
        for (const QString& pipe : pipes)
            QVERIFY(TestFiles::makeNamedPipe(pipe));
        QVERIFY(touch(dir.filePath(QStringLiteral("t.xlsx"))));
        QStringList handled{QStringLiteral("-")};
        QVERIFY(TestFiles::finishesWithoutWaitingOnPipes(
            [&] { handled = RecordFolder::removeSaveLeftovers(dir.path()); },
            pipes + QStringList{dir.filePath(QStringLiteral("r.exp"))}));
        QCOMPARE(handled, QStringList());
        for (const QString& pipe : pipes)
            QVERIFY(QFileInfo::exists(pipe));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("r.exp"))));
#else
        QSKIP("named pipes in a folder are Unix's");
#endif
    }

    void sameContents()
    {
        QTemporaryDir dir;
        const QByteArray big(600 * 1024, 'a');
        QByteArray changed = big;
        changed[500 * 1024] = 'b';
        const QString a = dir.filePath(QStringLiteral("a"));
        const QString b = dir.filePath(QStringLiteral("b"));
        const QString c = dir.filePath(QStringLiteral("c"));
        const QString d = dir.filePath(QStringLiteral("d"));
        QVERIFY(TestFiles::writeFile(a, big));
        QVERIFY(TestFiles::writeFile(b, big));
        QVERIFY(TestFiles::writeFile(c, changed));
        QVERIFY(TestFiles::writeFile(d, big.left(1000)));
        QVERIFY(RecordFolder::sameContents(a, b));
        QVERIFY(!RecordFolder::sameContents(a, c));
        QVERIFY(!RecordFolder::sameContents(a, d));
        QVERIFY(!RecordFolder::sameContents(a, dir.filePath(QStringLiteral("missing"))));
        QVERIFY(!RecordFolder::sameContents(a, dir.path()));
    }

    // A pair copied from Windows ("X.EDF" with "x.exp" or "X.EXP") is found on
    // a case-sensitive file system; the exact name wins when it exists.
    void companionWhateverTheSuffixCase_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << QStringList{"a.edf", "a.exp"} << "a.exp" << "edf" << "a.edf";
        QTest::newRow("upper edf") << QStringList{"a.EDF", "a.exp"} << "a.exp" << "edf" << "a.EDF";
        QTest::newRow("upper exp") << QStringList{"a.EDF", "a.EXP"} << "a.EDF" << "exp" << "a.EXP";
        QTest::newRow("exact wins") << QStringList{"a.edf", "a.EDF"} << "a.exp" << "edf" << "a.edf";
        QTest::newRow("base case kept") << QStringList{"A.edf"} << "a.exp" << "edf" << "a.edf";
        QTest::newRow("none: the exact name") << QStringList{} << "a.exp" << "edf" << "a.edf";
        QTest::newRow("wildcards in the name") << QStringList{"r[1].EDF", "r1.edf"} << "r[1].exp" << "edf" << "r[1].EDF";
        QTest::newRow("no suffix") << QStringList{"a.edf"} << "a" << "edf" << "";
    }
    void companionWhateverTheSuffixCase()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, from);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString& name : present)
            QVERIFY(touch(dir.filePath(name)));
        const QString folder = dir.path() + QLatin1Char('/');
        QCOMPARE(RecordFolder::companionFile(folder + from, suffix), expected.isEmpty() ? QString() : folder + expected);
    }
};

VASOMER_TEST_GUILESS_MAIN(TestRecordFolder)
#include "tst_recordfolder.moc"
