#pragma once

// What may stand at the name of the data folder's lock file, "instance.lock",
// when no running copy holds it: made by the tests of the lock and of the
// program's start alike.

#include "core/ipc/instancelock.h"
#include "testfiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <sys/file.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace LockLeftovers {

inline const QString LockName = QStringLiteral("instance.lock");
inline const QString OtherComputer = QStringLiteral("lab-pc-7");

// A lock of a copy on another computer, as QLockFile writes it there.
inline QByteArray otherComputersLock()
{
    return "4242\nvasomer\n" + OtherComputer.toUtf8() + "\n0123456789abcdef0123456789abcdef\n"
        + "01234567-89ab-cdef-0123-456789abcdef\n";
}

// A lock of this computer whose holder has ended: this process's number
// with a program that this process is not.
inline QByteArray endedHoldersLock()
{
    LockHolder holder = LockHolder::thisProcess();
    holder.program = QStringLiteral("vasomer-that-ended");
    return LockHolder::contentOf(holder);
}

// The file's time set `minutes` back.
inline bool setAge(const QString& path, int minutes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutes), QFileDevice::FileModificationTime);
}

// The names of what was moved aside from the lock's name in `folder`.
inline QStringList setAside(const QString& folder)
{
    return QDir(folder).entryList({LockName + QStringLiteral(".set-aside-*")},
                                  QDir::AllEntries | QDir::System | QDir::Hidden);
}

#ifdef Q_OS_UNIX
// The type bits of what stands at `path`, links not followed; 0 for nothing.
inline mode_t typeAt(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & S_IFMT;
}

// A socket file that nobody listens at any more.
inline bool makeSocketFile(const QString& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    qstrcpy(address.sun_path, name.constData());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

inline bool makeLink(const QString& target, const QString& path)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}
#endif

#ifdef Q_OS_UNIX
// Holds the native lock of the file at `path` while it lives, as the lock's
// holder does.
class NativeLockHeld
{
public:
    explicit NativeLockHeld(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            release();
    }
    ~NativeLockHeld() { release(); }
    NativeLockHeld(const NativeLockHeld&) = delete;
    NativeLockHeld& operator=(const NativeLockHeld&) = delete;

    bool held() const { return m_fd >= 0; }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};
#endif

// Puts `entry` at `path`: "empty file", "empty file, 10 minutes old",
// "NULs", "garbage", "garbage, 10 minutes old", "process number 0", "ended
// holder", "ended holder, 10 minutes old", "other computer", "folder"; on
// Unix also "socket", "fifo", "dangling link", "link to /dev/zero" and
// "link to a fifo".
inline bool makeEntry(const QString& entry, const QString& path)
{
    if (entry == QLatin1String("empty file"))
        return TestFiles::writeFile(path, QByteArray());
    if (entry == QLatin1String("empty file, 10 minutes old"))
        return TestFiles::writeFile(path, QByteArray()) && setAge(path, 10);
    if (entry == QLatin1String("NULs"))
        return TestFiles::writeFile(path, QByteArray(120, '\0'));
    if (entry == QLatin1String("garbage"))
        return TestFiles::writeFile(path, "this is no lock\n\x01\x02\xff\n");
    if (entry == QLatin1String("garbage, 10 minutes old"))
        return TestFiles::writeFile(path, "this is no lock\n") && setAge(path, 10);
    if (entry == QLatin1String("process number 0"))
        return TestFiles::writeFile(path, "0\nvasomer\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    if (entry == QLatin1String("ended holder"))
        return TestFiles::writeFile(path, endedHoldersLock());
    if (entry == QLatin1String("ended holder, 10 minutes old"))
        return TestFiles::writeFile(path, endedHoldersLock()) && setAge(path, 10);
    if (entry == QLatin1String("other computer"))
        return TestFiles::writeFile(path, otherComputersLock());
    if (entry == QLatin1String("folder"))
        return QDir().mkdir(path) && TestFiles::writeFile(path + QStringLiteral("/kept.txt"), "kept");
#ifdef Q_OS_UNIX
    const QString folder = QFileInfo(path).path();
    if (entry == QLatin1String("socket"))
        return makeSocketFile(path);
    if (entry == QLatin1String("fifo"))
        return TestFiles::makeNamedPipe(path);
    if (entry == QLatin1String("dangling link"))
        return makeLink(folder + QStringLiteral("/nowhere"), path);
    if (entry == QLatin1String("link to /dev/zero"))
        return makeLink(QStringLiteral("/dev/zero"), path);
    if (entry == QLatin1String("link to a fifo"))
        return TestFiles::makeNamedPipe(folder + QStringLiteral("/pipe"))
            && makeLink(folder + QStringLiteral("/pipe"), path);
#endif
    return false;
}

} // namespace LockLeftovers
