#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

// What the core library and the web module agree on. The module is a library
// of its own, loaded by WebTransport on the first request: it holds the
// program's only use of QtNetwork, which (with the Kerberos and proxy
// libraries it brings on Linux) would otherwise be loaded by every start of
// the program for an update check that is rarely made. Both sides are built
// together, by the same compiler against the same Qt.
namespace WebModule {

// Called once: with the body the server sent (also with an HTTP error
// status; empty when nothing came) and, when the request failed, the reason.
using Done = std::function<void(const QByteArray& body, const QString& error)>;

// Starts a GET of `url` that gives up after `transferTimeoutMs` without
// progress; `done` runs in `context`'s thread, never once `context` is gone
// (the request is then abandoned).
using Get = void (*)(const QString& url, int transferTimeoutMs, QObject* context, Done done);

// The name under which the module exports its Get.
inline constexpr char GetSymbol[] = "vasomerWebGet";

} // namespace WebModule
