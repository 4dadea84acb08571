#include "core/ipc/singleinstance.h"

#include "core/ipc/instancelock.h"
#include "core/ipc/localsocket.h"
#include "core/logcategories.h"
#include "core/platform/platform.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

const QByteArray RaiseRequest = "raise\n";
const QByteArray RaisedAnswer = "raised\n";
// A request is one short line; anything longer is not one of ours.
constexpr qint64 LongestRequest = 64;
// How often a waiting newcomer looks at the lock and asks again.
constexpr int PollMs = 100;
// Names the program's folder for its sockets where the system keeps no
// runtime folder for the user.
const char* const Program = "vasomer";

enum class Answer {
    Raised, // the holder came forward
    Silent, // connected, but no answer in time: the holder is hung
    Gone,   // nobody listens, or the listener went away: closing or just starting
};

// Waits without blocking the thread's events, so that a holder in this
// process can still answer.
void waitFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString keyOf(const QString& folder)
{
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(24);
    return QStringLiteral("vasomer-") + QString::fromLatin1(hash);
}

// The folder's path with every symbolic link resolved; as given where it
// cannot be resolved (a folder that is not there).
QString canonicalFolder(const QString& absolute)
{
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    return canonical.isEmpty() ? absolute : canonical;
}

} // namespace

struct SingleInstance::Private
{
    SingleInstance* q = nullptr;
    // As given, and as the file system has it.
    QString absolute;
    QString folder;
    QString lockPath;
    InstanceLock lock;
    QString serverName;
    // Why serverName is null.
    QString serverProblem;
    // Where a running instance may listen, in the order to ask.
    QStringList askNames;
    // Where an older newcomer asks, when that is a folder of this user's
    // alone; else null.
    QString olderServerName;
    QList<QPointer<LocalServer>> servers;
    // Names of another user's, which were not asked.
    QStringList refusedNames;
    bool first = false;
    bool locked = false;
    QString lockProblem;
    int requestMs = SingleInstanceLimits().requestMs;

    Private(SingleInstance* owner, const QString& dataFolder)
        : q(owner)
        , absolute(QDir(dataFolder).absolutePath())
        , folder(canonicalFolder(absolute))
        , lockPath(QDir(folder).filePath(QStringLiteral("instance.lock")))
        , lock(lockPath)
    {
        const QString key = keyOf(folder);
        serverName = Platform::localServerName(QString::fromLatin1(Program), key, &serverProblem);
        askNames = Platform::localServerNamesToAsk(QString::fromLatin1(Program), key);
        // Older versions named the socket after the path they were given.
        // Asked only after this version's own names, and every one of them
        // only where it is a socket of this user's (ThisUserOnly).
        for (const QString& olderKey : {keyOf(absolute), key}) {
            for (const QString& older : Platform::earlierLocalServerNames(olderKey)) {
                if (!askNames.contains(older))
                    askNames << older;
            }
        }
        const QString older = Platform::earlierLocalServerName(keyOf(absolute));
        if (older != serverName && Platform::isPrivateFolder(QFileInfo(older).path()))
            olderServerName = older;
    }

    bool listenAt(const QString& name, LocalServer::ListenMode mode, QString* error = nullptr)
    {
        auto* server = new LocalServer(q);
        if (!server->listen(name, mode)) {
            if (error)
                *error = server->errorString();
            else
                qCWarning(lcCore).noquote() << "Cannot listen for other instances at" << name << ":"
                                            << server->errorString();
            delete server;
            return false;
        }
        QObject::connect(server, &LocalServer::newConnection, q, [this, server] {
            while (server->hasPendingConnections())
                serve(server->nextPendingConnection());
        });
        servers << server;
        return true;
    }

    // Holding the lock, nothing at these names is a running instance over
    // this folder: a socket there is one that a killed instance left, or an
    // entry of someone else's.
    void listenHoldingLock()
    {
        if (serverName.isEmpty())
            qCWarning(lcCore).noquote() << "Cannot listen for other instances:" << serverProblem;
        else
            listenAt(serverName, LocalServer::TakeOver);
        if (!olderServerName.isEmpty())
            listenAt(olderServerName, LocalServer::TakeOver);
    }

    void serve(LocalSocket* socket)
    {
        QObject::connect(socket, &LocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(requestMs, socket, [socket] { socket->abort(); });
        const auto handle = [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > LongestRequest)
                    socket->abort();
                return;
            }
            const QByteArray request = socket->readLine();
            if (request == RaiseRequest) {
                socket->write(RaisedAnswer);
                socket->flush();
                emit q->raiseRequested();
            }
            socket->disconnectFromServer();
        };
        QObject::connect(socket, &LocalSocket::readyRead, socket, handle);
        if (socket->bytesAvailable() > 0)
            handle();
    }

    Answer askAll(int answerMs)
    {
        for (const QString& name : std::as_const(askNames)) {
            const Answer answer = askToRaise(name, answerMs);
            if (answer != Answer::Gone)
                return answer;
        }
        return Answer::Gone;
    }

    Answer askToRaise(const QString& name, int answerMs)
    {
        // The holder may bring its window forward only with leave from the
        // process the user has just started.
        const qint64 pid = lock.holderPid();
        if (pid > 0)
            Platform::allowWindowActivation(pid);

        LocalSocket socket;
        QEventLoop loop;
        QByteArray received;
        bool gone = false;
        bool answered = false;
        QObject::connect(&socket, &LocalSocket::connected, &socket, [&socket] { socket.write(RaiseRequest); });
        QObject::connect(&socket, &LocalSocket::readyRead, &socket, [&] {
            received += socket.readAll();
            if (received.contains('\n') || received.size() > LongestRequest) {
                answered = true;
                loop.quit();
            }
        });
        QObject::connect(&socket, &LocalSocket::disconnected, &socket, [&] {
            gone = true;
            loop.quit();
        });
        QObject::connect(&socket, &LocalSocket::errorOccurred, &socket, [&] {
            gone = true;
            loop.quit();
        });
        QTimer timer;
        timer.setSingleShot(true);
        // Not a moment early: late is what tells a hung holder.
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(answerMs);
        // Another user's socket at the name is no instance of ours, and is
        // told nothing.
        socket.connectToServer(name, LocalSocket::ThisUserOnly);
        // Said once: a newcomer waiting for the folder asks again and again.
        if (socket.error() == LocalSocket::SocketAccessError && !refusedNames.contains(name)) {
            refusedNames << name;
            qCWarning(lcCore).noquote() << "Not asking" << name << ":" << socket.errorString();
        }
        // A missing server is reported at once, before any loop runs.
        if (!gone && !answered && socket.state() != LocalSocket::UnconnectedState)
            loop.exec();
        // The handlers above refer to this frame.
        QObject::disconnect(&socket, nullptr, nullptr, nullptr);
        // An answer may have come with the end of the connection.
        received += socket.readAll();
        answered = answered || received.contains('\n') || received.size() > LongestRequest;
        if (answered) {
            // A listener that answers something else is not one of ours
            // either: as good as silent.
            return received == RaisedAnswer ? Answer::Raised : Answer::Silent;
        }
        if (gone || socket.state() == LocalSocket::UnconnectedState)
            return Answer::Gone;
        return Answer::Silent;
    }

    // Why no file can be made in the folder, in the system's words, where
    // the lock gave none. A probe made as the lock is made, and removed at
    // once.
    QString describeLockFailure()
    {
        QFile probe(QDir(folder).filePath(
            QStringLiteral(".instance-probe-%1").arg(QCoreApplication::applicationPid())));
        QString reason = lock.errorString();
        if (!reason.isEmpty())
            return reason;
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            reason = probe.errorString();
        } else {
            // A full disk may still take an empty file.
            if (probe.write(QByteArray(512, '\n')) != 512 || !probe.flush())
                reason = probe.errorString();
            probe.close();
            probe.remove();
        }
        if (reason.isEmpty()) {
            reason = lock.permissionDenied()
                ? QStringLiteral("Permission denied")
                : QStringLiteral("The lock file %1 cannot be made").arg(QDir::toNativeSeparators(lockPath));
        }
        return reason;
    }

    Outcome firstHoldingLock()
    {
        first = true;
        locked = true;
        listenHoldingLock();
        return Outcome::First;
    }

    Outcome startWithoutLock(const SingleInstanceLimits& limits)
    {
        lockProblem = describeLockFailure();
        qCWarning(lcCore).noquote() << "Cannot make the lock file" << lockPath << ":" << lockProblem
                                    << "; asking for a running instance before starting without it";
        Answer answer = askAll(limits.answerMs);
        // Without the lock, the socket's name is all that tells a running
        // instance: taken only where nobody listens.
        for (int round = 0; answer == Answer::Gone && round < 3; ++round) {
            if (serverName.isEmpty()) {
                qCWarning(lcCore).noquote() << "Cannot listen for other instances:" << serverProblem;
                break;
            }
            QString error;
            if (listenAt(serverName, LocalServer::Exclusive, &error))
                break;
            if (!QFileInfo(serverName).exists() && !QFileInfo(serverName).isSymLink()) {
                qCWarning(lcCore).noquote() << "Cannot listen for other instances at" << serverName << ":" << error;
                break;
            }
            // A start at the same moment, or a socket that an instance left
            // when it was killed: asked once more, then removed.
            answer = askToRaise(serverName, limits.answerMs);
            if (answer == Answer::Gone)
                LocalServer::removeServer(serverName);
        }
        switch (answer) {
        case Answer::Raised:
            return Outcome::Raised;
        case Answer::Silent:
            qCWarning(lcCore).noquote() << "The instance at" << serverName << "does not answer";
            return Outcome::Refused;
        case Answer::Gone:
            break;
        }
        first = true;
        return Outcome::First;
    }
};

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, folder))
{
    // A restart starts the new instance and then ends this one's event loop:
    // from then on nobody here would answer the newcomer's question, so it
    // finds no listener and waits for the folder instead.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SingleInstance::leave);
}

SingleInstance::~SingleInstance()
{
    leave();
    if (d->lock.isLocked())
        d->lock.unlock();
}

SingleInstance::Outcome SingleInstance::start(const SingleInstanceLimits& limits)
{
    if (d->first)
        return Outcome::First;
    d->requestMs = limits.requestMs;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        switch (d->lock.tryLock()) {
        case InstanceLock::Result::Locked:
            return d->firstHoldingLock();
        case InstanceLock::Result::Failed:
            return d->startWithoutLock(limits);
        case InstanceLock::Result::Taken:
            break;
        }
        switch (d->askAll(limits.answerMs)) {
        case Answer::Raised:
            return Outcome::Raised;
        case Answer::Silent:
            qCWarning(lcCore).noquote() << "The instance holding" << lockFilePath() << "does not answer";
            return Outcome::Refused;
        case Answer::Gone:
            break;
        }
        const qint64 left = limits.handOverMs - clock.elapsed();
        // Nobody answered: what stands at the name may be no running copy.
        switch (d->lock.clearLeftover()) {
        case InstanceLock::Leftover::Cleared:
            if (left > 0)
                continue;
            break;
        case InstanceLock::Leftover::OtherHost:
            return Outcome::OtherHost;
        case InstanceLock::Leftover::Stuck:
            return d->startWithoutLock(limits);
        case InstanceLock::Leftover::Holder:
            break;
        }
        if (left <= 0) {
            qCWarning(lcCore).noquote() << "The instance holding" << lockFilePath() << "did not give it up";
            return Outcome::Refused;
        }
        waitFor(int(std::min<qint64>(left, PollMs)));
    }
}

QString SingleInstance::otherHost() const
{
    return d->lock.otherHost();
}

SingleInstance::Outcome SingleInstance::takeOver()
{
    if (d->first)
        return Outcome::First;
    if (!d->lock.takeOverFromOtherHost())
        return Outcome::Refused;
    return d->firstHoldingLock();
}

bool SingleInstance::isFirst() const
{
    return d->first;
}

bool SingleInstance::holdsLock() const
{
    return d->locked;
}

QString SingleInstance::lockProblem() const
{
    return d->lockProblem;
}

void SingleInstance::leave()
{
    for (const QPointer<LocalServer>& server : std::as_const(d->servers)) {
        if (server) {
            server->close();
            delete server;
        }
    }
    d->servers.clear();
}

QString SingleInstance::lockFilePath() const
{
    return d->lockPath;
}

QString SingleInstance::folder() const
{
    return d->folder;
}

QString SingleInstance::serverName() const
{
    return d->serverName;
}
