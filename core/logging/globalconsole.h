#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// One line of the diagnostic console.
struct ConsoleEntry
{
    QString time;    // "hh:mm:ss.zzz"
    QString type;    // free text in place of a log level; may be empty
    QString message;

    // Note the order: the message comes first.
    explicit ConsoleEntry(QString message = QString(), QString time = QString(), QString type = QString());
    // The time, a blank, the type and a blank when there is a type, the message.
    QString toString() const;
};

// The process-wide model behind the diagnostic console views: time-stamped
// entries, named status texts and named running averages, with a signal for
// every change. Entries are mirrored to the debug output and, while logging is
// on, to a log file.
//
// The static functions work on the instance, created on first use; the
// functions with a leading underscore are the instance's own.
//
// Any thread may write and read: every operation runs under one recursive
// lock, and the signals are emitted under it too, so that they leave in the
// order of the stored data. Views on the GUI thread connect queued. A slot
// connected directly runs under the lock and must not wait for another thread
// that writes to the console.
class GlobalConsole : public QObject
{
    Q_OBJECT
public:
    static GlobalConsole* Instance();

    // While true, writing entries, statuses and averages does nothing; reading
    // still works.
    static bool FullOptimization;

    static void writeItem(const QString& message, const QString& type = QString(),
                          const QDateTime& date = QDateTime::currentDateTime());
    static void writeLine(const QString& text, const QDateTime& date = QDateTime::currentDateTime());
    static QString currentText();
    // Runs `attach` (a connection to newEntry, say) and reads the whole text
    // with no entry written in between on any thread, so that a view showing
    // the text and then following the signal neither misses nor repeats one.
    static QString currentTextAttaching(const std::function<void()>& attach);
    // Does not create the console when there is none.
    static void ClearText();
    static void disableType(const QString& type, bool disabled = true);
    // An empty path means ZLogger::standardLogFilePath().
    static void enableLogging(bool enabled, const QString& filePath = QString());
    static bool loggingEnabled();
    static QString logFilePath();

    static void setStatus(const QString& name, const QString& value);
    static QString getStatus(const QString& name);
    static QStringList getStatusNames();
    // An empty name clears every status.
    static void clearStatus(const QString& name = QString());

    // The plain mean of the samples while fewer than `window` have come, after
    // that a moving average in which each new sample weighs 1/window.
    static double countAverage(const QString& name, double value, int window);
    static double getAverage(const QString& name);
    static QStringList getAverageNames();

    // Deletes every entry; emits nothing.
    void clearText();
    // Deletes the console; the next use creates a new, empty one.
    static void freeData();

    QString _currentText() const;
    void _enableLogging(bool enabled, QString filePath);
    void _setStatus(QString name, QString value);
    QString _getStatus(QString name) const;
    QStringList _getStatusNames() const;
    void _clearStatus(QString name);
    double _countAverage(QString name, double value, int window);
    double _getAverage(QString name) const;
    QStringList _getAverageNames() const;

signals:
    void newEntry(QString entry);
    void newAverageName(QString name);
    void newStatusName(QString name);
    void updatedAverage(QString name, double value);
    void updatedStatus(QString name, QString value);
    void statusCleared(QString name);

public slots:
    void _writeItem(QString message, QString type = QString(), QDateTime date = QDateTime::currentDateTime());
    void _writeLine(QString text, QDateTime date = QDateTime::currentDateTime());
    // The list of switched-off types is searched case-sensitively, while an
    // entry's type is matched against it ignoring case.
    void _disableType(QString type, bool disabled = true);

private:
    explicit GlobalConsole(QObject* parent = nullptr);
    ~GlobalConsole() override;

    struct Average
    {
        int count = 0;
        double runningAverage = 0.0;
        int window = 1;
    };

    static GlobalConsole* m_pInstance;

    QList<ConsoleEntry> _entries; // oldest first
    QMap<QString, Average> _averages;
    QMap<QString, QString> _statuses;
    QString _logFilePath;
    bool _loggingEnabled = false;
    QStringList _disabledTypes;
};

// Turns each value shifted into it into one console entry of its own, with no
// type and the current time.
class GlobalConsoleWriter
{
public:
    GlobalConsoleWriter& operator<<(char value);  // the character code: 'A' gives 65
    GlobalConsoleWriter& operator<<(short value);
    GlobalConsoleWriter& operator<<(int value);
    GlobalConsoleWriter& operator<<(float value); // six significant digits
    GlobalConsoleWriter& operator<<(double value);
    GlobalConsoleWriter& operator<<(const char* text); // UTF-8
    GlobalConsoleWriter& operator<<(const QString& text);
};

GlobalConsoleWriter& zrDebug();
