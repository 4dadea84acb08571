// One running instance per data folder: two holders in one process, holders
// in child processes that answer, hang, crash or restart, starts at once, in
// other environments or through a link, a folder that refuses the lock file,
// the activation token handed over, and another user squatting the names,
// the socket's folder and the socket itself.

#include "buildnetworkmodule.h"
#include "core/helpers/apphelper.h"
#include "core/network/instancechannel.h"
#include "core/ipc/instancelock.h"
#include "core/ipc/instancesocket.h"
#include "core/ipc/singleinstance.h"
#include "core/platform/platform.h"
#include "core/network/networkmodule.h"
#include "otheruser.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#endif

namespace {

const char* const FolderVariable = "VASOMER_INSTANCE_FOLDER";

QString childFolder()
{
    return qEnvironmentVariable(FolderVariable);
}

// A line for the parent, at once rather than when the scenario returns.
void tell(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

const char* outcomeName(SingleInstance::Outcome outcome)
{
    switch (outcome) {
    case SingleInstance::Outcome::First: return "first";
    case SingleInstance::Outcome::Raised: return "raised";
    case SingleInstance::Outcome::Refused: return "refused";
    case SingleInstance::Outcome::OtherHost: return "other host";
    }
    return "?";
}

// The outcome, and for a first instance without the lock file, why.
QByteArray outcomeOf(const SingleInstance& instance, SingleInstance::Outcome outcome)
{
    QByteArray text = outcomeName(outcome);
    if (outcome == SingleInstance::Outcome::First && !instance.holdsLock())
        text += " without lock: " + instance.lockProblem().toUtf8();
    return text;
}

// A child that is to meet the data folder as a user who may not write in it:
// the administrator's rights over files held back (VASOMER_INSTANCE_LOWERED).
void lowerRightsIfAsked(std::optional<TestSupport::FileRightsLowered>& lowered)
{
    if (qEnvironmentVariableIsSet("VASOMER_INSTANCE_LOWERED"))
        lowered.emplace();
}

// A child that is to be another user (VASOMER_OTHER_USER).
void becomeOtherUserIfAsked()
{
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsSet("VASOMER_OTHER_USER"))
        OtherUser::become();
#endif
}

// The limits a child is given as "answer,hand-over" (VASOMER_INSTANCE_LIMITS).
SingleInstanceLimits childLimits()
{
    SingleInstanceLimits limits;
    const QStringList given = qEnvironmentVariable("VASOMER_INSTANCE_LIMITS").split(QLatin1Char(','));
    if (given.size() == 2) {
        limits.answerMs = given.at(0).toInt();
        limits.handOverMs = given.at(1).toInt();
    }
    return limits;
}

// The name the holder over `folder` is known by, after the folder's
// canonical path.
QString keyOf(const QString& folder)
{
    return QStringLiteral("vasomer-")
        + QString::fromLatin1(QCryptographicHash::hash(QFileInfo(folder).canonicalFilePath().toUtf8(),
                                                       QCryptographicHash::Sha1)
                                  .toHex()
                                  .left(24));
}

// Where the holder over `folder` listens, worked out here as every version
// does, so that a start of one version finds a running copy of another: in
// /run/user/<uid> where it is this user's alone, else in /tmp/vasomer-<uid>.
QString socketOf(const QString& folder)
{
    const QString key = keyOf(folder);
#ifdef Q_OS_UNIX
    const QString runtime = QStringLiteral("/run/user/%1").arg(::geteuid());
    struct stat status;
    const bool privateRuntime = ::lstat(QFile::encodeName(runtime).constData(), &status) == 0
        && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 07777) == 0700;
    return (privateRuntime ? runtime : QStringLiteral("/tmp/vasomer-%1").arg(::geteuid())) + QLatin1Char('/') + key;
#else
    return key;
#endif
}

// A name anyone can work out from the data folder's path, in the shared
// temporary folder (where an older version listened).
QString olderKey(const QString& folder)
{
    return QStringLiteral("vasomer-")
        + QString::fromLatin1(QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha1)
                                  .toHex()
                                  .left(24));
}

} // namespace

// Holds the folder and answers one request to come forward, then ends.
VASOMER_SCENARIO(answeringHolder)
{
    becomeOtherUserIfAsked();
    std::optional<TestSupport::FileRightsLowered> lowered;
    lowerRightsIfAsked(lowered);
    SingleInstance instance(childFolder());
    const SingleInstance::Outcome started = instance.start();
    QByteArray outcome = outcomeOf(instance, started);
    if (started == SingleInstance::Outcome::First && !instance.listen())
        outcome += ", not listening: " + instance.listenProblem().toUtf8();
    tell(outcome.constData());
    QObject::connect(&instance, &SingleInstance::raiseRequested, [] {
        // The token a newcomer handed over, where the window system reads it.
        const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
        tell(token.isEmpty() ? "asked to come forward" : ("asked to come forward with " + token).constData());
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    QTimer::singleShot(30000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return QString();
}

// A newcomer: its outcome.
VASOMER_SCENARIO(newcomer)
{
    becomeOtherUserIfAsked();
    std::optional<TestSupport::FileRightsLowered> lowered;
    lowerRightsIfAsked(lowered);
    SingleInstance instance(childFolder());
    const SingleInstance::Outcome outcome = instance.start(childLimits());
    QString text = QString::fromUtf8(outcomeOf(instance, outcome));
    if (!instance.refusal().isEmpty())
        text += QStringLiteral(": ") + instance.refusal();
    return text;
}

// One of several starts at the same moment over a folder that takes no lock
// file: the first runs until the parent closes its standard input, and tells
// what it made of the start at once.
VASOMER_SCENARIO(startWithoutLockFile)
{
    std::optional<TestSupport::FileRightsLowered> lowered;
    lowerRightsIfAsked(lowered);
    SingleInstance instance(childFolder());
    const SingleInstance::Outcome outcome = instance.start(childLimits());
    if (outcome == SingleInstance::Outcome::First)
        instance.listen();
    tell(outcomeName(outcome));
    if (outcome != SingleInstance::Outcome::First)
        return QString();
    // Answers newcomers until its standard input ends.
    QObject::connect(&instance, &SingleInstance::raiseRequested, [] { tell("asked to come forward"); });
    QSocketNotifier ended(0, QSocketNotifier::Read);
    QObject::connect(&ended, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return QString();
}

// One of several starts at the same moment: the first answers the others'
// requests (VASOMER_INSTANCE_OTHERS of them) before it ends.
VASOMER_SCENARIO(simultaneousStart)
{
    SingleInstance instance(childFolder());
    const SingleInstance::Outcome outcome = instance.start();
    if (outcome != SingleInstance::Outcome::First)
        return QString::fromLatin1(outcomeName(outcome));
    instance.listen();
    int asked = 0;
    const int others = qEnvironmentVariableIntValue("VASOMER_INSTANCE_OTHERS");
    QObject::connect(&instance, &SingleInstance::raiseRequested, [&asked, others] {
        if (++asked == others)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    QTimer::singleShot(30000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return QStringLiteral("first, asked %1 times").arg(asked);
}

#ifdef Q_OS_UNIX
// Another user (the child drops to it) makes the private folder at the path
// it is given: whether it could, and why not.
VASOMER_SCENARIO(makePrivateFolderAsOtherUser)
{
    OtherUser::become();
    QString error;
    const bool made = InstanceSocket::makePrivateFolder(childFolder() + QStringLiteral("/private"), &error);
    return made ? QStringLiteral("made") : QStringLiteral("refused: ") + error;
}
#endif

#ifdef Q_OS_UNIX
// Listens with a umask that would give everybody every right: what its
// socket file is, and the rights it gives to anyone but its owner.
VASOMER_SCENARIO(listenWithOpenUmask)
{
    ::umask(0);
    SingleInstance instance(childFolder());
    if (instance.start() != SingleInstance::Outcome::First || !instance.listen())
        return QStringLiteral("not listening: ") + instance.listenProblem();
    struct stat status;
    if (::lstat(QFile::encodeName(socketOf(childFolder())).constData(), &status) != 0)
        return QStringLiteral("no socket file");
    return QStringLiteral("%1, others' rights %2")
        .arg(S_ISSOCK(status.st_mode) ? QStringLiteral("socket") : QStringLiteral("not a socket"))
        .arg(status.st_mode & 077, 2, 8, QLatin1Char('0'));
}
#endif

// Holds the folder and never looks at its events again (a hung instance),
// until the parent closes its standard input.
VASOMER_SCENARIO(hungHolder)
{
    SingleInstance instance(childFolder());
    const SingleInstance::Outcome outcome = instance.start();
    instance.listen();
    tell(outcomeName(outcome));
    QFile input;
    if (input.open(stdin, QIODevice::ReadOnly))
        input.readAll();
    return QString();
}

#ifdef Q_OS_UNIX
// Holds the folder and listens with only a few descriptors to spare (its
// limit of open files lowered), until a newcomer asks it to come forward.
VASOMER_SCENARIO(holderWithFewDescriptors)
{
    SingleInstance instance(childFolder());
    const SingleInstance::Outcome outcome = instance.start();
    instance.listen();
    // The lowest number free: all below it are taken.
    const int free = ::dup(0);
    ::close(free);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = rlim_t(free + 4);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return QStringLiteral("limit not lowered");
    tell(outcomeName(outcome));
    QObject::connect(&instance, &SingleInstance::raiseRequested, [] {
        tell("asked to come forward");
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return QString();
}

// Connections to the local server `name`, made at once and held open.
class Flood
{
public:
    Flood(const QString& name, int count)
    {
        sockaddr_un& address = m_address;
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(name);
        std::memcpy(address.sun_path, encoded.constData(),
                    std::min(std::size_t(encoded.size()), sizeof address.sun_path - 1));
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0)
                break;
            // One the server cannot take yet (its queue full) is no harm.
            m_connected += ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            m_fds.push_back(fd);
        }
    }
    ~Flood() { close(); }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

    int connected() const { return m_connected; }

    // How many of them the server has closed.
    int closedByTheServer() const
    {
        int closed = 0;
        for (const int fd : m_fds) {
            char byte = 0;
            closed += ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
        }
        return closed;
    }

    void close()
    {
        for (const int fd : m_fds)
            ::close(fd);
        m_fds.clear();
    }

    // Each connection the server closed is made anew at once, as a program
    // gone wrong keeps reconnecting.
    void reconnect()
    {
        for (int& fd : m_fds) {
            char byte = 0;
            if (::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) != 0)
                continue;
            ::close(fd);
            fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd >= 0)
                ::connect(fd, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address);
        }
    }

private:
    sockaddr_un m_address{};
    std::vector<int> m_fds;
    int m_connected = 0;
};
#endif

// Tells its process number, waits for a line on its standard input (the
// parent meanwhile puts things in its way), then starts as another user (the
// child drops to it): its outcome, and whether only the lock's name is in
// the way.
VASOMER_SCENARIO(newcomerAfterAWord)
{
    becomeOtherUserIfAsked();
    tell(QByteArray::number(QCoreApplication::applicationPid()).constData());
    QFile input;
    if (input.open(stdin, QIODevice::ReadOnly))
        input.readLine();
    SingleInstance instance(childFolder());
    const SingleInstance::Outcome outcome = instance.start(childLimits());
    return QString::fromUtf8(outcomeOf(instance, outcome))
        + (instance.lockFileInTheWay() ? QStringLiteral(", only the lock's name in the way")
                                       : QStringLiteral(", the folder said unwritable"));
}

// Where the newcomer of a restart leaves word of what it found.
QString foundPath()
{
    return childFolder() + QStringLiteral("/found.txt");
}

// Restarts itself as AppHelper::restart does after a language change, then
// takes its time to shut down while it still holds the folder: until the
// newcomer has looked at the folder.
VASOMER_SCENARIO(restartingHolder)
{
    SingleInstance instance(childFolder());
    const SingleInstance::Outcome outcome = instance.start();
    instance.listen();
    tell(outcomeName(outcome));
    QTimer::singleShot(0, qApp, [] {
        qputenv("VASOMER_TEST_SCENARIO", "restartedNewcomer");
        AppHelper::restart();
    });
    QCoreApplication::exec();
    // Devices being closed, settings being written: the folder is still ours.
    QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(foundPath()) && !deadline.hasExpired())
        QThread::msleep(10);
    return QString();
}

// The instance a restart started: whether it found the folder held, and what
// it made of it, into a file.
VASOMER_SCENARIO(restartedNewcomer)
{
    SingleInstance instance(childFolder());
    bool held = false;
    InstanceLock::releaseFolder(InstanceLock::holdFolder(instance.folder(), keyOf(childFolder()), &held, nullptr));
    QSaveFile found(foundPath());
    if (found.open(QIODevice::WriteOnly)) {
        found.write(held ? "held" : "free");
        found.commit();
    }
    // Less time for an answer than the old instance takes to shut down: a
    // holder still listening then would be taken for hung.
    const SingleInstance::Outcome outcome = instance.start({300, 20000});
    // Whole or not at all: the parent reads it as soon as it appears.
    QSaveFile report(childFolder() + QStringLiteral("/newcomer.txt"));
    if (report.open(QIODevice::WriteOnly)) {
        report.write(QByteArray(held ? "held" : "free") + ' ' + outcomeName(outcome));
        report.commit();
    }
    return QString();
}

#ifdef Q_OS_UNIX
// Another user's process that holds the native lock of `path` (made by it
// where nothing is there) until the object goes.
class OtherUsersLock
{
public:
    explicit OtherUsersLock(const QString& path)
    {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(m_stop, O_CLOEXEC) != 0)
            return;
        const QByteArray name = QFile::encodeName(path);
        m_pid = ::fork();
        if (m_pid == 0) {
            // Its own end of the stop pipe closed, so that the parent's
            // closing is seen.
            ::close(ready[0]);
            ::close(m_stop[1]);
            OtherUser::become();
            const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            const int made = fd >= 0 ? fd : ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            const char held = made >= 0 && ::flock(made, LOCK_EX | LOCK_NB) == 0 ? 'h' : 'n';
            (void)!::write(ready[1], &held, 1);
            char byte = 0;
            (void)!::read(m_stop[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_stop[0]);
        char held = 0;
        m_held = m_pid > 0 && ::read(ready[0], &held, 1) == 1 && held == 'h';
        ::close(ready[0]);
    }
    ~OtherUsersLock()
    {
        if (m_pid <= 0)
            return;
        ::close(m_stop[1]);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    OtherUsersLock(const OtherUsersLock&) = delete;
    OtherUsersLock& operator=(const OtherUsersLock&) = delete;
    bool held() const { return m_held; }

private:
    pid_t m_pid = -1;
    int m_stop[2] = {-1, -1};
    bool m_held = false;
};
#endif

class TestSingleInstance : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_child;

    QString folder() const { return m_dir->path(); }

    QMap<QString, QString> childEnvironment(QMap<QString, QString> more = {}) const
    {
        more.insert(QString::fromLatin1(FolderVariable), folder());
        return more;
    }

    // A child running `scenario` over the test's folder; its first line (the
    // outcome of its own start) is returned.
    QString startChild(const char* scenario, const QMap<QString, QString>& environment = {})
    {
        m_child = TestSupport::startScenario(QString::fromLatin1(scenario), childEnvironment(environment));
        if (!m_child->waitForStarted())
            return QStringLiteral("not started");
        return readLine();
    }

    QString readLine()
    {
        while (!m_child->canReadLine()) {
            if (!m_child->waitForReadyRead(15000))
                return QStringLiteral("no line");
        }
        return QString::fromUtf8(m_child->readLine()).trimmed();
    }

    // Whether the child has ended, waiting for it: it may have ended while
    // its last line was read, and QProcess then waits no more (false).
    bool childEnded()
    {
        return m_child->state() == QProcess::NotRunning || m_child->waitForFinished(15000);
    }

    void endChild()
    {
        if (!m_child)
            return;
        m_child->closeWriteChannel();
        if (!m_child->waitForFinished(15000)) {
            m_child->kill();
            m_child->waitForFinished();
        }
        m_child.reset();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        endChild();
        // A folder a test closed to writing is removed all the same.
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_dir.reset();
    }

    // A child's whole run, while this process's event loop answers it:
    // what the child returned.
    QString runChild(const char* scenario, const QMap<QString, QString>& environment = {})
    {
        const std::unique_ptr<QProcess> child =
            TestSupport::startScenario(QString::fromLatin1(scenario), childEnvironment(environment));
        QSignalSpy finished(child.get(), &QProcess::finished);
        if (!finished.wait(60000))
            return QStringLiteral("did not end");
        return QString::fromUtf8(child->readAllStandardOutput()).trimmed();
    }

    void twoHoldersInOneProcess()
    {
        SingleInstance running(folder());
        QSignalSpy raised(&running, &SingleInstance::raiseRequested);
        QCOMPARE(running.start(), SingleInstance::Outcome::First);
        QVERIFY2(running.listen(), qPrintable(running.listenProblem()));
        QVERIFY(QFileInfo::exists(running.lockFilePath()));
        QCOMPARE(QFileInfo(running.lockFilePath()).absolutePath(), QFileInfo(folder()).absoluteFilePath());

        // A program runs for days: a lock that old is still held.
        {
            QFile lock(running.lockFilePath());
            QVERIFY(lock.open(QIODevice::ReadWrite));
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        }
        SingleInstance second(folder());
        QCOMPARE(second.start(), SingleInstance::Outcome::Raised);
        QVERIFY(!second.listen());
        QCOMPARE(raised.size(), 1);
        // Asking again is not taking the folder.
        QCOMPARE(running.start(), SingleInstance::Outcome::First);

        // Another folder is another program's business.
        QTemporaryDir other;
        SingleInstance elsewhere(other.path());
        QCOMPARE(elsewhere.start(), SingleInstance::Outcome::First);
        QCOMPARE(raised.size(), 1);
    }

    // A holder that stopped listening is closing: the newcomer waits for the
    // folder and gets it when the holder is gone, within the limit.
    void closingHolderHandsOver()
    {
        auto running = std::make_unique<SingleInstance>(folder());
        QCOMPARE(running->start(), SingleInstance::Outcome::First);
        QVERIFY(running->listen());
        running->leave();
        // Gone is gone: it does not listen again.
        QVERIFY(!running->listen());
        QTimer::singleShot(300, this, [&running] { running.reset(); });
        SingleInstance newcomer(folder());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(newcomer.start({1000, 10000}), SingleInstance::Outcome::First);
        QVERIFY(!running);
        QVERIFY(clock.elapsed() < 5000);

        // A holder that leaves but never goes keeps the folder.
        SingleInstance late(folder());
        newcomer.leave();
        clock.restart();
        QCOMPARE(late.start({1000, 300}), SingleInstance::Outcome::Refused);
        QVERIFY(clock.elapsed() >= 300);
    }

    void holderInAnotherProcessComesForward()
    {
        QCOMPARE(startChild("answeringHolder"), QStringLiteral("first"));
        SingleInstance second(folder());
        QCOMPARE(second.start(), SingleInstance::Outcome::Raised);
        QCOMPARE(readLine(), QStringLiteral("asked to come forward"));
        QVERIFY(childEnded());
        QCOMPARE(m_child->exitCode(), 0);
    }

    // A crash leaves the lock file and the socket behind, naming a process
    // that is gone: they must not keep the program from starting, and the
    // next holder listens where the dead one did.
    void lockOfDeadProcessIsTakenOver()
    {
        QCOMPARE(startChild("hungHolder"), QStringLiteral("first"));
        const SingleInstance names(folder());
        QVERIFY(QFileInfo::exists(names.lockFilePath()));
        QVERIFY(QFileInfo::exists(socketOf(folder())));
        m_child->kill();
        QVERIFY(childEnded());
        QVERIFY(QFileInfo::exists(names.lockFilePath()));
        QVERIFY(QFileInfo::exists(socketOf(folder())));

        SingleInstance next(folder());
        QSignalSpy raised(&next, &SingleInstance::raiseRequested);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(next.start({1000, 10000}), SingleInstance::Outcome::First);
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY2(next.listen(), qPrintable(next.listenProblem()));
        QCOMPARE(SingleInstance(folder()).start({1000, 1000}), SingleInstance::Outcome::Raised);
        QCOMPARE(raised.size(), 1);
    }

    // Started at the same moment, one takes the folder and the others ask it
    // to come forward.
    void simultaneousStarts()
    {
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < 3; ++i)
            children.push_back(TestSupport::startScenario(
                QStringLiteral("simultaneousStart"), childEnvironment({{"VASOMER_INSTANCE_OTHERS", "2"}})));
        QStringList outcomes;
        for (const auto& child : children) {
            QVERIFY(child->waitForFinished(60000));
            outcomes << QString::fromUtf8(child->readAllStandardOutput());
        }
        outcomes.sort();
        QCOMPARE(outcomes, (QStringList{QStringLiteral("first, asked 2 times"), QStringLiteral("raised"),
                                        QStringLiteral("raised")}));
    }

    // The name does not depend on the environment: a start with
    // XDG_RUNTIME_DIR (a desktop session) and one without (sudo, su, cron, a
    // remote session) meet.
    void startsOfOtherEnvironmentsMeet_data()
    {
        QTest::addColumn<bool>("holderHasRuntimeFolder");
        QTest::newRow("holder without XDG_RUNTIME_DIR") << false;
        QTest::newRow("newcomer without XDG_RUNTIME_DIR") << true;
    }

    void startsOfOtherEnvironmentsMeet()
    {
        QFETCH(bool, holderHasRuntimeFolder);
        QVERIFY(!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
        const QMap<QString, QString> withoutRuntimeFolder = {{"XDG_RUNTIME_DIR", ""}};
        if (!holderHasRuntimeFolder) {
            QCOMPARE(startChild("answeringHolder", withoutRuntimeFolder), QStringLiteral("first"));
            SingleInstance newcomer(folder());
            QCOMPARE(newcomer.start({3000, 3000}), SingleInstance::Outcome::Raised);
            QCOMPARE(readLine(), QStringLiteral("asked to come forward"));
            return;
        }
        SingleInstance holder(folder());
        QCOMPARE(holder.start(), SingleInstance::Outcome::First);
        QVERIFY(holder.listen());
        QSignalSpy raised(&holder, &SingleInstance::raiseRequested);
        QCOMPARE(runChild("newcomer", {{"XDG_RUNTIME_DIR", ""}, {"VASOMER_INSTANCE_LIMITS", "3000,3000"}}),
                 QStringLiteral("raised"));
        QCOMPARE(raised.size(), 1);
    }

    // A start through a symbolic link to the folder is a start over the same
    // folder.
    void startThroughALinkMeets()
    {
        SingleInstance holder(folder());
        QCOMPARE(holder.start(), SingleInstance::Outcome::First);
        QVERIFY(holder.listen());
        QSignalSpy raised(&holder, &SingleInstance::raiseRequested);
        QTemporaryDir elsewhere;
        const QString link = elsewhere.filePath(QStringLiteral("data"));
        QVERIFY(QFile::link(folder(), link));
        SingleInstance newcomer(link + QLatin1Char('/'));
        QCOMPARE(newcomer.folder(), holder.folder());
        QCOMPARE(newcomer.start({3000, 3000}), SingleInstance::Outcome::Raised);
        QCOMPARE(raised.size(), 1);
    }

    // The socket lies in a folder that only this user may enter, the same
    // for every start of the user.
    void socketLiesInAPrivateFolder()
    {
        SingleInstance holder(folder());
        QCOMPARE(holder.start(), SingleInstance::Outcome::First);
        // Not before it is asked to: the network module waits for the
        // first frame.
        QVERIFY(!QFileInfo::exists(socketOf(folder())));
        QVERIFY(holder.listen());
        const QFileInfo socket(socketOf(folder()));
        QVERIFY(socket.exists());
        QVERIFY(InstanceSocket::isPrivateFolder(socket.path()));
        QVERIFY(!socketOf(folder()).startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
#ifdef Q_OS_UNIX
        struct stat status;
        QCOMPARE(::lstat(QFile::encodeName(socketOf(folder())).constData(), &status), 0);
        QVERIFY(S_ISSOCK(status.st_mode));
        QCOMPARE(status.st_mode & 077, mode_t(0));
#endif
    }

#ifdef Q_OS_UNIX
    // Only this user may connect: the socket file gives nobody else a right,
    // whatever the umask.
    void socketFileIsThisUsersOnly()
    {
        QCOMPARE(runChild("listenWithOpenUmask"), QStringLiteral("socket, others' rights 00"));
    }
#endif

    // A connection that asks nothing is closed by the holder after a while.
    void silentConnectionIsClosed()
    {
        SingleInstance holder(folder());
        SingleInstanceLimits limits;
        limits.requestMs = 300;
        QCOMPARE(holder.start(limits), SingleInstance::Outcome::First);
        QVERIFY(holder.listen());
        QLocalSocket silent;
        QSignalSpy gone(&silent, &QLocalSocket::disconnected);
        QElapsedTimer clock;
        clock.start();
        silent.connectToServer(socketOf(folder()));
        QCOMPARE(silent.state(), QLocalSocket::ConnectedState);
        QVERIFY(gone.wait(10000));
        QVERIFY(clock.elapsed() >= 300);
        // The holder still answers.
        QCOMPARE(SingleInstance(folder()).start({3000, 3000}), SingleInstance::Outcome::Raised);
    }

#ifdef Q_OS_UNIX
    // Another user keeps a socket in the shared temporary folder at a name
    // anyone can work out from the data folder's path (where an older
    // version listened), answering as a running instance would, or a link
    // there to a socket of this user's choosing. While the holder is closing
    // (it holds the folder but no longer listens), a newcomer without
    // XDG_RUNTIME_DIR must not take the stranger's answer for the holder's,
    // nor send anything there, nor follow the link.
    void squatterAtTheSharedName_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("another user's socket") << false;
        QTest::newRow("a link to a socket of the user's") << true;
    }

    void squatterAtTheSharedName()
    {
        QFETCH(bool, link);
        if (!OtherUser::available())
            VASOMER_SKIP_MISSING(QStringLiteral("another user can be played only by the administrator"));
        // The shared temporary folder of the newcomer: one that everybody
        // may write in, as /tmp.
        QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ExeGroup | QFile::ExeOther));
        const QString shared = m_dir->filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        const QString sharedName = shared + QLatin1Char('/') + olderKey(folder());

        OtherUser::Server squatter;
        QLocalServer chosen;
        QSignalSpy chosenIncoming(&chosen, &QLocalServer::newConnection);
        if (link) {
            QVERIFY(chosen.listen(m_dir->filePath(QStringLiteral("chosen"))));
            QCOMPARE(OtherUser::run([&] {
                         return ::symlink(QFile::encodeName(chosen.fullServerName()).constData(),
                                          QFile::encodeName(sharedName).constData());
                     }),
                     0);
        } else {
            QVERIFY(squatter.start(sharedName));
        }

        SingleInstance holder(folder());
        QSignalSpy raised(&holder, &SingleInstance::raiseRequested);
        QCOMPARE(holder.start(), SingleInstance::Outcome::First);
        QVERIFY(holder.listen());
        holder.leave();
        // Half a second of waiting for the folder: five rounds of asking,
        // each as the last, before the refusal.
        QCOMPARE(runChild("newcomer",
                          {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", shared}, {"VASOMER_INSTANCE_LIMITS", "1000,500"}}),
                 QStringLiteral("refused"));
        QCOMPARE(raised.size(), 0);
        QCOMPARE(chosenIncoming.size(), 0);
        if (!link)
            QCOMPARE(squatter.finish(), QByteArray("0 0"));
    }

    // A socket of another user's at the name in this user's folder (only an
    // administrator could place it there): nobody is asked there, and the
    // next holder takes the name over.
    void foreignSocketAtTheName()
    {
        if (!OtherUser::available())
            VASOMER_SKIP_MISSING(QStringLiteral("another user can be played only by the administrator"));
        const QString name = socketOf(folder());
        QVERIFY(!name.isEmpty());
        // Where the other user may make its socket, on the same file system
        // as the name, from where it is moved in. Made before the holder
        // takes the folder: the other user's process is a fork of this one,
        // and would keep the holder's hold on the folder.
        QTemporaryDir shareDir(QFileInfo(QFileInfo(name).path()).path() + QStringLiteral("/vasomer-test-XXXXXX"));
        QVERIFY(shareDir.isValid());
        const QString shared = shareDir.path();
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        OtherUser::Server squatter;
        const QString placed = shared + QStringLiteral("/s");
        QVERIFY(squatter.start(placed));
        auto holder = std::make_unique<SingleInstance>(folder());
        QCOMPARE(holder->start(), SingleInstance::Outcome::First);
        QVERIFY(holder->listen());
        // Closing: it holds the folder but no longer listens.
        holder->leave();
        QVERIFY(!QFileInfo::exists(name));
        QVERIFY(::rename(QFile::encodeName(placed).constData(), QFile::encodeName(name).constData()) == 0);
        // Taken over by the next holder, whose end removes it; not left in
        // the user's folder should the test fail before.
        const auto removeForeign = qScopeGuard([&name] { QFile::remove(name); });

        // The newcomer waits for the folder, and is not fooled.
        QCOMPARE(SingleInstance(folder()).start({1000, 500}), SingleInstance::Outcome::Refused);
        // The holder gone, the next takes the folder and the name.
        holder.reset();
        SingleInstance next(folder());
        QSignalSpy raised(&next, &SingleInstance::raiseRequested);
        QCOMPARE(next.start({1000, 1500}), SingleInstance::Outcome::First);
        QVERIFY2(next.listen(), qPrintable(next.listenProblem()));
        QCOMPARE(SingleInstance(folder()).start({3000, 3000}), SingleInstance::Outcome::Raised);
        QCOMPARE(raised.size(), 1);
        QCOMPARE(squatter.finish(), QByteArray("0 0"));
    }

    // The folder of the sockets where the system keeps no runtime folder for
    // the user lies in the shared /tmp, where anyone may make it first: what
    // another user put there (a folder, a link, a file) is moved aside or
    // removed by the administrator, a folder of this user's own that is open
    // to others is narrowed, and nothing else passes for private.
    void privateFolderInTheSharedFolder_data()
    {
        QTest::addColumn<QString>("inTheWay");
        QTest::addColumn<bool>("movedAside");
        QTest::newRow("another user's folder") << "their folder" << true;
        QTest::newRow("a link to another user's folder") << "link to their folder" << false;
        QTest::newRow("a link to a private folder of ours") << "link to ours" << false;
        QTest::newRow("another user's file") << "their file" << false;
        QTest::newRow("a folder of ours open to all") << "our open folder" << false;
    }

    void privateFolderInTheSharedFolder()
    {
        QFETCH(QString, inTheWay);
        QFETCH(bool, movedAside);
        if (!OtherUser::available())
            VASOMER_SKIP_MISSING(QStringLiteral("another user can be played only by the administrator"));
        QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ExeGroup | QFile::ExeOther));
        const QString shared = m_dir->filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        const QByteArray path = QFile::encodeName(shared + QStringLiteral("/vasomer-0"));
        const QByteArray theirs = QFile::encodeName(shared + QStringLiteral("/theirs"));
        const QByteArray ours = QFile::encodeName(m_dir->filePath(QStringLiteral("ours")));
        if (inTheWay == QLatin1String("their folder")) {
            QCOMPARE(OtherUser::run([&] { return ::mkdir(path.constData(), 0777) || ::chmod(path.constData(), 0777); }),
                     0);
        } else if (inTheWay == QLatin1String("link to their folder")) {
            QCOMPARE(OtherUser::run([&] {
                         return ::mkdir(theirs.constData(), 0700) || ::symlink(theirs.constData(), path.constData());
                     }),
                     0);
        } else if (inTheWay == QLatin1String("link to ours")) {
            QVERIFY(InstanceSocket::makePrivateFolder(QFile::decodeName(ours)));
            QVERIFY(InstanceSocket::isPrivateFolder(QFile::decodeName(ours)));
            QVERIFY(::symlink(ours.constData(), path.constData()) == 0);
        } else if (inTheWay == QLatin1String("their file")) {
            QCOMPARE(OtherUser::run([&] { return ::close(::open(path.constData(), O_CREAT | O_WRONLY, 0666)); }), 0);
        } else {
            QVERIFY(::mkdir(path.constData(), 0700) == 0 && ::chmod(path.constData(), 0777) == 0);
        }
        QVERIFY(!InstanceSocket::isPrivateFolder(QFile::decodeName(path)));

        QString error;
        QVERIFY2(InstanceSocket::makePrivateFolder(QFile::decodeName(path), &error), qPrintable(error));
        QVERIFY(InstanceSocket::isPrivateFolder(QFile::decodeName(path)));
        struct stat status;
        QCOMPARE(::lstat(path.constData(), &status), 0);
        QVERIFY(S_ISDIR(status.st_mode));
        QCOMPARE(status.st_uid, ::geteuid());
        QCOMPARE(status.st_mode & 07777, mode_t(0700));
        const QStringList aside =
            QDir(shared).entryList({QStringLiteral("vasomer-0.taken-*")}, QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), movedAside ? 1 : 0);
        if (movedAside) {
            QCOMPARE(::lstat(QFile::encodeName(shared + QLatin1Char('/') + aside.first()).constData(), &status), 0);
            QCOMPARE(status.st_uid, OtherUser::Uid);
        }
        // Where the links led is left as it was.
        if (inTheWay == QLatin1String("link to ours"))
            QVERIFY(InstanceSocket::isPrivateFolder(QFile::decodeName(ours)));
        if (inTheWay == QLatin1String("link to their folder"))
            QVERIFY(QFileInfo(QFile::decodeName(theirs)).isDir());

        // A user who is not the administrator cannot take this one's folder
        // away, in the shared folder whose sticky bit guards what is each
        // user's own.
        const QByteArray mine = QFile::encodeName(shared + QStringLiteral("/private"));
        QVERIFY(InstanceSocket::makePrivateFolder(QFile::decodeName(mine)));
        const auto result = TestSupport::runScenario(QStringLiteral("makePrivateFolderAsOtherUser"),
                                                     {{QString::fromLatin1(FolderVariable), shared}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QVERIFY2(result.output.startsWith(QStringLiteral("refused: ")), qPrintable(result.output));
        QVERIFY(InstanceSocket::isPrivateFolder(QFile::decodeName(mine)));
    }
#endif

    // A folder in which the lock file cannot be made (here: no right to
    // write in it): a start asks a running instance first and ends when it
    // answers; only without an answer does it run without the lock, and then
    // the next start finds it. A socket left by a killed one does not count.
    void folderWithoutLockFile()
    {
        QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                    | QFile::ExeOther));
        QVERIFY(QFile::exists(folder()));
        const QMap<QString, QString> lowered = {{"VASOMER_INSTANCE_LOWERED", "1"}};
        const QString withoutLock = QStringLiteral("first without lock: ") + qt_error_string(EACCES);
        QCOMPARE(startChild("answeringHolder", lowered), withoutLock);
        {
            TestSupport::FileRightsLowered rights;
            QVERIFY(rights.active());
            SingleInstance second(folder());
            QCOMPARE(second.start({3000, 3000}), SingleInstance::Outcome::Raised);
            QCOMPARE(readLine(), QStringLiteral("asked to come forward"));
        }
        QVERIFY(childEnded());

        // Killed: its socket stays, and nobody answers there.
        QCOMPARE(startChild("answeringHolder", lowered), withoutLock);
        const QString socket = socketOf(folder());
        QVERIFY(QFileInfo::exists(socket));
        m_child->kill();
        QVERIFY(childEnded());
        TestSupport::FileRightsLowered rights;
        SingleInstance next(folder());
        QSignalSpy raised(&next, &SingleInstance::raiseRequested);
        QCOMPARE(next.start({3000, 3000}), SingleInstance::Outcome::First);
        QVERIFY(!next.holdsLock());
        QCOMPARE(next.lockProblem(), qt_error_string(EACCES));
        QVERIFY2(next.listen(), qPrintable(next.listenProblem()));
        QCOMPARE(runChild("newcomer", lowered), QStringLiteral("raised"));
        QCOMPARE(raised.size(), 1);
    }

#ifdef Q_OS_UNIX
    // What stands at the lock's name, names no running copy and cannot be
    // moved aside (a named pipe in a folder without the right to write) lets
    // the start run, left where it is; the folder is then held without the
    // lock file, so that a second start does not run beside the first.
    void leftoverThatCannotBeMovedHoldsTheFolder()
    {
        const QString lock = QDir(folder()).filePath(QStringLiteral("instance.lock"));
        QVERIFY(TestFiles::makeNamedPipe(lock));
        QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
        TestSupport::FileRightsLowered rights;
        QVERIFY(rights.active());
        SingleInstance first(folder());
        QCOMPARE(outcomeOf(first, first.start({500, 500})),
                 QByteArray("first without lock: ") + qt_error_string(EACCES).toUtf8());
        QCOMPARE(SingleInstance(folder()).start({500, 500}), SingleInstance::Outcome::Refused);
        struct stat entry = {};
        QVERIFY(::lstat(QFile::encodeName(lock).constData(), &entry) == 0 && S_ISFIFO(entry.st_mode));
    }
#endif

    // Holding the folder and not answering: refused once the answer is late,
    // without waiting for a hand-over.
    void hungHolderRefuses()
    {
        QCOMPARE(startChild("hungHolder"), QStringLiteral("first"));
        SingleInstance second(folder());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(second.start({500, 20000}), SingleInstance::Outcome::Refused);
        QVERIFY(clock.elapsed() >= 500);
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(!second.listen());
    }

    // A newcomer hands the running copy the activation token it was started
    // with (Wayland's, else X11's startup notification's), which the running
    // copy puts into its environment for the window system to read; a token
    // that is no printable text is not sent, and the newcomer still raises.
    void activationTokenIsHandedOver_data()
    {
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("startupId");
        QTest::addColumn<QString>("heard");
        const QString asked = QStringLiteral("asked to come forward");
        QTest::newRow("none") << "" << "" << asked;
        QTest::newRow("Wayland's") << "kwin-4b1d_13" << "" << asked + QStringLiteral(" with kwin-4b1d_13");
        QTest::newRow("X11's") << "" << "xterm-42-host_TIME1234" << asked + QStringLiteral(" with xterm-42-host_TIME1234");
        QTest::newRow("both") << "wl/7%3A1" << "x11-1" << asked + QStringLiteral(" with wl/7%3A1");
        QTest::newRow("not printable") << "two words" << "" << asked;
    }

    void activationTokenIsHandedOver()
    {
        QFETCH(QString, wayland);
        QFETCH(QString, startupId);
        QFETCH(QString, heard);
        const QMap<QString, QString> none = {{"XDG_ACTIVATION_TOKEN", ""}, {"DESKTOP_STARTUP_ID", ""}};
        QCOMPARE(startChild("answeringHolder", none), QStringLiteral("first"));
        QCOMPARE(runChild("newcomer", {{"XDG_ACTIVATION_TOKEN", wayland}, {"DESKTOP_STARTUP_ID", startupId}}),
                 QStringLiteral("raised"));
        QCOMPARE(readLine(), heard);
    }

    // A raise hands over its own token, or none, never an earlier one; and
    // once it has been used, it is no longer in the environment that programs
    // the running copy starts inherit.
    void activationTokenGoesWithItsRequest()
    {
        SingleInstance holder(folder());
        QCOMPARE(holder.start(), SingleInstance::Outcome::First);
        QVERIFY(holder.listen());
        QByteArrayList heard;
        connect(&holder, &SingleInstance::raiseRequested, this,
                [&heard] { heard << qgetenv("XDG_ACTIVATION_TOKEN"); });
        qputenv("XDG_ACTIVATION_TOKEN", "earlier");
        const auto restore = qScopeGuard([] { qunsetenv("XDG_ACTIVATION_TOKEN"); });

        QCOMPARE(runChild("newcomer", {{"XDG_ACTIVATION_TOKEN", ""}, {"DESKTOP_STARTUP_ID", ""}}),
                 QStringLiteral("raised"));
        QCOMPARE(runChild("newcomer", {{"XDG_ACTIVATION_TOKEN", "kwin-7"}, {"DESKTOP_STARTUP_ID", ""}}),
                 QStringLiteral("raised"));
        QCOMPARE(heard, (QByteArrayList{QByteArray(), QByteArray("kwin-7")}));
        QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    }

#ifdef Q_OS_UNIX
    // A connection that nobody takes (a socket that a killed copy left) is
    // said once, by the start that waits, not by a warning at every look.
    void deadSocketIsAskedQuietly()
    {
        const QString name = folder() + QStringLiteral("/dead");
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(name);
        QVERIFY(std::size_t(encoded.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        QString error;
        const auto ask = NetworkModule::entry<InstanceChannel::Ask>(InstanceChannel::AskSymbol, &error);
        QVERIFY2(ask, qPrintable(error));

        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        InstanceChannel::Asked asked;
        ask(name, QByteArray(), 300, &asked);
        QCOMPARE(int(asked.answer), int(InstanceChannel::Answer::Gone));
    }
#endif

#ifdef Q_OS_UNIX
    // Connections made at once by a program of the user's gone wrong: only
    // so many are held, the oldest that brought nothing closed at once as
    // more come, and a newcomer is still answered.
    void floodOfConnectionsIsBounded()
    {
        SingleInstance holder(folder());
        SingleInstanceLimits limits;
        limits.requestMs = 30000;
        QCOMPARE(holder.start(limits), SingleInstance::Outcome::First);
        QVERIFY(holder.listen());
        QSignalSpy raised(&holder, &SingleInstance::raiseRequested);
        // Fewer than the server's queue takes at a time.
        Flood flood(socketOf(folder()), 40);
        QCOMPARE(flood.connected(), 40);
        QTRY_VERIFY_WITH_TIMEOUT(flood.closedByTheServer() >= 8, 10000);
        // More make way for themselves: the oldest are closed.
        Flood more(socketOf(folder()), 20);
        QCOMPARE(more.connected(), 20);
        QTRY_VERIFY_WITH_TIMEOUT(flood.closedByTheServer() >= 28, 10000);
        QCOMPARE(more.closedByTheServer(), 0);
        flood.close();
        more.close();
        QCOMPARE(SingleInstance(folder()).start({3000, 10000}), SingleInstance::Outcome::Raised);
        QCOMPARE(raised.size(), 1);
    }

    // Out of descriptors, QLocalServer stops listening and removes its
    // socket: the running copy listens again once it can, and a later start
    // is answered.
    void holderListensAgainAfterRunningOutOfDescriptors()
    {
        QCOMPARE(startChild("holderWithFewDescriptors"), QStringLiteral("first"));
        const QString name = socketOf(folder());
        QVERIFY(QFileInfo::exists(name));
        {
            Flood flood(name, 40);
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(name), 10000);
        }
        SingleInstance newcomer(folder());
        QCOMPARE(newcomer.start({3000, 10000}), SingleInstance::Outcome::Raised);
        QCOMPARE(readLine(), QStringLiteral("asked to come forward"));
    }

    // The newcomer speaks only to a socket of this user's own that a process
    // of the user serves: not to another user's socket at the name, nor to a
    // socket file of this user's that another user's process serves, nor
    // through a link to a socket of this user's. Nothing is sent there.
    void onlyThisUsersServerIsAsked_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("foreignSees"); // connections and bytes that reached the other user
        QTest::newRow("this user's server") << "ours" << int(InstanceChannel::Answer::Silent) << QByteArray();
        QTest::newRow("another user's server")
            << "foreign" << int(InstanceChannel::Answer::Foreign) << QByteArray("0 0");
        QTest::newRow("another user's server behind a file of ours")
            << "foreign, file chowned" << int(InstanceChannel::Answer::Foreign) << QByteArray("1 0");
        QTest::newRow("a link to a server of ours") << "link" << int(InstanceChannel::Answer::Foreign) << QByteArray();
    }

    void onlyThisUsersServerIsAsked()
    {
        QFETCH(QString, place);
        QFETCH(int, answer);
        QFETCH(QByteArray, foreignSees);
        const bool foreign = place.startsWith(QLatin1String("foreign"));
        if (foreign && !OtherUser::available())
            VASOMER_SKIP_MISSING(QStringLiteral("another user can be played only by the administrator"));
        // A folder the other user may write in, as in /tmp.
        QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ExeGroup | QFile::ExeOther));
        const QString shared = m_dir->filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        const QString name = shared + QStringLiteral("/instance");

        OtherUser::Server squatter;
        QLocalServer ours;
        QSignalSpy oursIncoming(&ours, &QLocalServer::newConnection);
        if (foreign) {
            QVERIFY(squatter.start(name));
            if (place.endsWith(QLatin1String("chowned")))
                QVERIFY(::lchown(QFile::encodeName(name).constData(), ::geteuid(), ::getegid()) == 0);
        } else if (place == QLatin1String("link")) {
            QVERIFY(ours.listen(m_dir->filePath(QStringLiteral("real"))));
            QVERIFY(QFile::link(ours.fullServerName(), name));
        } else {
            QVERIFY(ours.listen(name));
        }

        QString error;
        const auto ask = NetworkModule::entry<InstanceChannel::Ask>(InstanceChannel::AskSymbol, &error);
        QVERIFY2(ask, qPrintable(error));
        InstanceChannel::Asked asked;
        ask(name, QByteArrayLiteral("token"), 300, &asked);
        QCOMPARE(int(asked.answer), answer);
        TestSupport::drainPostedEvents();
        QCOMPARE(oursIncoming.size(), place == QLatin1String("ours") ? 1 : 0);
        if (foreign)
            QCOMPARE(squatter.finish(), foreignSees);
    }

    // A folder of another user's at the socket's name (left there while the
    // user's folder of sockets was open to others, and made private since):
    // no socket can replace a folder, so it is moved aside, as one at the
    // folder's own name is, and the holder listens.
    void folderAtTheSocketsName()
    {
        if (!OtherUser::available())
            VASOMER_SKIP_MISSING(QStringLiteral("another user can be played only by the administrator"));
        SingleInstance holder(folder());
        QCOMPARE(holder.start(), SingleInstance::Outcome::First);
        const QByteArray name = QFile::encodeName(socketOf(folder()));
        QVERIFY(::mkdir(name.constData(), 0777) == 0);
        QVERIFY(::chown(name.constData(), OtherUser::Uid, OtherUser::Gid) == 0);
        const QString socketFolder = QFileInfo(socketOf(folder())).path();
        const QString asideFilter = QFileInfo(socketOf(folder())).fileName() + QStringLiteral(".taken-*");
        const auto removeAside = qScopeGuard([&] {
            ::rmdir(name.constData());
            for (const QString& aside : QDir(socketFolder).entryList({asideFilter}, QDir::Dirs | QDir::Hidden))
                QDir(socketFolder).rmdir(aside);
        });
        QVERIFY2(holder.listen(), qPrintable(holder.listenProblem()));
        const QStringList aside = QDir(socketFolder).entryList({asideFilter}, QDir::Dirs | QDir::Hidden);
        QCOMPARE(aside.size(), 1);
        struct stat status;
        QCOMPARE(::lstat(QFile::encodeName(socketFolder + QLatin1Char('/') + aside.first()).constData(), &status), 0);
        QCOMPARE(status.st_uid, OtherUser::Uid);
        QSignalSpy raised(&holder, &SingleInstance::raiseRequested);
        QCOMPARE(SingleInstance(folder()).start({3000, 3000}), SingleInstance::Outcome::Raised);
        QCOMPARE(raised.size(), 1);
    }

    // A user without /run/user/<uid> whose folder of sockets in /tmp another
    // user holds, where it cannot be moved aside: the running copy says what
    // stands in the way and whose it is, and a later start over the same data
    // folder (with its lock file or, where the folder takes none, without)
    // is refused at once with that reason rather than after waiting for an
    // answer that cannot come.
    void socketsFolderOfAnotherUser_data()
    {
        QTest::addColumn<bool>("lockFile");
        QTest::newRow("with the lock file") << true;
        QTest::newRow("without it") << false;
    }

    void socketsFolderOfAnotherUser()
    {
        QFETCH(bool, lockFile);
        if (!OtherUser::available())
            VASOMER_SKIP_MISSING(QStringLiteral("another user can be played only by the administrator"));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/run/user/%1").arg(OtherUser::Uid)));
        // The data folder, which the other user reaches and (with the lock
        // file) writes in.
        QVERIFY(::chmod(QFile::encodeName(folder()).constData(), lockFile ? 0777 : 0555) == 0);
        const OtherUser::SocketsFolderTaken sockets;
        QVERIFY(sockets.made());
        const QString inTheWay = sockets.inTheWay();
        const QMap<QString, QString> otherUser = {{"VASOMER_OTHER_USER", "1"}};
        const QString holder = startChild("answeringHolder", otherUser);
        const QString first = lockFile ? QStringLiteral("first")
                                       : QStringLiteral("first without lock: ") + qt_error_string(EACCES);
        QCOMPARE(holder, first + QStringLiteral(", not listening: ") + inTheWay);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(runChild("newcomer", {{"VASOMER_OTHER_USER", "1"}, {"VASOMER_INSTANCE_LIMITS", "1000,20000"}}),
                 QStringLiteral("refused: ") + inTheWay);
        QVERIFY(clock.elapsed() < 10000);
        // Nobody is coming to ask the holder.
        m_child->kill();
        QVERIFY(childEnded());
    }

    // Starts at the same moment over a folder that takes no lock file, with a
    // socket that a killed copy left: one runs and listens, the others ask it
    // to come forward; never two run.
    void simultaneousStartsWithoutLockFile()
    {
        QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                    | QFile::ExeOther));
        const QMap<QString, QString> lowered = {{"VASOMER_INSTANCE_LOWERED", "1"},
                                                {"VASOMER_INSTANCE_LIMITS", "3000,20000"}};
        const QString name = socketOf(folder());
        QVERIFY(InstanceSocket::makePrivateFolder(QFileInfo(name).path()));
        for (int round = 0; round < 3; ++round) {
            // What a server that died leaves behind: a socket nobody listens at.
            QFile::remove(name);
            const QByteArray encoded = QFile::encodeName(name);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            QVERIFY(std::size_t(encoded.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ::close(fd);

            std::vector<std::unique_ptr<QProcess>> children;
            for (int i = 0; i < 3; ++i)
                children.push_back(
                    TestSupport::startScenario(QStringLiteral("startWithoutLockFile"), childEnvironment(lowered)));
            QStringList outcomes;
            for (const auto& child : children) {
                while (!child->canReadLine() && child->waitForReadyRead(30000)) {
                }
                outcomes << QString::fromUtf8(child->readLine()).trimmed();
            }
            for (const auto& child : children) {
                child->closeWriteChannel();
                QVERIFY(child->waitForFinished(30000));
            }
            outcomes.sort();
            QCOMPARE(outcomes, (QStringList{QStringLiteral("first"), QStringLiteral("raised"),
                                            QStringLiteral("raised")}));
        }
    }
#endif

    // The program's own restart starts the new instance before the old one
    // has gone; the new one must wait for it, not be refused or sent away.
    void restartHandsOver()
    {
        QCOMPARE(startChild("restartingHolder"), QStringLiteral("first"));
        QVERIFY(childEnded());
        QCOMPARE(m_child->exitCode(), 0);
        const QString report = folder() + QStringLiteral("/newcomer.txt");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(report), 25000);
        // It found the old instance still there, and waited for it.
        QCOMPARE(TestFiles::readAll(report), QByteArray("held first"));
    }

#ifdef Q_OS_UNIX
    // A program of the user's that reopens every connection the running copy
    // closes, more than it serves at once: a newcomer is still served, every
    // time, and the copy serves no more than its bound meanwhile.
    void newcomerIsServedThroughAReconnectingFlood()
    {
        SingleInstance holder(folder());
        SingleInstanceLimits limits;
        limits.requestMs = 60000;
        QCOMPARE(holder.start(limits), SingleInstance::Outcome::First);
        QVERIFY(holder.listen());
        QSignalSpy raised(&holder, &SingleInstance::raiseRequested);
        Flood flood(socketOf(folder()), 40);
        QCOMPARE(flood.connected(), 40);
        QTimer again;
        connect(&again, &QTimer::timeout, this, [&flood] { flood.reconnect(); });
        again.start(1);
        QTRY_VERIFY_WITH_TIMEOUT(flood.closedByTheServer() >= 8, 10000);
        for (int round = 0; round < 5; ++round)
            QCOMPARE(SingleInstance(folder()).start({3000, 3000}), SingleInstance::Outcome::Raised);
        QCOMPARE(raised.size(), 5);
    }

    // Another user holds the shared data folder, or a lock file of theirs at
    // the lock's name: no copy of this user's runs there, and the start says
    // what it knows (nobody of this user's answers; whose the lock file is),
    // not that the program is already running.
    void otherUsersHoldIsSaidForWhatItIs_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("heldBy");
        QTest::newRow("the folder") << "" << "";
        QTest::newRow("a lock file of theirs") << "instance.lock" << "nobody";
    }

    void otherUsersHoldIsSaidForWhatItIs()
    {
        QFETCH(QString, held);
        QFETCH(QString, heldBy);
        if (!OtherUser::available())
            VASOMER_SKIP_MISSING(QStringLiteral("another user can be played only by the administrator"));
        QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 01777) == 0);
        const OtherUsersLock other(held.isEmpty() ? folder() : folder() + QLatin1Char('/') + held);
        QVERIFY(other.held());
        SingleInstance newcomer(folder());
        QCOMPARE(newcomer.start({300, 500}), SingleInstance::Outcome::Refused);
        QCOMPARE(newcomer.refusalKind(), SingleInstance::Refusal::NoAnswer);
        QCOMPARE(newcomer.heldBy(), heldBy);
        QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("/instance.lock")) || !held.isEmpty());
    }

    // In a shared folder that everybody may write in (sticky, as /tmp), where
    // another user put a link at the lock's name and files at every name a
    // probe of the folder might take: the folder takes files, and the start
    // says that only the lock's name is in the way.
    void probeNamesTakenAhead()
    {
        if (!OtherUser::available())
            VASOMER_SKIP_MISSING(QStringLiteral("another user can be played only by the administrator"));
        QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 01777) == 0);
        m_child = TestSupport::startScenario(QStringLiteral("newcomerAfterAWord"),
                                             childEnvironment({{"VASOMER_OTHER_USER", "1"},
                                                               {"VASOMER_INSTANCE_LIMITS", "500,500"}}));
        QVERIFY(m_child->waitForStarted());
        const QString pid = readLine();
        QVERIFY2(pid.toLongLong() > 0, qPrintable(pid));
        // The squatter here is the administrator, whose entries in a sticky
        // folder the other user may neither move nor remove.
        QVERIFY(QFile::link(QStringLiteral("/nowhere"), folder() + QStringLiteral("/instance.lock")));
        QVERIFY(TestFiles::writeFile(folder() + QStringLiteral("/.instance-probe-") + pid, "taken"));
        m_child->write("go\n");
        QVERIFY(m_child->waitForFinished(30000));
        const QString said = QString::fromUtf8(m_child->readAllStandardOutput()).trimmed();
        QVERIFY2(said.startsWith(QStringLiteral("first without lock: ")), qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral(", only the lock's name in the way")), qPrintable(said));
        // Its probe left nothing behind.
        QCOMPARE(QDir(folder()).entryList({QStringLiteral(".instance-probe-*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral(".instance-probe-") + pid});
    }
#endif
};

VASOMER_TEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
