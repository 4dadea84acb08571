#include "core/logging/zlogger.h"

#include "core/logcategories.h"
#include "core/text/texthelper.h"

#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTime>

QString ZLogger::st_loggerPath;

namespace {

// Constant-initialised, so it exists before any static constructor might log.
QBasicMutex s_mutex;
// The run's log file, fixed by its first write; guarded by s_mutex.
QByteArray s_filePath;

QString composed(const QString& type, const QString& message)
{
    return type.isEmpty() ? message : type + QLatin1Char('\t') + message;
}

} // namespace

ZLogger::ZLogger(QString filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath.isEmpty() ? standardLogFilePath() : filePath)
{
}

ZLogger::~ZLogger() = default;

void ZLogger::log(QString message, QString type)
{
    LogToFile(type, message, m_filePath, false);
}

void ZLogger::Log(QString type, QString message, bool flag)
{
    LogTo(type, message, loggerPath(), flag);
}

void ZLogger::Log(QString message, bool flag)
{
    LogTo(message, loggerPath(), flag);
}

void ZLogger::LogTo(QString type, QString message, QString prefix, bool flag)
{
    LogTo(composed(type, message), prefix, flag);
}

void ZLogger::LogTo(QString text, QString prefix, bool flag)
{
    LogToFile(text, prefix + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(".log"),
              flag);
}

void ZLogger::LogToFile(QString type, QString message, QString filePath, bool flag)
{
    LogToFile(composed(type, message), filePath, flag);
}

void ZLogger::LogToFile(QString text, QString filePath, bool flag)
{
    Q_UNUSED(flag)
    QByteArray line;
    QString path;
    bool written = false;
    {
        QMutexLocker locker(&s_mutex);
        // Stamped under the lock, so the file's lines are in time order.
        line = (QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QLatin1Char('\t') + text
                + QStringLiteral("\r\n"))
                   .toUtf8();
        if (s_filePath.isEmpty())
            s_filePath = filePath.toUtf8();
        path = QString::fromUtf8(s_filePath);
        // Unbuffered: the line goes to the system in one write, so even another
        // process appending to the same file cannot split it, and a failed
        // write shows here rather than at close.
        const auto mode = QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
        QFile file(path);
        bool open = !path.isEmpty() && file.open(mode);
        if (!open && !path.isEmpty() && QDir().mkpath(QFileInfo(path).absolutePath()))
            open = file.open(mode);
        written = open && file.write(line) == line.size();
    }
    // Outside the lock: a message handler may well log again.
    if (!written)
        qCWarning(lcCore).noquote() << QStringLiteral("Could not write to the log file \"%1\": %2")
                                    .arg(path, QString::fromUtf8(line.chopped(2)));
}

void ZLogger::setLoggerPath(QString prefix)
{
    QMutexLocker locker(&s_mutex);
    st_loggerPath = prefix;
}

QString ZLogger::loggerPath()
{
    QMutexLocker locker(&s_mutex);
    return st_loggerPath;
}

QString ZLogger::standardLogFilePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!folder.isEmpty())
        folder += QLatin1Char('/');
    return folder + QCoreApplication::applicationName() + QLatin1Char('_')
        + TextHelper::DateTimeFileString(QDateTime::currentDateTime(), true) + QStringLiteral(".log");
}
