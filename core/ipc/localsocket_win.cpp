/*
 * Wraps Qt's QLocalSocket and QLocalServer behind the program's own LocalSocket and LocalServer on
 * Windows, passing each call on to the wrapped Qt object. Each LocalSocket owns a Private that
 * holds the Qt socket and the last error, which fromQt converts from Qt's codes. attach() relays
 * the Qt socket's signals to the wrapper's own. LocalServer wraps each accepted connection by
 * handing its Qt socket to a new Private, so attach() takes it over instead of making a fresh one.
 * Peer checks and listen modes are accepted here but have no effect.
 */
#include "core/ipc/localsocket.h"

// Windows keeps QtNetwork: its named pipes are what QLocalServer speaks, and
// the libraries that make it costly on Linux are not part of it there. The
// module's headers are named by their folder, so that this file does not
// depend on the module's include folder being handed to core.
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

namespace {

// Any Qt code without a case here becomes UnknownSocketError.
LocalSocket::Error fromQt(QLocalSocket::LocalSocketError error)
{
    switch (error) {
    case QLocalSocket::ServerNotFoundError: return LocalSocket::ServerNotFoundError;
    case QLocalSocket::ConnectionRefusedError: return LocalSocket::ConnectionRefusedError;
    case QLocalSocket::PeerClosedError: return LocalSocket::PeerClosedError;
    case QLocalSocket::SocketAccessError: return LocalSocket::SocketAccessError;
    case QLocalSocket::SocketTimeoutError: return LocalSocket::SocketTimeoutError;
    case QLocalSocket::OperationError: return LocalSocket::OperationError;
    default: return LocalSocket::UnknownSocketError;
    }
}

} // namespace

// --- LocalSocket ----------------------------------------------------------

struct LocalSocket::Private
{
    QLocalSocket* socket = nullptr;
    // Set by the errorOccurred relay, and cleared only when connectToServer starts from the
    // unconnected state.
    Error error = NoError;

    explicit Private(QLocalSocket* wrapped = nullptr)
        : socket(wrapped)
    {
    }

    // Runs once per wrapper, from the constructor. It either makes a new Qt socket owned by q, or
    // reparents one accepted by LocalServer to q, so the wrapper governs its lifetime. The relay
    // stores the converted code before re-emitting it, so a slot that calls error() already sees
    // the new value. The lambda captures this Private, which lives as long as q through d.
    void attach(LocalSocket* q)
    {
        if (!socket)
            socket = new QLocalSocket(q);
        else
            socket->setParent(q);
        QObject::connect(socket, &QLocalSocket::connected, q, &LocalSocket::connected);
        QObject::connect(socket, &QLocalSocket::disconnected, q, &LocalSocket::disconnected);
        QObject::connect(socket, &QLocalSocket::readyRead, q, &LocalSocket::readyRead);
        QObject::connect(socket, &QLocalSocket::errorOccurred, q, [this, q](QLocalSocket::LocalSocketError code) {
            error = fromQt(code);
            emit q->errorOccurred(error);
        });
    }
};

LocalSocket::LocalSocket(QObject* parent)
    : LocalSocket(std::make_unique<Private>(), parent)
{
}

// Both the public path and LocalServer's path come through here, so attach() runs exactly once for
// each wrapper.
LocalSocket::LocalSocket(std::unique_ptr<Private> state, QObject* parent)
    : QObject(parent)
    , d(std::move(state))
{
    d->attach(this);
}

LocalSocket::~LocalSocket()
{
    // Cutting the connections first keeps any signal the Qt socket emits while it is deleted from
    // reaching a LocalSocket that is already in its destructor.
    QObject::disconnect(d->socket, nullptr, this, nullptr);
    delete d->socket;
}

// The stored error is reset only from the unconnected state, so an error from an attempt still
// under way is kept.
void LocalSocket::connectToServer(const QString& name, PeerCheck check)
{
    // Not checked: QLocalSocket tells nothing of the user of the pipe's
    // server (see the header).
    Q_UNUSED(check)
    if (d->socket->state() == QLocalSocket::UnconnectedState)
        d->error = NoError;
    d->socket->connectToServer(name);
}

LocalSocket::State LocalSocket::state() const
{
    switch (d->socket->state()) {
    case QLocalSocket::ConnectingState: return ConnectingState;
    case QLocalSocket::ConnectedState: return ConnectedState;
    case QLocalSocket::ClosingState: return ClosingState;
    default: return UnconnectedState;
    }
}

LocalSocket::Error LocalSocket::error() const
{
    return d->error;
}

QString LocalSocket::errorString() const
{
    // Returns no text while no error is recorded, which hides Qt's text from an earlier attempt.
    return d->error == NoError ? QString() : d->socket->errorString();
}

qint64 LocalSocket::write(const QByteArray& data)
{
    // Returns -1, the value Qt's write uses for failure, unless the socket is connected.
    if (d->socket->state() != QLocalSocket::ConnectedState)
        return -1;
    return d->socket->write(data);
}

bool LocalSocket::flush()
{
    return d->socket->flush();
}

qint64 LocalSocket::bytesAvailable() const
{
    return d->socket->bytesAvailable();
}

bool LocalSocket::canReadLine() const
{
    return d->socket->canReadLine();
}

QByteArray LocalSocket::readLine()
{
    return d->socket->readLine();
}

QByteArray LocalSocket::readAll()
{
    return d->socket->readAll();
}

void LocalSocket::disconnectFromServer()
{
    d->socket->disconnectFromServer();
}

void LocalSocket::abort()
{
    d->socket->abort();
}

void LocalSocket::close()
{
    // Aborts rather than closing gracefully, just as abort() does.
    d->socket->abort();
}

// --- LocalServer ----------------------------------------------------------

struct LocalServer::Private
{
    QLocalServer* server = nullptr;
};

LocalServer::LocalServer(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->server = new QLocalServer(this);
    // Qt limits access to the pipe to the user who created it.
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(d->server, &QLocalServer::newConnection, this, &LocalServer::newConnection);
}

LocalServer::~LocalServer()
{
    // Stops listening before d and its QLocalServer child are destroyed.
    close();
}

bool LocalServer::listen(const QString& name, ListenMode mode)
{
    // Pipes leave no file behind to take over or to keep.
    Q_UNUSED(mode)
    return d->server->listen(name);
}

bool LocalServer::isListening() const
{
    return d->server->isListening();
}

QString LocalServer::fullServerName() const
{
    return d->server->fullServerName();
}

void LocalServer::close()
{
    d->server->close();
}

QString LocalServer::errorString() const
{
    return d->server->errorString();
}

bool LocalServer::hasPendingConnections() const
{
    return d->server->hasPendingConnections();
}

LocalSocket* LocalServer::nextPendingConnection()
{
    QLocalSocket* const socket = d->server->nextPendingConnection();
    if (!socket)
        return nullptr;
    // The new wrapper is a child of this server, so the server frees it on destruction unless the
    // caller deletes it first.
    return new LocalSocket(std::make_unique<LocalSocket::Private>(socket), this);
}

bool LocalServer::removeServer(const QString& name)
{
    return QLocalServer::removeServer(name);
}
