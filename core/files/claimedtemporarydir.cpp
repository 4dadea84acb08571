#include "core/files/claimedtemporarydir.h"

#include "core/files/fileoperations.h"
#include "core/files/lockholder.h"
#include "core/logcategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <cerrno>

namespace {

// What QLockFile writes is a process number, an application name and a host
// name, one a line, and two identities: a file much larger is none of its.
constexpr qint64 MaxLockFileBytes = 4096;

// The QTemporaryDir default name's first part; empty without an application name.
QString folderPrefix()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QString() : name + QLatin1Char('-');
}

// Removes what `path` holds, but the entries named in `keep`; links are
// removed, never followed.
void removeContents(const QString& path, const QStringList& keep)
{
    QDir dir(path);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (keep.contains(entry.fileName()))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            dir.remove(entry.fileName());
    }
}

// The leftover at `path` removed when its lock names this program on this
// computer and no running process holds the lock's native lock, which every
// holder keeps while it lives (QLockFile takes it before it writes its
// name). The lock is opened as a small regular file only, never through a
// link: a named pipe there would hold open() for ever, a link to a device
// such as /dev/zero the reading.
bool removeIfLeft(const QString& path)
{
    const QString lockName = ClaimedTemporaryDir::lockFileName();
    const QString lockPath = path + QLatin1Char('/') + lockName;
    QFile lock(lockPath);
    QString reason;
    if (!FileOperations::openRegularFile(lock, &reason, FileOperations::Links::NotFollowed)) {
        qCInfo(lcCore).noquote() << "Kept a temporary folder of the program's name without a lock of its own:"
                                 << path << reason;
        return false;
    }
    LockHolder holder;
    if (lock.size() > MaxLockFileBytes || !LockHolder::read(lock.read(MaxLockFileBytes), &holder)
        || !holder.isOfThisProgram() || !holder.isOfThisComputer()) {
        qCInfo(lcCore).noquote() << "Kept a temporary folder whose lock names no run of this program on this computer:"
                                 << path;
        return false;
    }
    switch (FileOperations::takeNativeLock(lock, &reason)) {
    case FileOperations::NativeLock::Free: break;
    case FileOperations::NativeLock::Held: return false;
    case FileOperations::NativeLock::Unknown:
        qCInfo(lcCore).noquote() << "Kept a temporary folder whose lock cannot be asked whether it is held:" << path
                                 << reason;
        return false;
    }
    // Held by this process from now on: the lock goes last, so that no other
    // start takes the folder for one being made meanwhile (and closed first:
    // Windows removes no file that is open).
    removeContents(path, {lockName});
    lock.close();
    return QFile::remove(lockPath) && QDir().rmdir(path);
}

} // namespace

ClaimedTemporaryDir::ClaimedTemporaryDir()
{
    if (!m_dir.isValid()) {
        m_error = m_dir.errorString();
        return;
    }
    auto lock = std::make_unique<QLockFile>(m_dir.filePath(lockFileName()));
    errno = 0;
    if (!lock->tryLock(0)) {
        const int code = errno;
        m_error = code != 0 ? qt_error_string(code)
                            : QStringLiteral("The lock file %1 cannot be made").arg(m_dir.filePath(lockFileName()));
        m_dir.remove();
        return;
    }
    m_lock = std::move(lock);
}

ClaimedTemporaryDir::~ClaimedTemporaryDir() = default;

bool ClaimedTemporaryDir::isValid() const
{
    return m_lock != nullptr;
}

QString ClaimedTemporaryDir::errorString() const
{
    return m_error;
}

QString ClaimedTemporaryDir::path() const
{
    return isValid() ? m_dir.path() : QString();
}

QString ClaimedTemporaryDir::filePath(const QString& fileName) const
{
    return isValid() ? m_dir.filePath(fileName) : QString();
}

QString ClaimedTemporaryDir::lockFileName()
{
    return QStringLiteral("lock");
}

QStringList ClaimedTemporaryDir::removeLeftovers(const QString& folder)
{
    QStringList removed;
    const QString prefix = folderPrefix();
    if (prefix.isEmpty())
        return removed;
    const QString where = folder.isEmpty() ? QDir::tempPath() : folder;
    const QRegularExpression leftoverName(QLatin1Char('^') + QRegularExpression::escape(prefix)
                                          + QStringLiteral("[A-Za-z0-9]{6}$"));
    const QDir dir(where);
    const QStringList names = dir.entryList({prefix + QStringLiteral("??????")},
                                            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        // Another user's folder, or a link planted under such a name in a
        // shared temporary folder, is not this program's to remove.
        if (!leftoverName.match(name).hasMatch())
            continue;
        if (!FileOperations::isOwnFolder(path)) {
            qCInfo(lcCore) << "Kept a temporary folder of the program's name that is no folder of this user:" << path;
            continue;
        }
        if (removeIfLeft(path)) {
            removed.append(name);
            qCDebug(lcCore) << "Removed the temporary folder of an earlier run:" << path;
        }
    }
    return removed;
}
