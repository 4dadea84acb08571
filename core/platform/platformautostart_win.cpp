/*
 * Keeps the entries as string values of the machine-wide Run key, read and written through
 * QSettings' native registry format, with a fresh QSettings object for each call. Writes report
 * the settings' status after a sync, and removal checks afterwards whether the value is still
 * there.
 */
#include "core/platform/platformautostart.h"

#include <QSettings>

namespace Platform {

namespace {

const QString runKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");

} // namespace

QVariant autostartEntry(const QString& name)
{
    const QSettings settings(runKey, QSettings::NativeFormat);
    return settings.contains(name) ? settings.value(name) : QVariant();
}

bool setAutostartEntry(const QString& name, const QString& command)
{
    QSettings settings(runKey, QSettings::NativeFormat);
    settings.setValue(name, command);
    settings.sync();
    // Without administrator rights the write is refused (AccessError).
    return settings.status() == QSettings::NoError;
}

bool removeAutostartEntry(const QString& name)
{
    QSettings settings(runKey, QSettings::NativeFormat);
    settings.remove(name);
    settings.sync();
    // A removal the system refused leaves the value in place, so this reports false; a name that
    // was never there gives true.
    return !settings.contains(name);
}

QString autostartCommand(const QString& nativePath)
{
    // The path is wrapped in double quotes and otherwise left as it is, so C:\Program Files\a.exe
    // stays one argument.
    return QLatin1Char('"') + nativePath + QLatin1Char('"');
}

QString autostartFolder()
{
    return QString();
}

} // namespace Platform
