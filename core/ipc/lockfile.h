#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// A lock file in QLockFile's manner, and what stands at its name, seen and
// handled without ever waiting: the rules that decide what to do with it are
// InstanceLock's. lockfile_unix.cpp serves every system but Windows,
// lockfile_win.cpp Windows.
namespace Platform {

// What stands at a lock file's name, seen without opening anything but a
// regular file, never through a symbolic link, and without waiting.
struct LockFileEntry
{
    enum class Kind {
        Nothing, // the name is free
        File,    // a regular file
        Folder,
        Link,    // a symbolic link (a junction on Windows), wherever it leads
        Pipe,    // a named pipe
        Socket,
        Device,
        Unknown, // the name could not be looked at (error says why)
    };
    // Whether a process holds a file's native lock, as QLockFile's holders
    // and LockFile's do.
    enum class NativeLock {
        Free,    // no process on this computer holds it
        Held,    // a process holds it: a holder that lives
        Unknown, // the system cannot tell (some network shares; Windows)
    };

    Kind kind = Kind::Nothing;
    // For a File: whether it could be read, and its first bytes (a lock
    // names its holder in far fewer than the most that is read).
    bool readable = false;
    QByteArray content;
    NativeLock nativeLock = NativeLock::Unknown;
    // Which entry this is: a later move or removal acts only on the same one.
    QByteArray identity;
    // Why the name, or the file, could not be looked at: the system's words.
    QString error;
};

LockFileEntry lookAtLockFile(const QString& path);
// Reads the first bytes of the open lock file `file` into `entry`, for
// lookAtLockFile on each system.
void readLockFileInto(QFile& file, LockFileEntry* entry);

// The holder a lock file names, in QLockFile's format: a line each for the
// process number, the program (its executable's file name), the host's
// name, the machine's identity and the boot's (the last two empty where the
// system has none, or from versions of Qt that did not write them).
struct LockHolder
{
    qint64 pid = 0;
    QString program;
    QString host;
    QByteArray machine;
    QByteArray boot;
};

// The holder this process names in its lock files.
LockHolder thisProcessAsHolder();
QByteArray lockFileContent(const LockHolder& holder);
// False where `content` names no holder as QLockFile would read it: no
// process number greater than 0 on the first line (an empty file, NULs,
// text of another kind).
bool readLockFileContent(const QByteArray& content, LockHolder* holder);

// Moves `seen` (lookAtLockFile) from `path` to `aside`, where nothing may
// stand, and only while it is still the entry seen there and, for a file,
// while no process holds its native lock: nothing is removed. False, with the
// system's reason in `error`, where it was not moved.
bool moveLockFileAside(const QString& path, const LockFileEntry& seen, const QString& aside, QString* error = nullptr);

// Removes the lock file `seen` that a holder that is gone left at `path`,
// only while it is still the file seen there and no process holds its native
// lock (QLockFile's own removal of a stale lock).
bool removeLockFile(const QString& path, const LockFileEntry& seen, QString* error = nullptr);

// Whether the process `pid` of this computer runs, and runs the program
// `program` (the executable's file name a lock file names), as QLockFile
// judges its holder: a number that another program took since is not it.
bool isLockHolderRunning(qint64 pid, const QString& program);

// A lock file that this process makes and holds, in QLockFile's format (the
// process number, the program, the host's name, the machine's and the boot's
// identities, a line each) and with its native lock, so that earlier
// versions, which use QLockFile, take it for held. Made only where nothing
// stands at the name: an existing entry, whatever it is, is never opened
// here (InstanceLock decides about it).
//
// Unix: our own, since QLockFile opens for reading, and then for writing,
// whatever it finds at the name, which for a named pipe (or a link to one, or
// to a device) waits in open() for ever. Windows: QLockFile, which meets no
// pipe at a file's name there.
class LockFile
{
public:
    enum class Result {
        Locked,  // made and held
        Taken,   // something stands at the name
        Failed,  // the file cannot be made (errorString() says why)
    };

    explicit LockFile(const QString& path);
    // Unlocks.
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    Result tryLock();
    // Removes the file this process made, unless something else stands at
    // its name by now.
    void unlock();
    bool isLocked() const;
    // Why the last tryLock failed; whether the system refused this user.
    QString errorString() const;
    bool permissionDenied() const;

private:
    struct Private;
    std::unique_ptr<Private> const d;
};

// A hold on the folder `path` for as long as this process runs or until
// releaseFolder(), taken without writing there (the folder may refuse
// files): one process of this user holds it at a time, and a process that
// dies lets go of it by itself. On Unix a lock of the folder itself
// (flock), on Windows a named object of this session named after `key`.
// Returns the hold, or -1: with `busy` set where another process holds it,
// else with the system's reason in `error`.
qintptr holdFolder(const QString& path, const QString& key, bool* busy, QString* error = nullptr);
void releaseFolder(qintptr hold);

} // namespace Platform
