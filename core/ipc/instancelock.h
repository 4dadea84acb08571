#pragma once

#include <QString>

#include <memory>

// The lock file of a data folder ("instance.lock") and what a start makes of
// whatever stands at its name once no running copy has answered it
// (SingleInstance asks first). Nothing there is ever opened but a regular
// file, never through a link, and nothing is waited for.
//
// This is the one place that decides. Nothing is removed, moved or waited
// for because of a name's shape, a file's age or a process number alone.
// What stands at the name is a running copy's (Holder: waited for, and
// never touched) when
//  - a process holds the file's native lock, as every holder does while it
//    lives (this version's and an earlier one's QLockFile), seen by trying
//    it or, for a file this user may not open, in the system's list of
//    locks (Linux);
//  - it names, readably, another process of this computer and of this boot
//    that runs the program it names (its executable's name);
//  - it names no holder, but has not stayed so, unchanged, for SettleMs: a
//    holder being made writes its name right after the file;
//  - it cannot be looked at, or the system cannot tell whether its native
//    lock is held and it cannot be moved.
// It is provably a leftover (Cleared), so that no leftover keeps the person
// out, when nobody holds its native lock and
//  - it names a process of this computer that has ended (a crash, a kill,
//    another boot, a number that another program took since), or this very
//    process, which would hold the lock it names: an earlier process under
//    the same number made it (each start in a container or a sandbox may be
//    process 1). It is removed, as QLockFile removes a stale lock: the
//    program made it;
//  - it names no holder (empty, as a kill right after its making leaves
//    it, NULs, text of another kind, a file that cannot be read) and has
//    stayed so, or it is no regular file (a folder, a link, a named pipe, a
//    socket, a device): it is moved aside, unread and by its name, under a
//    name that says so ("instance.lock.set-aside-<what>-<time>"), never
//    removed: the program cannot prove that it made it.
// A lock of another computer (a data folder on a shared disk) is left for
// the person to decide (otherHost(), takeOverFromOtherHost()): only they
// know whether the program still runs there. A leftover that cannot be
// removed or moved aside is Stuck. What was found and done is logged.
//
// GUI thread only; the look at the name is a few system calls.
class InstanceLock
{
public:
    enum class Result {
        Locked, // made and held by this process
        Taken,  // something stands at the name (clearLeftover decides)
        Failed, // the file cannot be made (errorString())
    };
    enum class Leftover {
        Cleared,   // nothing of a running copy stood there; the name is free: try again
        Holder,    // a holder that runs, or may run (or is being made): wait for it
        OtherHost, // the lock of another computer's copy (otherHost())
        Stuck,     // an entry that names no running copy cannot be moved (errorString())
    };

    // How long a file that names no holder must stay so before it is moved.
    static constexpr int SettleMs = 50;

    explicit InstanceLock(const QString& path);
    // Unlocks.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Result tryLock();
    // To be called when no running copy answered.
    Leftover clearLeftover();
    // The host named by the lock that clearLeftover found to be another
    // computer's.
    QString otherHost() const;
    // Removes that lock, as long as it is the same file and no process holds
    // its native lock, and takes the lock. False where it could not
    // (errorString()).
    bool takeOverFromOtherHost();

    void unlock();
    bool isLocked() const;
    // The system's reason of the last failure: tryLock's Failed, Stuck, or
    // takeOverFromOtherHost; empty where the system gave none.
    QString errorString() const;
    // Whether tryLock failed because the system refused this user.
    bool permissionDenied() const;
    // The process that the lock file at the name names, looked at now; 0
    // where no lock file names one.
    qint64 holderPid() const;
    QString path() const;

private:
    struct Private;
    std::unique_ptr<Private> const d;
};
