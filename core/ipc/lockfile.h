#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

// The data folder's two locks, seen and handled without ever waiting: the
// lock file in QLockFile's manner and the hold on the folder itself. What to
// do with what stands at the lock file's name is InstanceLock's to decide.
// lockfile_unix.cpp serves every system but Windows, lockfile_win.cpp
// Windows.
namespace FolderLock {

// What stands at a lock file's name, seen without opening anything but a
// regular file, never through a symbolic link.
struct Entry
{
    enum class Kind { Nothing, File, Folder, Link, Pipe, Socket, Device, Unknown };
    // Whether a process holds a file's native lock, as every holder does.
    enum class NativeLock {
        Free,
        Held,
        Unknown, // some network shares; Windows
    };

    Kind kind = Kind::Nothing;
    // For a File: whether it could be read, and its first bytes.
    bool readable = false;
    QByteArray content;
    NativeLock nativeLock = NativeLock::Unknown;
    // Which entry this is: a later move or removal acts only on the same one.
    QByteArray identity;
    // Why the name (Unknown), or the file, could not be looked at.
    QString error;
};

// The holder a lock file names, in QLockFile's format: a line each for the
// process number, the program (its executable's file name), the host, the
// machine's identity and the boot's (the last two may be empty).
struct Holder
{
    qint64 pid = 0;
    QString program;
    QString host;
    QByteArray machine;
    QByteArray boot;
};

Holder thisProcess();
QByteArray contentOf(const Holder& holder);
// False where `content` names no holder as QLockFile reads it (no number
// above 0 on a whole first line).
bool read(const QByteArray& content, Holder* holder);

Entry lookAt(const QString& path);
// lookAt's reading of the open file, on each system.
void readInto(QFile& file, Entry* entry);
// Moves `seen` to `aside` (where nothing may stand), or removes the lock file
// `seen`, only while it is still the entry at `path` and, for a file, no
// process holds its native lock. False with the system's reason otherwise.
bool moveAside(const QString& path, const Entry& seen, const QString& aside, QString* error);
bool remove(const QString& path, const Entry& seen, QString* error);
// Whether the process `pid` of this computer runs the program `program`, as
// QLockFile judges its holder: a number another program took since is not it.
bool holderRuns(qint64 pid, const QString& program);

// The lock file this process makes, only where nothing stands at the name,
// and holds with its native lock, so that earlier versions (QLockFile) take
// it for held. Unix: our own, since QLockFile opens whatever it finds at the
// name, and waits in open() for ever on a named pipe. Windows: QLockFile,
// which meets no pipe at a file's name there.
class Own
{
public:
    enum class Result { Locked, Occupied, Failed };

    explicit Own(const QString& path);
    // Removes the file, unless something else stands at its name by now.
    ~Own();
    Own(const Own&) = delete;
    Own& operator=(const Own&) = delete;

    // Failed: `error` says why (empty where the system gives no words), and
    // `refused` whether the system refused this user.
    Result tryLock(QString* error, bool* refused);
    void unlock();
    bool isLocked() const;

private:
    struct Private;
    std::unique_ptr<Private> const d;
};

// A hold on the folder that needs no writing there, for as long as this
// process runs or until releaseFolder(): one process of this user at a time;
// a process that dies lets go of it. Unix: flock() of the folder; Windows: a
// named object of this session named after `key`. -1, with `busy` set where
// another process holds it, else with the reason in `error`.
qintptr holdFolder(const QString& path, const QString& key, bool* busy, QString* error = nullptr);
void releaseFolder(qintptr hold);

} // namespace FolderLock
