#include "core/ipc/instancelock.h"

#include "core/files/moveaside.h"
#include "core/logcategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

namespace {

// QLockFile's test of a holder on this computer: the machine's identity
// where both know one, else the host's name (none counts as this one).
bool ofThisComputer(const InstanceLock::Holder& holder)
{
    const QByteArray machine = QSysInfo::machineUniqueId();
    if (!holder.machine.isEmpty() && !machine.isEmpty())
        return holder.machine == machine;
    return holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

struct InstanceLock::Private
{
    QString path;
    qintptr handle = -1;
    QString error;
    Entry otherHostEntry;
    QString otherHost;
    // A file that names no holder, as first seen, and since when.
    Entry unnamed;
    QElapsedTimer unnamedSince;
    // The entry last said to be in the way.
    QByteArray toldOf;

    // Gone or replaced since `entry` was looked at.
    bool changed(const Entry& entry) const { return lookAt(path).identity != entry.identity; }

    // For the log, and the word of the name it is moved aside under.
    static QString describe(const Entry& entry)
    {
        if (entry.kind != Entry::Kind::File)
            return QStringLiteral("a ") + asideWord(entry);
        if (!entry.readable)
            return QStringLiteral("a file that cannot be read (%1)").arg(entry.error);
        return QStringLiteral("a file of %1 bytes that names no holder").arg(entry.content.size());
    }
    static QString asideWord(const Entry& entry)
    {
        static const char* const words[] = {"", "unreadable", "folder", "link", "pipe", "socket", "device"};
        return entry.kind == Entry::Kind::Unknown ? QStringLiteral("unreadable")
                                                  : QString::fromLatin1(words[int(entry.kind)]);
    }

    Clearing moveAside(const Entry& entry)
    {
        const QString aside = MoveAside::pathBeside(path, asideWord(entry));
        QString reason;
        const QString found = QStringLiteral("Found %1 at %2").arg(describe(entry), native(path));
        if (InstanceLock::moveAside(path, entry, aside, &reason)) {
            qCWarning(lcCore).noquote() << found << "instead of a lock of a running copy: moved it aside to"
                                        << native(aside);
            return Clearing::Cleared;
        }
        // Replaced meanwhile, or a file whose native lock is not known to be
        // free, may be held (Windows refuses to move a file its holder keeps
        // open). Said once: the start looks again and again while it waits.
        const bool mayBeHeld = changed(entry)
            || (entry.kind == Entry::Kind::File && entry.nativeLock != Entry::NativeLock::Free);
        if (toldOf != entry.identity)
            qCWarning(lcCore).noquote() << found << "and cannot move it aside:" << reason
                                        << (mayBeHeld ? "; waiting for it as for a holder" : "");
        toldOf = entry.identity;
        if (mayBeHeld)
            return Clearing::HolderRuns;
        error = reason;
        return Clearing::Stuck;
    }
};

InstanceLock::Holder InstanceLock::thisProcess()
{
    Holder holder;
    holder.pid = QCoreApplication::applicationPid();
    if (QCoreApplication::instance())
        holder.program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    holder.host = QSysInfo::machineHostName();
    holder.machine = QSysInfo::machineUniqueId();
    holder.boot = QSysInfo::bootUniqueId();
    return holder;
}

QByteArray InstanceLock::contentOf(const Holder& holder)
{
    return QByteArray::number(holder.pid) + '\n' + holder.program.toUtf8() + '\n' + holder.host.toUtf8() + '\n'
        + holder.machine + '\n' + holder.boot + '\n';
}

bool InstanceLock::read(const QByteArray& content, Holder* holder)
{
    const QList<QByteArray> lines = content.split('\n');
    bool number = false;
    const qint64 pid = lines.at(0).toLongLong(&number);
    if (lines.size() < 2 || !number || pid <= 0)
        return false;
    *holder = {pid, QString::fromUtf8(lines.at(1)), QString::fromUtf8(lines.value(2)), lines.value(3), lines.value(4)};
    return true;
}

void InstanceLock::readInto(QFile& file, Entry* entry)
{
    // A holder is named in about 120 bytes.
    entry->content = file.read(4096);
    entry->readable = file.error() == QFileDevice::NoError;
    if (!entry->readable)
        entry->error = file.errorString();
}

InstanceLock::InstanceLock(const QString& path)
    : d(std::make_unique<Private>())
{
    d->path = path;
}

InstanceLock::~InstanceLock()
{
    unlock();
}

InstanceLock::Result InstanceLock::tryLock()
{
    if (d->handle != -1)
        return Result::Locked;
    d->error.clear();
    return lockFile(d->path, &d->handle, &d->error);
}

InstanceLock::Clearing InstanceLock::clearLeftover()
{
    const Entry entry = lookAt(d->path);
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
    Holder holder;
    if (!entry.readable || !read(entry.content, &holder)) {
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
    // Another boot, this very process (whose lock it would hold), or no
    // process of its program under its number: ended.
    const QByteArray boot = QSysInfo::bootUniqueId();
    const bool ended = (!holder.boot.isEmpty() && !boot.isEmpty() && holder.boot != boot)
        || holder.pid == QCoreApplication::applicationPid() || !holderRuns(holder.pid, holder.program);
    if (!ended)
        return Clearing::HolderRuns;
    const QString which = QStringLiteral("the lock %1 of process %2 (%3), which has ended")
                              .arg(native(d->path)).arg(holder.pid).arg(holder.program);
    QString reason;
    if (remove(d->path, entry, &reason)) {
        qCInfo(lcCore).noquote() << "Took over" << which;
        return Clearing::Cleared;
    }
    qCWarning(lcCore).noquote() << "Cannot remove" << which << ":" << reason;
    if (entry.nativeLock != Entry::NativeLock::Free || d->changed(entry))
        return Clearing::HolderRuns;
    d->error = reason;
    return Clearing::Stuck;
}

QString InstanceLock::otherHost() const { return d->otherHost; }
bool InstanceLock::takeOverFromOtherHost()
{
    QString reason;
    if (!remove(d->path, d->otherHostEntry, &reason)) {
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
    if (d->handle != -1)
        unlockFile(d->path, d->handle);
    d->handle = -1;
}

bool InstanceLock::isLocked() const { return d->handle != -1; }
QString InstanceLock::errorString() const { return d->error; }
