/*
 * Builds and parses the lock file's text naming its holder, one line each for the pid, program,
 * host, machine identity and boot identity. thisProcess gathers the current holder, contentOf
 * writes it out, and read parses it back. readInto takes a lock file's first bytes into an Entry.
 */
#include "core/ipc/lockfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

namespace FolderLock {

void readInto(QFile& file, Entry* entry)
{
    // A holder is named in about 120 bytes.
    entry->content = file.read(4096);
    // On a read error, content may be partial or empty, and error holds Qt's text.
    entry->readable = file.error() == QFileDevice::NoError;
    if (!entry->readable)
        entry->error = file.errorString();
}

Holder thisProcess()
{
    Holder holder;
    holder.pid = QCoreApplication::applicationPid();
    // The program name needs an application object; without one it stays empty.
    if (QCoreApplication::instance())
        holder.program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    holder.host = QSysInfo::machineHostName();
    holder.machine = QSysInfo::machineUniqueId();
    holder.boot = QSysInfo::bootUniqueId();
    return holder;
}

QByteArray contentOf(const Holder& holder)
{
    return QByteArray::number(holder.pid) + '\n' + holder.program.toUtf8() + '\n' + holder.host.toUtf8() + '\n'
        + holder.machine + '\n' + holder.boot + '\n';
}

bool read(const QByteArray& content, Holder* holder)
{
    const QList<QByteArray> lines = content.split('\n');
    bool number = false;
    // at(0) always exists, because splitting even empty content yields one element. Requiring a
    // second element means the pid line must end in a newline: "123" is rejected, while "123\nfoo"
    // is accepted with an empty host, machine and boot.
    const qint64 pid = lines.at(0).toLongLong(&number);
    if (lines.size() < 2 || !number || pid <= 0)
        return false;
    *holder = {pid, QString::fromUtf8(lines.at(1)), QString::fromUtf8(lines.value(2)), lines.value(3), lines.value(4)};
    return true;
}

} // namespace FolderLock
