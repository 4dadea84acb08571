#include "core/ipc/instancesocket.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace InstanceSocket
