/*
 * Keeps one process-wide diagnostic console that collects timestamped entries, named status values
 * and named running averages. Static functions reach the single lazily made instance and call its
 * underscored members, which do the work under one recursive lock and emit a signal for each
 * change. The lock is taken again inside those members, so a static caller that also holds it
 * (currentTextAttaching, loggingEnabled) nests safely. zrDebug() streams values into the same
 * console, one entry per value.
 */
#include "core/logging/globalconsole.h"

#include "core/logcategories.h"
#include "core/logging/zlogger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

GlobalConsole* GlobalConsole::m_pInstance = nullptr;
// While set, new entries, status changes and averages are dropped (countAverage returns 0); reads
// and clears still work on what was kept.
bool GlobalConsole::FullOptimization = false;

namespace {

// Guards the instance pointer and everything the instance holds. Recursive,
// because a slot connected directly may write an entry of its own.
QRecursiveMutex& consoleLock()
{
    static QRecursiveMutex lock;
    return lock;
}

using Locker = QMutexLocker<QRecursiveMutex>;

} // namespace

ConsoleEntry::ConsoleEntry(QString message, QString time, QString type)
    : time(std::move(time))
    , type(std::move(type))
    , message(std::move(message))
{
}

QString ConsoleEntry::toString() const
{
    // Time, type and message separated by spaces, so an entry without a type reads as "time
    // message".
    QString text = time + QLatin1Char(' ');
    if (!type.isEmpty())
        text += type + QLatin1Char(' ');
    return text + message;
}

GlobalConsole::GlobalConsole(QObject* parent)
    : QObject(parent)
{
}

GlobalConsole::~GlobalConsole() = default;

GlobalConsole* GlobalConsole::Instance()
{
    Locker lock(&consoleLock());
    // Made on first use by whichever thread asks first; freeData() resets the pointer, so a later
    // call makes a fresh console.
    if (!m_pInstance) {
        m_pInstance = new GlobalConsole(nullptr);
        // Created by a worker, it would otherwise belong to a thread that may
        // end while the console lives on.
        QCoreApplication* app = QCoreApplication::instance();
        if (app && app->thread() != QThread::currentThread())
            m_pInstance->moveToThread(app->thread());
    }
    return m_pInstance;
}

void GlobalConsole::freeData()
{
    Locker lock(&consoleLock());
    // The pointer is cleared before the delete, both under the lock, so no caller can fetch the
    // instance while it is being destroyed.
    GlobalConsole* instance = m_pInstance;
    m_pInstance = nullptr;
    delete instance;
}

// --- entries ----------------------------------------------------------------

void GlobalConsole::_writeItem(QString message, QString type, QDateTime date)
{
    Locker lock(&consoleLock());
    if (FullOptimization)
        return;
    // The type is compared without regard to case here, so "Net" drops entries typed "net".
    if (!type.isEmpty() && _disabledTypes.contains(type, Qt::CaseInsensitive))
        return;
    _entries.append(ConsoleEntry(message, date.toString(QStringLiteral("hh:mm:ss.zzz")), type));
    // The file gets the entry before the signal, so a slot sees an entry that is already logged.
    if (_loggingEnabled)
        ZLogger::LogToFile(type, message, _logFilePath, true);
    const QString text = _entries.last().toString();
    emit newEntry(text);

    // Entries may carry markup for the views; the debug output gets plain text.
    if (text.contains(QLatin1Char('<')) && text.contains(QLatin1Char('>'))) {
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        qCDebug(lcConsole).noquote() << QString(text).remove(tag);
    } else {
        qCDebug(lcConsole).noquote() << text;
    }
}

void GlobalConsole::_writeLine(QString text, QDateTime date)
{
    _writeItem(text, QString(), date);
}

QString GlobalConsole::_currentText() const
{
    Locker lock(&consoleLock());
    QString text;
    // Newest entry first, one line each.
    for (auto it = _entries.crbegin(); it != _entries.crend(); ++it)
        text += it->toString() + QLatin1Char('\n');
    return text;
}

void GlobalConsole::clearText()
{
    Locker lock(&consoleLock());
    _entries.clear();
}

void GlobalConsole::_disableType(QString type, bool disabled)
{
    Locker lock(&consoleLock());
    const bool listed = _disabledTypes.contains(type, Qt::CaseSensitive);
    if (disabled && !listed)
        _disabledTypes.append(type);
    else if (!disabled && listed)
        _disabledTypes.removeAll(type);
}

void GlobalConsole::_enableLogging(bool enabled, QString filePath)
{
    Locker lock(&consoleLock());
    _loggingEnabled = enabled;
    // An empty path falls back to ZLogger's standard log file rather than keeping the previous
    // path.
    _logFilePath = filePath.isEmpty() ? ZLogger::standardLogFilePath() : filePath;
}

// --- statuses ---------------------------------------------------------------

void GlobalConsole::_setStatus(QString name, QString value)
{
    Locker lock(&consoleLock());
    if (FullOptimization)
        return;
    // Checked before the insert, so newStatusName follows updatedStatus only the first time a name
    // is set.
    const bool isNew = !_statuses.contains(name);
    _statuses.insert(name, value);
    emit updatedStatus(name, value);
    if (isNew)
        emit newStatusName(name);
}

QString GlobalConsole::_getStatus(QString name) const
{
    Locker lock(&consoleLock());
    return _statuses.value(name);
}

QStringList GlobalConsole::_getStatusNames() const
{
    Locker lock(&consoleLock());
    return _statuses.keys();
}

void GlobalConsole::_clearStatus(QString name)
{
    Locker lock(&consoleLock());
    if (FullOptimization)
        return;
    // An empty name clears every status, and statusCleared then carries the empty name.
    if (name.isEmpty())
        _statuses.clear();
    else
        _statuses.remove(name);
    emit statusCleared(name);
}

// --- running averages -------------------------------------------------------

double GlobalConsole::_countAverage(QString name, double value, int window)
{
    Locker lock(&consoleLock());
    if (FullOptimization)
        return 0.0;
    // A window below 1 counts as 1, which makes the average just the latest value.
    const int w = std::max(window, 1);
    const bool isNew = !_averages.contains(name);
    Average average = _averages.value(name);
    if (average.count < 1) {
        average.runningAverage = value;
        average.count = 1;
    } else {
        // A plain mean until the window fills, then each value weighs 1/window: with window 3, the
        // values 3, 6, 9, 12 give 3, 4.5, 6, then (2·6+12)/3 = 8.
        average.count = std::min(average.count + 1, w);
        average.runningAverage = ((average.count - 1) * average.runningAverage + value) / average.count;
    }
    average.window = w;
    _averages.insert(name, average);
    emit updatedAverage(name, average.runningAverage);
    if (isNew)
        emit newAverageName(name);
    return average.runningAverage;
}

double GlobalConsole::_getAverage(QString name) const
{
    Locker lock(&consoleLock());
    const auto it = _averages.constFind(name);
    // An unknown name reads as 0.0.
    return it == _averages.constEnd() ? 0.0 : it->runningAverage;
}

QStringList GlobalConsole::_getAverageNames() const
{
    Locker lock(&consoleLock());
    return _averages.keys();
}

// --- static facade ----------------------------------------------------------

void GlobalConsole::writeItem(const QString& message, const QString& type, const QDateTime& date)
{
    Instance()->_writeItem(message, type, date);
}

void GlobalConsole::writeLine(const QString& text, const QDateTime& date)
{
    Instance()->_writeLine(text, date);
}

QString GlobalConsole::currentText()
{
    return Instance()->_currentText();
}

QString GlobalConsole::currentTextAttaching(const std::function<void()>& attach)
{
    GlobalConsole* console = Instance();
    // Held across attach and the snapshot, so no entry from another thread falls between what
    // attach does and the text returned.
    Locker lock(&consoleLock());
    if (attach)
        attach();
    return console->_currentText();
}

void GlobalConsole::ClearText()
{
    Locker lock(&consoleLock());
    // Unlike the other static functions, this never creates the console just to clear it.
    if (m_pInstance)
        m_pInstance->clearText();
}

void GlobalConsole::disableType(const QString& type, bool disabled)
{
    Instance()->_disableType(type, disabled);
}

void GlobalConsole::enableLogging(bool enabled, const QString& filePath)
{
    Instance()->_enableLogging(enabled, filePath);
}

bool GlobalConsole::loggingEnabled()
{
    GlobalConsole* console = Instance();
    Locker lock(&consoleLock());
    return console->_loggingEnabled;
}

QString GlobalConsole::logFilePath()
{
    GlobalConsole* console = Instance();
    Locker lock(&consoleLock());
    return console->_logFilePath;
}

void GlobalConsole::setStatus(const QString& name, const QString& value)
{
    Instance()->_setStatus(name, value);
}

QString GlobalConsole::getStatus(const QString& name)
{
    return Instance()->_getStatus(name);
}

QStringList GlobalConsole::getStatusNames()
{
    return Instance()->_getStatusNames();
}

void GlobalConsole::clearStatus(const QString& name)
{
    Instance()->_clearStatus(name);
}

double GlobalConsole::countAverage(const QString& name, double value, int window)
{
    return Instance()->_countAverage(name, value, window);
}

double GlobalConsole::getAverage(const QString& name)
{
    return Instance()->_getAverage(name);
}

QStringList GlobalConsole::getAverageNames()
{
    return Instance()->_getAverageNames();
}

// --- writer -----------------------------------------------------------------

GlobalConsoleWriter& zrDebug()
{
    // One writer for the whole process; it keeps no state between values.
    static GlobalConsoleWriter writer;
    return writer;
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(char value)
{
    // A char is written as its number, e.g. 'A' as "65", not as a letter.
    return *this << int(value);
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(short value)
{
    return *this << int(value);
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(int value)
{
    return *this << QString::number(value);
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(float value)
{
    return *this << double(value);
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(double value)
{
    // Six significant digits, e.g. 3.14159265 is written as "3.14159".
    return *this << QString::number(value, 'g', 6);
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(const char* text)
{
    return *this << QString::fromUtf8(text);
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(const QString& text)
{
    // Each streamed value becomes an entry of its own, so zrDebug() << "x=" << 5 writes two
    // entries.
    GlobalConsole::Instance()->_writeItem(text);
    return *this;
}
