#include "core/ipc/singleinstance.h"

#include "core/ipc/instancechannel.h"
#include "core/logcategories.h"
#include "core/platform/platform.h"
#include "core/ipc/networkmodule.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QTimer>

#include <algorithm>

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
QByteArray activationToken()
{
    QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (token.isEmpty())
        token = qgetenv("DESKTOP_STARTUP_ID");
    return token;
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
    QLockFile lock;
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
        // Only a dead holder makes the lock stale. A running instance keeps
        // its lock for days; where the file system keeps no native lock for
        // it (some network shares), an age limit would let a newcomer take
        // the lock away from a living holder.
        lock.setStaleLockTime(0);

        serverName = Platform::localServerName(QString::fromLatin1(Program), key, &serverProblem);
        askNames = Platform::localServerNamesToAsk(QString::fromLatin1(Program), key);
    }

    ~Private() { Platform::releaseFolder(hold); }

    enum class Take { Taken, Busy, Impossible };

    // The folder taken by its lock file, else, where no lock file can be
    // made there, by a hold that needs no writing.
    Take take()
    {
        if (lock.tryLock(0)) {
            // A copy that took the folder while it refused the lock file
            // holds it still.
            bool busy = false;
            hold = Platform::holdFolder(folder, key, &busy);
            if (busy) {
                lock.unlock();
                return Take::Busy;
            }
            locked = true;
            return Take::Taken;
        }
        if (lock.error() == QLockFile::LockFailedError)
            return Take::Busy;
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

    void serve(const QByteArray& token)
    {
        // Read by the window system's plugin when the window asks for the
        // focus (on Wayland an activation without a token is refused).
        if (!token.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", token);
        emit q->raiseRequested();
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
        qint64 pid = 0;
        if (lock.getLockInfo(&pid, nullptr, nullptr) && pid > 0)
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

    // Why no file can be made in the folder, in the system's words: QLockFile
    // keeps only a rough kind of error. A probe made as the lock is made,
    // and removed at once.
    QString describeLockFailure()
    {
        QFile probe(QDir(folder).filePath(
            QStringLiteral(".instance-probe-%1").arg(QCoreApplication::applicationPid())));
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
        if (reason.isEmpty()) {
            reason = lock.error() == QLockFile::PermissionError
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
        // Where no folder of this user's alone can be had for the socket,
        // the holder cannot listen either: no answer is coming.
        if (d->serverName.isEmpty()) {
            d->refusal = d->serverProblem;
            qCWarning(lcCore).noquote() << "The instance holding" << d->folder
                                        << "cannot be asked:" << d->refusal;
            return Outcome::Refused;
        }
        const qint64 left = limits.handOverMs - clock.elapsed();
        if (left <= 0) {
            qCWarning(lcCore).noquote() << "The instance holding" << d->folder << "did not give it up";
            return Outcome::Refused;
        }
        waitFor(int(std::min<qint64>(left, PollMs)));
    }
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
