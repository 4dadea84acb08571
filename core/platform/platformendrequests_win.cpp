#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "core/platform/platformendrequests.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <windows.h>

namespace Platform {

namespace {

// The system ends the process this long after a closed console, at the
// latest; the handler waits a little less.
constexpr DWORD EndWaitMs = 4500;

EndRequestHandler s_handler;
bool s_installed = false;
// Set once the program has ended what it does on a request. Never closed: a
// handler may still be waiting on it when the program ends.
HANDLE s_ended = nullptr;

// Runs on a thread the system makes for it.
BOOL WINAPI onConsoleEvent(DWORD type)
{
    EndRequest request = EndRequest::Terminate;
    bool processEndsOnReturn = false;
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        request = EndRequest::Interrupt;
        break;
    case CTRL_CLOSE_EVENT:
        request = EndRequest::Hangup;
        processEndsOnReturn = true;
        break;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        request = EndRequest::Terminate;
        processEndsOnReturn = true;
        break;
    default:
        return FALSE;
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return FALSE;
    QMetaObject::invokeMethod(
        application,
        [request] {
            const EndRequestHandler handler = s_handler;
            if (handler)
                handler(request);
        },
        Qt::QueuedConnection);
    if (processEndsOnReturn && s_ended)
        WaitForSingleObject(s_ended, EndWaitMs);
    return TRUE;
}

} // namespace

bool installEndRequestHandler(EndRequestHandler handler)
{
    if (s_installed)
        return true;
    if (!QCoreApplication::instance())
        return false;
    if (!s_ended)
        s_ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    else
        ResetEvent(s_ended);
    s_handler = std::move(handler);
    // Without a console there is nothing to hear; the handler stays for the
    // requests that may come through a console attached later.
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    s_installed = true;
    return true;
}

void removeEndRequestHandler()
{
    if (!s_installed)
        return;
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    s_handler = nullptr;
    // A handler waiting for the end lets the system go on.
    if (s_ended)
        SetEvent(s_ended);
    s_installed = false;
}

bool endRequestHandlerInstalled()
{
    return s_installed;
}

} // namespace Platform
