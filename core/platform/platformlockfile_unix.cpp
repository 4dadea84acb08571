#include "core/platform/platformlockfile.h"

#include "core/files/fileoperations.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Platform {

namespace {

// The file's time with the number of its entry: a file made anew in place of
// a removed one may be given the same number at once.
QByteArray identityOf(const struct stat& status)
{
    return QByteArray::number(qulonglong(status.st_dev)) + ':' + QByteArray::number(qulonglong(status.st_ino))
        + ':' + QByteArray::number(qlonglong(status.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qlonglong(status.st_mtim.tv_nsec));
}

LockFileEntry::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return LockFileEntry::Kind::File;
    if (S_ISDIR(mode))
        return LockFileEntry::Kind::Folder;
    if (S_ISLNK(mode))
        return LockFileEntry::Kind::Link;
    if (S_ISFIFO(mode))
        return LockFileEntry::Kind::Pipe;
    if (S_ISSOCK(mode))
        return LockFileEntry::Kind::Socket;
    return LockFileEntry::Kind::Device;
}

// Whether a process holds the native lock of the open file `fd`: flock(),
// which QLockFile and LockFile take first, and a lock of fcntl(), which they
// take for network shares. The test takes flock() for a moment: a holder
// being made at that moment finds it taken and goes on (QLockFile only warns).
LockFileEntry::NativeLock nativeLockOf(int fd)
{
    struct flock range = {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &range) == 0 && range.l_type != F_UNLCK)
        return LockFileEntry::NativeLock::Held;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return LockFileEntry::NativeLock::Free;
    }
    return errno == EWOULDBLOCK ? LockFileEntry::NativeLock::Held : LockFileEntry::NativeLock::Unknown;
}

#ifdef Q_OS_LINUX
// Whether a process holds a lock of the file numbered `inode`, from the
// system's list of locks: for a file this user may not open, whose native
// lock cannot be tried. A lock of any file of that number counts, whatever
// its device (the list numbers devices as the file system does, which a
// file's status need not).
LockFileEntry::NativeLock listedLockOf(ino_t inode)
{
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly))
        return LockFileEntry::NativeLock::Unknown;
    // "<n>: <kind> <mode> <access> <pid> <major>:<minor>:<inode> <start> <end>"
    const QByteArray number = ':' + QByteArray::number(qulonglong(inode));
    const QList<QByteArray> lines = list.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        for (const QByteArray& field : fields) {
            if (field.count(':') == 2 && field.endsWith(number))
                return LockFileEntry::NativeLock::Held;
        }
    }
    return LockFileEntry::NativeLock::Free;
}
#endif

// The native locks of QLockFile, which an earlier version's QLockFile looks
// for before it removes a lock it takes for stale.
bool takeNativeLocks(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    struct flock range = {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_pid = ::getpid();
    return ::fcntl(fd, F_SETLK, &range) == 0;
}

bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool sameEntry(const QByteArray& name, const QByteArray& identity)
{
    struct stat status;
    return ::lstat(name.constData(), &status) == 0 && identityOf(status) == identity;
}

QString noLongerSeen()
{
    return QStringLiteral("it is no longer the entry that was looked at");
}

// The lock file `seen` at `path`, opened into `file` (never through a link)
// and its native lock taken, while it is still the file at `path`: from then
// on no holder that keeps the rules moves or removes it. False otherwise.
bool holdSeenFile(const QString& path, QFile& file, const LockFileEntry& seen, QString* error)
{
    file.setFileName(path);
    QString reason;
    if (!FileOperations::openRegularFile(file, &reason, FileOperations::Links::NotFollowed))
        return setError(error, reason.isEmpty() ? noLongerSeen() : reason);
    struct stat status;
    if (::fstat(file.handle(), &status) != 0 || identityOf(status) != seen.identity)
        return setError(error, noLongerSeen());
    if (::flock(file.handle(), LOCK_EX | LOCK_NB) != 0)
        return setError(error, errno == EWOULDBLOCK ? QStringLiteral("a process holds it") : qt_error_string(errno));
    if (!sameEntry(QFile::encodeName(path), seen.identity))
        return setError(error, noLongerSeen());
    return true;
}

} // namespace

LockFileEntry lookAtLockFile(const QString& path)
{
    LockFileEntry entry;
    struct stat status;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &status) != 0) {
        if (errno != ENOENT) {
            entry.kind = LockFileEntry::Kind::Unknown;
            entry.error = qt_error_string(errno);
        }
        return entry;
    }
    entry.kind = kindOf(status.st_mode);
    entry.identity = identityOf(status);
    if (entry.kind != LockFileEntry::Kind::File)
        return entry;

    QFile file(path);
    QString error;
    if (!FileOperations::openRegularFile(file, &error, FileOperations::Links::NotFollowed)) {
        // Replaced since the look at its name: looked at again next time.
        if (error.isEmpty()) {
            entry.kind = LockFileEntry::Kind::Unknown;
            entry.error = noLongerSeen();
        } else {
            entry.error = error;
#ifdef Q_OS_LINUX
            entry.nativeLock = listedLockOf(status.st_ino);
#endif
        }
        return entry;
    }
    if (::fstat(file.handle(), &status) == 0)
        entry.identity = identityOf(status);
    entry.nativeLock = nativeLockOf(file.handle());
    readLockFileInto(file, &entry);
    return entry;
}

bool moveLockFileAside(const QString& path, const LockFileEntry& seen, const QString& aside, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    FileOperations::FileFailure failure;
    if (seen.kind == LockFileEntry::Kind::File) {
        QFile file;
        QString reason;
        if (holdSeenFile(path, file, seen, &reason)) {
            if (!FileOperations::renameNew(path, aside, &failure))
                return setError(error, failure.systemText);
            return true;
        }
        // A file that this user may not open, and whose lock nobody holds
        // (lookAtLockFile), is moved unread: a rename needs no reading.
        if (file.isOpen() || seen.readable || seen.nativeLock != LockFileEntry::NativeLock::Free)
            return setError(error, reason);
    }
    // Nothing else is opened: the entry is checked by its name before and
    // after the move, and put back should another have taken its place in
    // between.
    if (!sameEntry(name, seen.identity))
        return setError(error, noLongerSeen());
    if (!FileOperations::renameNew(path, aside, &failure))
        return setError(error, failure.systemText);
    if (!sameEntry(QFile::encodeName(aside), seen.identity)) {
        FileOperations::renameNew(aside, path);
        return setError(error, noLongerSeen());
    }
    return true;
}

bool removeLockFile(const QString& path, const LockFileEntry& seen, QString* error)
{
    if (seen.kind != LockFileEntry::Kind::File)
        return setError(error, QStringLiteral("it is no lock file"));
    QFile file;
    if (!holdSeenFile(path, file, seen, error))
        return false;
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return setError(error, qt_error_string(errno));
    return true;
}

bool isLockHolderRunning(qint64 pid, const QString& program)
{
    if (pid <= 0 || pid_t(pid) != pid)
        return false;
    if (::kill(pid_t(pid), 0) == -1 && errno == ESRCH)
        return false;
#ifdef Q_OS_LINUX
    // A process whose program cannot be seen runs as another user: no
    // holder of this user's lock (QLockFile judges so as well).
    QString running = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (running.isEmpty())
        return false;
    const QString deleted = QStringLiteral(" (deleted)");
    if (running.endsWith(deleted))
        running.chop(deleted.size());
    return QFileInfo(running).fileName() == QFileInfo(program).fileName();
#else
    Q_UNUSED(program)
    return true;
#endif
}

struct LockFile::Private
{
    QString path;
    int fd = -1;
    QByteArray identity;
    QString error;
    bool permissionDenied = false;
};

LockFile::LockFile(const QString& path)
    : d(std::make_unique<Private>())
{
    d->path = path;
}

LockFile::~LockFile()
{
    unlock();
}

LockFile::Result LockFile::tryLock()
{
    if (d->fd >= 0)
        return Result::Locked;
    d->error.clear();
    d->permissionDenied = false;
    const QByteArray name = QFile::encodeName(d->path);
    // O_EXCL makes the file anew or fails: it opens nothing that stands at
    // the name, not even through a link.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int code = errno;
        if (code == EEXIST)
            return Result::Taken;
        d->permissionDenied = code == EACCES || code == EPERM || code == EROFS;
        d->error = qt_error_string(code);
        return Result::Failed;
    }
    // A file system without native locks (some network shares) still takes
    // the file; QLockFile goes on there as well.
    takeNativeLocks(fd);
    const QByteArray content = lockFileContent(thisProcessAsHolder());
    qint64 written = 0;
    while (written < content.size()) {
        const ssize_t part = ::write(fd, content.constData() + written, size_t(content.size() - written));
        if (part < 0 && errno == EINTR)
            continue;
        if (part <= 0) {
            // A full disk: no lock that names nobody is left behind.
            d->error = qt_error_string(part < 0 ? errno : ENOSPC);
            ::unlink(name.constData());
            ::close(fd);
            return Result::Failed;
        }
        written += part;
    }
    ::fdatasync(fd);
    struct stat status;
    if (::fstat(fd, &status) == 0)
        d->identity = identityOf(status);
    d->fd = fd;
    return Result::Locked;
}

void LockFile::unlock()
{
    if (d->fd < 0)
        return;
    // Removed while its native lock is still held, so that nobody takes the
    // file for stale in between; and only while it is still ours.
    const QByteArray name = QFile::encodeName(d->path);
    if (sameEntry(name, d->identity))
        ::unlink(name.constData());
    ::close(d->fd);
    d->fd = -1;
}

bool LockFile::isLocked() const
{
    return d->fd >= 0;
}

QString LockFile::errorString() const
{
    return d->error;
}

bool LockFile::permissionDenied() const
{
    return d->permissionDenied;
}

} // namespace Platform
