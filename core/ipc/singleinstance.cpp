#include "core/ipc/singleinstance.h"

#include "core/network/instancechannel.h"
#include "core/ipc/instancelock.h"
#include "core/logcategories.h"
#include "core/platform/platform.h"
#include "core/network/networkmodule.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

using InstanceChannel::Answer;

// How often a waiting newcomer looks at the lock and asks again.
constexpr int PollMs = 100;
// Names the program's folder for its sockets where the system keeps no
// runtime folder for the user.
const char* const Program = "vasomer";

// Waits without blocking the thread's events, so that a holder in this
// process can still answer.
void waitFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString keyOf(const QString& folder)
{
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(24);
    return QStringLiteral("vasomer-") + QString::fromLatin1(hash);
}

// The folder's path with every symbolic link resolved; as given where it
// cannot be resolved (a folder that is not there).
QString canonicalFolder(const QString& absolute)
{
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    return canonical.isEmpty() ? absolute : canonical;
}

// The token the window system gave this start for taking the focus: the
// Wayland one, else the X11 startup notification's.
QByteArray tokenInTheEnvironment()
{
    QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (token.isEmpty())
        token = qgetenv("DESKTOP_STARTUP_ID");
    return token;
}

// The token as SingleInstance::readActivationToken read it, once it did.
std::optional<QByteArray>& tokenReadEarly()
{
    static std::optional<QByteArray> token;
    return token;
}

QByteArray activationToken()
{
    return tokenReadEarly().value_or(tokenInTheEnvironment());
}

} // namespace

struct SingleInstance::Private
{
    SingleInstance* q = nullptr;
    // As given, and as the file system has it.
    QString absolute;
    QString folder;
    QString key;
    QString lockPath;
    InstanceLock lock;
    QString serverName;
    // Why serverName is null.
    QString serverProblem;
    // Where a running instance may listen, in the order to ask.
    QStringList askNames;
    QPointer<QObject> server;
    // What was said in the log once: names of another user's, which were
    // not asked, and why the module could not be used.
    QStringList saidOnce;
    bool first = false;
    bool locked = false;
    QString lockProblem;
    // The hold on the folder that stands in for the lock file.
    qintptr hold = -1;
    bool lockFailureSaid = false;
    // Whether the last take() found the lock file's name taken (not the
    // folder's hold): only then may what stands there be cleared.
    bool lockTaken = false;
    // What stands at the lock's name names no running copy and cannot be
    // moved aside: the folder is held without the lock file.
    bool lockStuck = false;
    // ... in a folder that takes files all the same.
    bool lockInTheWay = false;
    QString refusal;
    QString listenProblem;
    bool left = false;
    int requestMs = SingleInstanceLimits().requestMs;

    Private(SingleInstance* owner, const QString& dataFolder)
        : q(owner)
        , absolute(QDir(dataFolder).absolutePath())
        , folder(canonicalFolder(absolute))
        , key(keyOf(folder))
        , lockPath(QDir(folder).filePath(QStringLiteral("instance.lock")))
        , lock(lockPath)
    {
        serverName = Platform::localServerName(QString::fromLatin1(Program), key, &serverProblem);
        askNames = Platform::localServerNamesToAsk(QString::fromLatin1(Program), key);
    }

    ~Private() { Platform::releaseFolder(hold); }

    enum class Take { Taken, Busy, Impossible };

    // The folder taken by its lock file, else, where no lock file can be
    // made there, by a hold that needs no writing.
    Take take()
    {
        lockTaken = false;
        if (!lockStuck) {
            switch (lock.tryLock()) {
            case InstanceLock::Result::Locked:
                return holdBesideLock();
            case InstanceLock::Result::Taken:
                lockTaken = true;
                return Take::Busy;
            case InstanceLock::Result::Failed:
                break;
            }
        }
        if (!lockFailureSaid) {
            lockFailureSaid = true;
            lockProblem = describeLockFailure();
            qCWarning(lcCore).noquote() << "Cannot make the lock file" << lockPath << ":" << lockProblem
                                        << "; holding the folder without it";
        }
        bool busy = false;
        QString error;
        hold = Platform::holdFolder(folder, key, &busy, &error);
        if (hold != -1)
            return Take::Taken;
        if (busy)
            return Take::Busy;
        qCWarning(lcCore).noquote() << "Cannot hold" << folder << "either:" << error;
        return Take::Impossible;
    }

    // The lock just taken, and the hold taken beside it: a copy that took
    // the folder while it refused the lock file holds it still.
    Take holdBesideLock()
    {
        bool busy = false;
        hold = Platform::holdFolder(folder, key, &busy);
        if (busy) {
            lock.unlock();
            return Take::Busy;
        }
        locked = true;
        return Take::Taken;
    }

    void serve(const QByteArray& token)
    {
        // Read by the window system's plugin when the window asks for the
        // focus (on Wayland an activation without a token is refused); an
        // earlier request's is no token for this one, and programs that this
        // one starts later must not inherit it.
        qputenv("XDG_ACTIVATION_TOKEN", token);
        emit q->raiseRequested();
        qunsetenv("XDG_ACTIVATION_TOKEN");
    }

    bool listen()
    {
        if (server || left)
            return !server.isNull();
        if (serverName.isEmpty()) {
            listenProblem = serverProblem;
        } else if (Platform::clearLocalServerName(serverName, &listenProblem)) {
            const auto start = NetworkModule::entry<InstanceChannel::Listen>(InstanceChannel::ListenSymbol,
                                                                               &listenProblem);
            // Holding the folder, nothing at the name is a running
            // instance over it: a socket there is one that a killed
            // instance left, or an entry of someone else's.
            if (start)
                server = start(serverName, requestMs, [this](const QByteArray& token) { serve(token); }, q,
                               &listenProblem);
        }
        if (server) {
            listenProblem.clear();
            return true;
        }
        qCWarning(lcCore).noquote() << "Cannot listen for other instances:" << listenProblem;
        return false;
    }

    Answer askAll(int answerMs)
    {
        for (const QString& name : std::as_const(askNames)) {
            const Answer answer = askToRaise(name, answerMs);
            if (answer != Answer::Gone && answer != Answer::Foreign)
                return answer;
        }
        return Answer::Gone;
    }

    Answer askToRaise(const QString& name, int answerMs)
    {
        // The holder may bring its window forward only with leave from the
        // process the user has just started.
        const qint64 pid = lock.holderPid();
        if (pid > 0)
            Platform::allowWindowActivation(pid);

        QString error;
        const auto ask = NetworkModule::entry<InstanceChannel::Ask>(InstanceChannel::AskSymbol, &error);
        if (!ask) {
            // Said once: a newcomer waiting for the folder asks again and
            // again.
            if (!saidOnce.contains(error)) {
                saidOnce << error;
                qCWarning(lcCore).noquote() << "Cannot ask a running instance:" << error;
            }
            return Answer::Gone;
        }
        InstanceChannel::Asked asked;
        ask(name, activationToken(), answerMs, &asked);
        // Another user's socket at the name is no instance of ours, and was
        // told nothing. Said once.
        if (asked.answer == Answer::Foreign && !saidOnce.contains(name)) {
            saidOnce << name;
            qCWarning(lcCore).noquote() << "Not asking" << name << ":" << asked.reason;
        }
        return asked.answer;
    }

    // Why no file can be made in the folder, in the system's words, where
    // the lock gave none. A probe made as the lock is made, and removed at
    // once.
    QString describeLockFailure()
    {
        QFile probe(QDir(folder).filePath(
            QStringLiteral(".instance-probe-%1").arg(QCoreApplication::applicationPid())));
        const QString lockReason = lock.errorString();
        // An entry that cannot be moved aside may stand in a folder that
        // takes files all the same: then only the entry is in the way.
        if (!lockReason.isEmpty() && !lockStuck)
            return lockReason;
        QString reason;
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            reason = probe.errorString();
        } else {
            // A full disk may still take an empty file.
            if (probe.write(QByteArray(512, '\n')) != 512 || !probe.flush())
                reason = probe.errorString();
            probe.close();
            probe.remove();
        }
        if (reason.isEmpty() && lockStuck) {
            lockInTheWay = true;
            reason = lockReason;
        }
        if (reason.isEmpty()) {
            reason = lock.permissionDenied()
                ? QStringLiteral("Permission denied")
                : QStringLiteral("The lock file %1 cannot be made").arg(QDir::toNativeSeparators(lockPath));
        }
        return reason;
    }

    // Neither the lock file nor a hold: a running instance is asked, and
    // without an answer this one runs all the same.
    Outcome startUnguarded(const SingleInstanceLimits& limits)
    {
        switch (askAll(limits.answerMs)) {
        case Answer::Raised:
            return Outcome::Raised;
        case Answer::Silent:
            qCWarning(lcCore).noquote() << "The instance over" << folder << "does not answer";
            return Outcome::Refused;
        case Answer::Gone:
        case Answer::Foreign:
            break;
        }
        first = true;
        return Outcome::First;
    }
};

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, folder))
{
    // A restart starts the new instance and then ends this one's event loop:
    // from then on nobody here would answer the newcomer's question, so it
    // finds no listener and waits for the folder instead.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SingleInstance::leave);
}

SingleInstance::~SingleInstance()
{
    leave();
    if (d->lock.isLocked())
        d->lock.unlock();
}

SingleInstance::Outcome SingleInstance::start(const SingleInstanceLimits& limits)
{
    if (d->first)
        return Outcome::First;
    d->requestMs = limits.requestMs;
    d->refusal.clear();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        switch (d->take()) {
        case Private::Take::Taken:
            d->first = true;
            return Outcome::First;
        case Private::Take::Impossible:
            return d->startUnguarded(limits);
        case Private::Take::Busy:
            break;
        }
        switch (d->askAll(limits.answerMs)) {
        case Answer::Raised:
            return Outcome::Raised;
        case Answer::Silent:
            qCWarning(lcCore).noquote() << "The instance holding" << d->folder << "does not answer";
            return Outcome::Refused;
        case Answer::Gone:
        case Answer::Foreign:
            break;
        }
        const qint64 left = limits.handOverMs - clock.elapsed();
        // Nobody answered: what stands at the lock's name may be no running
        // copy.
        if (d->lockTaken) {
            switch (d->lock.clearLeftover()) {
            case InstanceLock::Leftover::Cleared:
                if (left > 0)
                    continue;
                break;
            case InstanceLock::Leftover::OtherHost:
                return Outcome::OtherHost;
            case InstanceLock::Leftover::Stuck:
                d->lockStuck = true;
                continue;
            case InstanceLock::Leftover::Holder:
                break;
            }
        }
        // Where no folder of this user's alone can be had for the socket,
        // the holder cannot listen either: no answer is coming.
        if (d->serverName.isEmpty()) {
            d->refusal = d->serverProblem;
            qCWarning(lcCore).noquote() << "The instance holding" << d->folder
                                        << "cannot be asked:" << d->refusal;
            return Outcome::Refused;
        }
        if (left <= 0) {
            qCWarning(lcCore).noquote() << "The instance holding" << d->folder << "did not give it up";
            return Outcome::Refused;
        }
        waitFor(int(std::min<qint64>(left, PollMs)));
    }
}

QString SingleInstance::otherHost() const
{
    return d->lock.otherHost();
}

SingleInstance::Outcome SingleInstance::takeOver()
{
    if (d->first)
        return Outcome::First;
    if (!d->lock.takeOverFromOtherHost() || d->holdBesideLock() != Private::Take::Taken)
        return Outcome::Refused;
    d->first = true;
    return Outcome::First;
}

bool SingleInstance::isFirst() const
{
    return d->first;
}

bool SingleInstance::holdsLock() const
{
    return d->locked;
}

QString SingleInstance::lockProblem() const
{
    return d->lockProblem;
}

bool SingleInstance::lockFileInTheWay() const
{
    return d->lockInTheWay;
}

void SingleInstance::readActivationToken()
{
    tokenReadEarly() = tokenInTheEnvironment();
}

QString SingleInstance::refusal() const
{
    return d->refusal;
}

bool SingleInstance::listen()
{
    if (!d->first)
        return false;
    return d->listen();
}

QString SingleInstance::listenProblem() const
{
    return d->listenProblem;
}

void SingleInstance::leave()
{
    d->left = true;
    // Its socket goes with it.
    delete d->server;
}

QString SingleInstance::lockFilePath() const
{
    return d->lockPath;
}

QString SingleInstance::folder() const
{
    return d->folder;
}

QString SingleInstance::serverName() const
{
    return d->serverName;
}
