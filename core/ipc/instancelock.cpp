/*
 * Decides what to do with whatever stands at the lock's name. tryLock makes the file through
 * lockFile; when the name is occupied, clearLeftover looks at the entry. It waits for a held lock
 * and hands another computer's lock to the person. With the folder's hold, it removes a dead
 * holder's lock or moves anything else aside. Removing and moving check the entry's identity, so
 * an entry replaced meanwhile is left alone and looked at again.
 */
#include "core/ipc/instancelock.h"

#include "core/files/moveaside.h"
#include "core/logcategories.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

struct InstanceLock::Private
{
    QString path;
    // -1 while no lock is held; any other value is the lockFile handle that unlockFile lets go of.
    qintptr handle = -1;
    QString error;
    // Kept from clearLeftover's OtherHost result for takeOverFromOtherHost, which removes only
    // this same entry.
    Entry otherHostEntry;
    QString otherHost;
    QString owner;
    // The entry last said to be in the way.
    QByteArray toldOf;

    // Gone or replaced since `entry` was looked at.
    bool changed(const Entry& entry) const { return lookAt(path).identity != entry.identity; }

    // For the log, and the word of the name it is moved aside under.
    static QString describe(const Entry& entry)
    {
        // Anything but a regular file is told by its kind word alone, such as "a folder" or "a
        // pipe".
        if (entry.kind != Entry::Kind::File)
            return QStringLiteral("a ") + asideWord(entry);
        if (!entry.readable)
            return QStringLiteral("a file that cannot be read (%1)").arg(entry.error);
        Holder holder;
        if (Holder::read(entry.content, &holder))
            return QStringLiteral("the lock of process %1 (%2) of %3").arg(holder.pid).arg(holder.program, holder.host);
        return QStringLiteral("a file of %1 bytes that names no holder").arg(entry.content.size());
    }
    // A file is moved aside as one that names no holder.
    static QString asideWord(const Entry& entry)
    {
        // A regular file takes Unknown's word, "unreadable", in its aside name; other kinds keep
        // their own word.
        return entry.kind == Entry::Kind::File ? kindWord(Entry::Kind::Unknown) : kindWord(entry.kind);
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
        // Replaced meanwhile: what stands there now is looked at anew. Said
        // once: the start looks again and again while it waits.
        const bool mayBeHeld = changed(entry);
        // Warns only for an entry not yet reported, since the start calls this again and again
        // while it waits; toldOf is set either way.
        if (toldOf != entry.identity)
            qCWarning(lcCore).noquote() << found << "and cannot move it aside:" << reason
                                        << (mayBeHeld ? "; waiting for it as for a holder" : "");
        toldOf = entry.identity;
        if (mayBeHeld)
            return Clearing::HolderRuns;
        // Only an unchanged entry that cannot be moved is Stuck, with the system's reason kept for
        // errorString.
        error = reason;
        return Clearing::Stuck;
    }
};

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
    // A second call while holding the lock returns Locked without touching the file.
    if (d->handle != -1)
        return Result::Locked;
    // Cleared first so that errorString tells only this attempt's failure.
    d->error.clear();
    return lockFile(d->path, &d->handle, &d->error);
}

InstanceLock::Clearing InstanceLock::clearLeftover(bool folderHeld)
{
    const Entry entry = lookAt(d->path);
    // Taken from every look, so ownerOfEntry tells the latest entry's owner.
    d->owner = entry.owner;
    if (entry.kind == Entry::Kind::Nothing)
        return Clearing::Cleared;
    // An entry that cannot be looked at is waited for, never cleared.
    if (entry.kind == Entry::Kind::Unknown) {
        qCWarning(lcCore).noquote() << "Cannot look at" << native(d->path) << ":" << entry.error;
        return Clearing::HolderRuns;
    }
    const bool file = entry.kind == Entry::Kind::File;
    // A held native lock means a running holder, whatever the file's bytes say.
    if (file && entry.nativeLock == Entry::NativeLock::Held)
        return Clearing::HolderRuns;
    Holder holder;
    // named: a readable regular file whose bytes parse as a holder.
    const bool named = file && entry.readable && Holder::read(entry.content, &holder);
    // Where the native lock does not tell (another computer may not see it;
    // a share may keep no locks), only the person knows.
    if (named && (!holder.isOfThisComputer() || entry.nativeLock == Entry::NativeLock::Unknown)) {
        d->otherHostEntry = entry;
        d->otherHost = holder.host;
        return Clearing::OtherHost;
    }
    // Reported once per entry; without the hold nothing is touched and the result is Stuck.
    if (!folderHeld) {
        if (d->toldOf != entry.identity)
            qCWarning(lcCore).noquote() << "Found" << Private::describe(entry) << "at" << native(d->path)
                                        << "and leaves it: the folder cannot be held";
        d->toldOf = entry.identity;
        d->error = QStringLiteral("The folder cannot be held to clear %1 out of the way").arg(native(d->path));
        return Clearing::Stuck;
    }
    // Unnamed files and every other kind are moved aside, never removed.
    if (!named)
        return d->moveAside(entry);
    // The number may run another process by now: it is the holder that ended.
    const QString which = QStringLiteral("the lock %1 left by process %2 (%3), whose native lock nobody holds")
                              .arg(native(d->path)).arg(holder.pid).arg(holder.program);
    QString reason;
    // remove acts only on the same entry with its native lock still free. If it fails because the
    // entry has changed since, the result is waiting, not Stuck.
    if (remove(d->path, entry, &reason)) {
        qCInfo(lcCore).noquote() << "Took over" << which;
        return Clearing::Cleared;
    }
    qCWarning(lcCore).noquote() << "Cannot remove" << which << ":" << reason;
    if (d->changed(entry))
        return Clearing::HolderRuns;
    d->error = reason;
    return Clearing::Stuck;
}

QString InstanceLock::kindWord(Entry::Kind kind)
{
    // Indexed by the enum's value, so the words must stay in Kind's order: Nothing gives "" and
    // Unknown gives "unreadable".
    static const char* const words[] = {"", "file", "folder", "link", "pipe", "socket", "device", "unreadable"};
    return QString::fromLatin1(words[int(kind)]);
}

#ifdef Q_OS_UNIX
InstanceLock::Entry::Kind InstanceLock::kindOf(unsigned mode)
{
    // Type bits of any other kind, character and block devices among them, count as Device.
    return S_ISREG(mode) ? Entry::Kind::File
        : S_ISDIR(mode)  ? Entry::Kind::Folder
        : S_ISLNK(mode)  ? Entry::Kind::Link
        : S_ISFIFO(mode) ? Entry::Kind::Pipe
        : S_ISSOCK(mode) ? Entry::Kind::Socket
                         : Entry::Kind::Device;
}
#endif

QString InstanceLock::ownerOfEntry() const { return d->owner; }
QString InstanceLock::otherHost() const { return d->otherHost; }
bool InstanceLock::takeOverFromOtherHost()
{
    QString reason;
    // Only the entry seen at OtherHost is removed; if something else stands there now, remove
    // fails and errorString tells why.
    if (!remove(d->path, d->otherHostEntry, &reason)) {
        qCWarning(lcCore).noquote() << "Cannot take over the lock" << native(d->path) << "of" << d->otherHost << ":"
                                    << reason;
        d->error = reason;
        return false;
    }
    qCWarning(lcCore).noquote() << "Took over the lock" << native(d->path) << "of" << d->otherHost
                                << "as the person asked";
    // After the removal the lock is made like any other, and a start that made it first leaves
    // this false.
    return tryLock() == Result::Locked;
}

void InstanceLock::unlock()
{
    // The handle is reset to -1, so a repeated unlock, including the destructor's, does nothing
    // more.
    if (d->handle != -1)
        unlockFile(d->path, d->handle);
    d->handle = -1;
}

bool InstanceLock::isLocked() const { return d->handle != -1; }
QString InstanceLock::errorString() const { return d->error; }
