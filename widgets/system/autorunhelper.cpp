/*
 * Reads and changes a program's entry in the platform's autostart list, named after the program's
 * file name and holding the command built for its absolute native path. Queries compare the stored
 * entry with that command; changes are written directly through the platform functions, or handed
 * to a companion executable in the application's directory, after which the list is polled until
 * it shows the requested state or the wait runs out. The static helpers build a temporary instance
 * for a given path or for the running program.
 */
#include "widgets/system/autorunhelper.h"

#include "core/platform/platform.h"
#include "core/platform/platformautostart.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace {

constexpr int companionWaitMs = 30000;
constexpr int companionPollMs = 50;

} // namespace

AutorunHelper::AutorunHelper(QString programPath)
    : m_path(programPath)
    , m_entryName(QFileInfo(programPath).fileName())
{
    const QFileInfo file(programPath);
    // For a missing file the command stays empty, so isInAutoRun reports false and setInAutorun
    // refuses.
    if (file.exists()) {
        m_path = QDir::toNativeSeparators(file.absoluteFilePath());
        m_command = Platform::autostartCommand(m_path);
    }
}

bool AutorunHelper::isInAutoRun() const
{
    if (m_command.isEmpty())
        return false;
    const QVariant value = settingsValue();
    return value.isValid() && value.toString() == m_command;
}

bool AutorunHelper::isValid() const
{
    // True when any entry of that name exists, whatever command it holds.
    return settingsValue().isValid();
}

QVariant AutorunHelper::settingsValue() const
{
    return Platform::autostartEntry(m_entryName);
}

bool AutorunHelper::isPathValid() const
{
    return QFileInfo::exists(m_path);
}

bool AutorunHelper::setInAutorun(bool on)
{
    if (!isPathValid())
        return false;
    if (on) {
        Platform::setAutostartEntry(m_entryName, m_command);
        // The result is read back from the list, so a write the platform ignored gives false.
        return isInAutoRun();
    }
    Platform::removeAutostartEntry(m_entryName);
    return !isInAutoRun();
}

QString AutorunHelper::path() const
{
    return m_path;
}

QString AutorunHelper::command() const
{
    return m_command;
}

QString AutorunHelper::entryName() const
{
    return m_entryName;
}

bool AutorunHelper::isAppInAutorun(QString path)
{
    return AutorunHelper(path).isInAutoRun();
}

bool AutorunHelper::setAppInAutorun(QString path, bool on)
{
    return AutorunHelper(path).setInAutorun(on);
}

bool AutorunHelper::isThisAppInAutorun()
{
    return isAppInAutorun(QCoreApplication::applicationFilePath());
}

bool AutorunHelper::setThisAppInAutorun(bool on)
{
    return setAppInAutorun(QCoreApplication::applicationFilePath(), on);
}

QString AutorunHelper::companionPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/TessaranovaAutorun")
        + Platform::executableSuffix();
}

bool AutorunHelper::setAppInAutorunUsingExe(QString path, bool on, bool b)
{
    QStringList arguments;
    if (b)
        arguments << QStringLiteral("-b") << path;
    else
        arguments << QStringLiteral("-f") << path << (on ? QStringLiteral("-y") : QStringLiteral("-n"));

    const bool started =
        QProcess::startDetached(companionPath(), arguments, QCoreApplication::applicationDirPath());
    // Polling is skipped when the companion did not start or the list already shows the requested
    // state; the final comparison still decides the result.
    if (started && AutorunHelper(path).isInAutoRun() != on) {
        // The companion works on its own; the list is read again on a timer
        // until it shows the state asked for or the time is up. Events of
        // this thread go on meanwhile.
        QEventLoop loop;
        QTimer poll;
        const QDeadlineTimer deadline(companionWaitMs);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (AutorunHelper(path).isInAutoRun() == on || deadline.hasExpired())
                loop.quit();
        });
        poll.start(companionPollMs);
        loop.exec();
    }
    return isAppInAutorun(path) == on;
}

bool AutorunHelper::setThisAppInAutorunUsingExe(bool on)
{
    return setAppInAutorunUsingExe(QCoreApplication::applicationFilePath(), on, false);
}
