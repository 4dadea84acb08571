#include "core/files/claimedtemporarydir.h"

#include "core/files/fileoperations.h"
#include "core/logcategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <cerrno>

namespace {

// A lock older than this whose holder cannot be told apart from a running
// process (its number given to another process of the same name) is tried:
// the system's own lock on the file decides then, so a holder that still
// runs keeps its folder.
constexpr int StaleLockMs = 30 * 1000;
// What QLockFile writes is a process number, an application name and a host
// name, one a line: a file much larger is none of its.
constexpr qint64 MaxLockFileBytes = 4096;

// The QTemporaryDir default name's first part; empty without an application name.
QString folderPrefix()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QString() : name + QLatin1Char('-');
}

// Whether the lock file at `path` may be one that QLockFile wrote: a small
// regular file, not a link. QLockFile reads a lock it doubts to its end and
// opens it for writing to take it over: a named pipe there would hold it in
// open() for ever, a link to a device such as /dev/zero in reading.
bool plainLockFile(const QString& path)
{
    QFile file(path);
    return FileOperations::openRegularFile(file, nullptr, FileOperations::Links::NotFollowed)
           && file.size() <= MaxLockFileBytes;
}

// Whether the lock file at `path` is of the form QLockFile writes: a plain
// lock file whose lines, each ended, are a process number and then at
// least a process name and a host name (Qt 6 adds the machine's and the
// boot's ids).
bool ownLockFile(const QString& path)
{
    QFile file(path);
    if (!FileOperations::openRegularFile(file, nullptr, FileOperations::Links::NotFollowed))
        return false;
    const QByteArray text = file.read(MaxLockFileBytes + 1);
    if (text.size() > MaxLockFileBytes || !text.endsWith('\n'))
        return false;
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    bool isNumber = false;
    const qint64 pid = lines.first().toLongLong(&isNumber);
    return lines.size() >= 3 && isNumber && pid > 0 && lines.first() == QByteArray::number(pid);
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

// The leftover at `path` removed when its lock is of the program's own form
// and no running process holds it.
bool removeIfLeft(const QString& path)
{
    const QString lockName = ClaimedTemporaryDir::lockFileName();
    const QString lockPath = path + QLatin1Char('/') + lockName;
    const QFileInfo lockInfo(lockPath);
    if (!lockInfo.exists() && !lockInfo.isSymLink()) {
        qCInfo(lcCore) << "Kept a temporary folder of the program's name that holds no lock of the program's:"
                       << path;
        return false;
    }
    // QLockFile also reads the lock that guards a removal of a stale lock.
    const QString removalLock = lockPath + QStringLiteral(".rmlock");
    const QFileInfo removalLockInfo(removalLock);
    if (!ownLockFile(lockPath)
        || ((removalLockInfo.exists() || removalLockInfo.isSymLink()) && !plainLockFile(removalLock))) {
        qCWarning(lcCore) << "Kept a temporary folder whose lock is no lock file this program makes:" << path;
        return false;
    }
    QLockFile lock(lockPath);
    lock.setStaleLockTime(StaleLockMs);
    if (!lock.tryLock(0))
        return false;
    // The lock is this process's now: it goes last, so that no other start
    // takes the folder for one being made meanwhile.
    removeContents(path, {lockName, lockName + QStringLiteral(".rmlock")});
    lock.unlock();
    QFile::remove(removalLock);
    return QDir().rmdir(path);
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
