// min/max macros of the system headers would break Qt's and the standard
// library's templates.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "core/platform/platformlockfile.h"

#include "core/files/fileoperations.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <windows.h>

namespace Platform {

namespace {

bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// Named pipes and devices live outside the folders of the file system here.
// A holder keeps its lock file open without leave to delete or rename it,
// so that whatever is moved or removed below is held by nobody; whether it
// is held cannot be told otherwise (NativeLock::Unknown).
LockFileEntry lookAtLockFile(const QString& path)
{
    LockFileEntry entry;
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction()) {
        entry.kind = LockFileEntry::Kind::Link;
        return entry;
    }
    if (!info.exists())
        return entry;
    if (info.isDir()) {
        entry.kind = LockFileEntry::Kind::Folder;
        return entry;
    }
    entry.kind = LockFileEntry::Kind::File;
    QFile file(path);
    if (!FileOperations::openRegularFile(file, &entry.error, FileOperations::Links::NotFollowed))
        return entry;
    readLockFileInto(file, &entry);
    return entry;
}

bool moveLockFileAside(const QString& path, const LockFileEntry& seen, const QString& aside, QString* error)
{
    Q_UNUSED(seen)
    FileOperations::FileFailure failure;
    if (!FileOperations::renameNew(path, aside, &failure))
        return setError(error, failure.systemText);
    return true;
}

bool removeLockFile(const QString& path, const LockFileEntry& seen, QString* error)
{
    if (seen.kind != LockFileEntry::Kind::File)
        return setError(error, QStringLiteral("it is no lock file"));
    QFile file(path);
    if (!file.remove())
        return setError(error, file.errorString());
    return true;
}

bool isLockHolderRunning(qint64 pid, const QString& program)
{
    if (pid <= 0)
        return false;
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return ::GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD exitCode = 0;
    bool running = ::GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    wchar_t image[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (running && ::QueryFullProcessImageNameW(process, 0, image, &size)) {
        const QString name = QFileInfo(QString::fromWCharArray(image, int(size))).fileName();
        running = name.compare(QFileInfo(program).fileName(), Qt::CaseInsensitive) == 0;
    }
    ::CloseHandle(process);
    return running;
}

struct LockFile::Private
{
    explicit Private(const QString& path)
        : lock(path)
    {
        // Only a holder that is gone makes the lock stale, never its age.
        lock.setStaleLockTime(0);
    }
    QLockFile lock;
};

LockFile::LockFile(const QString& path)
    : d(std::make_unique<Private>(path))
{
}

LockFile::~LockFile()
{
    unlock();
}

LockFile::Result LockFile::tryLock()
{
    if (d->lock.tryLock(0))
        return Result::Locked;
    return d->lock.error() == QLockFile::LockFailedError ? Result::Taken : Result::Failed;
}

void LockFile::unlock()
{
    if (d->lock.isLocked())
        d->lock.unlock();
}

bool LockFile::isLocked() const
{
    return d->lock.isLocked();
}

QString LockFile::errorString() const
{
    // QLockFile keeps only a rough kind of error; its caller asks the
    // folder for the system's words.
    return QString();
}

bool LockFile::permissionDenied() const
{
    return d->lock.error() == QLockFile::PermissionError;
}

} // namespace Platform
