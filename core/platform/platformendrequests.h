#pragma once

#include <functional>

// Requests to end the program that come from the system rather than from its
// window, delivered to the GUI thread through the event loop, so that the
// program can end as closing its window ends it.
//
// Unix: the signals SIGTERM (the system's shutdown, `kill`), SIGHUP (the
// terminal closed) and SIGINT (Ctrl+C). A signal may interrupt the program
// anywhere; its handler only writes the signal's number into one end of a
// socket pair, whose other end a QSocketNotifier watches, so the handler
// given here runs later, on the GUI thread, with the event loop. A signal the
// program was started with ignored (`nohup` ignores SIGHUP) stays ignored.
//
// Windows: the console control events, where the process has a console
// (Ctrl+C and Ctrl+Break, the console window closed, and for console
// processes the user's logoff and the shutdown). The system runs its handler
// on a thread of its own and ends the process once the handler returns after
// a closed console, a logoff or a shutdown: there the handler waits, a few
// seconds at most, until removeEndRequestHandler() says that the program has
// ended what it was doing. The end of the session of a window program
// reaches it through Qt (QGuiApplication::commitDataRequest), not here.
//
// One handler per process, installed and removed on the GUI thread.
namespace Platform {

enum class EndRequest {
    Terminate, // SIGTERM; a logoff or shutdown seen by a console
    Hangup, // SIGHUP; the console window closed
    Interrupt, // SIGINT; Ctrl+C or Ctrl+Break in the console
};

using EndRequestHandler = std::function<void(EndRequest request)>;

// Delivers the requests to `handler` from now on, unless a handler is
// installed already (that one then stays). Needs the application object.
// True when a handler is installed afterwards.
bool installEndRequestHandler(EndRequestHandler handler);

// The requests take their usual course again (the program ends at once);
// call it once the program has ended what it does on a request. Nothing when
// no handler is installed.
void removeEndRequestHandler();

bool endRequestHandlerInstalled();

} // namespace Platform
