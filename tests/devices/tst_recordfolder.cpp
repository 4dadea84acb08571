#include "devices/recordfolder.h"
#include "signal/edfwriter.h"
#include "testfiles.h"
#include "testsupport.h"
#include "tests/signal/edfbytes.h"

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
    // ".edf" whose ".exp" is missing it completes the pair, otherwise it goes,
    // also for a new record that has no finished file beside it.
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
        QVERIFY(TestFiles::writeFile(dir.filePath(QStringLiteral("cut.exp.ZxCvBn.part")),
                                     "<VasomerOnlineExperiment><Rodent>Kept</Rodent></VasomerOnlineExperiment>"));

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
