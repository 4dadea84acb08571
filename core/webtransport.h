#pragma once

#include "core/webmodule.h"

#include <QString>

// HTTP for the core library, by way of the web module (see webmodule.h),
// which is loaded when the first request is made.
namespace WebTransport {

// A GET as WebModule::Get describes it. When the module cannot be loaded,
// `done` still runs once, later, with an empty body and the reason.
void get(const QString& url, int transferTimeoutMs, QObject* context, WebModule::Done done);

// Where the module is loaded from: the program's folder, unless another
// file was set (tests and benchmarks, which run from folders of their own,
// give the build's module). An empty path restores the program's folder.
QString modulePath();
void setModulePath(const QString& path);

// Whether a request has loaded the module in this process.
bool isLoaded();

} // namespace WebTransport
