#include "core/ipc/instancelock.h"
#include "core/ipc/ipcfailure.h"

#include "core/files/fileoperations.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using Entry = InstanceLock::Entry;

namespace {

// The entry's number with its time: a file made anew in place of a removed
// one may be given the same number at once.
QByteArray identityOf(const struct stat& status)
{
    return QByteArray::number(qulonglong(status.st_dev)) + ':' + QByteArray::number(qulonglong(status.st_ino))
        + ':' + QByteArray::number(qlonglong(status.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qlonglong(status.st_mtim.tv_nsec));
}

struct flock wholeFileLock()
{
    struct flock range = {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return range;
}

// Whether a process holds the open file's native lock: flock(), which
// QLockFile and ours take first, or fcntl()'s, which they take on network
// shares. The test takes flock() for a moment: a holder being made then
// finds it taken and goes on (QLockFile only warns).
Entry::NativeLock nativeLockOf(int fd)
{
    struct flock range = wholeFileLock();
    if (::fcntl(fd, F_GETLK, &range) == 0 && range.l_type != F_UNLCK)
        return Entry::NativeLock::Held;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return Entry::NativeLock::Free;
    }
    return errno == EWOULDBLOCK ? Entry::NativeLock::Held : Entry::NativeLock::Unknown;
}

using IpcFailure::fail;

// The user `uid` as the person knows them: the name, else the number.
QString userName(uid_t uid)
{
    passwd entry{};
    passwd* found = nullptr;
    QByteArray buffer(16384, '\0');
    if (::getpwuid_r(uid, &entry, buffer.data(), std::size_t(buffer.size()), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

bool sameEntry(const QString& path, const QByteArray& identity)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && identityOf(status) == identity;
}

const QString NoLongerSeen = QStringLiteral("it is no longer the entry that was looked at");

// The lock file `seen`, opened into `file` (never through a link) and its
// native lock taken while it is still the file at `path`: from then on no
// holder that keeps the rules moves or removes it.
bool holdSeenFile(const QString& path, QFile& file, const Entry& seen, QString* error)
{
    file.setFileName(path);
    QString reason;
    if (!FileOperations::openRegularFile(file, &reason, FileOperations::Links::NotFollowed))
        return fail(error, reason.isEmpty() ? NoLongerSeen : reason);
    struct stat status;
    if (::fstat(file.handle(), &status) != 0 || identityOf(status) != seen.identity)
        return fail(error, NoLongerSeen);
    if (::flock(file.handle(), LOCK_EX | LOCK_NB) != 0)
        return fail(error, errno == EWOULDBLOCK ? QStringLiteral("a process holds it") : qt_error_string(errno));
    return sameEntry(path, seen.identity) || fail(error, NoLongerSeen);
}

} // namespace

Entry InstanceLock::lookAt(const QString& path)
{
    Entry entry;
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno != ENOENT) {
            entry.kind = Entry::Kind::Unknown;
            entry.error = qt_error_string(errno);
        }
        return entry;
    }
    entry.kind = kindOf(status.st_mode);
    entry.identity = identityOf(status);
    if (status.st_uid != ::geteuid())
        entry.owner = userName(status.st_uid);
    if (entry.kind != Entry::Kind::File)
        return entry;
    QFile file(path);
    if (!FileOperations::openRegularFile(file, &entry.error, FileOperations::Links::NotFollowed)) {
        // Empty error: replaced since the look at its name.
        if (entry.error.isEmpty()) {
            entry.kind = Entry::Kind::Unknown;
            entry.error = NoLongerSeen;
        }
        return entry;
    }
    if (::fstat(file.handle(), &status) == 0)
        entry.identity = identityOf(status);
    entry.nativeLock = nativeLockOf(file.handle());
    readInto(file, &entry);
    return entry;
}

bool InstanceLock::moveAside(const QString& path, const Entry& seen, const QString& aside, QString* error)
{
    FileOperations::FileFailure failure;
    if (seen.kind == Entry::Kind::File) {
        QFile file;
        QString reason;
        if (holdSeenFile(path, file, seen, &reason))
            return FileOperations::renameNew(path, aside, &failure) || fail(error, failure.systemText);
        // A file this user may not open is moved unread (a rename needs no
        // reading): the folder's hold, which the caller holds, shows that no
        // copy runs.
        if (file.isOpen() || seen.readable)
            return fail(error, reason);
    }
    // Nothing else is opened: the entry is checked by its name before and
    // after the move, and put back should another have taken its place.
    if (!sameEntry(path, seen.identity))
        return fail(error, NoLongerSeen);
    if (!FileOperations::renameNew(path, aside, &failure))
        return fail(error, failure.systemText);
    if (!sameEntry(aside, seen.identity)) {
        FileOperations::renameNew(aside, path);
        return fail(error, NoLongerSeen);
    }
    return true;
}

bool InstanceLock::remove(const QString& path, const Entry& seen, QString* error)
{
    if (seen.kind != Entry::Kind::File)
        return fail(error, QStringLiteral("it is no lock file"));
    QFile file;
    return holdSeenFile(path, file, seen, error)
        && (::unlink(QFile::encodeName(path).constData()) == 0 || fail(error, qt_error_string(errno)));
}

InstanceLock::Result InstanceLock::lockFile(const QString& path, qintptr* handle, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the file anew or fails: nothing at the name is opened,
    // not even through a link.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int code = errno;
        if (code == EEXIST)
            return Result::Occupied;
        *error = qt_error_string(code);
        return Result::Failed;
    }
    // QLockFile's native locks, which an earlier version's QLockFile looks
    // for before it removes a lock it takes for stale. A file system
    // without them (some network shares) still takes the file.
    struct flock range = wholeFileLock();
    range.l_pid = ::getpid();
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::fcntl(fd, F_SETLK, &range);
    const QByteArray content = Holder::contentOf(Holder::thisProcess());
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) || file.write(content) != content.size()
        || !file.flush()) {
        // A full disk: no lock that names nobody is left behind.
        *error = file.errorString();
        ::unlink(name.constData());
        ::close(fd);
        return Result::Failed;
    }
    ::fdatasync(fd);
    *handle = fd;
    return Result::Locked;
}

void InstanceLock::unlockFile(const QString& path, qintptr handle)
{
    // Removed while its native lock is still held, so that nobody takes the
    // file for stale in between; and only while its name still leads to the
    // file held open here, whatever another program did to its time.
    struct stat status;
    if (::fstat(int(handle), &status) == 0 && sameEntry(path, identityOf(status)))
        ::unlink(QFile::encodeName(path).constData());
    ::close(int(handle));
}

void InstanceLock::allowHolderToComeForward(const QString&) {}

qintptr InstanceLock::holdFolder(const QString& path, const QString&, bool* busy, QString* error)
{
    *busy = false;
    // Reading is all it takes: a folder without the right to write is held.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail(error, QStringLiteral("Cannot open the folder %1: %2").arg(path, qt_error_string(errno)));
        return -1;
    }
    int code = 0;
    do
        code = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    while (code == EINTR);
    if (code == 0)
        return fd;
    ::close(fd);
    *busy = code == EWOULDBLOCK;
    if (!*busy)
        fail(error, QStringLiteral("Cannot lock the folder %1: %2").arg(path, qt_error_string(code)));
    return -1;
}

void InstanceLock::releaseFolder(qintptr hold)
{
    if (hold >= 0)
        ::close(int(hold));
}
