// The data folder's lock file and whatever else may stand at its name: only
// a living holder keeps a start out; an entry that names none is cleared out
// of the way (and what the program cannot prove it made is moved aside, never
// removed), a lock of another computer is left for the person, and nothing at
// the name is ever waited on.

#include "core/ipc/instancelock.h"
#include "core/ipc/singleinstance.h"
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
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

const char* const FolderVariable = "VASOMER_INSTANCE_FOLDER";
using namespace LockLeftovers;

namespace {

// Whether `newcomer` finds the lock taken, and a holder there at every look
// for longer than a file that names none must stay so before it is moved.
bool findsAHolderThroughout(InstanceLock& newcomer)
{
    if (newcomer.tryLock() != InstanceLock::Result::Occupied)
        return false;
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(3 * InstanceLock::SettleMs)) {
        if (newcomer.clearLeftover() != InstanceLock::Clearing::HolderRuns)
            return false;
    }
    return true;
}

// The process the lock file at `path` names; 0 where it names none.
qint64 pidNamedAt(const QString& path)
{
    InstanceLock::Holder holder;
    return InstanceLock::read(TestFiles::readAll(path), &holder) ? holder.pid : 0;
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

class TestInstanceLock : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString folder() const { return m_dir->path(); }
    QString lockPath() const { return m_dir->filePath(LockName); }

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
        QVERIFY(findsAHolderThroughout(newcomer));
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
        const QByteArray content = InstanceLock::contentOf(InstanceLock::thisProcess());
        QVERIFY(TestFiles::writeFile(lockPath(), content));
        InstanceLock newcomer(lockPath());
        QCOMPARE(newcomer.tryLock(), InstanceLock::Result::Occupied);
#ifdef Q_OS_UNIX
        NativeLockHeld holder(held ? lockPath() : QString());
        QCOMPARE(holder.held(), held);
#endif
        if (held) {
            QVERIFY(findsAHolderThroughout(newcomer));
            QCOMPARE(TestFiles::readAll(lockPath()), content);
            return;
        }
        QCOMPARE(newcomer.clearLeftover(), InstanceLock::Clearing::Cleared);
        QVERIFY(!QFileInfo::exists(lockPath()));
        QCOMPARE(setAside(folder()), QStringList());
        QCOMPARE(newcomer.tryLock(), InstanceLock::Result::Locked);
    }

#ifdef Q_OS_LINUX
    // A lock file that this user may not read (mode 000) names no holder:
    // moved aside unread, as it is, unless a process holds its native lock
    // (seen in the system's list of locks), which a living holder does: the
    // look-alike stays. The start runs as a child that may not read it.
    void unreadableLockFile_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("left over") << false << "first";
        QTest::newRow("held by a living process") << true << "refused";
    }

    void unreadableLockFile()
    {
        QFETCH(bool, held);
        QFETCH(QString, outcome);
        const QByteArray content = InstanceLock::contentOf(InstanceLock::thisProcess());
        QVERIFY(TestFiles::writeFile(lockPath(), content));
        NativeLockHeld holder(held ? lockPath() : QString());
        QCOMPARE(holder.held(), held);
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
    // A holder being made has its file, and its native lock, a moment before
    // it has written its name: a file that names no holder is moved only
    // once it has stayed so, unheld, for a while.
    void holderBeingMadeIsWaitedFor()
    {
        QVERIFY(TestFiles::writeFile(lockPath(), QByteArray()));
        NativeLockHeld holder(lockPath());
        QVERIFY(holder.held());
        InstanceLock newcomer(lockPath());
        QVERIFY(findsAHolderThroughout(newcomer));
        holder.release();

        // Unheld from now on, but only just seen so.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(newcomer.clearLeftover(), InstanceLock::Clearing::HolderRuns);
        QTRY_COMPARE_WITH_TIMEOUT(newcomer.clearLeftover(), InstanceLock::Clearing::Cleared, 5000);
        QVERIFY(clock.elapsed() >= InstanceLock::SettleMs);
        QCOMPARE(setAside(folder()).size(), 1);
        QCOMPARE(newcomer.tryLock(), InstanceLock::Result::Locked);
    }

    // A file that has changed since it was first seen starts the wait anew.
    void changedFileIsSeenAnew()
    {
        QVERIFY(TestFiles::writeFile(lockPath(), QByteArray()));
        InstanceLock newcomer(lockPath());
        QCOMPARE(newcomer.clearLeftover(), InstanceLock::Clearing::HolderRuns);
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY(clock.hasExpired(InstanceLock::SettleMs));
        QVERIFY(TestFiles::writeFile(lockPath(), "1"));
        QCOMPARE(newcomer.clearLeftover(), InstanceLock::Clearing::HolderRuns);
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
        QCOMPARE(newcomer.clearLeftover(), InstanceLock::Clearing::OtherHost);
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
        QCOMPARE(late.clearLeftover(), InstanceLock::Clearing::OtherHost);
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
        QCOMPARE(InstanceLock(lockPath()).clearLeftover(), InstanceLock::Clearing::HolderRuns);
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
            QCOMPARE(newcomer.clearLeftover(), InstanceLock::Clearing::Stuck);
            QCOMPARE(newcomer.errorString(), qt_error_string(EACCES));
        }
        QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(typeAt(lockPath()), mode_t(S_IFIFO));
    }
#endif
};

VASOMER_TEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
