#pragma once

#include "core/network/httpsclient.h"

#include <QString>

// HTTPS for the core library, by way of the network module (see
// networkmodule.h and httpsclient.h).
//
// Requests run on a thread of their own, which the first request starts and
// which also loads the module: neither the module's loading nor a request's
// handshake, reading and aborting takes time from the caller's thread, which
// only gets the answer, bounded by the request's limits. The thread ends
// with the application object.
namespace WebTransport {

// A GET as HttpsClient::Get describes it, started from a thread with an event
// loop (the GUI thread). `done` runs once, later, in `context`'s thread, and
// never once `context` is gone: the request is then aborted. When the module
// cannot be loaded it runs with an empty body and the reason, which names
// the module's file.
void get(const QString& url, const HttpsClient::Limits& limits, QObject* context, HttpsClient::Done done);

} // namespace WebTransport
