// min/max macros of the system headers would break Qt's and the standard
// library's templates.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "core/ipc/instancesocket.h"

#include "core/ipc/lockfile.h"
#include "core/files/fileoperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <windows.h>

namespace InstanceSocket {

QString serverName(const QString& key, QString* error)
{
    Q_UNUSED(error)
    return key;
}

QStringList namesToAsk(const QString& key)
{
    return {key};
}

bool clearName(const QString& name, QString* error)
{
    Q_UNUSED(name)
    Q_UNUSED(error)
    return true;
}

bool isPrivateFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

bool makePrivateFolder(const QString& path, QString* error)
{
    if (QDir().mkpath(path))
        return true;
    if (error)
        *error = QStringLiteral("Cannot make the folder %1").arg(path);
    return false;
}

void allowHolderToComeForward(const QString& lockPath)
{
    QFile file(lockPath);
    FolderLock::Holder holder;
    if (FileOperations::openRegularFile(file, nullptr, FileOperations::Links::NotFollowed) && FolderLock::read(file.read(4096), &holder))
        ::AllowSetForegroundWindow(DWORD(holder.pid));
}

} // namespace InstanceSocket
