// The single instance's local server and its newcomer's question, on
// QtNetwork's QLocalServer and QLocalSocket: part of the network module (see
// instancechannel.h), so that QtNetwork is in the process only once a start
// asks or listens. It uses nothing of the program but Qt.

#include "core/network/instancechannel.h"

#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <list>
#include <memory>
#include <type_traits>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

Q_LOGGING_CATEGORY(lcChannel, "vasomer.core")

using InstanceChannel::Answer;
using InstanceChannel::Asked;

const QByteArray RaiseWord = QByteArrayLiteral("raise");
const QByteArray RaisedAnswer = QByteArrayLiteral("raised\n");
// A request is one line; anything longer is not one of ours. A token is a
// few dozen characters.
constexpr qint64 LongestRequest = 1024;
// The most connections served at once (a program of the user's gone wrong
// must not use up the process's descriptors): beyond it the oldest that has
// brought nothing yet is closed, so that a newcomer, whose question comes
// with its connection, is served even while others keep reconnecting.
constexpr int MostServed = 32;
// How often the server looks whether it still listens: QLocalServer stops
// for good, and removes its socket, when a connection cannot be taken (no
// descriptor left), and says so to nobody.
constexpr int ListeningLookMs = 1000;

// A token is printable text without blanks, as the window systems make
// them; one that is none is not handed over: the request stands without it.
bool isToken(const QByteArray& token)
{
    return !token.isEmpty() && token.size() <= LongestRequest / 4
        && std::all_of(token.begin(), token.end(), [](char c) { return uchar(c) >= 0x21 && uchar(c) <= 0x7e; });
}

// The token a request line carries (empty for none); false for a line that
// is no request of ours.
bool tokenOf(const QByteArray& line, QByteArray* token)
{
    token->clear();
    if (line == RaiseWord + '\n')
        return true;
    if (line.size() > LongestRequest || !line.startsWith(RaiseWord + ' ') || !line.endsWith('\n'))
        return false;
    *token = QByteArray::fromPercentEncoding(line.mid(RaiseWord.size() + 1).chopped(1));
    return isToken(*token);
}

// Where the socket at `name` is not this user's own (a socket, not a link),
// or the process serving it (SO_PEERCRED) runs as another user, the answer
// is Foreign and nothing is sent there.
bool placedByThisUser(const QString& name, Asked* refusal)
{
#ifdef Q_OS_UNIX
    struct stat status;
    if (::lstat(QFile::encodeName(name).constData(), &status) != 0) {
        refusal->reason = QStringLiteral("Cannot connect to %1: %2").arg(name, qt_error_string(errno));
        return false;
    }
    if (S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid())
        return true;
    *refusal = {Answer::Foreign, QStringLiteral("%1 is not a local server of this user's").arg(name)};
    return false;
#else
    Q_UNUSED(name)
    Q_UNUSED(refusal)
    return true;
#endif
}

bool servedByThisUser(const QLocalSocket& socket)
{
#ifdef Q_OS_UNIX
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.uid == ::geteuid();
#else
    Q_UNUSED(socket)
    return true;
#endif
}

// One connection to the running copy's server: read until one line came.
void serve(QLocalSocket* socket, int requestMs, const InstanceChannel::Raise& raise)
{
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A peer that only holds connections open must not use up the
    // server's descriptors.
    QTimer::singleShot(requestMs, socket, [socket] { socket->abort(); });
    const auto handle = [socket, raise] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > LongestRequest)
                socket->abort();
            return;
        }
        QByteArray token;
        const bool request = tokenOf(socket->readLine(), &token);
        if (request) {
            socket->write(RaisedAnswer);
            socket->flush();
        }
        socket->disconnectFromServer();
        if (request)
            raise(token);
    };
    QObject::connect(socket, &QLocalSocket::readyRead, socket, handle);
    if (socket->bytesAvailable() > 0)
        handle();
}

} // namespace

extern "C" Q_DECL_EXPORT void vasomerInstanceAsk(const QString& name, const QByteArray& token, int answerMs,
                                                 Asked* asked)
{
    *asked = Asked();
    if (!placedByThisUser(name, asked))
        return;
    QLocalSocket socket;
    bool foreign = false;
    bool gone = false;
    // Every handler goes with the loop, before the socket.
    QEventLoop loop;
    const auto end = [&] {
        gone = true;
        loop.quit();
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] {
        // Checked before a byte is sent.
        foreign = !servedByThisUser(socket);
        if (foreign) {
            socket.abort();
            loop.quit();
        } else {
            socket.write(isToken(token) ? RaiseWord + ' ' + token.toPercentEncoding() + '\n' : RaiseWord + '\n');
        }
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        if (socket.canReadLine() || socket.bytesAvailable() > LongestRequest)
            loop.quit();
    });
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, end);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, end);
    // Not a moment early: late is what tells a hung copy.
    QTimer::singleShot(answerMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    socket.connectToServer(name);
    // A missing server is reported at once, before any loop runs.
    if (!gone && socket.state() != QLocalSocket::UnconnectedState)
        loop.exec();
    if (foreign) {
        *asked = {Answer::Foreign, QStringLiteral("The local server %1 runs as another user").arg(name)};
        return;
    }
    // An answer may have come with the end of the connection; a connection
    // that failed has nothing to read (and a read would warn).
    const QByteArray received = socket.isOpen() ? socket.readAll() : QByteArray();
    // A listener that answers something else is not one of ours either: as
    // good as silent.
    if (received.contains('\n') || received.size() > LongestRequest)
        asked->answer = received == RaisedAnswer ? Answer::Raised : Answer::Silent;
    else if (gone || socket.state() == QLocalSocket::UnconnectedState)
        asked->reason = socket.errorString();
    else
        asked->answer = Answer::Silent;
}

extern "C" Q_DECL_EXPORT QObject* vasomerInstanceListen(const QString& name, int requestMs,
                                                        InstanceChannel::Raise raise, QObject* parent,
                                                        QString* error)
{
    auto* server = new QLocalServer(parent);
    // This user only: on Unix the socket is made without rights for anyone
    // else and moved into place in one step, replacing what a copy that died
    // left there; on Windows the pipe admits this user alone.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        *error = server->errorString();
        delete server;
        return nullptr;
    }
    // In the order they came.
    const auto served = std::make_shared<std::list<QLocalSocket*>>();
    QObject::connect(server, &QLocalServer::newConnection, server,
                     [server, requestMs, served, raise = std::move(raise)] {
                         while (QLocalSocket* socket = server->nextPendingConnection()) {
                             if (int(served->size()) >= MostServed) {
                                 const auto idle = std::find_if(served->begin(), served->end(), [](QLocalSocket* s) {
                                     return s->bytesAvailable() == 0;
                                 });
                                 QLocalSocket* dropped = idle != served->end() ? *idle : served->front();
                                 served->remove(dropped);
                                 dropped->abort();
                                 dropped->deleteLater();
                             }
                             served->push_back(socket);
                             QObject::connect(socket, &QObject::destroyed, server,
                                              [served, socket] { served->remove(socket); });
                             serve(socket, requestMs, raise);
                         }
                     });
    auto* look = new QTimer(server);
    QObject::connect(look, &QTimer::timeout, server, [server, name, stopped = false]() mutable {
        if (server->isListening())
            return;
        if (!std::exchange(stopped, true))
            qCWarning(lcChannel).noquote() << "Stopped listening at" << name << ":" << server->errorString();
        if (server->listen(name)) {
            stopped = false;
            qCWarning(lcChannel).noquote() << "Listening again at" << name;
        }
    });
    look->start(ListeningLookMs);
    return server;
}

// The declarations the loader resolves by name must match these definitions.
static_assert(std::is_same_v<decltype(&vasomerInstanceAsk), InstanceChannel::Ask>);
static_assert(std::is_same_v<decltype(&vasomerInstanceListen), InstanceChannel::Listen>);
