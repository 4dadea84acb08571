// One running instance per data folder: two holders in one process, holders
// in child processes that answer, hang, crash or restart, starts at once, in
// other environments or through a link, a folder that refuses the lock file,
// and another user squatting the names.

#include "core/helpers/apphelper.h"
#include "core/ipc/localsocket.h"
#include "core/ipc/singleinstance.h"
#include "core/platform/platform.h"
#include "otheruser.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

// The name an older version gave the single instance of a folder: made from
// the path it was given.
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
    std::optional<TestSupport::FileRightsLowered> lowered;
    lowerRightsIfAsked(lowered);
    SingleInstance instance(childFolder());
    tell(outcomeOf(instance, instance.start()).constData());
    QObject::connect(&instance, &SingleInstance::raiseRequested, [] {
        tell("asked to come forward");
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    QTimer::singleShot(30000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return QString();
}

// A newcomer: its outcome.
VASOMER_SCENARIO(newcomer)
{
    std::optional<TestSupport::FileRightsLowered> lowered;
    lowerRightsIfAsked(lowered);
    SingleInstance instance(childFolder());
    return QString::fromUtf8(outcomeOf(instance, instance.start(childLimits())));
}

// One of several starts at the same moment: the first answers the others'
// requests (VASOMER_INSTANCE_OTHERS of them) before it ends.
VASOMER_SCENARIO(simultaneousStart)
{
    SingleInstance instance(childFolder());
    const SingleInstance::Outcome outcome = instance.start();
    if (outcome != SingleInstance::Outcome::First)
        return QString::fromLatin1(outcomeName(outcome));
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
    const bool made = Platform::makePrivateFolder(childFolder() + QStringLiteral("/private"), &error);
    return made ? QStringLiteral("made") : QStringLiteral("refused: ") + error;
}
#endif

// Holds the folder and never looks at its events again (a hung instance),
// until the parent closes its standard input.
VASOMER_SCENARIO(hungHolder)
{
    SingleInstance instance(childFolder());
    tell(outcomeName(instance.start()));
    QFile input;
    if (input.open(stdin, QIODevice::ReadOnly))
        input.readAll();
    return QString();
}

// Restarts itself as AppHelper::restart does after a language change, then
// takes its time to shut down while it still holds the folder.
VASOMER_SCENARIO(restartingHolder)
{
    SingleInstance instance(childFolder());
    tell(outcomeName(instance.start()));
    QTimer::singleShot(0, qApp, [] {
        qputenv("VASOMER_TEST_SCENARIO", "restartedNewcomer");
        AppHelper::restart();
    });
    QCoreApplication::exec();
    // Devices being closed, settings being written: the folder is still ours.
    QThread::msleep(600);
    return QString();
}

// The instance a restart started: what it made of the folder, into a file.
VASOMER_SCENARIO(restartedNewcomer)
{
    SingleInstance instance(childFolder());
    QElapsedTimer clock;
    clock.start();
    // Less time for an answer than the old instance takes to shut down: a
    // holder still listening then would be taken for hung.
    const SingleInstance::Outcome outcome = instance.start({300, 20000});
    // Whole or not at all: the parent reads it as soon as it appears.
    QSaveFile report(childFolder() + QStringLiteral("/newcomer.txt"));
    if (report.open(QIODevice::WriteOnly)) {
        report.write(QByteArray(outcomeName(outcome)) + ' ' + QByteArray::number(clock.elapsed()));
        report.commit();
    }
    return QString();
}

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
        QVERIFY(running.isFirst());
        QVERIFY(QFileInfo::exists(running.lockFilePath()));
        QCOMPARE(QFileInfo(running.lockFilePath()).absolutePath(), QFileInfo(folder()).absoluteFilePath());

        // A program runs for days: a lock that old is still held.
        {
            QFile lock(running.lockFilePath());
            QVERIFY(lock.open(QIODevice::ReadWrite));
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        }
        SingleInstance second(folder());
        QCOMPARE(second.serverName(), running.serverName());
        QCOMPARE(second.start(), SingleInstance::Outcome::Raised);
        QVERIFY(!second.isFirst());
        QCOMPARE(raised.size(), 1);
        // Asking again is not taking the folder.
        QCOMPARE(running.start(), SingleInstance::Outcome::First);

        // Another folder is another program's business.
        QTemporaryDir other;
        SingleInstance elsewhere(other.path());
        QVERIFY(elsewhere.serverName() != running.serverName());
        QCOMPARE(elsewhere.start(), SingleInstance::Outcome::First);
        QCOMPARE(raised.size(), 1);
    }

    // A holder that stopped listening is closing: the newcomer waits for the
    // folder and gets it when the holder is gone, within the limit.
    void closingHolderHandsOver()
    {
        auto running = std::make_unique<SingleInstance>(folder());
        QCOMPARE(running->start(), SingleInstance::Outcome::First);
        running->leave();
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
        QVERIFY(m_child->waitForFinished(15000));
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
        QVERIFY(QFileInfo::exists(names.serverName()));
        m_child->kill();
        QVERIFY(m_child->waitForFinished(15000));
        QVERIFY(QFileInfo::exists(names.lockFilePath()));
        QVERIFY(QFileInfo::exists(names.serverName()));

        SingleInstance next(folder());
        QSignalSpy raised(&next, &SingleInstance::raiseRequested);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(next.start({1000, 10000}), SingleInstance::Outcome::First);
        QVERIFY(clock.elapsed() < 3000);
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
        QSignalSpy raised(&holder, &SingleInstance::raiseRequested);
        QTemporaryDir elsewhere;
        const QString link = elsewhere.filePath(QStringLiteral("data"));
        QVERIFY(QFile::link(folder(), link));
        SingleInstance newcomer(link + QLatin1Char('/'));
        QCOMPARE(newcomer.folder(), holder.folder());
        QCOMPARE(newcomer.serverName(), holder.serverName());
        QCOMPARE(newcomer.start({3000, 3000}), SingleInstance::Outcome::Raised);
        QCOMPARE(raised.size(), 1);
    }

    // The socket lies in a folder that only this user may enter, the same
    // for every start of the user.
    void socketLiesInAPrivateFolder()
    {
        SingleInstance holder(folder());
        QCOMPARE(holder.start(), SingleInstance::Outcome::First);
        const QFileInfo socket(holder.serverName());
        QVERIFY(socket.exists());
        QVERIFY(Platform::isPrivateFolder(socket.path()));
        QVERIFY(!holder.serverName().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
#ifdef Q_OS_UNIX
        struct stat status;
        QCOMPARE(::lstat(QFile::encodeName(holder.serverName()).constData(), &status), 0);
        QVERIFY(S_ISSOCK(status.st_mode));
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
#endif
    }

    // A connection that asks nothing is closed by the holder after a while.
    void silentConnectionIsClosed()
    {
        SingleInstance holder(folder());
        SingleInstanceLimits limits;
        limits.requestMs = 300;
        QCOMPARE(holder.start(limits), SingleInstance::Outcome::First);
        LocalSocket silent;
        QSignalSpy gone(&silent, &LocalSocket::disconnected);
        QElapsedTimer clock;
        clock.start();
        silent.connectToServer(holder.serverName());
        QCOMPARE(silent.state(), LocalSocket::ConnectedState);
        QVERIFY(gone.wait(10000));
        QVERIFY(clock.elapsed() >= 300);
        // The holder still answers.
        QCOMPARE(SingleInstance(folder()).start({3000, 3000}), SingleInstance::Outcome::Raised);
    }

#ifdef Q_OS_UNIX
    // Another user keeps a socket at the name an older version used in the
    // shared temporary folder (the name anyone can work out from the data
    // folder's path), answering as a running instance would, or a link there
    // to a socket of this user's choosing. While the holder is closing (it
    // holds the folder but no longer listens), a newcomer without
    // XDG_RUNTIME_DIR asks there too: it must not take the stranger's answer
    // for the holder's, nor send anything there, nor follow the link.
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
        LocalServer chosen;
        QSignalSpy chosenIncoming(&chosen, &LocalServer::newConnection);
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
        holder.leave();
        QCOMPARE(runChild("newcomer",
                          {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", shared}, {"VASOMER_INSTANCE_LIMITS", "1000,1500"}}),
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
        auto holder = std::make_unique<SingleInstance>(folder());
        QCOMPARE(holder->start(), SingleInstance::Outcome::First);
        const QString name = holder->serverName();
        QVERIFY(!name.isEmpty());
        // Where the other user may make its socket, on the same file system
        // as the name, from where it is moved in.
        QTemporaryDir shareDir(QFileInfo(QFileInfo(name).path()).path() + QStringLiteral("/vasomer-test-XXXXXX"));
        QVERIFY(shareDir.isValid());
        const QString shared = shareDir.path();
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        // Closing: it holds the folder but no longer listens.
        holder->leave();
        QVERIFY(!QFileInfo::exists(name));
        OtherUser::Server squatter;
        const QString placed = shared + QStringLiteral("/s");
        QVERIFY(squatter.start(placed));
        QVERIFY(::rename(QFile::encodeName(placed).constData(), QFile::encodeName(name).constData()) == 0);
        // Taken over by the next holder, whose end removes it; not left in
        // the user's folder should the test fail before.
        const auto removeForeign = qScopeGuard([&name] { QFile::remove(name); });

        // The newcomer waits for the folder, and is not fooled.
        QCOMPARE(SingleInstance(folder()).start({1000, 1500}), SingleInstance::Outcome::Refused);
        // The holder gone, the next takes the folder and the name.
        holder.reset();
        SingleInstance next(folder());
        QSignalSpy raised(&next, &SingleInstance::raiseRequested);
        QCOMPARE(next.start({1000, 1500}), SingleInstance::Outcome::First);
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
            QVERIFY(Platform::makePrivateFolder(QFile::decodeName(ours)));
            QVERIFY(Platform::isPrivateFolder(QFile::decodeName(ours)));
            QVERIFY(::symlink(ours.constData(), path.constData()) == 0);
        } else if (inTheWay == QLatin1String("their file")) {
            QCOMPARE(OtherUser::run([&] { return ::close(::open(path.constData(), O_CREAT | O_WRONLY, 0666)); }), 0);
        } else {
            QVERIFY(::mkdir(path.constData(), 0700) == 0 && ::chmod(path.constData(), 0777) == 0);
        }
        QVERIFY(!Platform::isPrivateFolder(QFile::decodeName(path)));

        QString error;
        QVERIFY2(Platform::makePrivateFolder(QFile::decodeName(path), &error), qPrintable(error));
        QVERIFY(Platform::isPrivateFolder(QFile::decodeName(path)));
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
            QVERIFY(Platform::isPrivateFolder(QFile::decodeName(ours)));
        if (inTheWay == QLatin1String("link to their folder"))
            QVERIFY(QFileInfo(QFile::decodeName(theirs)).isDir());

        // A user who is not the administrator cannot take this one's folder
        // away, in the shared folder whose sticky bit guards what is each
        // user's own.
        const QByteArray mine = QFile::encodeName(shared + QStringLiteral("/private"));
        QVERIFY(Platform::makePrivateFolder(QFile::decodeName(mine)));
        const auto result = TestSupport::runScenario(QStringLiteral("makePrivateFolderAsOtherUser"),
                                                     {{QString::fromLatin1(FolderVariable), shared}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QVERIFY2(result.output.startsWith(QStringLiteral("refused: ")), qPrintable(result.output));
        QVERIFY(Platform::isPrivateFolder(QFile::decodeName(mine)));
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
        QVERIFY(m_child->waitForFinished(15000));

        // Killed: its socket stays, and nobody answers there.
        QCOMPARE(startChild("answeringHolder", lowered), withoutLock);
        const QString socket = SingleInstance(folder()).serverName();
        QVERIFY(QFileInfo::exists(socket));
        m_child->kill();
        QVERIFY(m_child->waitForFinished(15000));
        TestSupport::FileRightsLowered rights;
        SingleInstance next(folder());
        QSignalSpy raised(&next, &SingleInstance::raiseRequested);
        QCOMPARE(next.start({3000, 3000}), SingleInstance::Outcome::First);
        QVERIFY(!next.holdsLock());
        QCOMPARE(next.lockProblem(), qt_error_string(EACCES));
        QCOMPARE(runChild("newcomer", lowered), QStringLiteral("raised"));
        QCOMPARE(raised.size(), 1);
    }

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
        QVERIFY(!second.isFirst());
    }

    // The program's own restart starts the new instance before the old one
    // has gone; the new one must wait for it, not be refused or sent away.
    void restartHandsOver()
    {
        QCOMPARE(startChild("restartingHolder"), QStringLiteral("first"));
        QVERIFY(m_child->waitForFinished(15000));
        QCOMPARE(m_child->exitCode(), 0);
        const QString report = folder() + QStringLiteral("/newcomer.txt");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(report), 25000);
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> parts = file.readAll().split(' ');
        QCOMPARE(parts.value(0), QByteArray("first"));
        // It waited for the old instance to shut down.
        QVERIFY2(parts.value(1).toInt() >= 300, parts.value(1).constData());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
