#pragma once

#include <QString>

#include <memory>

// The lock file of a data folder ("instance.lock") and what a start makes of
// whatever stands at its name once no running copy has answered it
// (SingleInstance asks first). Nothing there is ever opened but a regular
// file, never through a link, and nothing is waited for.
//
// Of what stands there, only a lock file whose holder lives is a running
// copy: one whose native lock a process holds, or that names a process of
// this computer that runs the program it names. Everything else is cleared
// out of the way, so that no leftover keeps the person out:
//  - a lock file that names a process of this computer that has ended (a
//    crash, a kill, a restart of the computer) is removed, as QLockFile
//    removes a stale lock: the program made it;
//  - a file that names no holder (empty, as a kill right after its making
//    leaves it, NULs, text of another kind, a file that cannot be read) and
//    anything that is no regular file (a folder, a link, a named pipe, a
//    socket, a device) is moved aside under a name that says so
//    ("instance.lock.set-aside-<what>-<time>"), never removed: the program
//    cannot prove that it made it. A file that names no holder is moved only
//    when it has stayed so for a moment (SettleMs): a holder that is being
//    made writes its name right after the file;
//  - a lock file of another computer (a data folder on a shared disk) is
//    left for the person to decide (otherHost(), takeOverFromOtherHost()):
//    only they know whether the program still runs there.
// What was found and done is logged.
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
