#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;

// What the core library and the network module (networkmodule.h) agree on
// for the update check's requests, which WebTransport makes through it. Both
// sides are built together, by the same compiler against the same Qt.
namespace HttpsClient {

// What a request may take, whatever the server does.
struct Limits
{
    // The whole request, from its start to the last byte of the answer,
    // redirects included: a server that trickles is given up on as one that
    // says nothing.
    int deadlineMs = 30000;
    // Each answer as it comes over the connection (status line, headers and
    // body, chunk framing included): a larger one is aborted, not held.
    qint64 maxAnswerBytes = 64 * 1024;
    // Redirects followed, each to an https address only.
    int maxRedirects = 5;
};

// Called once: with the body the server sent (also with an HTTP error
// status; empty when nothing usable came) and, when the request failed, the
// reason in plain words (TLS, time, size, connection, the answer's form,
// status).
using Done = std::function<void(const QByteArray& body, const QString& error)>;

// Starts an https GET of `url` in the calling thread, which runs an event
// loop. The request's objects are children of `owner` (an object of that
// thread): the request ends with `owner`, and `done` is then not called.
// `done` runs in that thread, at the latest when the deadline is reached.
using Get = void (*)(const QString& url, const Limits& limits, QObject* owner, Done done);

// The name under which the module exports its Get.
inline constexpr char GetSymbol[] = "vasomerWebGet";

} // namespace HttpsClient
