#pragma once

#include "core/ipc/lockfile.h"

#include <QString>

#include <memory>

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
class InstanceLock
{
public:
    // Locked: made and held by this process; Occupied: something stands at
    // the name (clearLeftover decides); Failed: it cannot be made
    // (errorString()).
    using Result = FolderLock::Own::Result;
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

    void unlock();
    bool isLocked() const;
    // The system's reason of the last failure (Failed, Stuck, a take-over);
    // empty where it gave none.
    QString errorString() const;
    // Whether tryLock failed because the system refused this user.
    bool permissionDenied() const;

private:
    struct Private;
    std::unique_ptr<Private> const d;
};
