#include "core/ipc/lockfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

namespace Platform {

namespace {

// The most of a lock file that is read: a holder is named in about 120 bytes.
constexpr qint64 MostRead = 4096;

} // namespace

void readLockFileInto(QFile& file, LockFileEntry* entry)
{
    entry->content = file.read(MostRead);
    entry->readable = file.error() == QFileDevice::NoError;
    if (!entry->readable)
        entry->error = file.errorString();
}

LockHolder thisProcessAsHolder()
{
    LockHolder holder;
    holder.pid = QCoreApplication::applicationPid();
    if (QCoreApplication::instance())
        holder.program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    holder.host = QSysInfo::machineHostName();
    holder.machine = QSysInfo::machineUniqueId();
    holder.boot = QSysInfo::bootUniqueId();
    return holder;
}

QByteArray lockFileContent(const LockHolder& holder)
{
    return QByteArray::number(holder.pid) + '\n' + holder.program.toUtf8() + '\n' + holder.host.toUtf8() + '\n'
        + holder.machine + '\n' + holder.boot + '\n';
}

bool readLockFileContent(const QByteArray& content, LockHolder* holder)
{
    const QList<QByteArray> lines = content.split('\n');
    // QLockFile's own reader needs the number's line end as well.
    if (lines.size() < 2)
        return false;
    bool number = false;
    const qint64 pid = lines.at(0).toLongLong(&number);
    if (!number || pid <= 0)
        return false;
    holder->pid = pid;
    holder->program = QString::fromUtf8(lines.value(1));
    holder->host = QString::fromUtf8(lines.value(2));
    holder->machine = lines.value(3);
    holder->boot = lines.value(4);
    return true;
}

} // namespace Platform
