#pragma once

#include <QObject>
#include <QString>

// Appends time-stamped lines ("hh:mm:ss.zzz", TAB, [type, TAB,] text, CR LF) to
// a log file, from any thread. Every write opens, appends and closes the file
// under one process-wide lock, so lines never interleave and none is buffered.
//
// The first write of the run fixes the file: later writes go to that file even
// when they name another one (a run started before midnight keeps its dated
// file).
//
// The trailing bool of the static operations is passed along for callers that
// set it; it does not change what is written. It has no default on purpose:
// with one, a call such as LogTo("a", "b", "c") would silently pick the
// two-text overload and read "c" as the flag.
class ZLogger : public QObject
{
    Q_OBJECT
public:
    // An empty path means standardLogFilePath().
    explicit ZLogger(QString filePath = QString(), QObject* parent = nullptr);
    ~ZLogger() override;

    QString filePath() const { return m_filePath; }

    // To the dated file under the prefix set with setLoggerPath().
    static void Log(QString type, QString message, bool flag);
    static void Log(QString message, bool flag);
    // To prefix + "yyyy.MM.dd" + ".log"; nothing is put between prefix and date,
    // so a folder prefix must end in "/".
    static void LogTo(QString type, QString message, QString prefix, bool flag);
    static void LogTo(QString text, QString prefix, bool flag);
    static void LogToFile(QString type, QString message, QString filePath, bool flag);
    // Writes one line. A missing folder is created; a line that still cannot be
    // written goes to the warning output instead of being lost silently.
    static void LogToFile(QString text, QString filePath, bool flag);

    static void setLoggerPath(QString prefix);
    static QString loggerPath();
    // The documents folder, "/", the application name, "_", the current time as
    // "yyyy.MM.dd-hh.mm.ss.zzz" and ".log".
    static QString standardLogFilePath();

    // The prefix used by Log(). Prefer setLoggerPath(), which is safe while
    // other threads write.
    static QString st_loggerPath;

public slots:
    void log(QString message, QString type = QString());

private:
    QString m_filePath;
};
