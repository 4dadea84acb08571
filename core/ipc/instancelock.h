#pragma once

#include "core/files/lockholder.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

// The lock file of a data folder ("instance.lock") and what a start makes of
// whatever stands at its name once no running copy has answered it. Nothing
// there is opened but a regular file, never through a link, and nothing is
// waited for.
//
// On a local file system the file's native lock alone says whether its
// holder lives: every holder takes it before it writes its name and keeps it
// while it runs, and the system lets go of it when the holder ends however it
// ends. Held, what stands there is a running copy's (HolderRuns: waited for,
// untouched); free, its holder has ended. The holder's name in the file says
// only who it was: a process number, a program's name, a file's age decide
// nothing, here or in any other pid namespace.
//
// Nothing at the name is moved or removed unless the start holds the
// folder's hold (holdFolder) first, which every running copy holds: a start
// that cannot take it has met a running copy, or another user's hold, and
// touches nothing. With the hold, a leftover is cleared (Cleared): a lock of
// this computer is removed as QLockFile removes a stale lock; what names no
// holder (empty, NULs, other text, unreadable) or is no regular file is moved
// aside unread ("instance.lock.set-aside-<what>-<time>"), never removed: the
// program cannot prove that it made it. A lock of another computer, or one
// whose native lock cannot be asked (a network share that keeps no locks),
// is the person's to take over (OtherHost): only they know whether the
// program runs there. A leftover that can be neither is Stuck.
//
// The lock made here is in QLockFile's manner, so that earlier versions take
// it for held. Unix: our own, since QLockFile opens whatever it finds at the
// name, and waits in open() for ever on a named pipe. Windows: QLockFile,
// which meets no pipe at a file's name there, and whose holder keeps the file
// open against writers: that is its native lock. The system's part is in
// instancelock_unix.cpp (every system but Windows) and instancelock_win.cpp.
class InstanceLock
{
public:
    // The holder a lock file names (LockHolder reads and writes it).
    using Holder = LockHolder;

    // What stands at the lock's name (lookAt). For a File: whether it could
    // be read, its first bytes, and whether a process holds its native lock,
    // as every holder does (Unknown on some network shares, and for a file
    // that cannot be opened). `identity` tells the entry: a later move or
    // removal acts only on the same one. `owner`: the user it belongs to,
    // where that is another user and the system tells. `error`: why the name
    // (Unknown), or the file, could not be looked at.
    struct Entry
    {
        enum class Kind { Nothing, File, Folder, Link, Pipe, Socket, Device, Unknown };
        enum class NativeLock { Free, Held, Unknown };
        Kind kind = Kind::Nothing;
        bool readable = false;
        QByteArray content;
        NativeLock nativeLock = NativeLock::Unknown;
        QByteArray identity;
        QString owner;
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

    explicit InstanceLock(const QString& path);
    ~InstanceLock();

    Result tryLock();
    // To be called when no running copy answered. Without the folder's hold
    // (`folderHeld` false) nothing is moved or removed: a leftover is Stuck.
    Clearing clearLeftover(bool folderHeld);
    // The user another than this one that the entry at the name belongs to,
    // where the system tells; empty otherwise.
    QString ownerOfEntry() const;
    // After OtherHost: the host the lock names, and the lock taken over from
    // it, as long as it is the same file and nobody here holds it (the
    // caller holds the folder's hold).
    QString otherHost() const;
    bool takeOverFromOtherHost();
    // Removes the file, unless something else stands at its name by now.
    void unlock();
    bool isLocked() const;
    // The system's reason of the last failure (Failed, Stuck, a take-over);
    // empty where it gave none.
    QString errorString() const;

    // The kind of an entry as a word ("file", "folder", "link", "pipe",
    // "socket", "device"; "unreadable" for one that cannot be looked at).
    static QString kindWord(Entry::Kind kind);
#ifdef Q_OS_UNIX
    // The kind of an entry of the type bits `mode` (struct stat's st_mode).
    static Entry::Kind kindOf(unsigned mode);
#endif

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
    // Makes the lock file only where nothing stands at the name, and holds
    // it with its native lock; `handle` is what unlockFile() lets go of.
    static Result lockFile(const QString& path, qintptr* handle, QString* error);
    static void unlockFile(const QString& path, qintptr handle);

    std::unique_ptr<Private> const d;
};
