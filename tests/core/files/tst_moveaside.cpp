/*
 * Tests the naming rules of MoveAside, which picks a name not already taken by adding a count such
 * as " (2)" before the suffix. freeName works on a set of taken names that the caller first passes
 * through MoveAside::folded, and isFreeNameOf must accept exactly the names freeName can produce.
 * pathInto and pathBeside apply the same rule to real folders, which the plant helper fills inside
 * a fresh QTemporaryDir for each row. Each test slot reads its inputs and expected name from the
 * rows of its _data slot.
 */
#include "core/files/moveaside.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

class TestMoveAside : public QObject
{
    Q_OBJECT

private slots:
    // A name is taken whatever the case of its letters, and the count goes
    // before the suffix; a name that was never taken keeps its own case.
    void freeName_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << "R" << ".edf" << QStringList{"s.edf"} << "R.edf";
        // Only the case of the taken entry differs from the base, yet it still counts as taken;
        // the result keeps the base's own capital "R".
        QTest::newRow("taken") << "R" << ".edf" << QStringList{"r.edf"} << "R (2).edf";
        QTest::newRow("taken in capitals") << "r" << ".edf" << QStringList{"R.EDF"} << "r (2).edf";
        QTest::newRow("second taken too") << "R" << ".edf" << QStringList{"r.edf", "R (2).EDF"} << "R (3).edf";
        // The count starts at 2 and takes the lowest free one, so an unused "(2)" is chosen even
        // though "(3)" is already taken.
        QTest::newRow("gap") << "R" << ".edf" << QStringList{"r.edf", "r (3).edf"} << "R (2).edf";
        QTest::newRow("other suffix") << "R" << ".edf" << QStringList{"r.exp"} << "R.edf";
        QTest::newRow("no suffix") << "R" << "" << QStringList{"r"} << "R (2)";
        QTest::newRow("cyrillic") << "Крыса" << ".exp" << QStringList{"КРЫСА.EXP"} << "Крыса (2).exp";
    }

    void freeName()
    {
        QFETCH(QString, base);
        QFETCH(QString, suffix);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        // Every taken name is folded here because freeName compares folded forms; with the raw
        // list, "R.EDF" would not match "r.edf" and the row "taken in capitals" would fail.
        QSet<QString> folded;
        for (const QString& name : std::as_const(taken))
            folded.insert(MoveAside::folded(name));
        QCOMPARE(MoveAside::freeName(base, suffix, folded), expected);
    }

    // The names freeName gives, and only those, are read back as a name's.
    void freeNamesReadBack_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("given");
        QTest::newRow("the name") << "R" << true;
        QTest::newRow("second") << "R (2)" << true;
        QTest::newRow("thirteenth") << "R (13)" << true;
        // A count of 1 is rejected because freeName never produces it: its counts begin at 2.
        QTest::newRow("one") << "R (1)" << false;
        QTest::newRow("nought") << "R (0)" << false;
        QTest::newRow("leading nought") << "R (02)" << false;
        QTest::newRow("sign") << "R (+2)" << false;
        QTest::newRow("no count") << "R ()" << false;
        QTest::newRow("words") << "R (copy)" << false;
        QTest::newRow("other name") << "Rat (2)" << false;
        QTest::newRow("longer") << "R (2) (3)" << false;
    }

    void freeNamesReadBack()
    {
        QFETCH(QString, candidate);
        QFETCH(bool, given);
        QCOMPARE(MoveAside::isFreeNameOf(candidate, QStringLiteral("R")), given);
        // Each name given is folded into `taken` before the next call, so the 14 rounds walk "R",
        // "R (2)" and on up to "R (14)". This checks two-digit counts as well as single ones.
        QSet<QString> taken;
        for (int n = 1; n < 15; ++n) {
            const QString name = MoveAside::freeName(QStringLiteral("R"), QString(), taken);
            QVERIFY(MoveAside::isFreeNameOf(name, QStringLiteral("R")));
            taken.insert(MoveAside::folded(name));
        }
    }

    // Into a folder: every kind of entry there holds its name, whatever its
    // case, hidden ones too.
    void pathInto_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty folder") << QStringList{} << "R.edf" << "R.edf";
        QTest::newRow("file") << QStringList{"R.edf"} << "R.edf" << "R (2).edf";
        QTest::newRow("file in capitals") << QStringList{"R.EDF"} << "r.edf" << "r (2).edf";
        QTest::newRow("folder") << QStringList{"r.edf/"} << "R.edf" << "R (2).edf";
        // Only the last dot starts the suffix, so the count goes between ".x" and ".edf".
        QTest::newRow("two suffixes") << QStringList{"R.x.edf"} << "R.x.edf" << "R.x (2).edf";
        // The leading dot of a hidden name does not start the suffix; the count still goes before
        // ".edf".
        QTest::newRow("hidden") << QStringList{".r.edf"} << ".R.edf" << ".R (2).edf";
        QTest::newRow("no suffix") << QStringList{"r"} << "R" << "R (2)";
#ifdef Q_OS_UNIX
        // A link that points nowhere still occupies its name in the folder, so it counts as taken.
        QTest::newRow("dangling link") << QStringList{"R.edf@"} << "R.edf" << "R (2).edf";
#endif
    }

    void pathInto()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(plant(dir.path(), present));
        QCOMPARE(MoveAside::pathInto(dir.path(), name), dir.filePath(expected));
    }

    // Beside itself: the entry's name, what it is and when, and a count
    // where an entry of the folder has that name in any case.
    void pathBeside_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("expected");
        // The expected name joins the entry's name, ".set-aside-", the reason passed at 130 and a
        // stamp taken from `when` at 129.
        const QString name = QStringLiteral("instance.lock.set-aside-pipe-20261217-073005");
        QTest::newRow("free") << QStringList{"instance.lock"} << name;
        QTest::newRow("taken") << QStringList{"instance.lock", name} << name + " (2)";
        QTest::newRow("taken in capitals") << QStringList{"instance.lock", name.toUpper()} << name + " (2)";
        // The " (2)" entry is a folder rather than a file, yet it still pushes the count to 3.
        QTest::newRow("taken twice") << QStringList{"instance.lock", name, name + " (2)/"} << name + " (3)";
    }

    void pathBeside()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(plant(dir.path(), present));
        // A fixed moment keeps the stamp in the expected names the same on every run.
        const QDateTime when(QDate(2026, 12, 17), QTime(7, 30, 5));
        QCOMPARE(MoveAside::pathBeside(dir.filePath(QStringLiteral("instance.lock")), QStringLiteral("pipe"), when),
                 dir.filePath(expected));
    }

private:
    // Puts each entry into `folder`: a name ending in "/" a folder, in "@"
    // a link to nowhere (Unix), else a file.
    static bool plant(const QString& folder, const QStringList& entries)
    {
        for (const QString& entry : entries) {
            const bool marked = entry.endsWith(QLatin1Char('/')) || entry.endsWith(QLatin1Char('@'));
            // The marker is cut off before the path is built, so "r.edf/" creates a folder named
            // "r.edf".
            const QString path = QDir(folder).filePath(marked ? entry.chopped(1) : entry);
            if (entry.endsWith(QLatin1Char('/'))) {
                if (!QDir().mkdir(path))
                    return false;
            } else if (entry.endsWith(QLatin1Char('@'))) {
#ifdef Q_OS_UNIX
                // The target "nowhere" is never created, so the link dangles. On other systems a
                // "@" entry creates nothing and is still counted as success.
                if (::symlink("nowhere", QFile::encodeName(path).constData()) != 0)
                    return false;
#endif
            } else if (!TestFiles::writeFile(path, "x")) {
                return false;
            }
        }
        return true;
    }
};

VASOMER_TEST_GUILESS_MAIN(TestMoveAside)
#include "tst_moveaside.moc"
