// The program's own temporary folders: claimed while they are in use, and
// what a killed run left removed by a later one, never the folder of a run
// that goes on, of another user, or anything that only looks like one.
// Each test works in a temporary folder of its own (TMPDIR).

#include "core/files/claimedtemporarydir.h"
#include "core/tables/xlsxdocument.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using TestFiles::filesIn;

namespace {

// An export's workbook half written when the program is killed: the child
// prints "started" once its folder is there and dies.
VASOMER_SCENARIO(killedDuringAnExport)
{
    XLSXStreamWriter workbook;
    if (!workbook.open() || workbook.addSheet(QStringLiteral("2024.01.02-10.11.12")).isEmpty())
        return QStringLiteral("no workbook");
    for (int row = 1; row <= 1000; ++row)
        workbook.write(row, 1, row * 0.5);
    std::fputs("started", stdout);
    TestSupport::dieAsKilled();
}

// A run that goes on: it holds its folder until its standard input closes.
VASOMER_SCENARIO(holdsItsFolder)
{
    ClaimedTemporaryDir folder;
    if (!folder.isValid())
        return QStringLiteral("no folder: ") + folder.errorString();
    std::fputs("holding\n", stdout);
    std::fflush(stdout);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    in.readAll();
    return QStringLiteral("done");
}

// One sweep of the temporary folder TMPDIR names, as the start runs it: the
// names of the folders it removed.
VASOMER_SCENARIO(sweepsTheTemporaryFolder)
{
    return ClaimedTemporaryDir::removeLeftovers(qEnvironmentVariable("TMPDIR")).join(QLatin1Char(','));
}

} // namespace

class TestClaimedTemporaryDir : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_temp;
    QByteArray m_oldTemp;

    QString temp() const { return m_temp->path(); }
    static QString prefix() { return QCoreApplication::applicationName() + QLatin1Char('-'); }

    // The program's folders in the temporary folder.
    QStringList ownFolders() const
    {
        return QDir(temp()).entryList({prefix() + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A child killed in the middle of an export in the test's temporary
    // folder; the name of the folder it left, empty when it left none.
    QString killedExport()
    {
        const auto child = TestSupport::startScenario(QStringLiteral("killedDuringAnExport"),
                                                      {{QStringLiteral("TMPDIR"), temp()}});
        if (!child->waitForFinished(60000) || child->exitStatus() != QProcess::CrashExit
            || child->readAllStandardOutput() != "started") {
            qWarning("the export was not killed: %s", child->readAllStandardError().constData());
            return QString();
        }
        const QStringList left = ownFolders();
        return left.size() == 1 ? left.first() : QString();
    }

#ifdef Q_OS_UNIX
    static bool age(const QString& path, qint64 seconds) { return TestFiles::setFileAge(path, seconds); }
    static bool ageAll(const QString& folder, qint64 seconds)
    {
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (!age(folder + QLatin1Char('/') + name, seconds))
                return false;
        }
        return age(folder, seconds);
    }
#endif

private slots:
    void init()
    {
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temp->isValid());
        m_oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp()));
    }

    void cleanup()
    {
        qputenv("TMPDIR", m_oldTemp);
        m_temp.reset();
    }

    // Made in the temporary folder under the program's name, with its lock;
    // all of it goes with the object.
    void claimedWhileItLives()
    {
        QString path;
        {
            ClaimedTemporaryDir folder;
            QVERIFY2(folder.isValid(), qPrintable(folder.errorString()));
            path = folder.path();
            QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(temp()).absoluteFilePath());
            QVERIFY(QRegularExpression(QStringLiteral("^%1[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(prefix())))
                        .match(QFileInfo(path).fileName())
                        .hasMatch());
            QVERIFY(QFileInfo::exists(folder.filePath(ClaimedTemporaryDir::lockFileName())));
            QVERIFY(TestFiles::writeFile(folder.filePath(QStringLiteral("work")), "half"));
        }
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(filesIn(temp(), TestFiles::Entries::FilesAndFolders), QStringList());
    }

    // The case: killed in the middle of an export, the program left
    // its folder with the half workbook; the next run removes it.
    void leftoverOfAKilledExportIsRemoved()
    {
        const QString left = killedExport();
        QVERIFY(!left.isEmpty());
        QCOMPARE(ClaimedTemporaryDir::removeLeftovers(temp()), QStringList{left});
        QCOMPARE(filesIn(temp(), TestFiles::Entries::FilesAndFolders), QStringList());
        // The temporary folder of the system when none is named.
        QCOMPARE(ClaimedTemporaryDir::removeLeftovers(), QStringList());
    }

    // The folder of a run that goes on stays, however old its lock, until
    // that run lets it go.
    void folderOfARunningProgramStays()
    {
        const auto child = TestSupport::startScenario(QStringLiteral("holdsItsFolder"),
                                                      {{QStringLiteral("TMPDIR"), temp()}});
        QVERIFY(child->waitForReadyRead(60000));
        QCOMPARE(child->readLine(), QByteArray("holding\n"));
        const QStringList held = ownFolders();
        QCOMPARE(held.size(), 1);
        QCOMPARE(ClaimedTemporaryDir::removeLeftovers(temp()), QStringList());
#ifdef Q_OS_UNIX
        // Old enough for its holder to be doubted: the system's lock decides.
        QVERIFY(age(temp() + QLatin1Char('/') + held.first() + QStringLiteral("/lock"), 3600));
        QCOMPARE(ClaimedTemporaryDir::removeLeftovers(temp()), QStringList());
#endif
        QCOMPARE(ownFolders(), held);
        child->closeWriteChannel();
        QVERIFY(child->waitForFinished(60000));
        QCOMPARE(child->readAll(), QByteArray("done"));
        QCOMPARE(ownFolders(), QStringList());
    }

    // This very process's folder (an export under way while the start
    // tidies) stays too.
    void folderOfThisProcessStays()
    {
        ClaimedTemporaryDir folder;
        QVERIFY(folder.isValid());
        QCOMPARE(ClaimedTemporaryDir::removeLeftovers(temp()), QStringList());
#ifdef Q_OS_UNIX
        QVERIFY(age(folder.filePath(ClaimedTemporaryDir::lockFileName()), 3600));
        QCOMPARE(ClaimedTemporaryDir::removeLeftovers(temp()), QStringList());
#endif
        QVERIFY(QFileInfo::exists(folder.filePath(ClaimedTemporaryDir::lockFileName())));
    }

#ifdef Q_OS_UNIX
    // A dead run's lock that names a running process of the same program
    // (the system gave its number to a new run, here this very process): no
    // process holds its native lock, so the folder goes at once, whatever
    // its age; a process number proves nothing.
    void processNumberGivenToAnotherRun()
    {
        const QString folder = temp() + QLatin1Char('/') + prefix() + QStringLiteral("Reuse1");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(TestFiles::writeFile(folder + QStringLiteral("/workbook.xlsx"), "half"));
        QVERIFY(TestFiles::writeFile(folder + QStringLiteral("/lock"),
                                     QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                                         + QFile::encodeName(QCoreApplication::applicationFilePath()) + '\n'
                                         + QSysInfo::machineHostName().toUtf8() + '\n'));
        QCOMPARE(ClaimedTemporaryDir::removeLeftovers(temp()), QStringList{QFileInfo(folder).fileName()});
        QVERIFY(!QFileInfo::exists(folder));
    }

    // Only the program's own folders of this user: another user's leftover,
    // a link planted under such a name (and the folder it points to), other
    // names and a file of the name are left alone.
    void onlyOwnFoldersGo()
    {
        const QString left = killedExport();
        QVERIFY(!left.isEmpty());
        const QString foreign = temp() + QLatin1Char('/') + left;
        // Another user's: the leftover handed to "nobody", where this user
        // may (else it stays this user's and goes as the others would not).
        const QStringList inside = QDir(foreign).entryList(QDir::Files | QDir::Hidden);
        const bool handedOver = ::geteuid() == 0;
        if (handedOver) {
            for (const QString& name : inside)
                QCOMPARE(::lchown(QFile::encodeName(foreign + QLatin1Char('/') + name).constData(), 65534, 65534), 0);
            QCOMPARE(::lchown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        } else {
            QVERIFY(QDir(foreign).removeRecursively());
        }
        // A link to a folder that looks like a leftover.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(target));
        QVERIFY(QFile::copy(foreign + QStringLiteral("/lock"), target + QStringLiteral("/lock")));
        QVERIFY(QFile::link(target, temp() + QLatin1Char('/') + prefix() + QStringLiteral("Link12")));
        // Names that are not the program's folders.
        QVERIFY(QDir().mkpath(temp() + QStringLiteral("/other-abcdef")));
        QVERIFY(QDir().mkpath(temp() + QLatin1Char('/') + prefix() + QStringLiteral("abc")));
        QVERIFY(TestFiles::writeFile(temp() + QLatin1Char('/') + prefix() + QStringLiteral("File12"), "x"));
        const QStringList before = filesIn(temp(), TestFiles::Entries::FilesAndFolders);

        QCOMPARE(ClaimedTemporaryDir::removeLeftovers(temp()), QStringList());
        QCOMPARE(filesIn(temp(), TestFiles::Entries::FilesAndFolders), before);
        QCOMPARE(filesIn(target), QStringList{"lock"});
        if (handedOver)
            QCOMPARE(filesIn(foreign), inside);
    }

    // A person's folder that has the program's name ("Backup", "Photos")
    // stays, with all it holds, however long untouched: only a folder that
    // holds the program's own lock is the program's. Neither does a file
    // named as the lock that QLockFile did not write make it the program's
    // (a person's note, an empty one, one without a process number or cut
    // off). Beside them a leftover of a dead run goes in the same sweep.
    void peoplesFoldersOfTheNameStay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("lock"); // null: none
        QTest::addColumn<int>("ageDays");
        QTest::newRow("Backup, untouched for two days") << "Backup" << QByteArray() << 2;
        QTest::newRow("Photos, untouched for a year") << "Photos" << QByteArray() << 365;
        QTest::newRow("one being made") << "Young1" << QByteArray() << 0;
        QTest::newRow("a person's lock") << "Photos" << QByteArray("do not delete\n") << 2;
        QTest::newRow("an empty lock") << "Backup" << QByteArray("") << 2;
        QTest::newRow("a lock without a number") << "Backup" << QByteArray("Vasomer\nhost\nid\n") << 2;
        QTest::newRow("a lock of one line") << "Backup" << QByteArray("2147483646\n") << 2;
        QTest::newRow("a lock cut off") << "Backup" << QByteArray("2147483646\nVasomer\nhost") << 2;
        QTest::newRow("a lock of a negative number") << "Backup" << QByteArray("-5\nVasomer\nhost\n") << 2;
        QTest::newRow("a note of three lines") << "Note02" << QByteArray("42\nthings to do\nbuy milk\n") << 2;
        QTest::newRow("another program's lock of another computer")
            << "Other1" << QByteArray("42\nsomething-else\nlab-pc-7\n0123456789abcdef\n\n") << 2;
        QTest::newRow("this program's lock of another computer") << "Other2" << QByteArray() << 2;
    }
    void peoplesFoldersOfTheNameStay()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, lock);
        QFETCH(int, ageDays);
        const QString folder = temp() + QLatin1Char('/') + prefix() + name;
        QVERIFY(TestFiles::writeFile(folder + QStringLiteral("/2024/summer/rat.jpg"), "picture"));
        QVERIFY(TestFiles::writeFile(folder + QStringLiteral("/list.txt"), "mine"));
        if (name == QLatin1String("Other2")) {
            // This program's name and another machine's identity: QLockFile
            // of that computer made it on a shared temporary folder.
            const QByteArray program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
            QVERIFY(TestFiles::writeFile(folder + QStringLiteral("/lock"),
                                         "42\n" + program + "\nlab-pc-7\n0123456789abcdef0123456789abcdef\n\n"));
        } else if (!lock.isNull()) {
            QVERIFY(TestFiles::writeFile(folder + QStringLiteral("/lock"), lock));
        }
        const QStringList inside = filesIn(folder, TestFiles::Entries::FilesAndFolders);
        // A run that ended left its folder: a process number no process has.
        const QString left = temp() + QLatin1Char('/') + prefix() + QStringLiteral("zLeft1");
        QVERIFY(TestFiles::writeFile(left + QStringLiteral("/workbook.xlsx"), "half"));
        QVERIFY(TestFiles::writeFile(left + QStringLiteral("/lock"),
                                     "2147483646\n" + QFile::encodeName(QCoreApplication::applicationFilePath())
                                         + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'));
        QVERIFY(ageAll(folder + QStringLiteral("/2024/summer"), ageDays * 24 * 3600));
        QVERIFY(ageAll(folder + QStringLiteral("/2024"), ageDays * 24 * 3600));
        QVERIFY(ageAll(folder, ageDays * 24 * 3600));
        QVERIFY(ageAll(left, 3600));
        QCOMPARE(ClaimedTemporaryDir::removeLeftovers(temp()), QStringList{QFileInfo(left).fileName()});
        QCOMPARE(ownFolders(), QStringList{QFileInfo(folder).fileName()});
        QCOMPARE(filesIn(folder, TestFiles::Entries::FilesAndFolders), inside);
        QCOMPARE(TestFiles::readAll(folder + QStringLiteral("/2024/summer/rat.jpg")), QByteArray("picture"));
    }

    // A lock that no run of the program made, old enough to be doubted: a
    // named pipe, a link to a device that never ends, a link to a lock file.
    // The sweep, a child here, ends at once and keeps the folder: nothing
    // waits in opening or reading it. A named pipe beside a lock that is a
    // leftover (where an earlier QLockFile kept its removal lock) is
    // removed with the folder, never opened.
    void oddLocksAreLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("named pipe for the removal lock") << "removal pipe";
        QTest::newRow("link to a lock file") << "link";
    }
    void oddLocksAreLeftAlone()
    {
        QFETCH(QString, kind);
        const bool removed = kind == QLatin1String("removal pipe");
        const QString folder = temp() + QLatin1Char('/') + prefix() + QStringLiteral("Odd123");
        const QString lock = folder + QStringLiteral("/lock");
        QVERIFY(TestFiles::writeFile(folder + QStringLiteral("/workbook.xlsx"), "half"));
        // A lock of a run that has ended: a process number no process has.
        const QByteArray deadLock = "2147483646\n" + QFile::encodeName(QCoreApplication::applicationFilePath()) + '\n'
                                    + QSysInfo::machineHostName().toUtf8() + '\n';
        if (kind == QLatin1String("pipe")) {
            QVERIFY(TestFiles::makeNamedPipe(lock));
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), lock));
        } else if (kind == QLatin1String("removal pipe")) {
            QVERIFY(TestFiles::writeFile(lock, deadLock));
            QVERIFY(TestFiles::makeNamedPipe(lock + QStringLiteral(".rmlock")));
        } else {
            QVERIFY(TestFiles::writeFile(temp() + QStringLiteral("/elsewhere.lock"), deadLock));
            QVERIFY(QFile::link(temp() + QStringLiteral("/elsewhere.lock"), lock));
        }
        QVERIFY(ageAll(folder, 2 * 24 * 3600));
        const TestSupport::ChildResult result = TestSupport::runScenario(
            QStringLiteral("sweepsTheTemporaryFolder"), {{QStringLiteral("TMPDIR"), temp()}}, 20000);
        QVERIFY2(result.finished, "the sweep waited on the lock");
        if (removed) {
            QCOMPARE(result.output, QFileInfo(folder).fileName());
            QCOMPARE(ownFolders(), QStringList());
            return;
        }
        QCOMPARE(result.output, QString());
        QCOMPARE(ownFolders(), QStringList{QFileInfo(folder).fileName()});
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/workbook.xlsx")));
    }
#endif
};

VASOMER_TEST_GUILESS_MAIN(TestClaimedTemporaryDir)
#include "tst_claimedtemporarydir.moc"
