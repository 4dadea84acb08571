#include "core/ipc/instancesocket.h"

#include <QDir>
#include <QFileInfo>

// A named pipe, which QLocalServer makes for this user alone: no folder is
// in the way of its name.
namespace InstanceSocket {

QString serverName(const QString& key, QString*) { return key; }
QStringList namesToAsk(const QString& key) { return {key}; }
bool clearName(const QString&, QString*) { return true; }
bool isPrivateFolder(const QString& path) { return QFileInfo(path).isDir(); }

bool makePrivateFolder(const QString& path, QString* error)
{
    if (QDir().mkpath(path))
        return true;
    if (error)
        *error = QStringLiteral("Cannot make the folder %1").arg(path);
    return false;
}

} // namespace InstanceSocket
