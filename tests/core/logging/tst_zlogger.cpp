/*
 * Tests ZLogger by running each scenario function in a child process through
 * TestSupport::runScenario, with VASOMER_LOG_DIR set to a fresh temporary folder, and comparing
 * the text the child returns with the expected log contents. Each VASOMER_SCENARIO writes through
 * ZLogger's static calls or an instance, then reads the written file back with its time stamps
 * masked by withoutTimes, so the expected text does not depend on the clock. Each slot of
 * TestZLogger makes a QTemporaryDir, hands its path to run and compares the result. A child that
 * does not finish or exits non-zero yields "child failed:" and its errors, which makes the
 * comparison fail.
 */
#include "core/logging/zlogger.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

// The first write of a run fixes the log file for the whole process, so every
// case runs in a child process of its own, writing into the folder named by
// VASOMER_LOG_DIR.

using TestFiles::filesIn;
using TestFiles::readText;

namespace {

QString logDir()
{
    // The parent sets this for each child. qEnvironmentVariable gives an empty string when it is
    // unset.
    return qEnvironmentVariable("VASOMER_LOG_DIR");
}

// Replaces each line's time stamp by "<t>".
QString withoutTimes(QString text)
{
    // MultilineOption makes ^ match after every line break, so each line's leading HH:MM:SS.mmm
    // and its tab are replaced, e.g. "09:15:02.417\tReady" becomes "<t>\tReady". A line without a
    // stamp is left as it is.
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\t"),
                                          QRegularExpression::MultilineOption);
    return text.replace(stamp, QStringLiteral("<t>\t"));
}

QString today()
{
    // The dotted year.month.day form, the same one the scenarios expect in ZLogger's dated file
    // names such as run_yyyy.MM.dd.log.
    return QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
}

// Filled by collectWarnings only while it is the installed message handler. Every other message
// type is dropped.
QStringList s_warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        s_warnings << text;
}

} // namespace

// Expected lines are stamp, optional tag and message, separated by tabs and each ended by CRLF.
VASOMER_SCENARIO(lineFormat)
{
    const QString path = logDir() + QStringLiteral("/line.log");
    // An empty tag writes no tag column: the line comes out as "<t>\tStarted", not
    // "<t>\t\tStarted".
    ZLogger::LogToFile(QString(), QStringLiteral("Started"), path, false);
    ZLogger::LogToFile(QStringLiteral("WARN"), QStringLiteral("Started"), path, true);
    // The two-argument form writes no tag, and the message's own tab and Cyrillic text pass
    // through unchanged as UTF-8.
    ZLogger::LogToFile(QString::fromUtf8("Давление\tok"), path, false);
    ZLogger logger(path);
    // log takes the message first and the tag second, the reverse of LogToFile, so this line reads
    // "INFO\tReady".
    logger.log(QStringLiteral("Ready"), QStringLiteral("INFO"));
    logger.log(QStringLiteral("Bye"));
    return withoutTimes(readText(path));
}

// Four calls name four different targets, but only the first target's dated file may exist
// afterwards, and it must hold all four lines in order.
VASOMER_SCENARIO(firstWriteFixesFile)
{
    const QString date = today();
    // LogTo takes a prefix, and the file becomes prefix + date + ".log", here run_<date>.log
    // inside the log folder.
    ZLogger::LogTo(QStringLiteral("T"), QStringLiteral("first"), logDir() + QStringLiteral("/run_"), false);
    ZLogger::LogToFile(QStringLiteral("second"), logDir() + QStringLiteral("/other.log"), false);
    ZLogger::LogTo(QStringLiteral("third"), logDir() + QStringLiteral("/x_"), false);
    ZLogger logger(logDir() + QStringLiteral("/own.log"));
    logger.log(QStringLiteral("fourth"));
    const QStringList files = filesIn(logDir());
    // Any other file in the folder would mean a later call opened its own target.
    if (files != QStringList{QStringLiteral("run_") + date + QStringLiteral(".log")})
        return QStringLiteral("files: ") + files.join(QLatin1Char(','));
    return withoutTimes(readText(logDir() + QStringLiteral("/run_") + date + QStringLiteral(".log")));
}

VASOMER_SCENARIO(emptyPrefixUsesCurrentFolder)
{
    const QString date = today();
    // With no prefix set, Log writes "<date>.log" in the current folder, so the current folder is
    // moved to the child's log folder first.
    QDir::setCurrent(logDir());
    ZLogger::Log(QStringLiteral("hello"), false);
    ZLogger::Log(QStringLiteral("T"), QStringLiteral("again"), false);
    const QStringList files = filesIn(logDir());
    if (files != QStringList{date + QStringLiteral(".log")})
        return QStringLiteral("files: ") + files.join(QLatin1Char(','));
    return withoutTimes(readText(logDir() + QLatin1Char('/') + date + QStringLiteral(".log")));
}

VASOMER_SCENARIO(missingFolderIsCreated)
{
    // Neither a nor b exists yet, so the first write has to create both folders before it can open
    // the file.
    ZLogger::setLoggerPath(logDir() + QStringLiteral("/a/b/"));
    // loggerPath returns the prefix exactly as it was set, trailing slash included.
    if (ZLogger::loggerPath() != logDir() + QStringLiteral("/a/b/"))
        return QStringLiteral("prefix not kept");
    ZLogger::Log(QStringLiteral("deep"), false);
    return withoutTimes(readText(logDir() + QStringLiteral("/a/b/") + today() + QStringLiteral(".log")));
}

VASOMER_SCENARIO(standardPath)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Goes on only when Documents lies under the home folder and home under the temp folder,
    // because removeRecursively below deletes Documents outright.
    if (!documents.startsWith(QDir::homePath()) || !QDir::homePath().startsWith(QDir::tempPath()))
        return QStringLiteral("documents folder outside the test's home: ") + documents;
    ZLogger logger;
    // A default ZLogger names its file after the application in Documents: the name, an
    // underscore, the date and the time to milliseconds, then ".log".
    const QRegularExpression name(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(documents + QLatin1Char('/') + QCoreApplication::applicationName())
        + QStringLiteral("_\\d{4}\\.\\d\\d\\.\\d\\d-\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3}\\.log")));
    // The path is already fixed at construction, before anything has been written.
    if (!name.match(logger.filePath()).hasMatch())
        return QStringLiteral("path: ") + logger.filePath();
    QDir(documents).removeRecursively(); // as on a system without the folder
    // The write has to create the removed folder again, or readText finds nothing.
    logger.log(QStringLiteral("standard"));
    return withoutTimes(readText(logger.filePath()));
}

VASOMER_SCENARIO(unwritableFileWarns)
{
    qInstallMessageHandler(collectWarnings);
    // Opening a folder as a file fails, so ZLogger must warn. The slot checks that the warning
    // holds both the fixed phrase and the lost message.
    ZLogger::LogToFile(QStringLiteral("lost?"), logDir(), false); // a folder, not a file
    // The default handler is restored before s_warnings is read.
    qInstallMessageHandler(nullptr);
    return s_warnings.join(QLatin1Char('\n'));
}

VASOMER_SCENARIO(threadsWriteWholeLines)
{
    const QString path = logDir() + QStringLiteral("/threads.log");
    constexpr int threadCount = 8;
    constexpr int linesPerThread = 250;
    // 300 'x' characters make each line long, so bytes from two threads mixed within one line
    // would break the pattern below.
    const QString padding(300, QLatin1Char('x'));
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back(QThread::create([t, path, padding] {
            for (int i = 0; i < linesPerThread; ++i)
                ZLogger::LogToFile(QStringLiteral("T%1").arg(t), QStringLiteral("%1 %2").arg(i).arg(padding),
                                   path, false);
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();

    // Every line ends in CRLF, so splitting leaves one empty element after the last line. The loop
    // stops before it, and the check after the loop requires it to be empty.
    const QStringList lines = readText(path).split(QStringLiteral("\r\n"));
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\tT(\\d)\\t(\\d+) x{300}")));
    // next[t] is the line number expected next from thread t. A mismatch returns at once, so the
    // post-increment only matters on a match.
    QList<int> next(threadCount, 0);
    for (int i = 0; i < lines.size() - 1; ++i) {
        const auto match = pattern.match(lines[i]);
        if (!match.hasMatch())
            return QStringLiteral("broken line %1: %2").arg(i).arg(lines[i].left(80));
        // The pattern captures a single digit, so threadCount has to stay at 10 or below for
        // thread numbers to parse.
        const int t = match.captured(1).toInt();
        if (match.captured(2).toInt() != next[t]++)
            return QStringLiteral("out of order in thread %1").arg(t);
    }
    if (!lines.last().isEmpty())
        return QStringLiteral("unterminated last line");
    // Catches lines lost at the end of a thread, which the order check alone cannot see.
    for (int t = 0; t < threadCount; ++t) {
        if (next[t] != linesPerThread)
            return QStringLiteral("thread %1 wrote %2 lines").arg(t).arg(next[t]);
    }
    return QStringLiteral("ok");
}

class TestZLogger : public QObject
{
    Q_OBJECT

private:
    // Returns the child's output, or a "child failed:" text that cannot equal any expected result.
    QString run(const char* scenario, const QString& folder)
    {
        const auto result = TestSupport::runScenario(QString::fromLatin1(scenario), {{"VASOMER_LOG_DIR", folder}});
        if (!result.finished || result.exitCode != 0)
            return QStringLiteral("child failed: ") + result.errors;
        return result.output;
    }

private slots:
    void lineFormat()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(run("lineFormat", dir.path()),
                 QString::fromUtf8("<t>\tStarted\r\n<t>\tWARN\tStarted\r\n<t>\tДавление\tok\r\n"
                                   "<t>\tINFO\tReady\r\n<t>\tBye\r\n"));
    }

    void firstWriteFixesFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(run("firstWriteFixesFile", dir.path()),
                 QStringLiteral("<t>\tT\tfirst\r\n<t>\tsecond\r\n<t>\tthird\r\n<t>\tfourth\r\n"));
    }

    void emptyPrefixUsesCurrentFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(run("emptyPrefixUsesCurrentFolder", dir.path()),
                 QStringLiteral("<t>\thello\r\n<t>\tT\tagain\r\n"));
    }

    void missingFolderIsCreated()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(run("missingFolderIsCreated", dir.path()), QStringLiteral("<t>\tdeep\r\n"));
    }

    void standardPath()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(run("standardPath", dir.path()), QStringLiteral("<t>\tstandard\r\n"));
    }

    void unwritableFileWarns()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString warnings = run("unwritableFileWarns", dir.path());
        // Both parts must appear: the fixed phrase shows the failure was reported, and "lost?"
        // shows the message itself was not dropped silently.
        QVERIFY2(warnings.contains(QStringLiteral("Could not write to the log file")), qPrintable(warnings));
        QVERIFY2(warnings.contains(QStringLiteral("lost?")), qPrintable(warnings));
    }

    void threadsWriteWholeLines()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(run("threadsWriteWholeLines", dir.path()), QStringLiteral("ok"));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestZLogger)
#include "tst_zlogger.moc"
