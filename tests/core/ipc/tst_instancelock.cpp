// The data folder's lock file and whatever else may stand at its name: only
// a living holder keeps a start out; an entry that names none is cleared out
// of the way (and what the program cannot prove it made is moved aside, never
// removed), a lock of another computer is left for the person, and nothing at
// the name is ever waited on.

#include "core/files/lockholder.h"
#include "core/ipc/instancelock.h"
#include "core/ipc/singleinstance.h"
#include "core/network/networkmodule.h"
#include "lockleftovers.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace {

const char* const FolderVariable = "VASOMER_INSTANCE_FOLDER";
using namespace LockLeftovers;

namespace {

// Whether `newcomer`, holding the folder, finds the lock taken and a holder
// there.
bool findsAHolder(InstanceLock& newcomer)
{
    return newcomer.tryLock() == InstanceLock::Result::Occupied
        && newcomer.clearLeftover(true) == InstanceLock::Clearing::HolderRuns;
}

// The process the lock file at `path` names; 0 where it names none.
qint64 pidNamedAt(const QString& path)
{
    LockHolder holder;
    return LockHolder::read(TestFiles::readAll(path), &holder) ? holder.pid : 0;
}

} // namespace

} // namespace

// A start over the folder in VASOMER_INSTANCE_FOLDER that gives a holder up
// to 5 s to hand over: its outcome, and the host of another computer's lock.
// With VASOMER_LOWERED, the administrator's rights over files held back: a
// file of mode 000 cannot be read.
VASOMER_SCENARIO(startOverTheFolder)
{
    std::optional<TestSupport::FileRightsLowered> lowered;
    if (qEnvironmentVariableIsSet("VASOMER_LOWERED"))
        lowered.emplace();
    SingleInstance instance(qEnvironmentVariable(FolderVariable));
    SingleInstanceLimits limits;
    limits.answerMs = 1000;
    limits.handOverMs = 5000;
    switch (instance.start(limits)) {
    case SingleInstance::Outcome::First:
        return instance.holdsLock() ? QStringLiteral("first") : QStringLiteral("first without lock");
    case SingleInstance::Outcome::Raised: return QStringLiteral("raised");
    case SingleInstance::Outcome::Refused: return QStringLiteral("refused");
    case SingleInstance::Outcome::OtherHost: return QStringLiteral("other computer: ") + instance.otherHost();
    }
    return QString();
}

// A process of this program that only runs, until its standard input ends.
VASOMER_SCENARIO(idle)
{
    std::fputs("running\n", stdout);
    std::fflush(stdout);
    QFile input;
    if (input.open(stdin, QIODevice::ReadOnly))
        input.readAll();
    return QString();
}

#ifdef Q_OS_LINUX
// In a mount namespace of its own: two new file systems, the data folder on
// the first with an unreadable lock nobody holds, and on the second a file of
// the same inode number whose native lock this process holds. Then a start
// over the folder: its outcome and what was set aside.
VASOMER_SCENARIO(startBesideALockOfTheSameInode)
{
    const QString base = qEnvironmentVariable(FolderVariable);
    const QString first = base + QStringLiteral("/first");
    const QString second = base + QStringLiteral("/second");
    for (const QString& where : {first, second}) {
        if (!QDir().mkpath(where)
            || ::mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0, "mode=0700") != 0)
            return QStringLiteral("no file system at %1: %2").arg(where, qt_error_string(errno));
    }
    const QString folder = first + QStringLiteral("/data");
    const QString lock = folder + QStringLiteral("/instance.lock");
    if (!QDir().mkpath(folder) || !QDir().mkpath(second + QStringLiteral("/data"))
        || !TestFiles::writeFile(lock, LockHolder::contentOf(LockHolder::thisProcess())))
        return QStringLiteral("no lock");
    struct stat status = {};
    ::stat(QFile::encodeName(lock).constData(), &status);
    // Files on the second until one has the lock's number.
    int twin = -1;
    for (int i = 0; i < 100 && twin < 0; ++i) {
        const QByteArray path = QFile::encodeName(second + QStringLiteral("/data/%1").arg(i));
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        struct stat other = {};
        if (fd >= 0 && ::fstat(fd, &other) == 0 && other.st_ino == status.st_ino && other.st_dev != status.st_dev)
            twin = fd;
        else if (fd >= 0)
            ::close(fd);
    }
    if (twin < 0 || ::flock(twin, LOCK_EX | LOCK_NB) != 0)
        return QStringLiteral("no file of the same number");
    if (!QFile::setPermissions(lock, {}))
        return QStringLiteral("lock not closed");
    TestSupport::FileRightsLowered lowered;
    SingleInstance instance(folder);
    SingleInstanceLimits limits;
    limits.answerMs = 1000;
    limits.handOverMs = 3000;
    const SingleInstance::Outcome outcome = instance.start(limits);
    const QString said = outcome == SingleInstance::Outcome::First ? QStringLiteral("first")
        : outcome == SingleInstance::Outcome::Refused              ? QStringLiteral("refused")
                                                                   : QStringLiteral("other");
    return said + QStringLiteral(", set aside %1").arg(setAside(folder).size());
}
#endif

class TestInstanceLock : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString folder() const { return m_dir->path(); }
    QString lockPath() const { return m_dir->filePath(LockName); }

#ifdef Q_OS_LINUX
    // Whether a child may be run through `unshare` with `options`: as the
    // administrator, where the system lets namespaces be made.
    static bool unshareWorks(const QStringList& options)
    {
        QProcess probe;
        probe.start(QStringLiteral("unshare"), options + QStringList{QStringLiteral("true")});
        return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    // The scenario run through `unshare` with `options`: what it returned.
    QString runUnshared(const QStringList& options, const QString& scenario, const QMap<QString, QString>& more)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VASOMER_TEST_SCENARIO"), scenario);
        environment.insert(QString::fromLatin1(FolderVariable), folder());
        for (auto it = more.constBegin(); it != more.constEnd(); ++it)
            environment.insert(it.key(), it.value());
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral("unshare"), options + QStringList{QCoreApplication::applicationFilePath()});
        if (!child.waitForFinished(30000)) {
            child.kill();
            child.waitForFinished();
            return QStringLiteral("did not end");
        }
        return QString::fromUtf8(child.readAllStandardOutput());
    }
#endif

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup() { m_dir.reset(); }

    // Whatever stands at the lock's name without a running copy behind it
    // lets the next start in at once, as a child process that is ended
    // should it wait (a named pipe holds open() for ever, /dev/zero never
    // ends a line): what names no holder is moved aside, kind and content
    // kept; a lock whose holder has ended is removed as QLockFile removes
    // one; another computer's lock is left for the person; the file's age
    // counts for nothing.
    void oddEntryIsNoRunningCopy_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("outcome");
        // The word of the name it is moved aside under; empty: not moved.
        QTest::addColumn<QString>("aside");
        const QString first = QStringLiteral("first");
        const QString other = QStringLiteral("other computer: ") + OtherComputer;
        QTest::newRow("empty file") << "empty file" << first << "unreadable";
        QTest::newRow("empty file, 10 minutes old") << "empty file, 10 minutes old" << first << "unreadable";
        QTest::newRow("NULs") << "NULs" << first << "unreadable";
        QTest::newRow("garbage") << "garbage" << first << "unreadable";
        QTest::newRow("garbage, 10 minutes old") << "garbage, 10 minutes old" << first << "unreadable";
        QTest::newRow("process number 0") << "process number 0" << first << "unreadable";
        QTest::newRow("ended holder") << "ended holder" << first << "";
        QTest::newRow("ended holder, 10 minutes old") << "ended holder, 10 minutes old" << first << "";
        QTest::newRow("other computer") << "other computer" << other << "";
        QTest::newRow("folder") << "folder" << first << "folder";
#ifdef Q_OS_UNIX
        QTest::newRow("socket") << "socket" << first << "socket";
        QTest::newRow("fifo") << "fifo" << first << "pipe";
        QTest::newRow("dangling link") << "dangling link" << first << "link";
        QTest::newRow("link to /dev/zero") << "link to /dev/zero" << first << "link";
        QTest::newRow("link to a fifo") << "link to a fifo" << first << "link";
#endif
    }

    void oddEntryIsNoRunningCopy()
    {
        QFETCH(QString, entry);
        QFETCH(QString, outcome);
        QFETCH(QString, aside);
        QVERIFY(makeEntry(entry, lockPath()));
        const QByteArray content = QFileInfo(lockPath()).isFile() ? TestFiles::readAll(lockPath()) : QByteArray();
#ifdef Q_OS_UNIX
        const mode_t type = typeAt(lockPath());
        const QString target = QFile::symLinkTarget(lockPath());
#endif

        QElapsedTimer clock;
        clock.start();
        const auto result = TestSupport::runScenario(QStringLiteral("startOverTheFolder"),
                                                     {{QString::fromLatin1(FolderVariable), folder()}}, 15000);
        QVERIFY2(result.finished, "the start waited on what stands at the lock's name");
        QCOMPARE(result.output, outcome);
        // Not after the 5 s a closing holder is given.
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));

        const QStringList moved = setAside(folder());
        if (aside.isEmpty()) {
            QCOMPARE(moved, QStringList());
        } else {
            QCOMPARE(moved.size(), 1);
            QVERIFY2(moved.first().startsWith(LockName + QStringLiteral(".set-aside-") + aside + QLatin1Char('-')),
                     qPrintable(moved.first()));
            const QString movedPath = m_dir->filePath(moved.first());
#ifdef Q_OS_UNIX
            QCOMPARE(typeAt(movedPath), type);
            QCOMPARE(QFile::symLinkTarget(movedPath), target);
#endif
            if (entry == QLatin1String("folder"))
                QCOMPARE(TestFiles::readAll(movedPath + QStringLiteral("/kept.txt")), QByteArray("kept"));
            else if (QFileInfo(movedPath).isFile() && !QFileInfo(movedPath).isSymLink())
                QCOMPARE(TestFiles::readAll(movedPath), content);
        }
        if (outcome == QLatin1String("first")) {
            // The child's own lock went with it.
            QVERIFY(!QFileInfo::exists(lockPath()) && !QFileInfo(lockPath()).isSymLink());
        } else {
            QCOMPARE(TestFiles::readAll(lockPath()), content);
        }
    }

    // The lock of a running copy stays, however old: held by this process
    // as InstanceLock or as an earlier version's QLockFile holds it.
    void livingHolderIsLeftAlone_data()
    {
        QTest::addColumn<bool>("olderVersion");
        QTest::newRow("this version") << false;
        QTest::newRow("an earlier version's QLockFile") << true;
    }

    void livingHolderIsLeftAlone()
    {
        QFETCH(bool, olderVersion);
        InstanceLock ours(lockPath());
        QLockFile older(lockPath());
        if (olderVersion)
            QVERIFY(older.tryLock(0));
        else
            QCOMPARE(ours.tryLock(), InstanceLock::Result::Locked);
        QVERIFY(setAge(lockPath(), 60 * 24 * 3));
        const QByteArray content = TestFiles::readAll(lockPath());

        InstanceLock newcomer(lockPath());
        QVERIFY(findsAHolder(newcomer));
        QCOMPARE(pidNamedAt(lockPath()), QCoreApplication::applicationPid());
        QCOMPARE(TestFiles::readAll(lockPath()), content);
        QCOMPARE(setAside(folder()), QStringList());
    }

    // A lock that names this very process is no running copy unless a
    // process holds it: an earlier process under the same number (each start
    // in a container or a sandbox may be process 1) left it, and it is
    // removed as any ended holder's. Held, the look-alike stays.
    void lockNamingThisProcess_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("left by an earlier process of this number") << false;
#ifdef Q_OS_UNIX
        QTest::newRow("held") << true;
#endif
    }

    void lockNamingThisProcess()
    {
        QFETCH(bool, held);
        const QByteArray content = LockHolder::contentOf(LockHolder::thisProcess());
        QVERIFY(TestFiles::writeFile(lockPath(), content));
        InstanceLock newcomer(lockPath());
        QCOMPARE(newcomer.tryLock(), InstanceLock::Result::Occupied);
#ifdef Q_OS_UNIX
        NativeLockHeld holder(held ? lockPath() : QString());
        QCOMPARE(holder.held(), held);
#endif
        if (held) {
            QVERIFY(findsAHolder(newcomer));
            QCOMPARE(TestFiles::readAll(lockPath()), content);
            return;
        }
        QCOMPARE(newcomer.clearLeftover(true), InstanceLock::Clearing::Cleared);
        QVERIFY(!QFileInfo::exists(lockPath()));
        QCOMPARE(setAside(folder()), QStringList());
        QCOMPARE(newcomer.tryLock(), InstanceLock::Result::Locked);
    }

#ifdef Q_OS_LINUX
    // A lock file that this user may not read (mode 000) names no holder:
    // moved aside unread, as it is, unless a running copy holds the folder
    // (and the file's native lock), as every running copy does: then the
    // look-alike stays. The start runs as a child that may not read it.
    void unreadableLockFile_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("left over") << false << "first";
        QTest::newRow("held by a running copy") << true << "refused";
    }

    void unreadableLockFile()
    {
        QFETCH(bool, held);
        QFETCH(QString, outcome);
        const QByteArray content = LockHolder::contentOf(LockHolder::thisProcess());
        QVERIFY(TestFiles::writeFile(lockPath(), content));
        NativeLockHeld holder(held ? lockPath() : QString());
        QCOMPARE(holder.held(), held);
        bool busy = false;
        const qintptr folderHold = held ? InstanceLock::holdFolder(folder(), QString(), &busy, nullptr) : -1;
        const auto release = qScopeGuard([folderHold] { InstanceLock::releaseFolder(folderHold); });
        QCOMPARE(folderHold != -1, held);
        QVERIFY(QFile::setPermissions(lockPath(), {}));

        const auto result = TestSupport::runScenario(
            QStringLiteral("startOverTheFolder"),
            {{QString::fromLatin1(FolderVariable), folder()}, {"VASOMER_LOWERED", "1"}}, 15000);
        QVERIFY2(result.finished, "the start waited on what stands at the lock's name");
        QCOMPARE(result.output, outcome);
        const QStringList moved = setAside(folder());
        QCOMPARE(moved.size(), held ? 0 : 1);
        const QString kept = held ? lockPath() : m_dir->filePath(moved.first());
        if (!held) {
            QVERIFY2(moved.first().startsWith(LockName + QStringLiteral(".set-aside-unreadable-")),
                     qPrintable(moved.first()));
            QVERIFY(!QFileInfo::exists(lockPath()));
        }
        struct stat status = {};
        QCOMPARE(::lstat(QFile::encodeName(kept).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0));
        QCOMPARE(TestFiles::readAll(kept), content);
    }
#endif

    // A lock whose time another program changed while it was held (a
    // backup, a touch) is still this process's own: given up, it is gone.
    void touchedLockGoesWithItsHolder()
    {
        {
            InstanceLock lock(lockPath());
            QCOMPARE(lock.tryLock(), InstanceLock::Result::Locked);
            QVERIFY(setAge(lockPath(), 60));
        }
        QVERIFY(!QFileInfo::exists(lockPath()));
    }

    // The lock names this process as QLockFile would, so that an earlier
    // version finds it held; given up, it is gone.
    void lockReadsAsQLockFilesOwn()
    {
        {
            InstanceLock lock(lockPath());
            QCOMPARE(lock.tryLock(), InstanceLock::Result::Locked);
            QVERIFY(lock.isLocked());
            qint64 pid = 0;
            QString host;
            QString program;
            QLockFile reader(lockPath());
            QVERIFY(reader.getLockInfo(&pid, &host, &program));
            QCOMPARE(pid, QCoreApplication::applicationPid());
            QCOMPARE(host, QSysInfo::machineHostName());
            QCOMPARE(program, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
            QLockFile older(lockPath());
            older.setStaleLockTime(0);
            QVERIFY(!older.tryLock(0));
            QCOMPARE(older.error(), QLockFile::LockFailedError);
        }
        QVERIFY(!QFileInfo::exists(lockPath()));
    }

#ifdef Q_OS_UNIX
    // A holder being made holds the folder before it makes its file, and
    // names itself in it a moment after: a newcomer that cannot hold the
    // folder touches nothing at the lock's name, whatever stands there. Its
    // network module missing, it cannot ask anybody: it says so at once,
    // not once the time for a hand-over has passed.
    void holderBeingMadeIsLeftAlone()
    {
        QVERIFY(TestFiles::writeFile(lockPath(), QByteArray()));
        bool busy = false;
        const qintptr hold = InstanceLock::holdFolder(folder(), QString(), &busy, nullptr);
        QVERIFY(hold != -1);
        const auto release = qScopeGuard([hold] {
            InstanceLock::releaseFolder(hold);
            NetworkModule::setPath(QString());
        });
        NetworkModule::setPath(m_dir->filePath(QStringLiteral("no-network-module.so")));
        SingleInstance newcomer(folder());
        QCOMPARE(newcomer.start({1000, 600000}), SingleInstance::Outcome::Refused);
        QCOMPARE(newcomer.refusalKind(), SingleInstance::Refusal::CannotAsk);
        QVERIFY2(newcomer.refusal().contains(QStringLiteral("no-network-module.so")), qPrintable(newcomer.refusal()));
        QVERIFY(QFileInfo(lockPath()).isFile());
        QCOMPARE(TestFiles::readAll(lockPath()), QByteArray());
        QCOMPARE(setAside(folder()), QStringList());
    }
#endif

    // Another computer's lock is the person's to take over: the lock stays
    // until they do, and is taken over only while it is the same and held
    // by nobody here.
    void otherComputersLockIsThePersonsToTakeOver()
    {
        QVERIFY(TestFiles::writeFile(lockPath(), otherComputersLock()));
        InstanceLock newcomer(lockPath());
        QCOMPARE(newcomer.tryLock(), InstanceLock::Result::Occupied);
        QCOMPARE(newcomer.clearLeftover(true), InstanceLock::Clearing::OtherHost);
        QCOMPARE(newcomer.otherHost(), OtherComputer);
        QCOMPARE(TestFiles::readAll(lockPath()), otherComputersLock());

        QVERIFY(newcomer.takeOverFromOtherHost());
        QVERIFY(newcomer.isLocked());
        QCOMPARE(pidNamedAt(lockPath()), QCoreApplication::applicationPid());
        QCOMPARE(setAside(folder()), QStringList());

        // Made anew over there in between (the file's time differs from
        // the one seen): not taken over.
        newcomer.unlock();
        QVERIFY(TestFiles::writeFile(lockPath(), otherComputersLock()));
        InstanceLock late(lockPath());
        QCOMPARE(late.clearLeftover(true), InstanceLock::Clearing::OtherHost);
        QVERIFY(QFile::remove(lockPath()));
        QVERIFY(TestFiles::writeFile(lockPath(), otherComputersLock()));
        QVERIFY(setAge(lockPath(), 1));
        QVERIFY(!late.takeOverFromOtherHost());
        QVERIFY(!late.isLocked());
        QCOMPARE(TestFiles::readAll(lockPath()), otherComputersLock());
    }

#ifdef Q_OS_UNIX
    // Where the native lock carries across computers (a network share that
    // keeps locks), a held lock of another computer is a running copy.
    void heldLockOfOtherComputerIsARunningCopy()
    {
        QVERIFY(TestFiles::writeFile(lockPath(), otherComputersLock()));
        const NativeLockHeld holder(lockPath());
        QVERIFY(holder.held());
        QCOMPARE(InstanceLock(lockPath()).clearLeftover(true), InstanceLock::Clearing::HolderRuns);
    }

    // A folder that takes no new entry keeps what stands at the name where
    // it is, and the start is told why (it then runs without the lock, as
    // in a folder that refuses the lock file).
    void leftoverThatCannotBeMovedIsSaid()
    {
        QVERIFY(TestFiles::makeNamedPipe(lockPath()));
        QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
        {
            TestSupport::FileRightsLowered rights;
            InstanceLock newcomer(lockPath());
            QCOMPARE(newcomer.tryLock(), InstanceLock::Result::Occupied);
            QCOMPARE(newcomer.clearLeftover(true), InstanceLock::Clearing::Stuck);
            QCOMPARE(newcomer.errorString(), qt_error_string(EACCES));
        }
        QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(typeAt(lockPath()), mode_t(S_IFIFO));
    }
#endif

    // A lock nobody holds whose number runs a process of this user's with
    // the program it names (a sleep; this program over another folder) is a
    // leftover all the same: free, its native lock says that its holder has
    // ended, whatever the number, the name or the age.
    void numberThatRunsDecidesNothing_data()
    {
        QTest::addColumn<QString>("process");
        QTest::newRow("a sleep") << "sleep";
        QTest::newRow("this program over another folder") << "this program";
    }

    void numberThatRunsDecidesNothing()
    {
        QFETCH(QString, process);
        std::unique_ptr<QProcess> running;
        if (process == QLatin1String("sleep")) {
            running = std::make_unique<QProcess>();
            running->start(QStringLiteral("sleep"), {QStringLiteral("600")});
        } else {
            running = TestSupport::startScenario(QStringLiteral("idle"));
        }
        QVERIFY(running->waitForStarted());
        const auto end = qScopeGuard([&running] {
            running->kill();
            running->waitForFinished();
        });
        LockHolder holder = LockHolder::thisProcess();
        holder.pid = running->processId();
        holder.program = QFileInfo(running->program()).fileName();
        QVERIFY(TestFiles::writeFile(lockPath(), LockHolder::contentOf(holder)));
        QVERIFY(setAge(lockPath(), 60));

        const auto result = TestSupport::runScenario(QStringLiteral("startOverTheFolder"),
                                                     {{QString::fromLatin1(FolderVariable), folder()}}, 15000);
        QVERIFY(result.finished);
        QCOMPARE(result.output, QStringLiteral("first"));
        QVERIFY(!QFileInfo::exists(lockPath()));
        QCOMPARE(setAside(folder()), QStringList());
        QCOMPARE(running->state(), QProcess::Running);
    }

#ifdef Q_OS_LINUX
    // A start in a pid namespace of its own (a sandbox, a container with
    // its own /proc) sees no process of the running copy, and cannot read its
    // lock (mode 000): it touches nothing all the same, since the running
    // copy holds the folder.
    void startInAnotherPidNamespaceTouchesNothing()
    {
        const QStringList options = {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc")};
        if (!unshareWorks(options))
            VASOMER_SKIP_MISSING(QStringLiteral("a pid namespace can be made only by the administrator"));
        SingleInstance running(folder());
        QCOMPARE(running.start(), SingleInstance::Outcome::First);
        QVERIFY(running.holdsLock());
        const QByteArray content = TestFiles::readAll(lockPath());
        QVERIFY(QFile::setPermissions(lockPath(), {}));

        QCOMPARE(runUnshared(options, QStringLiteral("startOverTheFolder"), {{"VASOMER_LOWERED", "1"}}),
                 QStringLiteral("refused"));
        QCOMPARE(setAside(folder()), QStringList());
        struct stat status = {};
        QCOMPARE(::lstat(QFile::encodeName(lockPath()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0));
        QCOMPARE(TestFiles::readAll(lockPath()), content);
    }

    // A lock held on another file system's file of the same inode number
    // says nothing of the data folder's leftover lock, which no process
    // holds: the start runs, and moves the leftover aside.
    void lockOnAnotherFileSystemIsNotThisOne()
    {
        const QStringList options = {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                     QStringLiteral("private")};
        if (!unshareWorks(options))
            VASOMER_SKIP_MISSING(QStringLiteral("file systems can be mounted only by the administrator"));
        QCOMPARE(runUnshared(options, QStringLiteral("startBesideALockOfTheSameInode"), {}),
                 QStringLiteral("first, set aside 1"));
    }
#endif
};

VASOMER_TEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
