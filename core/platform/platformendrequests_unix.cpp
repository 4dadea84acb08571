#include "core/platform/platformendrequests.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int SignalCount = int(sizeof Signals / sizeof Signals[0]);

// Written by the signal handler, read on the GUI thread. Made once and kept
// for the life of the process: a signal may come on any thread, also while
// the handler is being removed, and must never write into a descriptor that
// was closed and given to another file.
int s_pipe[2] = {-1, -1};
QPointer<QSocketNotifier> s_notifier;
EndRequestHandler s_handler;
struct sigaction s_previous[SignalCount];
bool s_caught[SignalCount] = {};

// Runs in whatever the signal interrupted: only what is safe there, a write
// that never blocks (a full socket drops the byte: a request is waiting to be
// read anyway).
void onSignal(int number)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = savedErrno;
}

EndRequest requestOf(int number)
{
    switch (number) {
    case SIGHUP: return EndRequest::Hangup;
    case SIGINT: return EndRequest::Interrupt;
    default: return EndRequest::Terminate;
    }
}

void readRequests()
{
    unsigned char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(s_pipe[0], bytes, sizeof bytes)) > 0 || (count < 0 && errno == EINTR)) {
        for (ssize_t i = 0; i < count; ++i) {
            // A copy: the handler may remove itself.
            const EndRequestHandler handler = s_handler;
            if (handler)
                handler(requestOf(bytes[i]));
        }
    }
}

bool makePipe()
{
    if (s_pipe[0] >= 0)
        return true;
    // Close-on-exec: a program started from here must not hold the pair.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_pipe) != 0) {
        s_pipe[0] = s_pipe[1] = -1;
        return false;
    }
    for (const int fd : s_pipe)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return true;
}

// Requests left from an earlier handler are not this one's.
void drainPipe()
{
    unsigned char bytes[16];
    while (::read(s_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

} // namespace

bool installEndRequestHandler(EndRequestHandler handler)
{
    if (s_notifier)
        return true;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    if (!makePipe())
        return false;
    drainPipe();
    s_handler = std::move(handler);
    s_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, application);
    QObject::connect(s_notifier, &QSocketNotifier::activated, s_notifier, [] { readRequests(); });

    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    // Calls the signal cut short go on by themselves.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < SignalCount; ++i) {
        s_caught[i] = false;
        if (::sigaction(Signals[i], nullptr, &s_previous[i]) != 0)
            continue;
        // Who started the program ignored it on purpose (nohup, a shell's
        // background job): it stays ignored.
        if (s_previous[i].sa_handler == SIG_IGN)
            continue;
        s_caught[i] = ::sigaction(Signals[i], &action, nullptr) == 0;
    }
    return true;
}

void removeEndRequestHandler()
{
    if (!s_notifier)
        return;
    for (int i = 0; i < SignalCount; ++i) {
        if (s_caught[i])
            ::sigaction(Signals[i], &s_previous[i], nullptr);
        s_caught[i] = false;
    }
    delete s_notifier.data();
    s_handler = nullptr;
}

bool endRequestHandlerInstalled()
{
    return !s_notifier.isNull();
}

} // namespace Platform
