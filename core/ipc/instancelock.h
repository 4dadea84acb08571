#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

// The lock file of a data folder ("instance.lock") and what a start makes of
// whatever stands at its name once no running copy has answered it. Nothing
// there is opened but a regular file, never through a link, and nothing is
// waited for; nothing is removed or moved because of a name's shape, a file's
// age or a process number alone.
//
// What stands there is a running copy's (HolderRuns: waited for, untouched)
// while a process holds the file's native lock (tried, or for a file this
// user may not open, read from the system's list of locks on Linux); while it
// names another process of this computer and boot that runs the program it
// names; while it names no holder but has not stayed so, unchanged, for
// SettleMs (a holder being made writes its name right after the file); and
// while it cannot be looked at, or may be held and cannot be moved.
//
// With nobody holding its native lock it is a leftover (Cleared): a lock
// that names a process of this computer that has ended, or this very process
// (an earlier process under the same number made it: each start in a
// container may be process 1), is removed as QLockFile removes a stale lock;
// what names no holder (empty, NULs, other text, unreadable) or is no regular
// file is moved aside unread ("instance.lock.set-aside-<what>-<time>"), never
// removed: the program cannot prove that it made it. A lock of another
// computer is the person's to take over (OtherHost): only they know whether
// the program runs there. A leftover that can be neither is Stuck.
//
// The lock made here is in QLockFile's manner, so that earlier versions take
// it for held. Unix: our own, since QLockFile opens whatever it finds at the
// name, and waits in open() for ever on a named pipe. Windows: QLockFile,
// which meets no pipe at a file's name there. The system's part is in
// instancelock_unix.cpp (every system but Windows) and instancelock_win.cpp.
class InstanceLock
{
public:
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
    static Holder thisProcess();
    static QByteArray contentOf(const Holder& holder);
    // False where `content` names no holder as QLockFile reads it (no number
    // above 0 on a whole first line).
    static bool read(const QByteArray& content, Holder* holder);

    // What stands at the lock's name (lookAt). For a File: whether it could
    // be read, its first bytes, and whether a process holds its native lock,
    // as every holder does (Unknown on some network shares, and on Windows).
    // `identity` tells the entry: a later move or removal acts only on the
    // same one. `error`: why the name (Unknown), or the file, could not be
    // looked at.
    struct Entry
    {
        enum class Kind { Nothing, File, Folder, Link, Pipe, Socket, Device, Unknown };
        enum class NativeLock { Free, Held, Unknown };
        Kind kind = Kind::Nothing;
        bool readable = false;
        QByteArray content;
        NativeLock nativeLock = NativeLock::Unknown;
        QByteArray identity;
        QString error;
    };

    enum class Result {
        Locked,   // made and held by this process
        Occupied, // something stands at the name: clearLeftover decides
        Failed,   // it cannot be made (errorString())
    };
    enum class Clearing {
        Cleared,    // a leftover was there; the name is free: try again
        HolderRuns, // a holder runs, or may run: wait for it
        OtherHost,  // another computer's lock (otherHost())
        Stuck,      // a leftover that cannot be cleared (errorString())
    };

    // How long a file that names no holder must stay so before it is moved.
    static constexpr int SettleMs = 50;

    explicit InstanceLock(const QString& path);
    ~InstanceLock();

    Result tryLock();
    // To be called when no running copy answered.
    Clearing clearLeftover();
    // After OtherHost: the host the lock names, and the lock taken over from
    // it, as long as it is the same file and nobody here holds it.
    QString otherHost() const;
    bool takeOverFromOtherHost();
    // Removes the file, unless something else stands at its name by now.
    void unlock();
    bool isLocked() const;
    // The system's reason of the last failure (Failed, Stuck, a take-over);
    // empty where it gave none.
    QString errorString() const;

    // Lets the process the lock file at `path` names bring its window to the
    // front (Windows gives the foreground only to the process the user last
    // worked with); nothing elsewhere.
    static void allowHolderToComeForward(const QString& path);

    // A hold on the folder that needs no writing there, for as long as this
    // process runs or until releaseFolder(): one process of this user at a
    // time; a process that dies lets go of it. Unix: flock() of the folder;
    // Windows: a named object of this session named after `key`. -1, with
    // `busy` set where another process holds it, else with the reason in
    // `error`.
    static qintptr holdFolder(const QString& path, const QString& key, bool* busy, QString* error);
    static void releaseFolder(qintptr hold);

private:
    struct Private;

    // The system's part. lookAt opens nothing but a regular file, never
    // through a symbolic link.
    static Entry lookAt(const QString& path);
    static void readInto(QFile& file, Entry* entry);
    // Moves `seen` to `aside` (where nothing may stand), or removes the lock
    // file `seen`, only while it is still the entry at `path` and, for a file,
    // no process holds its native lock. False with the system's reason.
    static bool moveAside(const QString& path, const Entry& seen, const QString& aside, QString* error);
    static bool remove(const QString& path, const Entry& seen, QString* error);
    // Whether the process `pid` of this computer runs the program `program`,
    // as QLockFile judges its holder: a number another program took since is
    // not it.
    static bool holderRuns(qint64 pid, const QString& program);
    // Makes the lock file only where nothing stands at the name, and holds
    // it with its native lock; `handle` is what unlockFile() lets go of.
    static Result lockFile(const QString& path, qintptr* handle, QString* error);
    static void unlockFile(const QString& path, qintptr handle);

    std::unique_ptr<Private> const d;
};
