#include "core/singleinstance.h"

#include "core/localsocket.h"
#include "core/logcategories.h"
#include "core/platform.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLockFile>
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

} // namespace

struct SingleInstance::Private
{
    SingleInstance* q = nullptr;
    QString folder;
    QString lockPath;
    QLockFile lock;
    QString serverName;
    QPointer<LocalServer> server;
    bool first = false;

    Private(SingleInstance* owner, const QString& dataFolder)
        : q(owner)
        , folder(QDir(dataFolder).absolutePath())
        , lockPath(QDir(folder).filePath(QStringLiteral("instance.lock")))
        , lock(lockPath)
    {
        // Only a dead holder makes the lock stale. A running instance keeps
        // its lock for days; where the file system keeps no native lock for
        // it (some network shares), an age limit would let a newcomer take
        // the lock away from a living holder.
        lock.setStaleLockTime(0);
        const QByteArray hash =
            QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(24);
        serverName = Platform::localServerName(QStringLiteral("vasomer-") + QString::fromLatin1(hash));
    }

    void listen()
    {
        server = new LocalServer(q);
        // A socket left by a holder that died; the lock is ours, so no
        // instance listens there any more.
        LocalServer::removeServer(serverName);
        if (!server->listen(serverName)) {
            qCWarning(lcCore).noquote() << "Cannot listen for other instances at" << serverName << ":"
                                        << server->errorString();
            return;
        }
        QObject::connect(server, &LocalServer::newConnection, q, [this] {
            while (server && server->hasPendingConnections())
                serve(server->nextPendingConnection());
        });
    }

    void serve(LocalSocket* socket)
    {
        QObject::connect(socket, &LocalSocket::disconnected, socket, &QObject::deleteLater);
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

    Answer askToRaise(int answerMs)
    {
        // The holder may bring its window forward only with leave from the
        // process the user has just started.
        qint64 pid = 0;
        if (lock.getLockInfo(&pid, nullptr, nullptr) && pid > 0)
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
        socket.connectToServer(serverName);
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
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (d->lock.tryLock(0)) {
            d->first = true;
            d->listen();
            return Outcome::First;
        }
        if (d->lock.error() != QLockFile::LockFailedError) {
            // Not another instance: the lock cannot be made here at all. The
            // program ran before there was a lock, and still does.
            qCWarning(lcCore).noquote() << "Cannot make the lock file" << lockFilePath()
                                        << "; starting without it (error" << int(d->lock.error()) << ")";
            d->first = true;
            d->listen();
            return Outcome::First;
        }
        switch (d->askToRaise(limits.answerMs)) {
        case Answer::Raised:
            return Outcome::Raised;
        case Answer::Silent:
            qCWarning(lcCore).noquote() << "The instance holding" << lockFilePath() << "does not answer";
            return Outcome::Refused;
        case Answer::Gone:
            break;
        }
        const qint64 left = limits.handOverMs - clock.elapsed();
        if (left <= 0) {
            qCWarning(lcCore).noquote() << "The instance holding" << lockFilePath() << "did not give it up";
            return Outcome::Refused;
        }
        waitFor(int(std::min<qint64>(left, PollMs)));
    }
}

bool SingleInstance::isFirst() const
{
    return d->first;
}

void SingleInstance::leave()
{
    if (!d->server)
        return;
    d->server->close();
    delete d->server;
}

QString SingleInstance::lockFilePath() const
{
    return d->lockPath;
}

QString SingleInstance::serverName() const
{
    return d->serverName;
}
