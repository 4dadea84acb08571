#include "core/ipc/singleinstance.h"

#include "core/ipc/instancelock.h"
#include "core/ipc/instancesocket.h"
#include "core/logcategories.h"
#include "core/network/instancechannel.h"
#include "core/network/networkmodule.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

using InstanceChannel::Answer;

// How often a waiting newcomer looks at the lock and asks again.
constexpr int PollMs = 100;

// The token the window system gave this start for taking the focus: the
// Wayland one, else the X11 startup notification's.
QByteArray tokenInTheEnvironment()
{
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    return token.isEmpty() ? qgetenv("DESKTOP_STARTUP_ID") : token;
}

// The token as readActivationToken read it, once it did.
std::optional<QByteArray>& tokenReadEarly()
{
    static std::optional<QByteArray> token;
    return token;
}

// The folder's path with every symbolic link resolved, so that a start
// through a link is a start over the same folder.
QString canonicalFolder(const QString& dataFolder)
{
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    return canonical.isEmpty() ? QDir(dataFolder).absolutePath() : canonical;
}

bool onGuiThread()
{
    return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

struct SingleInstance::Private
{
    enum class State {
        Newcomer,   // has not taken the folder
        EntryStuck, // has not, and the entry at the lock's name cannot be cleared: only the hold is tried
        First,      // holds the folder
        Left,       // held it, and listens no more
    };
    enum class Take {
        Ours,       // by the lock file and the hold, or by the hold alone
        Occupied,   // something stands at the lock's name
        FolderHeld, // another process holds the folder
        Impossible, // neither the lock file nor the hold can be had
    };

    SingleInstance* q;
    State state = State::Newcomer;
    QString folder;
    QString key;
    QString lockPath;
    // Two locks, and the lock file decides: unlike the folder's hold it is
    // seen by earlier versions (QLockFile), by other computers over a shared
    // disk and, on Windows, by other sessions, and it names its holder. The
    // hold stands in where no lock file can be made, and is taken beside the
    // lock file so that a copy holding the folder without one is seen.
    InstanceLock lock;
    qintptr hold = -1;
    QString lockProblem;
    bool lockInTheWay = false;
    // Null, with serverProblem, where no folder of this user's alone could be
    // had for the socket.
    QString serverProblem;
    QString serverName;
    QPointer<QObject> server;
    QString listenProblem;
    QString refusal;
    int requestMs = SingleInstanceLimits().requestMs;

    Private(SingleInstance* owner, const QString& dataFolder)
        : q(owner)
        , folder(canonicalFolder(dataFolder))
        , key(QStringLiteral("vasomer-")
              + QString::fromLatin1(
                  QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(24)))
        , lockPath(QDir(folder).filePath(QStringLiteral("instance.lock")))
        , lock(lockPath)
        , serverName(InstanceSocket::serverName(key, &serverProblem))
    {
    }

    ~Private() { InstanceLock::releaseFolder(hold); }

    Take take()
    {
        bool busy = false;
        if (state != State::EntryStuck) {
            switch (lock.tryLock()) {
            case InstanceLock::Result::Locked:
                hold = InstanceLock::holdFolder(folder, key, &busy, nullptr);
                if (busy)
                    lock.unlock();
                return busy ? Take::FolderHeld : Take::Ours;
            case InstanceLock::Result::Occupied: return Take::Occupied;
            case InstanceLock::Result::Failed: break;
            }
        }
        if (lockProblem.isEmpty()) {
            lockProblem = describeLockFailure();
            qCWarning(lcCore).noquote() << "Cannot make the lock file" << lockPath << ":" << lockProblem
                                        << "; holding the folder without it";
        }
        QString error;
        hold = InstanceLock::holdFolder(folder, key, &busy, &error);
        if (hold != -1)
            return Take::Ours;
        if (!busy)
            qCWarning(lcCore).noquote() << "Cannot hold" << folder << "either:" << error;
        return busy ? Take::FolderHeld : Take::Impossible;
    }

    // Why no file can be made in the folder, in the system's words, where
    // the lock gave none: a probe made as the lock is, and removed at once.
    QString describeLockFailure()
    {
        const QString lockReason = lock.errorString();
        // An entry that cannot be cleared may stand in a folder that takes
        // files all the same: then only the entry is in the way.
        if (!lockReason.isEmpty() && state != State::EntryStuck)
            return lockReason;
        QFile probe(QDir(folder).filePath(QStringLiteral(".instance-probe-%1").arg(QCoreApplication::applicationPid())));
        QString reason;
        // A full disk may still take an empty file.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly) || probe.write(QByteArray(512, '\n')) != 512
            || !probe.flush())
            reason = probe.errorString();
        if (probe.isOpen())
            probe.remove();
        lockInTheWay = reason.isEmpty() && state == State::EntryStuck;
        if (lockInTheWay)
            reason = lockReason;
        if (reason.isEmpty())
            reason = QStringLiteral("The lock file %1 cannot be made").arg(QDir::toNativeSeparators(lockPath));
        return reason;
    }

    // Warnings only where `say`: a newcomer waiting for the folder asks
    // again and again.
    Answer askAll(int answerMs, bool say)
    {
        const QStringList names = InstanceSocket::namesToAsk(key);
        if (names.isEmpty())
            return Answer::Gone;
        QString error;
        const auto ask = NetworkModule::entry<InstanceChannel::Ask>(InstanceChannel::AskSymbol, &error);
        if (!ask) {
            if (say)
                qCWarning(lcCore).noquote() << "Cannot ask a running instance:" << error;
            return Answer::Gone;
        }
        // The holder may bring its window forward only with leave from the
        // process the user has just started (Windows).
        InstanceLock::allowHolderToComeForward(lockPath);
        const QByteArray token = tokenReadEarly().value_or(tokenInTheEnvironment());
        for (const QString& name : names) {
            InstanceChannel::Asked asked;
            ask(name, token, answerMs, &asked);
            // Another user's socket at the name is no instance of ours, and
            // was told nothing.
            if (asked.answer == Answer::Foreign && say)
                qCWarning(lcCore).noquote() << "Not asking" << name << ":" << asked.reason;
            else if (asked.answer == Answer::Raised || asked.answer == Answer::Silent)
                return asked.answer;
        }
        return Answer::Gone;
    }

    void serve(const QByteArray& token)
    {
        // Read by the window system's plugin when the window asks for the
        // focus (on Wayland an activation without a token is refused); an
        // earlier request's is no token for this one, and programs this one
        // starts later must not inherit it.
        qputenv("XDG_ACTIVATION_TOKEN", token);
        emit q->raiseRequested();
        qunsetenv("XDG_ACTIVATION_TOKEN");
    }

    bool listen()
    {
        if (server)
            return true;
        listenProblem = serverProblem;
        // Holding the folder, nothing at the name is a running instance over
        // it: a socket there is one a killed instance left.
        if (!serverName.isEmpty() && InstanceSocket::clearName(serverName, &listenProblem)) {
            if (const auto start =
                    NetworkModule::entry<InstanceChannel::Listen>(InstanceChannel::ListenSymbol, &listenProblem))
                server = start(serverName, requestMs, [this](const QByteArray& token) { serve(token); }, q,
                               &listenProblem);
        }
        if (server)
            listenProblem.clear();
        else
            qCWarning(lcCore).noquote() << "Cannot listen for other instances:" << listenProblem;
        return server;
    }
};

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, folder))
{
    Q_ASSERT_X(onGuiThread(), "SingleInstance", "GUI thread only");
    // A restart starts the new instance and then ends this one's event loop:
    // from then on nobody here would answer, so the newcomer finds no
    // listener and waits for the folder instead.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SingleInstance::leave);
}

SingleInstance::~SingleInstance()
{
    leave();
    d->lock.unlock();
}

SingleInstance::Outcome SingleInstance::start(const SingleInstanceLimits& limits)
{
    Q_ASSERT_X(onGuiThread(), "SingleInstance::start", "GUI thread only");
    using State = Private::State;
    using Take = Private::Take;
    if (d->state == State::First || d->state == State::Left)
        return Outcome::First;
    d->requestMs = limits.requestMs;
    d->refusal.clear();
    QElapsedTimer clock;
    clock.start();
    for (bool firstRound = true;; firstRound = false) {
        const Take take = d->take();
        if (take == Take::Ours) {
            d->state = State::First;
            return Outcome::First;
        }
        const Answer answer = d->askAll(limits.answerMs, firstRound);
        if (answer == Answer::Raised)
            return Outcome::Raised;
        if (answer == Answer::Silent) {
            qCWarning(lcCore).noquote() << "The instance holding" << d->folder << "does not answer";
            return Outcome::Refused;
        }
        // Neither the lock file nor the hold, and nobody answered: this one
        // runs all the same.
        if (take == Take::Impossible) {
            d->state = State::First;
            return Outcome::First;
        }
        const qint64 left = limits.handOverMs - clock.elapsed();
        if (take == Take::Occupied) {
            switch (d->lock.clearLeftover()) {
            case InstanceLock::Clearing::Cleared:
                if (left > 0)
                    continue;
                break;
            case InstanceLock::Clearing::OtherHost: return Outcome::OtherHost;
            case InstanceLock::Clearing::Stuck: d->state = State::EntryStuck; continue;
            case InstanceLock::Clearing::HolderRuns: break;
            }
        }
        // Where no folder of this user's alone can be had for the socket,
        // the holder cannot listen either: no answer is coming.
        if (d->serverName.isEmpty() || left <= 0) {
            d->refusal = d->serverProblem;
            qCWarning(lcCore).noquote() << "The instance holding" << d->folder
                                        << (d->refusal.isEmpty() ? "did not give it up" : "cannot be asked:")
                                        << d->refusal;
            return Outcome::Refused;
        }
        // Waits without blocking the thread's events, so that a holder in
        // this process can still answer.
        QEventLoop loop;
        QTimer::singleShot(int(std::min<qint64>(left, PollMs)), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

QString SingleInstance::otherHost() const { return d->lock.otherHost(); }
SingleInstance::Outcome SingleInstance::takeOver()
{
    if (d->state == Private::State::First || d->state == Private::State::Left)
        return Outcome::First;
    if (!d->lock.takeOverFromOtherHost() || d->take() != Private::Take::Ours)
        return Outcome::Refused;
    d->state = Private::State::First;
    return Outcome::First;
}

bool SingleInstance::holdsLock() const { return d->lock.isLocked(); }
QString SingleInstance::lockProblem() const { return d->lockProblem; }
bool SingleInstance::lockFileInTheWay() const { return d->lockInTheWay; }
QString SingleInstance::refusal() const { return d->refusal; }
bool SingleInstance::listen()
{
    return d->state == Private::State::First && d->listen();
}

QString SingleInstance::listenProblem() const { return d->listenProblem; }
void SingleInstance::leave()
{
    if (d->state == Private::State::First)
        d->state = Private::State::Left;
    // Its socket goes with it.
    delete d->server;
}

QString SingleInstance::lockFilePath() const { return d->lockPath; }
QString SingleInstance::folder() const { return d->folder; }
void SingleInstance::readActivationToken()
{
    Q_ASSERT_X(!QCoreApplication::instance(), "SingleInstance::readActivationToken",
               "before the application object is made");
    tokenReadEarly() = tokenInTheEnvironment();
}
