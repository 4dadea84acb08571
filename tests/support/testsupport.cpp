#include "testsupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace TestSupport {

namespace {

constexpr const char* scenarioVariable = "VASOMER_TEST_SCENARIO";

struct Scenario
{
    ScenarioFunction function;
    AppKind kind;
};

QMap<QString, Scenario>& registry()
{
    static QMap<QString, Scenario> scenarios;
    return scenarios;
}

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

} // namespace

ScenarioRegistrar::ScenarioRegistrar(const char* name, ScenarioFunction function, AppKind kind)
{
    registry().insert(QString::fromLatin1(name), Scenario{std::move(function), kind});
}

void isolateProcess()
{
    // A child started by runScenario already lives in its parent's folders.
    if (!qEnvironmentVariableIsSet("VASOMER_TEST_ISOLATED")) {
        static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/vasomer-test-XXXXXX"));
        if (home.isValid()) {
            const QByteArray root = home.path().toLocal8Bit();
            qputenv("HOME", root);
            qputenv("XDG_DATA_HOME", root + "/data");
            qputenv("XDG_CONFIG_HOME", root + "/config");
            qputenv("XDG_CACHE_HOME", root + "/cache");
            qputenv("XDG_STATE_HOME", root + "/state");
            qputenv("VASOMER_TEST_ISOLATED", "1");
        }
    }
    QStandardPaths::setTestModeEnabled(true);
}

int dispatchScenario(int argc, char** argv)
{
    selfPath() = programPath(argc, argv);
    const QString name = qEnvironmentVariable(scenarioVariable);
    if (name.isEmpty())
        return -1;
    qunsetenv(scenarioVariable);
    const auto it = registry().constFind(name);
    if (it == registry().constEnd()) {
        std::fprintf(stderr, "unknown scenario %s\n", qPrintable(name));
        return 3;
    }
    // Let the C library follow LC_ALL/LANG as a real start of the program would.
    std::setlocale(LC_ALL, "");
    QScopedPointer<QCoreApplication> app;
    switch (it->kind) {
    case AppKind::Core: app.reset(new QCoreApplication(argc, argv)); break;
    case AppKind::Gui: app.reset(new QGuiApplication(argc, argv)); break;
    case AppKind::Widgets: app.reset(new QApplication(argc, argv)); break;
    }
    const QByteArray result = it->function().toUtf8();
    std::fwrite(result.constData(), 1, size_t(result.size()), stdout);
    std::fflush(stdout);
    return 0;
}

ChildResult runScenario(const QString& name, const QMap<QString, QString>& environment, int timeoutMs)
{
    ChildResult result;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(scenarioVariable), name);
    for (auto it = environment.constBegin(); it != environment.constEnd(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    QProcess process;
    process.setProcessEnvironment(env);
    // The absolute path: a test may have changed the current folder since argv[0] was seen.
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : selfPath();
    process.start(program, {});
    if (!process.waitForStarted(timeoutMs))
        return result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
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
    locale_t probe = newlocale(LC_ALL_MASK, latin.constData(), locale_t(nullptr));
    if (!probe)
        return false;
    freelocale(probe);
#endif
    return true;
}

} // namespace TestSupport
