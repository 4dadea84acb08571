/*
 * Reads and writes the holder fields of a QLockFile-style lock file and compares them with the
 * running process. thisProcess fills a LockHolder from Qt's process and system queries, contentOf
 * writes it as newline-ended lines, and read parses those lines back. The two tests compare a read
 * holder with this computer and this program.
 */
#include "core/files/lockholder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

namespace {

// QLockFile names the program by its executable's file name.
QString thisProgram()
{
    // Without a QCoreApplication the name is empty, and isOfThisProgram then never matches.
    return QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : QString();
}

} // namespace

LockHolder LockHolder::thisProcess()
{
    LockHolder holder;
    holder.pid = QCoreApplication::applicationPid();
    holder.program = thisProgram();
    holder.host = QSysInfo::machineHostName();
    holder.machine = QSysInfo::machineUniqueId();
    holder.boot = QSysInfo::bootUniqueId();
    return holder;
}

QByteArray LockHolder::contentOf(const LockHolder& holder)
{
    // For pid 42, program "app", host "h", machine "m" and boot "b" the content is
    // "42\napp\nh\nm\nb\n".
    return QByteArray::number(holder.pid) + '\n' + holder.program.toUtf8() + '\n' + holder.host.toUtf8() + '\n'
        + holder.machine + '\n' + holder.boot + '\n';
}

bool LockHolder::read(const QByteArray& content, LockHolder* holder)
{
    if (!content.endsWith('\n'))
        return false;
    const QList<QByteArray> lines = content.chopped(1).split('\n');
    bool number = false;
    const qint64 pid = lines.first().toLongLong(&number);
    // The text comparison rejects forms that toLongLong still accepts, such as "042" or "+42";
    // with only three lines, lines.value gives empty machine and boot.
    if (lines.size() < 3 || !number || pid <= 0 || lines.first() != QByteArray::number(pid))
        return false;
    *holder = {pid, QString::fromUtf8(lines.at(1)), QString::fromUtf8(lines.at(2)), lines.value(3), lines.value(4)};
    return true;
}

bool LockHolder::isOfThisComputer() const
{
    const QByteArray thisMachine = QSysInfo::machineUniqueId();
    if (!machine.isEmpty() && !thisMachine.isEmpty())
        return machine == thisMachine;
    return host.isEmpty() || host == QSysInfo::machineHostName();
}

bool LockHolder::isOfThisProgram() const
{
    const QString ours = thisProgram();
    // A holder's program may be written as a path, so only its file name is compared.
    return !ours.isEmpty() && QFileInfo(program).fileName() == ours;
}
