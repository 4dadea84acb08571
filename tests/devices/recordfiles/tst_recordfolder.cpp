/*
 * Checks RecordFolder's static helpers against real files planted in a fresh QTemporaryDir per
 * slot: how an ".exp" is classified, whether two files hold the same bytes, which base names a
 * pair already holds and the next free one, and how a companion file is found whatever its suffix
 * case. Data-driven slots pair a _data table with a slot that fetches its columns by name and
 * plants only what that row names.
 */
#include "devices/recordfiles/recordfolder.h"
#include "testfiles.h"
#include "testsupport.h"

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
    // What an ".exp" holds: the roots every version of the program wrote are
    // a record's; another document, one cut off, no document, or something
    // that is no regular file (read without waiting on it) are not.
    void propertiesKind_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<int>("kind");
        // Kinds go into the table as ints, and the result is cast the same way before QCOMPARE, so
        // the column needs no enum type registered with QTest.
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
        // The bracketed rows are markers, not contents: propertiesKind turns them into no file, a
        // folder or a named pipe at the path, so only other strings are written as bytes.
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
        // -1 is no kind, so a call that never ran still fails the comparison.
        int found = -1;
#ifdef Q_OS_UNIX
        // The call runs inside a check that it returns without blocking on the listed path, the
        // pipe row's case.
        QVERIFY(TestFiles::finishesWithoutWaitingOnPipes([&] { found = int(RecordFolder::propertiesKind(path)); },
                                                         {path}));
#else
        found = int(RecordFolder::propertiesKind(path));
#endif
        QCOMPARE(found, kind);
    }

    void sameContents()
    {
        QTemporaryDir dir;
        // 600 KiB that differ from the copy only at byte 500 KiB, so a comparison that stopped
        // early would wrongly call a and c the same; d matches a's first 1000 bytes but is
        // shorter.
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
        // A missing file and a folder both count as different, not as an error.
        QVERIFY(!RecordFolder::sameContents(a, dir.filePath(QStringLiteral("missing"))));
        QVERIFY(!RecordFolder::sameContents(a, dir.path()));
    }

    // The base names a pair's files hold, whatever their case, and only
    // those; a record that comes in takes the first free one, read back as
    // its name's (the free names themselves: tst_moveaside).
    void freeNameAmongPairs()
    {
        QTemporaryDir dir;
        // "R.EDF" and "r (2).exp" are pair suffixes in another case and take "r" and "r (2)"
        // lowercased; ".txt" and a name with no suffix take nothing.
        for (const QString& name : {QStringLiteral("R.EDF"), QStringLiteral("r (2).exp"),
                                    QStringLiteral("R (3).txt"), QStringLiteral("R (4)")})
            QVERIFY(touch(dir.filePath(name)));
        const QSet<QString> taken = RecordFolder::takenNames(dir.path());
        QCOMPARE(taken, (QSet<QString>{QStringLiteral("r"), QStringLiteral("r (2)")}));
        // "R" and "R (2)" are taken whatever their case, so the first free one is "R (3)",
        // although "R (3).txt" exists.
        const QString name = RecordFolder::freeName(QStringLiteral("R"), taken);
        QCOMPARE(name, QStringLiteral("R (3)"));
        QVERIFY(RecordFolder::isFreeNameOf(name, QStringLiteral("R")));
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
        // Only the suffix's case is loose: "A.edf" does not match base "a", so with no match the
        // exact name comes back.
        QTest::newRow("base case kept") << QStringList{"A.edf"} << "a.exp" << "edf" << "a.edf";
        QTest::newRow("none: the exact name") << QStringList{} << "a.exp" << "edf" << "a.edf";
        // The brackets are taken literally: "r1.edf" would match "r[1].edf" as a wildcard pattern,
        // yet "r[1].EDF" is the one found.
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
        // An empty expected stands for a null QString, as for a path with no suffix.
        const QString folder = dir.path() + QLatin1Char('/');
        QCOMPARE(RecordFolder::companionFile(folder + from, suffix), expected.isEmpty() ? QString() : folder + expected);
    }
};

VASOMER_TEST_GUILESS_MAIN(TestRecordFolder)
#include "tst_recordfolder.moc"
