#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

// What the single instance (SingleInstance) and the network module agree on.
// The running copy listens with QLocalServer and a newcomer asks it with
// QLocalSocket; both are QtNetwork's, and so live in the module (see
// NetworkModule), which a start loads only when it asks or listens. Both
// sides are built together, by the same compiler against the same Qt.
//
// The newcomer sends one line, "raise\n", or "raise <token>\n" with the
// activation token it was started with (percent-encoded); the running copy
// answers "raised\n" and comes forward.
namespace InstanceChannel {

enum class Answer {
    // The running copy came forward.
    Raised,
    // Connected, but no answer in time, or an answer that is not ours: a
    // running copy that is hung.
    Silent,
    // Nobody listens at the name, or the listener went away.
    Gone,
    // The socket at the name is not this user's own, or the process serving
    // it runs as another user: nothing was sent there.
    Foreign,
};

struct Asked
{
    Answer answer = Answer::Gone;
    // Why, in the system's words, for Gone and Foreign.
    QString reason;
};

// Asks the server at `name` to come forward, handing it `token` (none when
// empty). Only a socket of this user's own (not a link), served by a process
// of this user, is spoken to. The calling thread's events run while it
// waits, so that a server of the same thread can answer; at most answerMs.
// What came of it in `asked`.
using Ask = void (*)(const QString& name, const QByteArray& token, int answerMs, Asked* asked);

// Called in the server's thread for every request, with its token (empty
// when the newcomer had none).
using Raise = std::function<void(const QByteArray& token)>;

// Listens at `name`, reachable by this user only, replacing what is there in
// one step (a socket left by a copy that died). The server is a child of
// `parent`: deleting it stops listening and removes its socket. A connection
// that brings no request within `requestMs` is closed, and only so many are
// served at once; where the server stops listening (no descriptor was left
// for a connection) it listens again within a second, as soon as it can.
// Null, with the reason in `error`, where it cannot listen.
using Listen = QObject* (*)(const QString& name, int requestMs, Raise raise, QObject* parent, QString* error);

// The names under which the module exports them.
inline constexpr char AskSymbol[] = "vasomerInstanceAsk";
inline constexpr char ListenSymbol[] = "vasomerInstanceListen";

} // namespace InstanceChannel
