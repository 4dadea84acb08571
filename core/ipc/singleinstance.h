#pragma once

#include <QObject>
#include <QString>

#include <memory>

// How long a newcomer waits for a running instance, and the running one for
// a newcomer's request.
struct SingleInstanceLimits
{
    // A running instance that does not answer within this is taken for hung.
    int answerMs = 3000;
    // A closing instance (its own restart among them) gives the folder up
    // within this.
    int handOverMs = 20000;
    // A connection that brings no request within this is closed, so that a
    // peer that only holds connections open cannot use up descriptors.
    int requestMs = 5000;
};

// One running copy of the program per data folder: two would each keep their
// own settings and overwrite the other's files.
//
// The folder is taken first by the kernel's lock of the folder itself, which
// needs no writing and goes with its process (InstanceLock::holdFolder): of
// several starts at once exactly one goes on, and a start that cannot take it
// has met a running copy (or another user's hold) and touches nothing. Then
// by its lock file (InstanceLock), which earlier versions, other computers
// over a shared disk and, on Windows, other sessions see: holding the folder,
// a leftover at its name is cleared out of the way, and another computer's
// lock is the person's to take over. Where no lock file can be made (a folder
// that refuses writing, a full disk, an entry at its name that cannot be
// cleared), the folder's hold alone holds it.
//
// The copy holding the folder listens, once listen() is called (after the
// first frame), on a local socket in a folder only this user may enter
// (instancesocket.h), named after the folder's canonical path: a newcomer
// asks it to come forward and hands over the activation token it was started
// with (Wayland's, X11's startup notification's). Socket and question are
// QtNetwork's, in the network module (instancechannel.h). Where no such
// folder can be had, nobody can listen: the holder says so (listenProblem())
// and a newcomer is refused at once with that reason.
//
// GUI thread only. start() runs a nested event loop while it waits, so that
// an instance of the same process can answer.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        // This instance holds the folder and answers newcomers from now on.
        First,
        // Another instance runs and was asked to come forward.
        Raised,
        // Another instance holds the folder and did not answer (hung), or a
        // closing one did not give it up in time (refusalKind() says more).
        Refused,
        // The lock names a copy on another computer (otherHost()): only the
        // person can tell whether it still runs there (takeOver()).
        OtherHost,
    };

    // `folder` must exist; the lock file is made in it.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    // Gives the folder up: keep the object until everything that writes into
    // the folder is gone.
    ~SingleInstance() override;

    // Takes the folder, or asks the instance holding it to come forward.
    // Where the holder does not listen (it is closing, or has only just
    // taken the folder) this waits for the folder, asking again now and then,
    // up to limits.handOverMs. Where neither the lock file nor the folder's
    // hold can be had, a running one is asked and, without an answer, this
    // one is First all the same. Again after First: First.
    Outcome start(const SingleInstanceLimits& limits = SingleInstanceLimits());
    // After OtherHost: the computer the lock names, and the folder taken over
    // from it (First), unless its lock changed meanwhile (Refused).
    QString otherHost() const;
    Outcome takeOver();
    // Whether this first instance holds the lock file; else why not, in the
    // system's words, and whether the folder takes files and only an entry at
    // the lock's name that names no running copy is in the way.
    bool holdsLock() const;
    QString lockProblem() const;
    bool lockFileInTheWay() const;
    // What a Refused start knows: a copy of this user's that took the
    // question and gave no answer (Hung); a folder held by a process that
    // nobody can ask (CannotAsk: refusal() says why, in the system's words,
    // at once); or one held while no running copy of this user's answered,
    // up to limits.handOverMs (NoAnswer). heldBy(): the user the lock file
    // at the folder belongs to, where it is another user's.
    enum class Refusal { None, Hung, CannotAsk, NoAnswer };
    Refusal refusalKind() const;
    QString refusal() const;
    QString heldBy() const;

    // A first instance listens from now on (the network module is loaded).
    // False, with listenProblem(), where it cannot. Again: nothing.
    bool listen();
    QString listenProblem() const;
    // This instance is going: it stops listening, so that a newcomer waits
    // for the folder (until this object is destroyed) rather than asking a
    // window about to close. Done by itself when the application's event
    // loop ends; a restart starts the new instance just before that.
    void leave();

    QString lockFilePath() const;
    // The canonical path of the folder.
    QString folder() const;

    // Reads the activation token this start was given, which start() hands
    // on: before the application object is made, since the window system's
    // plugin takes it out of the environment (X11's does).
    static void readActivationToken();

signals:
    // A newcomer asked this instance to come forward. Its token, if any, is
    // this process's XDG_ACTIVATION_TOKEN while the signal is emitted (for
    // the window system to read; connect directly), and cleared after.
    void raiseRequested();

private:
    struct Private;
    std::unique_ptr<Private> const d;
};
