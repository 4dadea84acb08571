#include "core/ipc/localsocket.h"

#include "core/logcategories.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QQueue>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// QLocalServer's own backlog and queue of connections not taken yet.
constexpr int Backlog = 50;
constexpr int MostPending = 30;
// A server whose backlog is full refuses with EAGAIN and tells nobody when
// it has room again: the attempt is repeated, as QLocalSocket does, for as
// long as it waits.
constexpr int ConnectRetryMs = 20;
constexpr int ConnectTimeoutMs = 30000;
// Out of descriptors, accept() would fail again at once on every turn of the
// event loop: the server looks again after a pause.
constexpr int AcceptPauseMs = 100;
// One turn of the event loop reads at most this much, so that a peer that
// never stops sending cannot keep the thread from its other events.
constexpr qint64 ReadPerTurn = 1 << 20;
constexpr qsizetype ReadChunk = 64 * 1024;

// Where QLocalServer and QLocalSocket put a name: an absolute path as it
// is, anything else into the temporary folder.
QString fullPath(const QString& name)
{
    if (name.startsWith(QLatin1Char('/')))
        return name;
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name;
}

// False where the path does not fit a socket address whole: a shortened one
// would name another file.
bool toAddress(const QByteArray& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.contains('\0') || std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

QString tooLong(const QString& path)
{
    return QStringLiteral("The local socket name %1 is too long: %2 bytes, at most %3")
        .arg(path)
        .arg(QFile::encodeName(path).size())
        .arg(sizeof(sockaddr_un::sun_path) - 1);
}

QString systemError(const QString& what, int error)
{
    return what + QStringLiteral(": ") + qt_error_string(error);
}

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

void closeDescriptor(int& fd)
{
    if (fd < 0)
        return;
    // Whatever close() reports, the descriptor is gone: never retried.
    ::close(fd);
    fd = -1;
}

void dropNotifier(QSocketNotifier*& notifier)
{
    if (!notifier)
        return;
    // It may be the one whose signal is running.
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

LocalSocket::Error connectError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return LocalSocket::ServerNotFoundError;
    case ECONNREFUSED:
        return LocalSocket::ConnectionRefusedError;
    case EACCES:
    case EPERM:
        return LocalSocket::SocketAccessError;
    case ETIMEDOUT:
        return LocalSocket::SocketTimeoutError;
    default:
        return LocalSocket::UnknownSocketError;
    }
}

} // namespace

// --- LocalSocket ----------------------------------------------------------

struct LocalSocket::Private
{
    LocalSocket* q = nullptr;
    int fd = -1;
    State state = UnconnectedState;
    Error error = NoError;
    QString errorString;
    QString serverPath;
    // Read from readPosition on, written from writePosition on: the front is
    // dropped only now and then rather than on every read.
    QByteArray readBuffer;
    qsizetype readPosition = 0;
    QByteArray writeBuffer;
    qsizetype writePosition = 0;
    QSocketNotifier* readNotifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr;
    QTimer* connectRetry = nullptr;
    QElapsedTimer connectClock;
    PeerCheck peerCheck = AnyPeer;
    bool emittingReadyRead = false;

    Private() = default;
    Private(int descriptor, State initial)
        : fd(descriptor)
        , state(initial)
    {
    }

    void attach(LocalSocket* owner)
    {
        q = owner;
        if (fd >= 0 && state == ConnectedState)
            watchReading();
    }

    void watchReading()
    {
        readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, q);
        QObject::connect(readNotifier, &QSocketNotifier::activated, q, [this] { readAvailable(); });
    }

    void watchWriting()
    {
        if (!writeNotifier) {
            writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, q);
            QObject::connect(writeNotifier, &QSocketNotifier::activated, q, [this] { writable(); });
        }
        writeNotifier->setEnabled(true);
    }

    // Closes the descriptor; what has arrived stays to be read.
    void release()
    {
        dropNotifier(readNotifier);
        dropNotifier(writeNotifier);
        if (connectRetry)
            connectRetry->stop();
        closeDescriptor(fd);
        writeBuffer.clear();
        writePosition = 0;
    }

    qsizetype unread() const { return readBuffer.size() - readPosition; }

    QByteArray take(qsizetype count)
    {
        QByteArray taken = readBuffer.mid(readPosition, count);
        readPosition += taken.size();
        if (readPosition == readBuffer.size()) {
            readBuffer.clear();
            readPosition = 0;
        } else if (readPosition > readBuffer.size() / 2) {
            readBuffer.remove(0, readPosition);
            readPosition = 0;
        }
        return taken;
    }

    void setError(Error kind, const QString& text)
    {
        error = kind;
        errorString = text;
    }

    // A connection attempt that did not come off.
    void failConnect(Error kind, const QString& text)
    {
        release();
        state = UnconnectedState;
        setError(kind, text);
        emit q->errorOccurred(kind);
    }

    // The connection was lost (the peer went, or the system failed it).
    void lose(Error kind, const QString& text)
    {
        const bool wasOpen = state == ConnectedState || state == ClosingState;
        release();
        state = UnconnectedState;
        setError(kind, text);
        QPointer<LocalSocket> alive(q);
        emit q->errorOccurred(kind);
        if (alive && wasOpen)
            emit q->disconnected();
    }

    void finishClosing()
    {
        release();
        state = UnconnectedState;
        emit q->disconnected();
    }

    void tryConnect()
    {
        sockaddr_un address;
        toAddress(QFile::encodeName(serverPath), address);
        const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        const int code = result == 0 ? 0 : errno;
        if (result == 0 || code == EISCONN) {
            becomeConnected();
            return;
        }
        switch (code) {
        case EINPROGRESS:
        case EALREADY:
        case EINTR:
            // Connecting in the background: writable once it is decided.
            watchWriting();
            return;
        case EAGAIN:
            if (connectClock.elapsed() >= ConnectTimeoutMs) {
                failConnect(SocketTimeoutError,
                            QStringLiteral("The local server %1 took no connection in time").arg(serverPath));
                return;
            }
            if (!connectRetry) {
                connectRetry = new QTimer(q);
                connectRetry->setSingleShot(true);
                QObject::connect(connectRetry, &QTimer::timeout, q, [this] {
                    if (state == ConnectingState && fd >= 0)
                        tryConnect();
                });
            }
            connectRetry->start(ConnectRetryMs);
            return;
        default:
            failConnect(connectError(code), systemError(QStringLiteral("Cannot connect to %1").arg(serverPath), code));
        }
    }

    void becomeConnected()
    {
        dropNotifier(writeNotifier);
        if (connectRetry)
            connectRetry->stop();
        if (peerCheck == ThisUserOnly && !peerIsThisUser()) {
            failConnect(SocketAccessError,
                        QStringLiteral("The local server at %1 runs as another user").arg(serverPath));
            return;
        }
        state = ConnectedState;
        watchReading();
        QPointer<LocalSocket> alive(q);
        emit q->connected();
        if (alive && state == ConnectedState && writeBuffer.size() > writePosition)
            watchWriting();
    }

    // The user of the process that listens at the other end, as the system
    // recorded it when that process began to listen: no file owner or name
    // can pretend otherwise.
    bool peerIsThisUser() const
    {
#ifdef SO_PEERCRED
        ucred credentials{};
        socklen_t size = sizeof credentials;
        return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
            && size == sizeof credentials && credentials.uid == ::geteuid();
#else
        uid_t user = 0;
        gid_t group = 0;
        return ::getpeereid(fd, &user, &group) == 0 && user == ::geteuid();
#endif
    }

    // The file at the name, not where a link there leads: a socket of this
    // user's own. Its folder keeps anyone else from putting another in its
    // place before the connection is made (a private folder, or the sticky
    // temporary folder, where nobody removes another's file).
    bool placedByThisUser(Error* kind, QString* text) const
    {
        struct stat status;
        if (::lstat(QFile::encodeName(serverPath).constData(), &status) != 0) {
            const int code = errno;
            *kind = connectError(code);
            *text = systemError(QStringLiteral("Cannot connect to %1").arg(serverPath), code);
            return false;
        }
        if (S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid())
            return true;
        *kind = SocketAccessError;
        *text = QStringLiteral("%1 is not a local server of this user's").arg(serverPath);
        return false;
    }

    void writable()
    {
        if (state == ConnectingState) {
            int code = 0;
            socklen_t size = sizeof code;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &size) != 0)
                code = errno;
            if (code == 0)
                becomeConnected();
            else
                failConnect(connectError(code),
                            systemError(QStringLiteral("Cannot connect to %1").arg(serverPath), code));
            return;
        }
        send();
    }

    // Sends what the system takes now; true if anything went.
    bool send()
    {
        if (fd < 0 || (state != ConnectedState && state != ClosingState))
            return false;
        bool sent = false;
        while (writePosition < writeBuffer.size()) {
            const ssize_t count = ::send(fd, writeBuffer.constData() + writePosition,
                                         std::size_t(writeBuffer.size() - writePosition), MSG_NOSIGNAL);
            if (count > 0) {
                writePosition += count;
                sent = true;
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                watchWriting();
                return sent;
            }
            const int code = count < 0 ? errno : EPIPE;
            if (code == EPIPE || code == ECONNRESET)
                lose(PeerClosedError, QStringLiteral("The other end closed the connection"));
            else
                lose(UnknownSocketError, systemError(QStringLiteral("Cannot send"), code));
            return sent;
        }
        writeBuffer.clear();
        writePosition = 0;
        if (writeNotifier)
            writeNotifier->setEnabled(false);
        if (state == ClosingState)
            finishClosing();
        return sent;
    }

    void readAvailable()
    {
        if (fd < 0)
            return;
        qint64 received = 0;
        bool ended = false;
        int failure = 0;
        while (received < ReadPerTurn) {
            const qsizetype before = readBuffer.size();
            readBuffer.resize(before + ReadChunk);
            const ssize_t count = ::recv(fd, readBuffer.data() + before, std::size_t(ReadChunk), 0);
            const int code = count < 0 ? errno : 0;
            readBuffer.resize(before + std::max<qsizetype>(count, 0));
            if (count > 0) {
                received += count;
                continue;
            }
            if (count == 0)
                ended = true;
            else if (code == EINTR)
                continue;
            else if (code != EAGAIN && code != EWOULDBLOCK)
                failure = code;
            break;
        }
        if (received > 0 && !emittingReadyRead) {
            QPointer<LocalSocket> alive(q);
            emittingReadyRead = true;
            emit q->readyRead();
            if (!alive)
                return;
            emittingReadyRead = false;
        }
        // A slot may have ended the connection already.
        if (fd < 0)
            return;
        if (ended || failure == ECONNRESET)
            lose(PeerClosedError, QStringLiteral("The other end closed the connection"));
        else if (failure)
            lose(UnknownSocketError, systemError(QStringLiteral("Cannot receive"), failure));
    }
};

LocalSocket::LocalSocket(QObject* parent)
    : LocalSocket(std::make_unique<Private>(), parent)
{
}

LocalSocket::LocalSocket(std::unique_ptr<Private> state, QObject* parent)
    : QObject(parent)
    , d(std::move(state))
{
    d->attach(this);
}

LocalSocket::~LocalSocket()
{
    d->release();
}

void LocalSocket::connectToServer(const QString& name, PeerCheck check)
{
    if (d->state == ConnectingState || d->state == ConnectedState) {
        d->setError(OperationError, QStringLiteral("Already connecting or connected"));
        emit errorOccurred(OperationError);
        return;
    }
    // A previous connection still sending its last words is given up.
    d->release();
    d->readBuffer.clear();
    d->readPosition = 0;
    d->setError(NoError, QString());
    d->state = ConnectingState;
    d->serverPath = fullPath(name);
    d->peerCheck = check;
    d->connectClock.start();
    sockaddr_un address;
    if (name.isEmpty()) {
        d->failConnect(ServerNotFoundError, QStringLiteral("No local server name given"));
        return;
    }
    if (!toAddress(QFile::encodeName(d->serverPath), address)) {
        d->failConnect(ServerNotFoundError, tooLong(d->serverPath));
        return;
    }
    Error refusal = NoError;
    QString refusalText;
    if (check == ThisUserOnly && !d->placedByThisUser(&refusal, &refusalText)) {
        d->failConnect(refusal, refusalText);
        return;
    }
    d->fd = newSocket();
    if (d->fd < 0) {
        const int code = errno;
        d->failConnect(UnknownSocketError, systemError(QStringLiteral("Cannot make a local socket"), code));
        return;
    }
    d->tryConnect();
}

LocalSocket::State LocalSocket::state() const
{
    return d->state;
}

LocalSocket::Error LocalSocket::error() const
{
    return d->error;
}

QString LocalSocket::errorString() const
{
    return d->errorString;
}

qint64 LocalSocket::write(const QByteArray& data)
{
    if (d->state != ConnectedState)
        return -1;
    if (data.isEmpty())
        return 0;
    const bool idle = d->writeBuffer.size() == d->writePosition;
    d->writeBuffer += data;
    // Sent from the event loop, as QLocalSocket does, so that write() never
    // reports a lost connection from inside the caller.
    if (idle)
        d->watchWriting();
    return data.size();
}

bool LocalSocket::flush()
{
    return d->send();
}

qint64 LocalSocket::bytesAvailable() const
{
    return d->unread();
}

bool LocalSocket::canReadLine() const
{
    return d->readBuffer.indexOf('\n', d->readPosition) >= 0;
}

QByteArray LocalSocket::readLine()
{
    const qsizetype end = d->readBuffer.indexOf('\n', d->readPosition);
    return d->take(end < 0 ? d->unread() : end + 1 - d->readPosition);
}

QByteArray LocalSocket::readAll()
{
    return d->take(d->unread());
}

void LocalSocket::disconnectFromServer()
{
    switch (d->state) {
    case UnconnectedState:
    case ClosingState:
        return;
    case ConnectingState:
        d->release();
        d->state = UnconnectedState;
        return;
    case ConnectedState:
        if (d->writeBuffer.size() > d->writePosition) {
            d->state = ClosingState;
            d->watchWriting();
            return;
        }
        d->finishClosing();
        return;
    }
}

void LocalSocket::abort()
{
    const bool wasOpen = d->state == ConnectedState || d->state == ClosingState;
    d->release();
    d->readBuffer.clear();
    d->readPosition = 0;
    d->state = UnconnectedState;
    if (wasOpen)
        emit disconnected();
}

void LocalSocket::close()
{
    abort();
}

// --- LocalServer ----------------------------------------------------------

struct LocalServer::Private
{
    LocalServer* q = nullptr;
    int fd = -1;
    QString path;
    // The socket file this server made: close() removes no other.
    dev_t device = 0;
    ino_t inode = 0;
    QString errorString;
    QSocketNotifier* notifier = nullptr;
    QTimer* acceptPause = nullptr;
    QQueue<LocalSocket*> pending;
    // Accepting fails (out of descriptors) and has been reported: said
    // again only once it has worked in between.
    bool acceptFailing = false;
    int failedAccepts = 0;

    // Binds and listens at `target` for this user only, leaving the
    // process's umask alone (other threads may be making files meanwhile):
    // the socket file is made in a fresh folder that only its owner may
    // enter, given its mode there, and only then put in its place.
    bool bindForUser(const QByteArray& target, ListenMode mode)
    {
        const qsizetype slash = target.lastIndexOf('/');
        QByteArray folderTemplate = target.left(slash + 1) + ".XXXXXX";
        sockaddr_un address;
        if (!toAddress(folderTemplate + "/s", address))
            return bindInPlace(target, mode);
        const char* const made = ::mkdtemp(folderTemplate.data());
        if (!made) {
            errorString = systemError(QStringLiteral("Cannot listen at %1").arg(path), errno);
            return false;
        }
        const QByteArray folder(made);
        const QByteArray inside = folder + "/s";
        const auto cleanUp = [&] {
            ::unlink(inside.constData());
            ::rmdir(folder.constData());
        };
        toAddress(inside, address);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::chmod(inside.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, Backlog) != 0) {
            errorString = systemError(QStringLiteral("Cannot listen at %1").arg(path), errno);
            cleanUp();
            return false;
        }
        int code = 0;
        if (mode == TakeOver) {
            // Replaces what is there in one step: at no moment is the name
            // free for someone else to take.
            code = ::rename(inside.constData(), target.constData()) == 0 ? 0 : errno;
        } else {
            // A link, unlike a rename, never replaces a file already there.
            code = ::link(inside.constData(), target.constData()) == 0 ? 0 : errno;
        }
        if (code != 0 && code != EEXIST && mode == Exclusive) {
            // A file system without hard links.
            struct stat existing;
            if (::lstat(target.constData(), &existing) == 0)
                code = EEXIST;
            else
                code = ::rename(inside.constData(), target.constData()) == 0 ? 0 : errno;
        }
        cleanUp();
        if (code != 0) {
            errorString = code == EEXIST && mode == Exclusive
                ? inUse()
                : systemError(QStringLiteral("Cannot listen at %1").arg(path), code);
            return false;
        }
        remember(target);
        return true;
    }

    // For a short file name so close to the address limit that the private
    // folder's path would not fit. Linux makes the file with the socket's own
    // mode (less the umask), which is set before the bind.
    bool bindInPlace(const QByteArray& target, ListenMode mode)
    {
        sockaddr_un address;
        toAddress(target, address);
        // Not in one step: a short name is for a private folder.
        if (mode == TakeOver)
            ::unlink(target.constData());
        if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0
            || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            const int code = errno;
            errorString = code == EADDRINUSE ? inUse() : systemError(QStringLiteral("Cannot listen at %1").arg(path), code);
            return false;
        }
        if (::chmod(target.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, Backlog) != 0) {
            errorString = systemError(QStringLiteral("Cannot listen at %1").arg(path), errno);
            ::unlink(target.constData());
            return false;
        }
        remember(target);
        return true;
    }

    QString inUse() const { return QStringLiteral("The local socket name %1 is in use").arg(path); }

    void remember(const QByteArray& target)
    {
        struct stat placed;
        if (::lstat(target.constData(), &placed) == 0) {
            device = placed.st_dev;
            inode = placed.st_ino;
        }
    }

    void acceptAll()
    {
        QPointer<LocalServer> alive(q);
        while (alive && fd >= 0) {
            if (pending.size() >= MostPending) {
                // Taken up again by nextPendingConnection().
                notifier->setEnabled(false);
                return;
            }
            const int connection = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (connection < 0) {
                const int code = errno;
                if (code == EINTR || code == ECONNABORTED || code == EPROTO)
                    continue;
                if (code == EAGAIN || code == EWOULDBLOCK) {
                    acceptWorks();
                    return;
                }
                errorString = systemError(QStringLiteral("Cannot take a connection at %1").arg(path), code);
                // A burst of failures (a peer that holds connections open
                // until the descriptors run out) is one event for the log.
                ++failedAccepts;
                if (!acceptFailing)
                    qCWarning(lcCore).noquote() << errorString << "; trying again every" << AcceptPauseMs << "ms";
                else
                    qCDebug(lcCore).noquote() << errorString << "(again)";
                acceptFailing = true;
                notifier->setEnabled(false);
                acceptPause->start(AcceptPauseMs);
                return;
            }
            acceptWorks();
            pending.enqueue(new LocalSocket(
                std::make_unique<LocalSocket::Private>(connection, LocalSocket::ConnectedState), q));
            emit q->newConnection();
        }
    }

    void acceptWorks()
    {
        if (!acceptFailing)
            return;
        qCDebug(lcCore).noquote() << "Taking connections at" << path << "again after" << failedAccepts
                                  << "failed attempts";
        acceptFailing = false;
        failedAccepts = 0;
    }

    void resumeAccepting()
    {
        if (notifier && !acceptPause->isActive() && pending.size() < MostPending)
            notifier->setEnabled(true);
    }
};

LocalServer::LocalServer(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
    d->acceptPause = new QTimer(this);
    d->acceptPause->setSingleShot(true);
    connect(d->acceptPause, &QTimer::timeout, this, [this] { d->resumeAccepting(); });
}

LocalServer::~LocalServer()
{
    close();
}

bool LocalServer::listen(const QString& name, ListenMode mode)
{
    if (isListening()) {
        d->errorString = QStringLiteral("Already listening at %1").arg(d->path);
        return false;
    }
    d->errorString.clear();
    if (name.isEmpty()) {
        d->errorString = QStringLiteral("No local server name given");
        return false;
    }
    d->path = fullPath(name);
    const QByteArray target = QFile::encodeName(d->path);
    sockaddr_un address;
    if (!toAddress(target, address)) {
        d->errorString = tooLong(d->path);
        d->path.clear();
        return false;
    }
    d->fd = newSocket();
    if (d->fd < 0 || !d->bindForUser(target, mode)) {
        if (d->fd < 0)
            d->errorString = systemError(QStringLiteral("Cannot make a local socket"), errno);
        closeDescriptor(d->fd);
        d->path.clear();
        return false;
    }
    d->notifier = new QSocketNotifier(d->fd, QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] { d->acceptAll(); });
    return true;
}

bool LocalServer::isListening() const
{
    return d->fd >= 0;
}

QString LocalServer::fullServerName() const
{
    return d->path;
}

void LocalServer::close()
{
    qDeleteAll(d->pending);
    d->pending.clear();
    if (d->fd < 0)
        return;
    dropNotifier(d->notifier);
    d->acceptPause->stop();
    closeDescriptor(d->fd);
    // Another server may have made its own socket at the name since.
    const QByteArray target = QFile::encodeName(d->path);
    struct stat now;
    if (::lstat(target.constData(), &now) == 0 && now.st_dev == d->device && now.st_ino == d->inode)
        ::unlink(target.constData());
    d->path.clear();
}

QString LocalServer::errorString() const
{
    return d->errorString;
}

bool LocalServer::hasPendingConnections() const
{
    return !d->pending.isEmpty();
}

LocalSocket* LocalServer::nextPendingConnection()
{
    if (d->pending.isEmpty())
        return nullptr;
    LocalSocket* const socket = d->pending.dequeue();
    d->resumeAccepting();
    return socket;
}

bool LocalServer::removeServer(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(fullPath(name));
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}
