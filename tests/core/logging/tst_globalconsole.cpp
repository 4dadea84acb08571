/*
 * Tests a process-wide console that keeps timestamped entries newest first, named statuses and
 * named running averages, and sends change signals for each. Each test starts from an empty
 * console because init turns FullOptimization off and frees all data. The slots cover entry
 * formatting, debug output, type filtering, signal order, the switch that stops all writes, the
 * writer stream, several writing threads and file logging. Logging to a file is tested in a child
 * process through a scenario.
 */
#include "core/logging/globalconsole.h"
#include "core/logging/zlogger.h"
#include "testsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

namespace {

// Entries show only the time of day, so this gives the exact prefix "10:15:30.250" that the
// expected strings below contain.
const QDateTime sampleTime(QDate(2026, 12, 13), QTime(10, 15, 30, 250));

// Filled only while collectDebug is the installed handler. Each test clears it first.
QStringList s_debugLines;
// Keeps debug messages and drops every other type, so a test sees only what a write sends to debug
// output.
void collectDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg)
        s_debugLines << text;
}

// Masks the time at the start of each log file line so the text is the same on every run. Example:
// "10:15:30.250\tplain\r\n" becomes "<t>\tplain\r\n".
QString withoutTimes(QString text)
{
    // MultilineOption lets ^ match at the start of every line, not just the first, so every line's
    // stamp is replaced.
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\t"),
                                          QRegularExpression::MultilineOption);
    return text.replace(stamp, QStringLiteral("<t>\t"));
}

} // namespace

// Logging fixes the process's log file with its first line: in a child.
VASOMER_SCENARIO(consoleLogging)
{
    // The parent test sets this variable to a temporary directory, so the child writes its file
    // there.
    const QString path = qEnvironmentVariable("VASOMER_LOG_DIR") + QStringLiteral("/console.log");
    // Written before logging is enabled, so the expected file has no "before" line.
    GlobalConsole::writeItem(QStringLiteral("before"));
    GlobalConsole::enableLogging(true, path);
    // Given in lower case but still hides the "NOISE" item below, because types are matched
    // without regard to case.
    GlobalConsole::disableType(QStringLiteral("noise"));
    GlobalConsole::writeItem(QStringLiteral("Ready"), QStringLiteral("INFO"));
    GlobalConsole::writeLine(QStringLiteral("plain"));
    GlobalConsole::writeItem(QStringLiteral("hidden"), QStringLiteral("NOISE"));
    // Goes to the file as a line with no type field, like "plain".
    zrDebug() << 7;
    // Written after logging is turned off, so "after" must not appear in the file.
    GlobalConsole::enableLogging(false, path);
    GlobalConsole::writeItem(QStringLiteral("after"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no log file");
    return withoutTimes(QString::fromUtf8(file.readAll()));
}

class TestGlobalConsole : public QObject
{
    Q_OBJECT

private slots:
    // FullOptimization is set to true in fullOptimizationStopsWrites. Resetting it here, with the
    // data, keeps any test from seeing state left by another.
    void init()
    {
        GlobalConsole::FullOptimization = false;
        GlobalConsole::freeData();
    }

    void cleanupTestCase()
    {
        GlobalConsole::freeData();
    }

    void entryText_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        // With no type the entry is just the time, a blank and the text. A type goes between the
        // time and the text.
        QTest::newRow("without type") << QString() << QStringLiteral("10:15:30.250 Ready");
        QTest::newRow("with type") << QStringLiteral("INFO") << QStringLiteral("10:15:30.250 INFO Ready");
    }

    void entryText()
    {
        QFETCH(QString, type);
        QFETCH(QString, expected);
        QSignalSpy spy(GlobalConsole::Instance(), &GlobalConsole::newEntry);
        // The explicit time makes the text exact. The other tests use the real time.
        GlobalConsole::writeItem(QStringLiteral("Ready"), type, sampleTime);
        // One write gives exactly one newEntry, and its first argument is the formatted text.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toString(), expected);
        // currentText ends each entry with a newline.
        QCOMPARE(GlobalConsole::currentText(), expected + QLatin1Char('\n'));
        // A ConsoleEntry built from the same parts formats the same way as the entry that was
        // written.
        QCOMPARE(ConsoleEntry(QStringLiteral("Ready"), QStringLiteral("10:15:30.250"), type).toString(), expected);
    }

    void newestFirst()
    {
        GlobalConsole::writeLine(QStringLiteral("a"), sampleTime);
        GlobalConsole::writeLine(QStringLiteral("b"), sampleTime.addMSecs(1));
        // b is 1 ms later (.251), so it comes first: currentText lists the newest entry first.
        QCOMPARE(GlobalConsole::currentText(), QStringLiteral("10:15:30.251 b\n10:15:30.250 a\n"));
        QSignalSpy spy(GlobalConsole::Instance(), &GlobalConsole::newEntry);
        // Clearing empties the text but emits no newEntry.
        GlobalConsole::ClearText();
        QCOMPARE(GlobalConsole::currentText(), QString());
        QCOMPARE(spy.count(), 0);
    }

    void markupStaysOutOfDebugOutput_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("debugText");
        // Tags are stripped only from the debug output. currentText keeps the markup as written.
        QTest::newRow("bold") << QStringLiteral("<b>Pressure</b> high") << QStringLiteral("10:15:30.250 Pressure high");
        // The bare < and > here form no tag, so the debug text keeps them unchanged.
        QTest::newRow("no tag") << QStringLiteral("5 > 3 and 2 < 4") << QStringLiteral("10:15:30.250 5 > 3 and 2 < 4");
        QTest::newRow("plain") << QStringLiteral("plain") << QStringLiteral("10:15:30.250 plain");
    }

    void markupStaysOutOfDebugOutput()
    {
        QFETCH(QString, message);
        QFETCH(QString, debugText);
        s_debugLines.clear();
        // The collector is installed only around the write and the previous handler is restored at
        // once, so other output goes on as usual.
        const QtMessageHandler previous = qInstallMessageHandler(collectDebug);
        GlobalConsole::writeItem(message, QString(), sampleTime);
        qInstallMessageHandler(previous);
        QCOMPARE(s_debugLines, QStringList{debugText});
        QCOMPARE(GlobalConsole::currentText(), QStringLiteral("10:15:30.250 ") + message + QLatin1Char('\n'));
    }

    void runningAverage_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QList<double>>("expected");
        // The expected numbers fit new = old + (value − old) / min(count, window). With window 5
        // this is the plain mean: 10, (10+20)/2 = 15, 15 + (30−15)/3 = 20.
        QTest::newRow("window 5") << 5 << QList<double>{10, 15, 20};
        // Once count reaches the window, each value weighs 1/window: the third step is 15 +
        // (30−15)/2 = 22.5, not (20+30)/2.
        QTest::newRow("window 2") << 2 << QList<double>{10, 15, 22.5};
        // With a window of 1 each average is just the latest value.
        QTest::newRow("window 0 acts as 1") << 0 << QList<double>{10, 20, 30};
    }

    void runningAverage()
    {
        QFETCH(int, window);
        QFETCH(QList<double>, expected);
        QSignalSpy updated(GlobalConsole::Instance(), &GlobalConsole::updatedAverage);
        const QList<double> values{10, 20, 30};
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(GlobalConsole::countAverage(QStringLiteral("rate"), values[i], window), expected[i]);
        QCOMPARE(GlobalConsole::getAverage(QStringLiteral("rate")), expected.last());
        QCOMPARE(updated.count(), 3);
        // updatedAverage carries the name and the new average, once for each call.
        QCOMPARE(updated.last()[1].toDouble(), expected.last());
        // A name never counted reads as 0.0.
        QCOMPARE(GlobalConsole::getAverage(QStringLiteral("unknown")), 0.0);
    }

    void averageSignalsInOrder()
    {
        QStringList events;
        GlobalConsole* console = GlobalConsole::Instance();
        connect(console, &GlobalConsole::updatedAverage, this,
                [&events](const QString& name, double value) { events << "updated " + name + " " + QString::number(value); });
        connect(console, &GlobalConsole::newAverageName, this,
                [&events](const QString& name) { events << "new " + name; });
        // For a new name, updatedAverage comes before newAverageName.
        GlobalConsole::countAverage(QStringLiteral("b"), 1, 3);
        // The average of 1 and 3 within window 3 is 2, and the name already exists, so no "new b"
        // follows.
        GlobalConsole::countAverage(QStringLiteral("b"), 3, 3);
        GlobalConsole::countAverage(QStringLiteral("a"), 5, 3);
        QCOMPARE(events, (QStringList{"updated b 1", "new b", "updated b 2", "updated a 5", "new a"}));
        // Names come back sorted, not in the order they were first counted.
        QCOMPARE(GlobalConsole::getAverageNames(), (QStringList{"a", "b"}));
    }

    void statuses()
    {
        QStringList events;
        GlobalConsole* console = GlobalConsole::Instance();
        connect(console, &GlobalConsole::updatedStatus, this,
                [&events](const QString& name, const QString& value) { events << "updated " + name + "=" + value; });
        connect(console, &GlobalConsole::newStatusName, this, [&events](const QString& name) { events << "new " + name; });
        connect(console, &GlobalConsole::statusCleared, this,
                [&events](const QString& name) { events << "cleared [" + name + "]"; });
        // For statuses too, the value update is signalled before the new name.
        GlobalConsole::setStatus(QStringLiteral("port"), QStringLiteral("open"));
        GlobalConsole::setStatus(QStringLiteral("port"), QStringLiteral("closed"));
        GlobalConsole::setStatus(QStringLiteral("device"), QStringLiteral("ready"));
        QCOMPARE(GlobalConsole::getStatus(QStringLiteral("port")), QStringLiteral("closed"));
        // An unknown name gives an empty string.
        QCOMPARE(GlobalConsole::getStatus(QStringLiteral("none")), QString());
        QCOMPARE(GlobalConsole::getStatusNames(), (QStringList{"device", "port"}));
        GlobalConsole::clearStatus(QStringLiteral("port"));
        // Clearing a name that was never set still emits statusCleared with that name.
        GlobalConsole::clearStatus(QStringLiteral("missing"));
        QCOMPARE(GlobalConsole::getStatusNames(), QStringList{"device"});
        // Clearing without a name removes all statuses and emits statusCleared once, with an empty
        // name.
        GlobalConsole::clearStatus();
        QVERIFY(GlobalConsole::getStatusNames().isEmpty());
        QCOMPARE(events, (QStringList{"updated port=open", "new port", "updated port=closed", "updated device=ready",
                                      "new device", "cleared [port]", "cleared [missing]", "cleared []"}));
    }

    void disabledTypes()
    {
        QSignalSpy spy(GlobalConsole::Instance(), &GlobalConsole::newEntry);
        GlobalConsole::disableType(QStringLiteral("INFO"));
        // The entry type is compared with the disabled list without regard to case, so "info" is
        // hidden too.
        GlobalConsole::writeItem(QStringLiteral("a"), QStringLiteral("info"));
        GlobalConsole::writeItem(QStringLiteral("b"), QStringLiteral("INFO"));
        QCOMPARE(spy.count(), 0);
        // The list itself is searched case-sensitively: this removes nothing.
        GlobalConsole::disableType(QStringLiteral("info"), false);
        GlobalConsole::writeItem(QStringLiteral("c"), QStringLiteral("Info"));
        QCOMPARE(spy.count(), 0);
        GlobalConsole::writeItem(QStringLiteral("d"), QStringLiteral("WARN"));
        // An entry with no type is never filtered.
        GlobalConsole::writeItem(QStringLiteral("e"));
        QCOMPARE(spy.count(), 2);
        // Removing the exact case re-enables the type for writes in any case.
        GlobalConsole::disableType(QStringLiteral("INFO"), false);
        GlobalConsole::writeItem(QStringLiteral("f"), QStringLiteral("info"));
        QCOMPARE(spy.count(), 3);
    }

    void fullOptimizationStopsWrites()
    {
        // Data stored before the switch is turned on must stay readable afterwards.
        GlobalConsole::setStatus(QStringLiteral("kept"), QStringLiteral("yes"));
        GlobalConsole::countAverage(QStringLiteral("kept"), 4, 2);
        GlobalConsole::FullOptimization = true;
        GlobalConsole* console = GlobalConsole::Instance();
        QSignalSpy entries(console, &GlobalConsole::newEntry);
        QSignalSpy averages(console, &GlobalConsole::updatedAverage);
        QSignalSpy statuses(console, &GlobalConsole::updatedStatus);
        QSignalSpy cleared(console, &GlobalConsole::statusCleared);
        // While writes are stopped, countAverage stores nothing and returns 0.0.
        QCOMPARE(GlobalConsole::countAverage(QStringLiteral("rate"), 10, 5), 0.0);
        GlobalConsole::writeItem(QStringLiteral("x"));
        zrDebug() << 1;
        GlobalConsole::setStatus(QStringLiteral("s"), QStringLiteral("v"));
        GlobalConsole::clearStatus();
        QCOMPARE(entries.count() + averages.count() + statuses.count() + cleared.count(), 0);
        QCOMPARE(GlobalConsole::getAverageNames(), QStringList{"kept"});
        QCOMPARE(GlobalConsole::getAverage(QStringLiteral("kept")), 4.0);
        QCOMPARE(GlobalConsole::getStatus(QStringLiteral("kept")), QStringLiteral("yes"));
        // Empty because init cleared the text and the write above was dropped.
        QCOMPARE(GlobalConsole::currentText(), QString());
    }

    void writerMakesOneEntryPerValue()
    {
        QSignalSpy spy(GlobalConsole::Instance(), &GlobalConsole::newEntry);
        // Each << makes its own entry. 'A' is written as its code 65.
        zrDebug() << 1 << 2.5 << 'A' << short(-3) << 1.0f / 3 << "Ж text" << QStringLiteral("end") << 1234567.0;
        // Floating values show six significant digits, so 1/3 gives 0.333333 and 1234567.0 gives
        // 1.23457e+06.
        const QStringList expected{"1", "2.5", "65", "-3", "0.333333", QString::fromUtf8("Ж text"), "end", "1.23457e+06"};
        QCOMPARE(spy.count(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QString entry = spy[i][0].toString();
            // Time, a blank, the text: no type.
            QCOMPARE(entry.mid(13), expected[i]);
            QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} $")).match(entry.left(13)).hasMatch());
        }
        // << hands back the same object that zrDebug() returns, so chained values all go through
        // one writer.
        QCOMPARE(&(zrDebug() << 1), &zrDebug());
    }

    void freeDataStartsAfresh()
    {
        GlobalConsole::writeLine(QStringLiteral("a"));
        GlobalConsole::setStatus(QStringLiteral("s"), QStringLiteral("v"));
        GlobalConsole::countAverage(QStringLiteral("n"), 1, 1);
        GlobalConsole::disableType(QStringLiteral("T"));
        // freeData also forgets the disabled types, which is why the "T" item below is shown.
        GlobalConsole::Instance()->freeData();
        GlobalConsole::ClearText(); // no console now: nothing to do
        QCOMPARE(GlobalConsole::currentText(), QString());
        QVERIFY(GlobalConsole::getStatusNames().isEmpty());
        QVERIFY(GlobalConsole::getAverageNames().isEmpty());
        // Instance() makes a fresh console here, after the one freed above.
        QSignalSpy spy(GlobalConsole::Instance(), &GlobalConsole::newEntry);
        GlobalConsole::writeItem(QStringLiteral("b"), QStringLiteral("T"));
        QCOMPARE(spy.count(), 1);
    }

    // Writers on several threads: every entry, status and average is kept,
    // each thread's entries in its own order, and the console made by a
    // worker still delivers to the GUI thread.
    void writersOnSeveralThreads()
    {
        // The first Instance() call must happen in a worker, so the console is made by that
        // thread.
        GlobalConsole::freeData();
        // Each write also goes to debug output. A handler that does nothing keeps 8000 lines out
        // of the test output.
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        constexpr int threads = 4;
        constexpr int perThread = 2000;
        std::vector<std::unique_ptr<QThread>> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back(QThread::create([t] {
                for (int i = 0; i < perThread; ++i) {
                    GlobalConsole::writeItem(QStringLiteral("w%1 %2").arg(t).arg(i));
                    GlobalConsole::setStatus(QStringLiteral("s%1").arg(t), QString::number(i));
                    GlobalConsole::countAverage(QStringLiteral("a%1").arg(t), i, 10);
                }
            }));
        }
        for (auto& worker : workers)
            worker->start();
        for (auto& worker : workers)
            QVERIFY(worker->wait(60000));
        qInstallMessageHandler(previous);

        QCOMPARE(GlobalConsole::Instance()->thread(), QThread::currentThread());
        const QStringList lines = GlobalConsole::currentText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), threads * perThread);
        // Newest first means each thread's numbers appear in descending order, starting from 1999.
        QList<int> next(threads, perThread - 1); // newest first
        for (const QString& line : lines) {
            // Dropping the time leaves "w2 17", which splits into ["w2", "17"]. mid(1) then strips
            // the "w".
            const QStringList parts = line.section(QLatin1Char(' '), 1).split(QLatin1Char(' '));
            const int t = parts.at(0).mid(1).toInt();
            QCOMPARE(parts.at(1).toInt(), next[t]);
            --next[t];
        }
        QCOMPARE(GlobalConsole::getStatusNames().size(), threads);
        // Each thread's last setStatus call leaves its status at perThread − 1 = 1999.
        QCOMPARE(GlobalConsole::getStatus(QStringLiteral("s2")), QString::number(perThread - 1));
        QCOMPARE(GlobalConsole::getAverageNames().size(), threads);
    }

    void textAndConnectionTakenTogether()
    {
        QString connectedWhileReading;
        // The callback runs before currentTextAttaching returns, and the text it gives equals
        // currentText.
        const QString text = GlobalConsole::currentTextAttaching([&] {
            connectedWhileReading = QStringLiteral("yes");
        });
        QCOMPARE(connectedWhileReading, QStringLiteral("yes"));
        QCOMPARE(text, GlobalConsole::currentText());
    }

    void loggingSwitch()
    {
        // Logging is off until it is enabled.
        QVERIFY(!GlobalConsole::loggingEnabled());
        // Even when disabling, an empty path sets the standard log file path.
        GlobalConsole::enableLogging(false, QString());
        // An empty path takes the standard one; only the time stamps may differ.
        const QRegularExpression stamp(QStringLiteral("_[\\d.-]+\\.log$"));
        QVERIFY(stamp.match(GlobalConsole::logFilePath()).hasMatch());
        QCOMPARE(QString(GlobalConsole::logFilePath()).remove(stamp), ZLogger::standardLogFilePath().remove(stamp));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Runs the consoleLogging scenario in a child process, with the log directory passed in
        // its environment.
        const auto result = TestSupport::runScenario(QStringLiteral("consoleLogging"), {{"VASOMER_LOG_DIR", dir.path()}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        // Log lines are time, type and text joined by tabs and ended with CRLF. An entry with no
        // type has no type field, and hidden or out-of-window items are absent.
        QCOMPARE(result.output, QStringLiteral("<t>\tINFO\tReady\r\n<t>\tplain\r\n<t>\t7\r\n"));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestGlobalConsole)
#include "tst_globalconsole.moc"
