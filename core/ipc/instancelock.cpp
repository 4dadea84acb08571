#include "core/ipc/instancelock.h"

#include "core/files/moveaside.h"
#include "core/logcategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSysInfo>

using FolderLock::Entry;

namespace {

// The entry for the log, and the word of the name it is moved aside under.
QString describe(const Entry& entry)
{
    switch (entry.kind) {
    case Entry::Kind::File:
        if (!entry.readable)
            return QStringLiteral("a file that cannot be read (%1)").arg(entry.error);
        if (entry.content.isEmpty())
            return QStringLiteral("an empty file");
        return QStringLiteral("a file of %1 bytes that names no holder").arg(entry.content.size());
    case Entry::Kind::Folder: return QStringLiteral("a folder");
    case Entry::Kind::Link: return QStringLiteral("a symbolic link");
    case Entry::Kind::Pipe: return QStringLiteral("a named pipe");
    case Entry::Kind::Socket: return QStringLiteral("a socket");
    case Entry::Kind::Device: return QStringLiteral("a device");
    default: return QStringLiteral("an entry that cannot be looked at");
    }
}

QString asideWord(const Entry& entry)
{
    switch (entry.kind) {
    case Entry::Kind::Folder: return QStringLiteral("folder");
    case Entry::Kind::Link: return QStringLiteral("link");
    case Entry::Kind::Pipe: return QStringLiteral("pipe");
    case Entry::Kind::Socket: return QStringLiteral("socket");
    case Entry::Kind::Device: return QStringLiteral("device");
    default: return QStringLiteral("unreadable");
    }
}

// QLockFile's test of a holder on this computer: the machine's identity
// where both know one, else the host's name (none counts as this one).
bool ofThisComputer(const FolderLock::Holder& holder)
{
    const QByteArray machine = QSysInfo::machineUniqueId();
    if (!holder.machine.isEmpty() && !machine.isEmpty())
        return holder.machine == machine;
    return holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
}

// Another boot, this very process (whose lock it would hold), or no process
// of its program under its number.
bool hasEnded(const FolderLock::Holder& holder)
{
    const QByteArray boot = QSysInfo::bootUniqueId();
    return (!holder.boot.isEmpty() && !boot.isEmpty() && holder.boot != boot)
        || holder.pid == QCoreApplication::applicationPid() || !FolderLock::holderRuns(holder.pid, holder.program);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

struct InstanceLock::Private
{
    explicit Private(const QString& lockPath)
        : path(lockPath)
        , own(lockPath)
    {
    }

    QString path;
    FolderLock::Own own;
    QString error;
    bool refused = false;
    Entry otherHostEntry;
    QString otherHost;
    // A file that names no holder, as first seen, and since when.
    Entry unnamed;
    QElapsedTimer unnamedSince;
    // The entry last said to be in the way.
    QByteArray toldOf;

    // Gone or replaced since `entry` was looked at.
    bool changed(const Entry& entry) const { return FolderLock::lookAt(path).identity != entry.identity; }

    Clearing moveAside(const Entry& entry)
    {
        const QString aside = MoveAside::pathBeside(path, asideWord(entry));
        QString reason;
        if (FolderLock::moveAside(path, entry, aside, &reason)) {
            qCWarning(lcCore).noquote() << "Found" << describe(entry) << "at" << native(path)
                                        << "instead of a lock of a running copy: moved it aside to" << native(aside);
            return Clearing::Cleared;
        }
        // A file whose native lock is not known to be free may be held
        // (Windows refuses to move a file its holder keeps open).
        if (changed(entry))
            return Clearing::HolderRuns;
        if (entry.kind == Entry::Kind::File && entry.nativeLock != Entry::NativeLock::Free) {
            // Said once: the start looks again and again while it waits.
            if (toldOf != entry.identity)
                qCWarning(lcCore).noquote() << "Found" << describe(entry) << "at" << native(path)
                                            << "and cannot move it aside:" << reason
                                            << "; waiting for it as for a holder";
            toldOf = entry.identity;
            return Clearing::HolderRuns;
        }
        qCWarning(lcCore).noquote() << "Found" << describe(entry) << "at" << native(path)
                                    << "instead of a lock of a running copy, and cannot move it aside:" << reason;
        error = reason;
        return Clearing::Stuck;
    }
};

InstanceLock::InstanceLock(const QString& path)
    : d(std::make_unique<Private>(path))
{
}

InstanceLock::~InstanceLock() = default;

InstanceLock::Result InstanceLock::tryLock()
{
    d->error.clear();
    d->refused = false;
    return d->own.tryLock(&d->error, &d->refused);
}

InstanceLock::Clearing InstanceLock::clearLeftover()
{
    const Entry entry = FolderLock::lookAt(d->path);
    if (entry.kind == Entry::Kind::Nothing)
        return Clearing::Cleared;
    if (entry.kind == Entry::Kind::Unknown) {
        qCWarning(lcCore).noquote() << "Cannot look at" << native(d->path) << ":" << entry.error;
        return Clearing::HolderRuns;
    }
    if (entry.kind != Entry::Kind::File)
        return d->moveAside(entry);
    if (entry.nativeLock == Entry::NativeLock::Held)
        return Clearing::HolderRuns;
    FolderLock::Holder holder;
    if (!entry.readable || !FolderLock::read(entry.content, &holder)) {
        // Moved only once it has stayed the same for a while.
        const bool same = d->unnamedSince.isValid() && entry.identity == d->unnamed.identity
            && entry.content == d->unnamed.content && entry.readable == d->unnamed.readable;
        if (!same) {
            d->unnamed = entry;
            d->unnamedSince.start();
        }
        if (!d->unnamedSince.hasExpired(SettleMs))
            return Clearing::HolderRuns;
        d->unnamedSince.invalidate();
        return d->moveAside(entry);
    }
    d->unnamedSince.invalidate();
    if (!ofThisComputer(holder)) {
        d->otherHostEntry = entry;
        d->otherHost = holder.host;
        return Clearing::OtherHost;
    }
    if (!hasEnded(holder))
        return Clearing::HolderRuns;
    QString reason;
    if (FolderLock::remove(d->path, entry, &reason)) {
        qCInfo(lcCore).noquote() << "Took over the lock" << native(d->path) << "of process" << holder.pid << "("
                                 << holder.program << "), which has ended";
        return Clearing::Cleared;
    }
    qCWarning(lcCore).noquote() << "Cannot remove the lock" << native(d->path) << "of process" << holder.pid
                                << ", which has ended:" << reason;
    if (entry.nativeLock != Entry::NativeLock::Free || d->changed(entry))
        return Clearing::HolderRuns;
    d->error = reason;
    return Clearing::Stuck;
}

QString InstanceLock::otherHost() const
{
    return d->otherHost;
}

bool InstanceLock::takeOverFromOtherHost()
{
    QString reason;
    if (!FolderLock::remove(d->path, d->otherHostEntry, &reason)) {
        qCWarning(lcCore).noquote() << "Cannot take over the lock" << native(d->path) << "of" << d->otherHost << ":"
                                    << reason;
        d->error = reason;
        return false;
    }
    qCWarning(lcCore).noquote() << "Took over the lock" << native(d->path) << "of" << d->otherHost
                                << "as the person asked";
    return tryLock() == Result::Locked;
}

void InstanceLock::unlock()
{
    d->own.unlock();
}

bool InstanceLock::isLocked() const
{
    return d->own.isLocked();
}

QString InstanceLock::errorString() const
{
    return d->error;
}

bool InstanceLock::permissionDenied() const
{
    return d->refused;
}
