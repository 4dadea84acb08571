#include "core/ipc/instancelock.h"

#include "core/files/moveaside.h"
#include "core/logcategories.h"
#include "core/platform/platformlockfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSysInfo>

using Platform::LockFileEntry;
using Platform::LockHolder;

namespace {

QString describe(const LockFileEntry& entry)
{
    switch (entry.kind) {
    case LockFileEntry::Kind::Nothing: return QStringLiteral("nothing");
    case LockFileEntry::Kind::File:
        if (!entry.readable)
            return QStringLiteral("a file that cannot be read (%1)").arg(entry.error);
        if (entry.content.isEmpty())
            return QStringLiteral("an empty file");
        return QStringLiteral("a file of %1 bytes that names no holder").arg(entry.content.size());
    case LockFileEntry::Kind::Folder: return QStringLiteral("a folder");
    case LockFileEntry::Kind::Link: return QStringLiteral("a symbolic link");
    case LockFileEntry::Kind::Pipe: return QStringLiteral("a named pipe");
    case LockFileEntry::Kind::Socket: return QStringLiteral("a socket");
    case LockFileEntry::Kind::Device: return QStringLiteral("a device");
    case LockFileEntry::Kind::Unknown: return QStringLiteral("an entry that cannot be looked at");
    }
    return QString();
}

// The word of the name an entry is moved aside under.
QString asideWord(const LockFileEntry& entry)
{
    switch (entry.kind) {
    case LockFileEntry::Kind::Folder: return QStringLiteral("folder");
    case LockFileEntry::Kind::Link: return QStringLiteral("link");
    case LockFileEntry::Kind::Pipe: return QStringLiteral("pipe");
    case LockFileEntry::Kind::Socket: return QStringLiteral("socket");
    case LockFileEntry::Kind::Device: return QStringLiteral("device");
    default: return QStringLiteral("unreadable");
    }
}

// QLockFile's test of a holder on this computer: the machine's identity
// where both know one, else the host's name (none counts as this one).
bool ofThisComputer(const LockHolder& holder)
{
    const QByteArray machine = QSysInfo::machineUniqueId();
    if (!holder.machine.isEmpty() && !machine.isEmpty())
        return holder.machine == machine;
    return holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
}

// A holder of this computer that has ended: another boot, this very process
// (whose lock it would hold: an earlier process under the same number made
// it, as each start in a container or a sandbox may be process 1), or no
// process of its program under its number.
bool hasEnded(const LockHolder& holder)
{
    const QByteArray boot = QSysInfo::bootUniqueId();
    if (!holder.boot.isEmpty() && !boot.isEmpty() && holder.boot != boot)
        return true;
    if (holder.pid == QCoreApplication::applicationPid())
        return true;
    return !Platform::isLockHolderRunning(holder.pid, holder.program);
}

} // namespace

struct InstanceLock::Private
{
    explicit Private(const QString& lockPath)
        : path(lockPath)
        , file(lockPath)
    {
    }

    QString path;
    Platform::LockFile file;
    QString error;
    // The other computer's lock that the person may take over.
    LockFileEntry otherHostEntry;
    QString otherHost;
    // A file that names no holder, as first seen, and since when.
    LockFileEntry unnamed;
    QElapsedTimer unnamedSince;
    // The entry last said to be in the way.
    QByteArray toldOf;

    bool sameUnnamed(const LockFileEntry& entry) const
    {
        return unnamedSince.isValid() && entry.identity == unnamed.identity && entry.content == unnamed.content
            && entry.readable == unnamed.readable;
    }

    Leftover moveAside(const LockFileEntry& entry)
    {
        const QString aside = MoveAside::pathBeside(path, asideWord(entry));
        QString reason;
        if (Platform::moveLockFileAside(path, entry, aside, &reason)) {
            qCWarning(lcCore).noquote() << "Found" << describe(entry) << "at" << QDir::toNativeSeparators(path)
                                        << "instead of a lock of a running copy: moved it aside to"
                                        << QDir::toNativeSeparators(aside);
            return Leftover::Cleared;
        }
        // Gone or replaced in between: looked at again. A file whose native
        // lock is not known to be free may be held (Windows refuses to move
        // a file that its holder keeps open).
        if (Platform::lookAtLockFile(path).identity != entry.identity)
            return Leftover::Holder;
        if (entry.kind == LockFileEntry::Kind::File && entry.nativeLock != LockFileEntry::NativeLock::Free) {
            // Said once: the start looks again and again while it waits.
            if (toldOf != entry.identity) {
                toldOf = entry.identity;
                qCWarning(lcCore).noquote() << "Found" << describe(entry) << "at" << QDir::toNativeSeparators(path)
                                            << "and cannot move it aside:" << reason
                                            << "; waiting for it as for a holder";
            }
            return Leftover::Holder;
        }
        qCWarning(lcCore).noquote() << "Found" << describe(entry) << "at" << QDir::toNativeSeparators(path)
                                    << "instead of a lock of a running copy, and cannot move it aside:" << reason;
        error = reason;
        return Leftover::Stuck;
    }
};

InstanceLock::InstanceLock(const QString& path)
    : d(std::make_unique<Private>(path))
{
}

InstanceLock::~InstanceLock() = default;

InstanceLock::Result InstanceLock::tryLock()
{
    switch (d->file.tryLock()) {
    case Platform::LockFile::Result::Locked:
        d->error.clear();
        return Result::Locked;
    case Platform::LockFile::Result::Taken:
        return Result::Taken;
    case Platform::LockFile::Result::Failed:
        break;
    }
    d->error = d->file.errorString();
    return Result::Failed;
}

InstanceLock::Leftover InstanceLock::clearLeftover()
{
    const LockFileEntry entry = Platform::lookAtLockFile(d->path);
    switch (entry.kind) {
    case LockFileEntry::Kind::Nothing:
        return Leftover::Cleared;
    case LockFileEntry::Kind::Unknown:
        qCWarning(lcCore).noquote() << "Cannot look at" << QDir::toNativeSeparators(d->path) << ":" << entry.error;
        return Leftover::Holder;
    case LockFileEntry::Kind::File:
        break;
    default:
        return d->moveAside(entry);
    }
    if (entry.nativeLock == LockFileEntry::NativeLock::Held)
        return Leftover::Holder;
    LockHolder holder;
    if (entry.readable && Platform::readLockFileContent(entry.content, &holder)) {
        d->unnamedSince.invalidate();
        if (!ofThisComputer(holder)) {
            d->otherHostEntry = entry;
            d->otherHost = holder.host;
            return Leftover::OtherHost;
        }
        if (!hasEnded(holder))
            return Leftover::Holder;
        QString reason;
        if (Platform::removeLockFile(d->path, entry, &reason)) {
            qCInfo(lcCore).noquote() << "Took over the lock" << QDir::toNativeSeparators(d->path) << "of process"
                                     << holder.pid << "(" << holder.program << "), which has ended";
            return Leftover::Cleared;
        }
        qCWarning(lcCore).noquote() << "Cannot remove the lock" << QDir::toNativeSeparators(d->path)
                                    << "of process" << holder.pid << ", which has ended:" << reason;
        if (entry.nativeLock != LockFileEntry::NativeLock::Free
            || Platform::lookAtLockFile(d->path).identity != entry.identity)
            return Leftover::Holder;
        d->error = reason;
        return Leftover::Stuck;
    }
    if (!d->sameUnnamed(entry)) {
        d->unnamed = entry;
        d->unnamedSince.start();
        return Leftover::Holder;
    }
    if (!d->unnamedSince.hasExpired(SettleMs))
        return Leftover::Holder;
    d->unnamedSince.invalidate();
    return d->moveAside(entry);
}

QString InstanceLock::otherHost() const
{
    return d->otherHost;
}

bool InstanceLock::takeOverFromOtherHost()
{
    QString reason;
    if (!Platform::removeLockFile(d->path, d->otherHostEntry, &reason)) {
        qCWarning(lcCore).noquote() << "Cannot take over the lock" << QDir::toNativeSeparators(d->path) << "of"
                                    << d->otherHost << ":" << reason;
        d->error = reason;
        return false;
    }
    qCWarning(lcCore).noquote() << "Took over the lock" << QDir::toNativeSeparators(d->path) << "of" << d->otherHost
                                << "as the person asked";
    return tryLock() == Result::Locked;
}

void InstanceLock::unlock()
{
    d->file.unlock();
}

bool InstanceLock::isLocked() const
{
    return d->file.isLocked();
}

QString InstanceLock::errorString() const
{
    return d->error;
}

bool InstanceLock::permissionDenied() const
{
    return d->file.permissionDenied();
}

qint64 InstanceLock::holderPid() const
{
    const LockFileEntry entry = Platform::lookAtLockFile(d->path);
    LockHolder holder;
    if (entry.kind == LockFileEntry::Kind::File && entry.readable
        && Platform::readLockFileContent(entry.content, &holder))
        return holder.pid;
    return 0;
}

QString InstanceLock::path() const
{
    return d->path;
}
