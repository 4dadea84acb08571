/*
 * Lets a test program re-run itself as a child that executes one registered scenario, and compares
 * output with golden files. Scenario registrars fill a static map during static initialisation.
 * The main macro calls isolateProcess and then dispatchScenario; when the scenario variable names
 * a scenario, the child builds the application kind that was registered, writes the function's
 * string to standard output and exits. In the parent, startScenario and runScenario launch the
 * same executable with that variable set and collect what the child printed. selfPath, set by
 * dispatchScenario, is the program path startScenario uses when no application object exists.
 */
#include "testsupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#if defined(Q_OS_LINUX)
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace TestSupport {

namespace {

// dispatchScenario removes it from the child's environment before the scenario runs, so processes
// that the scenario itself starts do not inherit it.
constexpr const char* scenarioVariable = "VASOMER_TEST_SCENARIO";

struct Scenario
{
    ScenarioFunction function;
    AppKind kind;
};

// A function-local static is constructed on first use, so registrars in other translation units
// find the map ready whatever the order of static initialisation.
QMap<QString, Scenario>& registry()
{
    static QMap<QString, Scenario> scenarios;
    return scenarios;
}

// Before an application object exists only argv[0] is known, and it may be relative; it is empty
// when argc is 0.
QString programPath(int argc, char** argv)
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString();
}

QString& selfPath()
{
    static QString path;
    return path;
}

// One line of a file for a report: control characters and backslashes escaped,
// cut after 200 bytes.
QString shownLine(const QByteArray& bytes, qsizetype start)
{
    QByteArray shown;
    qsizetype i = start;
    // Stops at the line break, at the end of the data, or after 200 bytes; for example "a\tb\r\n"
    // gives a\tb\r with the tab and return escaped.
    for (; i < bytes.size() && bytes.at(i) != '\n' && i - start < 200; ++i) {
        const uchar c = static_cast<uchar>(bytes.at(i));
        if (c == '\\')
            shown += "\\\\";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\t')
            shown += "\\t";
        else if (c < 0x20 || c == 0x7f)
            shown += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
        else
            shown += char(c);
    }
    // "..." marks a line cut at 200 bytes that goes on.
    if (i < bytes.size() && bytes.at(i) != '\n')
        shown += "...";
    else if (i >= bytes.size())
        shown += " (end of file, no line break)";
    return QString::fromUtf8(shown);
}

QString firstDifference(const QByteArray& expected, const QByteArray& actual)
{
    // at becomes the length of the common prefix, the offset of the first differing byte or the
    // shorter length.
    qsizetype at = 0;
    const qsizetype common = qMin(expected.size(), actual.size());
    while (at < common && expected.at(at) == actual.at(at))
        ++at;
    const qsizetype lineStart = at == 0 ? 0 : expected.lastIndexOf('\n', at - 1) + 1;
    const qsizetype line = expected.left(lineStart).count('\n') + 1;
    QString report = QStringLiteral("first difference at byte %1, line %2 (expected %3 bytes, got %4)\n")
                         .arg(at)
                         .arg(line)
                         .arg(expected.size())
                         .arg(actual.size());
    report += QStringLiteral("  expected: ")
        + (lineStart < expected.size() ? shownLine(expected, lineStart) : QStringLiteral("(end of file)"))
        + QLatin1Char('\n');
    report += QStringLiteral("  actual:   ")
        + (lineStart < actual.size() ? shownLine(actual, lineStart) : QStringLiteral("(end of file)"))
        + QLatin1Char('\n');
    return report;
}

// `diff -u` of the file against the bytes, at most 120 lines; empty without
// the program.
QString unifiedDiff(const QString& expectedPath, const QByteArray& actual)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("diff"));
    if (program.isEmpty())
        return QString();
    // diff compares files, so the actual bytes go into a temporary folder that is removed when the
    // function returns.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("actual")));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(actual) != actual.size())
        return QString();
    file.close();
    QProcess diff;
    // The labels replace the file paths in the diff's header lines.
    diff.start(program, {QStringLiteral("-u"), QStringLiteral("--label"), QStringLiteral("expected"),
                         QStringLiteral("--label"), QStringLiteral("actual"), expectedPath, file.fileName()});
    if (!diff.waitForFinished(30000))
        return QString();
    QStringList lines = QString::fromUtf8(diff.readAllStandardOutput()).split(QLatin1Char('\n'));
    constexpr int MaxLines = 120;
    // Example: 150 output lines keep 120 followed by "... 30 more lines".
    if (lines.size() > MaxLines) {
        const int more = int(lines.size()) - MaxLines;
        lines = lines.mid(0, MaxLines);
        lines << QStringLiteral("... %1 more lines").arg(more);
    }
    return lines.join(QLatin1Char('\n'));
}

bool writeGolden(const QString& path, const QByteArray& bytes, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old golden file as it was.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    ok = ok ? file.commit() : (file.cancelWriting(), false);
    if (!ok)
        *error = file.errorString();
    return ok;
}

// Takes what a test hands to QDesktopServices in place of the machine's
// desktop, and fails the test: outside ctest no guard stands between a test
// program and the developer's desktop.
class DesktopRefusal : public QObject
{
    Q_OBJECT

public slots:
    // The message goes to standard error first so it shows even when the child exits instead of
    // failing a test.
    void refuse(const QUrl& url)
    {
        const QString what = QStringLiteral("QDesktopServices::openUrl(%1) would have reached the machine's desktop; "
                                            "tests stand in for it with AppHelper::setDesktopResponder")
                                 .arg(url.toString());
        std::fprintf(stderr, "%s\n", qPrintable(what));
        // A scenario's child runs no test function to fail: it ends failing.
        if (!QTest::currentTestFunction())
            std::exit(70);
        QTest::qFail(qPrintable(what), __FILE__, __LINE__);
    }
};

void refuseDesktopServices()
{
    // Static, because the registered handler object must stay alive for every later openUrl call;
    // the slot is found by its name "refuse".
    static DesktopRefusal refusal;
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &refusal, "refuse");
}

} // namespace

ScenarioRegistrar::ScenarioRegistrar(const char* name, ScenarioFunction function, AppKind kind)
{
    // A second registration under the same name replaces the first.
    registry().insert(QString::fromLatin1(name), Scenario{std::move(function), kind});
}

void isolateProcess()
{
    // A child started by runScenario already lives in its parent's folders.
    if (!qEnvironmentVariableIsSet("VASOMER_TEST_ISOLATED")) {
        // Static, so the folder lasts until the process ends; when it cannot be made, nothing is
        // redirected and the process is not marked as isolated.
        static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/vasomer-test-XXXXXX"));
        if (home.isValid()) {
            const QByteArray root = home.path().toLocal8Bit();
            qputenv("HOME", root);
            qputenv("XDG_DATA_HOME", root + "/data");
            qputenv("XDG_CONFIG_HOME", root + "/config");
            qputenv("XDG_CACHE_HOME", root + "/cache");
            qputenv("XDG_STATE_HOME", root + "/state");
            // Without it Qt makes /tmp/runtime-<user>, which outlives the test.
            const QString runtime = home.filePath(QStringLiteral("runtime"));
            // XDG_RUNTIME_DIR is set only when the folder exists with owner-only permissions.
            if (QDir().mkpath(runtime)
                && QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
            // Marks the process so that the children it starts keep these folders.
            qputenv("VASOMER_TEST_ISOLATED", "1");
        }
        // Run by hand, outside ctest's guard (desktopguard/withoutdesktop.sh),
        // nothing this program starts may show on the developer's screen.
        if (!qEnvironmentVariableIsSet("VASOMER_DESKTOP_MARKS")) {
            qunsetenv("DISPLAY");
            qunsetenv("WAYLAND_DISPLAY");
            // An explicit platform choice is kept; only an unset one becomes offscreen.
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    // Runs in every process, children included, so no test or scenario can reach the desktop.
    refuseDesktopServices();
    QStandardPaths::setTestModeEnabled(true);
}

int dispatchScenario(int argc, char** argv)
{
    // Recorded even when no scenario is requested, because startScenario needs it if it runs
    // before an application exists.
    selfPath() = programPath(argc, argv);
    const QString name = qEnvironmentVariable(scenarioVariable);
    if (name.isEmpty())
        return -1;
    qunsetenv(scenarioVariable);
    const auto it = registry().constFind(name);
    if (it == registry().constEnd()) {
        std::fprintf(stderr, "unknown scenario %s\n", qPrintable(name));
        // Exit code 3 tells the parent that the name was not registered.
        return 3;
    }
    // Let the C library follow LC_ALL/LANG as a real start of the program would.
    std::setlocale(LC_ALL, "");
    // The application object lives until the function returns, so the scenario runs with it and it
    // is destroyed afterwards.
    QScopedPointer<QCoreApplication> app;
    switch (it->kind) {
    case AppKind::Core: app.reset(new QCoreApplication(argc, argv)); break;
    case AppKind::Gui: app.reset(new QGuiApplication(argc, argv)); break;
    case AppKind::Widgets: app.reset(new QApplication(argc, argv)); break;
    }
    // The result is written as raw UTF-8 with no newline added, and the exit code is 0 whatever
    // the scenario returned.
    const QByteArray result = it->function().toUtf8();
    std::fwrite(result.constData(), 1, size_t(result.size()), stdout);
    std::fflush(stdout);
    return 0;
}

std::unique_ptr<QProcess> startScenario(const QString& name, const QMap<QString, QString>& environment)
{
    // Starts from this process's environment, already isolated, so the child shares its HOME and
    // XDG folders.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(scenarioVariable), name);
    for (auto it = environment.constBegin(); it != environment.constEnd(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    // The absolute path: a test may have changed the current folder since argv[0] was seen.
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : selfPath();
    // No arguments: the scenario variable alone selects what the child does.
    process->start(program, {});
    return process;
}

ChildResult runScenario(const QString& name, const QMap<QString, QString>& environment, int timeoutMs)
{
    ChildResult result;
    const std::unique_ptr<QProcess> process = startScenario(name, environment);
    // A child that fails to start or times out leaves finished false and exitCode -1; each wait
    // has its own limit, so the total can reach twice timeoutMs.
    if (!process->waitForStarted(timeoutMs))
        return result;
    if (!process->waitForFinished(timeoutMs)) {
        process->kill();
        // Waits again after killing so the process has ended before it is destroyed.
        process->waitForFinished();
        return result;
    }
    // A crash, such as dieAsKilled, leaves finished false even though the exit code is still read.
    result.finished = process->exitStatus() == QProcess::NormalExit;
    result.exitCode = process->exitCode();
    result.output = QString::fromUtf8(process->readAllStandardOutput());
    result.errors = QString::fromUtf8(process->readAllStandardError());
    return result;
}

bool localeAvailable(const QString& name)
{
    const QByteArray latin = name.toLatin1();
#ifdef Q_OS_WIN
    _locale_t probe = _create_locale(LC_ALL, latin.constData());
    if (!probe)
        return false;
    _free_locale(probe);
#else
    // Only creates and frees a locale object, leaving the process's current locale unchanged.
    locale_t probe = newlocale(LC_ALL_MASK, latin.constData(), locale_t(nullptr));
    if (!probe)
        return false;
    freelocale(probe);
#endif
    return true;
}

bool runsInCi()
{
    return qEnvironmentVariable("VASOMER_CI") == QLatin1String("1");
}

QString missingInCi(const QString& reason)
{
    return reason + QStringLiteral(": in CI (VASOMER_CI=1) build.sh installs what this test needs, so it fails "
                                   "instead of skipping");
}

GoldenResult compareWithGolden(const QByteArray& actual, const QString& expectedPath)
{
    GoldenResult result;
    QFile file(expectedPath);
    const bool exists = file.open(QIODevice::ReadOnly);
    const QByteArray expected = exists ? file.readAll() : QByteArray();
    file.close();
    // A match is checked first, so update mode never rewrites a file that is already equal.
    if (exists && expected == actual) {
        result.matches = true;
        return result;
    }
    // In update mode a missing or differing file is written, and the result follows whether the
    // write succeeded.
    if (qEnvironmentVariable("VASOMER_UPDATE_GOLDEN") == QLatin1String("1")) {
        QString error;
        result.matches = writeGolden(expectedPath, actual, &error);
        result.report = result.matches ? QStringLiteral("rewrote %1").arg(expectedPath)
                                       : QStringLiteral("could not rewrite %1: %2").arg(expectedPath, error);
        return result;
    }
    if (!exists) {
        result.report = QStringLiteral("cannot read %1 (VASOMER_UPDATE_GOLDEN=1 writes it)").arg(expectedPath);
        return result;
    }
    result.report = QStringLiteral("%1 differs (VASOMER_UPDATE_GOLDEN=1 rewrites it)\n").arg(expectedPath)
        + firstDifference(expected, actual) + unifiedDiff(expectedPath, actual);
    return result;
}

void dieAsKilled()
{
    // SIGKILL discards buffered standard output, so it is flushed beforehand.
    std::fflush(stdout);
#ifdef Q_OS_WIN
    ::TerminateProcess(::GetCurrentProcess(), 9);
#else
    std::raise(SIGKILL);
#endif
    // Reached only if the signal or the termination call returned.
    std::abort();
}

void drainPostedEvents(int rounds)
{
    // One call delivers only what was posted before it began.
    for (int round = 0; round < rounds; ++round)
        QCoreApplication::sendPostedEvents();
}

#if defined(Q_OS_LINUX)
namespace {

// The capability calls without the libcap library: only the effective set
// changes, so the rights stay permitted and can be taken up again.
bool capabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3], bool set)
{
    // Version 3 uses two 32-bit data words; pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

// Both rights are numbered below 32, so they lie in the first data word.
constexpr quint32 FileRights = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

} // namespace

FileRightsLowered::FileRightsLowered()
{
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    // If the read fails, active() stays false.
    if (!capabilities(data, false))
        return;
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    if ((data[0].effective & FileRights) == 0) {
        m_active = true; // nothing to give up
        return;
    }
    // Only the effective set is cleared; permitted keeps the rights, so the destructor can take
    // them up again.
    data[0].effective &= ~FileRights;
    // When running as root, for example, everything else stays effective, and success sets both
    // flags.
    m_lowered = m_active = capabilities(data, true);
}

FileRightsLowered::~FileRightsLowered()
{
    // Nothing is restored unless the constructor actually lowered the rights.
    if (!m_lowered)
        return;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (!capabilities(data, false))
        return;
    // The current sets are re-read and only the saved effective words are put back; a failing
    // capset is ignored.
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    capabilities(data, true);
}
#else
// Elsewhere nothing is held back: a test sees whether the permissions hold
// for its user, and skips where they do not.
FileRightsLowered::FileRightsLowered()
    : m_active(true)
{
}

FileRightsLowered::~FileRightsLowered() = default;
#endif

} // namespace TestSupport

#include "testsupport.moc"
