// min/max macros of the system headers would break Qt's and the standard
// library's templates.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "core/ipc/instancelock.h"
#include "core/ipc/ipcfailure.h"

#include "core/files/fileoperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <windows.h>

using Entry = InstanceLock::Entry;

namespace {

using IpcFailure::fail;

} // namespace

// Named pipes and devices live outside the folders of the file system here.
// A holder (QLockFile) keeps its lock file open against writers and without
// leave to delete or rename it: a file that cannot be opened for writing by
// reason of its sharing is held, and whatever is moved or removed below is
// held by nobody.
Entry InstanceLock::lookAt(const QString& path)
{
    Entry entry;
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction())
        entry.kind = Entry::Kind::Link;
    else if (info.isDir())
        entry.kind = Entry::Kind::Folder;
    else if (info.exists())
        entry.kind = Entry::Kind::File;
    if (entry.kind != Entry::Kind::File)
        return entry;
    const HANDLE probe = ::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                       GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        entry.nativeLock = Entry::NativeLock::Free;
        ::CloseHandle(probe);
    } else if (::GetLastError() == ERROR_SHARING_VIOLATION) {
        entry.nativeLock = Entry::NativeLock::Held;
    }
    QFile file(path);
    if (FileOperations::openRegularFile(file, &entry.error, FileOperations::Links::NotFollowed))
        readInto(file, &entry);
    return entry;
}

bool InstanceLock::moveAside(const QString& path, const Entry&, const QString& aside, QString* error)
{
    FileOperations::FileFailure failure;
    return FileOperations::renameNew(path, aside, &failure) || fail(error, failure.systemText);
}

bool InstanceLock::remove(const QString& path, const Entry& seen, QString* error)
{
    if (seen.kind != Entry::Kind::File)
        return fail(error, QStringLiteral("it is no lock file"));
    QFile file(path);
    return file.remove() || fail(error, file.errorString());
}

InstanceLock::Result InstanceLock::lockFile(const QString& path, qintptr* handle, QString* error)
{
    auto lock = std::make_unique<QLockFile>(path);
    // Only a holder that is gone makes the lock stale, never its age.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        *handle = reinterpret_cast<qintptr>(lock.release());
        return Result::Locked;
    }
    if (lock->error() == QLockFile::LockFailedError)
        return Result::Occupied;
    // QLockFile keeps only a rough kind of error: its caller asks the folder
    // for the system's words.
    error->clear();
    return Result::Failed;
}

void InstanceLock::unlockFile(const QString&, qintptr handle)
{
    delete reinterpret_cast<QLockFile*>(handle);
}

void InstanceLock::allowHolderToComeForward(const QString& path)
{
    QFile file(path);
    Holder holder;
    if (FileOperations::openRegularFile(file, nullptr, FileOperations::Links::NotFollowed)
        && Holder::read(file.read(4096), &holder))
        ::AllowSetForegroundWindow(DWORD(holder.pid));
}

qintptr InstanceLock::holdFolder(const QString&, const QString& key, bool* busy, QString* error)
{
    // A named object of this session: it goes with the last process that
    // holds a handle to it.
    const QString name = QStringLiteral("Local\\") + key;
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>(name.utf16()));
    const DWORD code = ::GetLastError();
    *busy = mutex && code == ERROR_ALREADY_EXISTS;
    if (mutex && !*busy)
        return reinterpret_cast<qintptr>(mutex);
    if (mutex)
        ::CloseHandle(mutex);
    else
        fail(error, QStringLiteral("Cannot hold %1: %2").arg(name, qt_error_string(int(code))));
    return -1;
}

void InstanceLock::releaseFolder(qintptr hold)
{
    if (hold != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(hold));
}
