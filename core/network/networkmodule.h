#pragma once

#include <QString>
#include <QtGlobal>

// The network module, a library of its own beside the program
// (core/CMakeLists.txt), through which the program uses QtNetwork: the
// update check's requests (httpsclient.h) and the single instance's local
// server and question (instancechannel.h). Linked into the program,
// QtNetwork and the Kerberos and proxy libraries it brings on Linux would be
// loaded by every start, before the first frame; loaded, it is there only
// for a start that asks a running copy, once the running copy listens
// (after its first frame), and for the first request.
namespace NetworkModule {

// The module's entry point `symbol`, the module loaded first (once per
// process, from any thread, and kept). Null, with the reason in `error`
// (which names the module's file), where the module cannot be loaded or has
// no such entry point.
QFunctionPointer resolve(const char* symbol, QString* error);

template<typename Function>
Function entry(const char* symbol, QString* error)
{
    return reinterpret_cast<Function>(resolve(symbol, error));
}

// Where the module is loaded from: the program's folder, unless another
// file was set (tests and benchmarks, which run from folders of their own,
// give the build's module). An empty path restores the program's folder.
// Set before the module is first loaded.
QString path();
void setPath(const QString& path);

// Whether the module is loaded in this process and an entry point of it was
// found.
bool isLoaded();

} // namespace NetworkModule
