#pragma once

#include <QObject>
#include <QString>

#include <memory>

// How long a newcomer waits for a running instance (see SingleInstance::start),
// and how long the running one waits for a newcomer's request.
struct SingleInstanceLimits
{
    // A running instance answers a request within this; one that does not
    // is taken for hung.
    int answerMs = 3000;
    // An instance that is closing (its own restart among them) gives up the
    // folder within this.
    int handOverMs = 20000;
    // A connection that brings no request within this is closed by the
    // running instance: a peer that only holds connections open must not
    // use up its descriptors.
    int requestMs = 5000;
};

// One running copy of the program per data folder. Two copies over the same
// folder would each keep their own settings and overwrite the other's file, so
// a second start must not go on beside the first.
//
// The sure test of "running" is a lock file in the folder (InstanceLock): it
// goes with its process, and a lock left by a process that died (a crash, a
// killed program) is recognised as stale and taken over, as is whatever else
// stands at its name and names no running copy, once nobody answers on the
// socket; a lock of another computer is the person's to take over. Where the
// lock file cannot be made at all (a folder that refuses writing, a full
// disk, an entry at its name that cannot be moved aside), a hold on the
// folder that needs no writing takes its place (Platform::holdFolder): the
// kernel's, which a process that dies lets go of, so that of several starts
// at once exactly one goes on. The hold is taken beside the lock as well.
//
// The copy holding the folder listens on a local socket (QLocalServer, once
// listen() is called: after the first frame), over which a newcomer asks it
// to come forward (QLocalSocket), handing over the activation token it was
// started with so that the window may take the focus also where the window
// system asks for one (Wayland). Both are QtNetwork's, in the network module
// (instancechannel.h), which a start loads only to ask or to listen. The
// socket is named after the folder's canonical path (a start through a
// symbolic link is a start over the same folder) and lies in a folder that
// only this user may enter (Platform::localServerName), the same whatever the
// environment of the start; a newcomer speaks only to a socket of this
// user's own, served by a process of this user.
//
// Where no such folder can be had (another user's entry at its name that
// cannot be moved aside), nobody can listen: the holder says so
// (listenProblem()), and a newcomer is refused at once with that reason
// rather than waiting for an answer that cannot come.
//
// GUI thread only. start() runs a nested event loop while it waits, so that an
// instance of the same process can answer; nothing else should be running then.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        // This instance holds the folder and answers newcomers from now on.
        First,
        // Another instance runs and was asked to come forward: this one has
        // nothing more to do and may end quietly.
        Raised,
        // Another instance holds the folder and did not answer (hung), or a
        // closing one did not give the folder up in time.
        Refused,
        // The lock names a copy on another computer (otherHost()), which no
        // socket here reaches: only the person can tell whether it still
        // runs there, and take the folder over (takeOver()).
        OtherHost,
    };

    // `folder` must exist; the lock file is made in it.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    // Gives the folder up: keep the object until everything that writes into
    // the folder (the model, the window's pages) is gone.
    ~SingleInstance() override;

    // Takes the folder, or asks the instance holding it to come forward.
    // Where the holder does not listen (it is closing, or has only just taken
    // the folder) this waits for the folder, asking again now and then, up to
    // limits.handOverMs. A lock file that cannot be made at all (a folder
    // without write access, a full disk) is no sign of another instance: the
    // folder is held without it (holdsLock() false), and only where that
    // cannot be done either is a running one asked and, without an answer,
    // the result First all the same. Once nobody answers, whatever stands at
    // the lock's name without a living holder is cleared out of the way
    // (InstanceLock), and a lock of another computer ends the start with
    // OtherHost. Calling it again after First returns First. Refused says
    // why in refusal().
    Outcome start(const SingleInstanceLimits& limits = SingleInstanceLimits());
    bool isFirst() const;
    // After OtherHost: the name of the computer the lock names, and the
    // folder taken over from it (First), unless its lock changed meanwhile
    // or another start took the folder first (Refused).
    QString otherHost() const;
    Outcome takeOver();
    // Whether this first instance holds the folder's lock file.
    bool holdsLock() const;
    // Why the lock file could not be made, in the system's words (the reason
    // a file cannot be written in the folder); empty while holdsLock().
    QString lockProblem() const;
    // Whether the folder takes files, and only an entry at the lock file's
    // name that names no running copy could not be moved aside (lockProblem()
    // says why).
    bool lockFileInTheWay() const;
    // Why a Refused start could not reach the running copy, where that is
    // known (nobody can listen for it): empty when it is hung or did not give
    // the folder up in time.
    QString refusal() const;

    // A first instance listens from now on, so that newcomers find it; the
    // network module is loaded for it. False, with listenProblem(), where it
    // cannot: newcomers are then refused. Listening again does nothing.
    bool listen();
    // Why this first instance does not listen, in the system's words (what
    // stands in the way, and whose it is); empty while it listens.
    QString listenProblem() const;

    // This instance is going: it stops listening, so that a newcomer waits for
    // the folder (until this object is destroyed) instead of asking a window
    // that is about to close. Done by itself when the application's event
    // loop has ended; a restart starts the new instance just before that.
    void leave();

    QString lockFilePath() const;
    // The canonical path of the folder.
    QString folder() const;
    // Where this instance listens once it is first; null where no folder of
    // this user's alone could be had (the log says why).
    QString serverName() const;

    // Reads the activation token this start was given (XDG_ACTIVATION_TOKEN,
    // else DESKTOP_STARTUP_ID), which start() hands to a running instance:
    // to be called before the application object is made, since the window
    // system's plugin takes it out of the environment while it connects
    // (X11's does). Without it, the environment is read when start() asks.
    static void readActivationToken();

signals:
    // A newcomer asked this (first) instance to come forward. Its activation
    // token, where it sent one, is this process's XDG_ACTIVATION_TOKEN while
    // the signal is emitted, where the window system reads it when the
    // window asks for the focus (connect directly); it is cleared then, so
    // that programs this one starts later do not inherit it.
    void raiseRequested();

private:
    struct Private;
    std::unique_ptr<Private> const d;
};
