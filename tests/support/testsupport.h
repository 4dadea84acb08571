#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <memory>

class QProcess;

// Shared helpers of the test programs.
//
// Behaviour that depends on process-wide state (locale, language, time zone,
// data folders) is tested in a child process: the test registers a scenario
// with VASOMER_SCENARIO, and runScenario() starts the same test program again
// with the given environment; the child runs only that scenario and prints its
// result, which the parent compares.
namespace TestSupport {

enum class AppKind { Core, Gui, Widgets };

using ScenarioFunction = std::function<QString()>;

struct ScenarioRegistrar
{
    ScenarioRegistrar(const char* name, ScenarioFunction function, AppKind kind = AppKind::Core);
};

struct ChildResult
{
    bool finished = false; // started and ended by itself within the time limit
    int exitCode = -1;
    QString output;        // what the scenario returned
    QString errors;        // the child's standard error
};

// Runs a registered scenario in a child process. The child inherits this
// process's environment with `environment` applied on top; an empty value
// removes the variable.
ChildResult runScenario(const QString& name, const QMap<QString, QString>& environment = {},
                        int timeoutMs = 60000);

// Starts a registered scenario in a child process as runScenario does, without
// waiting for it: for a child that must meet this process while both run.
// The process is started (or has failed to start) when this returns; its
// standard output carries what the scenario writes.
std::unique_ptr<QProcess> startScenario(const QString& name, const QMap<QString, QString>& environment = {});

// True when the C library can switch to the named locale (e.g. "ru_RU.UTF-8").
bool localeAvailable(const QString& name);

// True in a CI run, which .ci/run marks with VASOMER_CI=1: there build.sh has
// installed every tool, locale and package the tests use, so none may be missing.
bool runsInCi();

// The failure text of a test that misses in CI what build.sh installs.
QString missingInCi(const QString& reason);

} // namespace TestSupport

// Ends the test function as skipped, with `reason`, where something that
// build.sh installs (a tool, a locale, a package) is missing on a developer's
// machine; in CI, where it cannot be missing, the function fails instead.
#define VASOMER_SKIP_MISSING(reason)                                                              \
    do {                                                                                          \
        if (TestSupport::runsInCi())                                                              \
            QTest::qFail(qPrintable(TestSupport::missingInCi(reason)), __FILE__, __LINE__);       \
        else                                                                                      \
            QTest::qSkip(qPrintable(QString(reason)), __FILE__, __LINE__);                        \
        return;                                                                                   \
    } while (false)

// Skips (fails in CI) the test function unless the C library has the locale,
// which build.sh generates.
#define VASOMER_REQUIRE_LOCALE(name)                                                              \
    do {                                                                                          \
        if (!TestSupport::localeAvailable(name))                                                  \
            VASOMER_SKIP_MISSING(QStringLiteral("the locale %1 is not installed").arg(name));     \
    } while (false)

namespace TestSupport {

// Golden files: `actual` must equal the expected file byte for byte. On a
// mismatch the report shows where they part (byte, line, both lines with
// control characters escaped) followed by `diff -u` when that program exists.
// With VASOMER_UPDATE_GOLDEN=1 in the environment a differing or missing file
// is rewritten with `actual` instead, and the comparison passes.
struct GoldenResult
{
    bool matches = false;
    QString report; // empty when the file matched as it was
};
GoldenResult compareWithGolden(const QByteArray& actual, const QString& expectedPath);

// Ends this process at once, as SIGKILL ends it: no destructor, handler or
// exit function runs, and the parent sees a crash. Standard output is
// flushed first, so that what the process printed reaches its parent.
[[noreturn]] void dieAsKilled();

// Called by the main macros: gives the process a temporary HOME and XDG folders
// (the runtime folder too) and turns on the test mode of QStandardPaths, so that nothing outside a
// temporary folder is written.
void isolateProcess();

// Called by the main macros before the application object exists. Returns -1
// when no scenario was asked for, else the child's exit code.
int dispatchScenario(int argc, char** argv);

// Delivers the events posted so far and, round after round, those that their
// delivery posts in turn: queued connections and requested repaints have then
// run, so a test sees that nothing more is coming without waiting on the clock.
void drainPostedEvents(int rounds = 10);

// Holds back, while it lives and on the calling thread, the rights that let an
// administrator (root) read and write files whatever their permissions, so that
// a refused file operation is tested when the tests run as root too. active()
// is false where they could not be held back; for other users, and off Linux,
// nothing is given up.
class FileRightsLowered
{
public:
    FileRightsLowered();
    ~FileRightsLowered();
    FileRightsLowered(const FileRightsLowered&) = delete;
    FileRightsLowered& operator=(const FileRightsLowered&) = delete;
    bool active() const { return m_active; }

private:
    bool m_active = false;
    bool m_lowered = false;
    quint32 m_effective[2] = {0, 0}; // the rights to give back
};

} // namespace TestSupport

// Fails the test function, with the report, when `actual` (a QByteArray) does
// not match the file.
#define VASOMER_COMPARE_GOLDEN(actual, expectedPath)                                      \
    do {                                                                                   \
        const TestSupport::GoldenResult golden_ = TestSupport::compareWithGolden((actual), (expectedPath)); \
        if (!golden_.report.isEmpty())                                                     \
            qInfo().noquote() << golden_.report;                                           \
        QVERIFY2(golden_.matches, qPrintable(QStringLiteral("differs from ") + (expectedPath))); \
    } while (false)

#define VASOMER_SCENARIO_KIND(name, kind)                                                  \
    static QString vasomerScenario_##name();                                               \
    static const TestSupport::ScenarioRegistrar vasomerScenarioRegistrar_##name(           \
        #name, &vasomerScenario_##name, kind);                                             \
    static QString vasomerScenario_##name()

#define VASOMER_SCENARIO(name) VASOMER_SCENARIO_KIND(name, TestSupport::AppKind::Core)

#define VASOMER_TEST_MAIN_IMPL(TestObject, AppClass)                                       \
    int main(int argc, char** argv)                                                        \
    {                                                                                      \
        TestSupport::isolateProcess();                                                     \
        const int scenarioResult = TestSupport::dispatchScenario(argc, argv);              \
        if (scenarioResult >= 0)                                                           \
            return scenarioResult;                                                         \
        AppClass app(argc, argv);                                                          \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        TestObject tc;                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                         \
        return QTest::qExec(&tc, argc, argv);                                              \
    }

// For tests of non-GUI code.
#define VASOMER_TEST_GUILESS_MAIN(TestObject) VASOMER_TEST_MAIN_IMPL(TestObject, QCoreApplication)
// For tests that need a QGuiApplication (images, fonts, colours).
#define VASOMER_TEST_GUI_MAIN(TestObject) VASOMER_TEST_MAIN_IMPL(TestObject, QGuiApplication)
// For widget tests; ctest runs them on the offscreen platform.
#define VASOMER_TEST_WIDGETS_MAIN(TestObject) VASOMER_TEST_MAIN_IMPL(TestObject, QApplication)
