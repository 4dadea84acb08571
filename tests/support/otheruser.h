#pragma once

// Another local user, played by a child process that the test forks and that
// drops to an unprivileged user: for tests of what the program does when
// someone else's socket or folder is in its way. Possible only where the tests
// run as the administrator (they do in CI); elsewhere available() is false.
//
// The child does nothing but system calls, so that forking a process with
// Qt's threads is safe.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace OtherUser {

#ifdef Q_OS_UNIX

// The user "nobody" of Debian.
constexpr uid_t Uid = 65534;
constexpr gid_t Gid = 65534;

inline bool available()
{
    return ::geteuid() == 0;
}

// In the forked child: from now on the other user, or the child ends.
inline void become()
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(Gid) != 0 || ::setuid(Uid) != 0)
        ::_exit(120);
}

// Runs `work` in a child process as the other user and returns its exit
// code, or -1 where the child could not be made or did not end normally.
// `work` may use system calls only.
inline int run(const std::function<int()>& work)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        become();
        ::_exit(work());
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A local server of the other user's: a child that listens at a path (in a
// folder the other user may write), takes every connection, reads what comes
// within a moment, answers with a line of its own and closes it. finish()
// tells how many connections came and how many bytes they brought.
class Server
{
public:
    Server() = default;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server() { finish(); }

    // False where the child could not listen.
    bool start(const QString& path, const QByteArray& answer = QByteArrayLiteral("raised\n"))
    {
        const QByteArray encoded = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (std::size_t(encoded.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_stop) != 0 || ::pipe(m_result) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            become();
            ::close(ready[0]);
            ::close(m_stop[1]);
            ::close(m_result[0]);
            serve(address, answer, ready[1]);
        }
        ::close(ready[1]);
        ::close(m_stop[0]);
        ::close(m_result[1]);
        char listening = 0;
        const bool started = ::read(ready[0], &listening, 1) == 1 && listening == 'l';
        ::close(ready[0]);
        if (!started)
            finish();
        return started;
    }

    // Ends the child: "<connections> <bytes>", or empty where it did not run.
    QByteArray finish()
    {
        if (m_pid <= 0)
            return m_report;
        ::close(m_stop[1]);
        char buffer[64] = {};
        ssize_t size = 0;
        while ((size = ::read(m_result[0], buffer, sizeof buffer - 1)) < 0 && errno == EINTR) {
        }
        ::close(m_result[0]);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        m_report = QByteArray(buffer, int(std::max<ssize_t>(size, 0)));
        return m_report;
    }

private:
    [[noreturn]] void serve(const sockaddr_un& address, const QByteArray& answer, int ready)
    {
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener, 16) != 0)
            ::_exit(1);
        if (::write(ready, "l", 1) != 1)
            ::_exit(1);
        ::close(ready);
        long connections = 0;
        long bytes = 0;
        for (;;) {
            pollfd watched[2] = {{listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(watched, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            // Connections made before the end was asked for count too.
            if (!(watched[0].revents & POLLIN))
                break;
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            ++connections;
            // What a client sends at once, before it waits for the answer.
            pollfd incoming = {connection, POLLIN, 0};
            char buffer[256];
            while (::poll(&incoming, 1, 500) > 0) {
                const ssize_t size = ::read(connection, buffer, sizeof buffer);
                if (size <= 0)
                    break;
                bytes += size;
                if (std::memchr(buffer, '\n', std::size_t(size)))
                    break;
            }
            if (::write(connection, answer.constData(), std::size_t(answer.size())) < 0) {
                // The client went first.
            }
            ::close(connection);
        }
        char report[64];
        const int size = std::snprintf(report, sizeof report, "%ld %ld", connections, bytes);
        if (::write(m_result[1], report, std::size_t(size)) < 0) {
            // The parent stopped listening.
        }
        ::_exit(0);
    }

    pid_t m_pid = -1;
    int m_stop[2] = {-1, -1};
    int m_result[2] = {-1, -1};
    QByteArray m_report;
};

// `folder` of this user's home as the other user meets it where this user
// shares it for reading: the home folder passed through, `folder` readable
// but not writable; both are put back (0700 and 0755) when this goes.
class FolderReadOnlyForOthers
{
public:
    FolderReadOnlyForOthers(const QByteArray& home, const QByteArray& folder)
        : m_home(home)
        , m_folder(folder)
    {
        m_set = ::chmod(m_home.constData(), 0711) == 0 && ::chmod(m_folder.constData(), 0555) == 0;
    }
    FolderReadOnlyForOthers(const FolderReadOnlyForOthers&) = delete;
    FolderReadOnlyForOthers& operator=(const FolderReadOnlyForOthers&) = delete;
    ~FolderReadOnlyForOthers()
    {
        ::chmod(m_folder.constData(), 0755);
        ::chmod(m_home.constData(), 0700);
    }

    bool set() const { return m_set; }

private:
    const QByteArray m_home;
    const QByteArray m_folder;
    bool m_set = false;
};

// The folder of sockets that the other user's program makes in the shared
// /tmp where that user has no /run/user/<uid> ("/tmp/vasomer-<uid>"), held
// by this user (the administrator), so that the other user cannot move it
// aside; what stood there before is put back when this goes.
class SocketsFolderTaken
{
public:
    SocketsFolderTaken()
        : m_path(QByteArrayLiteral("/tmp/vasomer-") + QByteArray::number(Uid))
        , m_saved(m_path + ".test-saved-" + QByteArray::number(::getpid()))
    {
        m_existed = ::rename(m_path.constData(), m_saved.constData()) == 0;
        m_made = ::mkdir(m_path.constData(), 0755) == 0;
    }
    SocketsFolderTaken(const SocketsFolderTaken&) = delete;
    SocketsFolderTaken& operator=(const SocketsFolderTaken&) = delete;
    ~SocketsFolderTaken()
    {
        if (m_made)
            ::rmdir(m_path.constData());
        if (m_existed)
            ::rename(m_saved.constData(), m_path.constData());
    }

    bool made() const { return m_made; }
    QString path() const { return QFile::decodeName(m_path); }
    // What the other user's program says of it, in the system's words.
    QString inTheWay() const
    {
        return QStringLiteral("Cannot move aside the folder %1 of the user root (0): %2")
            .arg(path(), qt_error_string(EPERM));
    }

private:
    const QByteArray m_path;
    const QByteArray m_saved;
    bool m_existed = false;
    bool m_made = false;
};

#else

inline bool available()
{
    return false;
}

#endif

} // namespace OtherUser
