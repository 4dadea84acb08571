#include "core/ipc/singleinstance.h"

#include "core/ipc/instancelock.h"
#include "core/ipc/instancesocket.h"
#include "core/logcategories.h"
#include "core/network/instancechannel.h"
#include "core/network/networkmodule.h"
#include "core/platform/platformstartup.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>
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
        Occupied,   // a holder that keeps no hold of the folder holds the lock
        OtherHost,  // a lock only the person can judge (InstanceLock::Clearing::OtherHost)
        FolderHeld, // another process holds the folder
        Impossible, // neither the lock file nor the hold can be had
    };

    SingleInstance* q;
    State state = State::Newcomer;
    QString folder;
    QString key;
    QString lockPath;
    // Two locks: the folder's hold, taken first, which every running copy
    // of this version holds, and the lock file, which earlier versions
    // (QLockFile), other computers over a shared disk and, on Windows, other
    // sessions see, and which names its holder.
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
    Refusal refusalKind = Refusal::None;
    QString refusal;
    QString heldBy;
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

    ~Private() { releaseHold(); }

    Take take()
    {
        bool busy = false;
        QString holdError;
        if (hold == -1)
            hold = InstanceLock::holdFolder(folder, key, &busy, &holdError);
        // Every running copy holds the folder: nothing here is touched.
        if (busy)
            return Take::FolderHeld;
        if (state != State::EntryStuck) {
            // A leftover cleared out of the way leaves the name free; one
            // that comes back as fast is someone's attack, and stays.
            for (int round = 0; round < 3; ++round) {
                const InstanceLock::Result result = lock.tryLock();
                if (result == InstanceLock::Result::Locked)
                    return Take::Ours;
                if (result == InstanceLock::Result::Failed)
                    break;
                const InstanceLock::Clearing clearing = lock.clearLeftover(hold != -1);
                if (clearing == InstanceLock::Clearing::Cleared)
                    continue;
                if (clearing == InstanceLock::Clearing::Stuck) {
                    state = State::EntryStuck;
                    break;
                }
                // A holder that keeps no hold of the folder (an earlier
                // version, another computer), or the person's to decide: the
                // hold is not kept meanwhile.
                releaseHold();
                return clearing == InstanceLock::Clearing::OtherHost ? Take::OtherHost : Take::Occupied;
            }
        }
        if (lockProblem.isEmpty()) {
            lockProblem = describeLockFailure();
            qCWarning(lcCore).noquote() << "Cannot make the lock file" << lockPath << ":" << lockProblem
                                        << "; holding the folder without it";
        }
        if (hold != -1)
            return Take::Ours;
        qCWarning(lcCore).noquote() << "Cannot hold" << folder << "either:" << holdError;
        return Take::Impossible;
    }

    void releaseHold()
    {
        InstanceLock::releaseFolder(hold);
        hold = -1;
    }

    // Why no file can be made in the folder, in the system's words, where
    // the lock gave none: a probe made as the lock is, under a name nobody
    // can take ahead, and removed at once.
    QString describeLockFailure()
    {
        const QString lockReason = lock.errorString();
        // An entry that cannot be cleared may stand in a folder that takes
        // files all the same: then only the entry is in the way.
        if (!lockReason.isEmpty() && state != State::EntryStuck)
            return lockReason;
        QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".instance-probe-XXXXXX")));
        QString reason;
        // A full disk may still take an empty file.
        if (!probe.open() || probe.write(QByteArray(512, '\n')) != 512 || !probe.flush())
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
    // Gone, with `cannotAsk` set, where the network module cannot be loaded:
    // nobody can be asked, now or later.
    Answer askAll(int answerMs, bool say, QString* cannotAsk)
    {
        const QStringList names = InstanceSocket::namesToAsk(key);
        if (names.isEmpty())
            return Answer::Gone;
        const auto ask = NetworkModule::entry<InstanceChannel::Ask>(InstanceChannel::AskSymbol, cannotAsk);
        if (!ask) {
            if (say)
                qCWarning(lcCore).noquote() << "Cannot ask a running instance:" << *cannotAsk;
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
        // The X11 plugin reads no token there: the windows carry it to the
        // window manager, and the launcher hears that this start is done.
        Platform::adoptStartupId(token);
        emit q->raiseRequested();
        qunsetenv("XDG_ACTIVATION_TOKEN");
        Platform::completeStartup(token);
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
    d->refusalKind = Refusal::None;
    d->refusal.clear();
    d->heldBy.clear();
    QElapsedTimer clock;
    clock.start();
    for (bool firstRound = true;; firstRound = false) {
        const Take take = d->take();
        if (take == Take::Ours) {
            d->state = State::First;
            return Outcome::First;
        }
        QString cannotAsk;
        const Answer answer = d->askAll(limits.answerMs, firstRound, &cannotAsk);
        if (answer == Answer::Raised)
            return Outcome::Raised;
        if (answer == Answer::Silent) {
            qCWarning(lcCore).noquote() << "The instance holding" << d->folder << "does not answer";
            d->refusalKind = Refusal::Hung;
            return Outcome::Refused;
        }
        // Neither the lock file nor the hold, and nobody answered: this one
        // runs all the same.
        if (take == Take::Impossible) {
            d->state = State::First;
            return Outcome::First;
        }
        if (take == Take::OtherHost)
            return Outcome::OtherHost;
        // Where no folder of this user's alone can be had for the socket,
        // or the module that asks cannot be loaded, no answer is coming.
        if (cannotAsk.isEmpty())
            cannotAsk = d->serverName.isEmpty() ? d->serverProblem : QString();
        if (!cannotAsk.isEmpty() || clock.elapsed() >= limits.handOverMs) {
            d->refusalKind = cannotAsk.isEmpty() ? Refusal::NoAnswer : Refusal::CannotAsk;
            d->refusal = cannotAsk;
            d->heldBy = d->lock.ownerOfEntry();
            const QString whose =
                d->heldBy.isEmpty() ? QString() : QStringLiteral(" (its lock file is the user %1's)").arg(d->heldBy);
            qCWarning(lcCore).noquote() << QStringLiteral("The folder %1 is held%2").arg(d->folder, whose)
                                        << (cannotAsk.isEmpty() ? QStringLiteral("and no running copy of this user's answers")
                                                                : QStringLiteral("and cannot be asked: ") + cannotAsk);
            return Outcome::Refused;
        }
        // Waits without blocking the thread's events, so that a holder in
        // this process can still answer.
        QEventLoop loop;
        QTimer::singleShot(int(std::min<qint64>(limits.handOverMs - clock.elapsed(), PollMs)), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}

QString SingleInstance::otherHost() const { return d->lock.otherHost(); }
SingleInstance::Outcome SingleInstance::takeOver()
{
    if (d->state == Private::State::First || d->state == Private::State::Left)
        return Outcome::First;
    // The folder's hold first: nothing at the lock's name is removed without it.
    bool busy = false;
    QString error;
    if (d->hold == -1)
        d->hold = InstanceLock::holdFolder(d->folder, d->key, &busy, &error);
    if (d->hold == -1 || !d->lock.takeOverFromOtherHost() || d->take() != Private::Take::Ours) {
        d->releaseHold();
        return Outcome::Refused;
    }
    d->state = Private::State::First;
    return Outcome::First;
}

bool SingleInstance::holdsLock() const { return d->lock.isLocked(); }
QString SingleInstance::lockProblem() const { return d->lockProblem; }
bool SingleInstance::lockFileInTheWay() const { return d->lockInTheWay; }
SingleInstance::Refusal SingleInstance::refusalKind() const { return d->refusalKind; }
QString SingleInstance::refusal() const { return d->refusal; }
QString SingleInstance::heldBy() const { return d->heldBy; }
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
