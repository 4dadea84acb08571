// min/max macros of the system headers would break Qt's and the standard
// library's templates.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "core/ipc/instancesocket.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace Platform {

QString localServerName(const QString& program, const QString& key, QString* error)
{
    Q_UNUSED(program)
    Q_UNUSED(error)
    return key;
}

QStringList localServerNamesToAsk(const QString& program, const QString& key)
{
    Q_UNUSED(program)
    return {key};
}

bool clearLocalServerName(const QString& name, QString* error)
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

void allowWindowActivation(qint64 pid)
{
    ::AllowSetForegroundWindow(DWORD(pid));
}

} // namespace Platform
