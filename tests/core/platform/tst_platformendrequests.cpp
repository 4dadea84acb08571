// The system's requests to end the program (SIGTERM, SIGHUP, SIGINT here)
// reach the handler later, on the GUI thread, through the event loop, never
// inside the signal. Signal dispositions are process-wide: each case runs in
// a child process of its own.

#include "core/platform/platformendrequests.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <csignal>

#include <signal.h>

namespace {

QString nameOf(Platform::EndRequest request)
{
    switch (request) {
    case Platform::EndRequest::Terminate: return QStringLiteral("Terminate");
    case Platform::EndRequest::Hangup: return QStringLiteral("Hangup");
    case Platform::EndRequest::Interrupt: return QStringLiteral("Interrupt");
    }
    return QString();
}

// What the process does on a signal now: "default", "ignored" or "caught".
QString dispositionOf(int number)
{
    struct sigaction action = {};
    if (::sigaction(number, nullptr, &action) != 0)
        return QStringLiteral("unknown");
    if (action.sa_handler == SIG_DFL)
        return QStringLiteral("default");
    if (action.sa_handler == SIG_IGN)
        return QStringLiteral("ignored");
    return QStringLiteral("caught");
}

// Raises each signal in turn and lets the event loop deliver what came:
// each request as the handler saw it ("!" when it ran inside the signal,
// "?" when off the GUI thread), then the dispositions once the handler is
// removed.
VASOMER_SCENARIO(endRequests)
{
    QStringList seen;
    bool inSignal = false;
    QThread* const gui = QThread::currentThread();
    if (!Platform::installEndRequestHandler([&](Platform::EndRequest request) {
            seen << nameOf(request) + (inSignal ? QStringLiteral("!") : QString())
                        + (QThread::currentThread() != gui ? QStringLiteral("?") : QString());
        }))
        return QStringLiteral("not installed");
    // A second handler does not replace the first.
    Platform::installEndRequestHandler([&](Platform::EndRequest) { seen << QStringLiteral("second"); });
    const QString installed = QStringLiteral("%1 %2 %3")
                                  .arg(dispositionOf(SIGTERM), dispositionOf(SIGHUP), dispositionOf(SIGINT));
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        inSignal = true;
        std::raise(number);
        inSignal = false;
    }
    const bool beforeTheLoop = seen.isEmpty();
    static_cast<void>(QTest::qWaitFor([&seen] { return seen.size() >= 3; }, 5000));
    Platform::removeEndRequestHandler();
    return QStringLiteral("%1|%2|%3|%4 %5 %6|%7")
        .arg(installed)
        .arg(beforeTheLoop)
        .arg(seen.join(QLatin1Char(',')))
        .arg(dispositionOf(SIGTERM), dispositionOf(SIGHUP), dispositionOf(SIGINT))
        .arg(Platform::endRequestHandlerInstalled());
}

// Started with SIGHUP ignored (as nohup starts a program): it stays ignored.
VASOMER_SCENARIO(ignoredStaysIgnored)
{
    QStringList seen;
    Platform::installEndRequestHandler([&seen](Platform::EndRequest request) { seen << nameOf(request); });
    const QString hangup = dispositionOf(SIGHUP);
    std::raise(SIGHUP);
    std::raise(SIGTERM);
    static_cast<void>(QTest::qWaitFor([&seen] { return !seen.isEmpty(); }, 5000));
    QCoreApplication::processEvents();
    Platform::removeEndRequestHandler();
    return hangup + QLatin1Char('|') + seen.join(QLatin1Char(',')) + QLatin1Char('|') + dispositionOf(SIGHUP);
}

} // namespace

class TestPlatformEndRequests : public QObject
{
    Q_OBJECT

private slots:
    void requestsArriveThroughTheEventLoop()
    {
        const auto result = TestSupport::runScenario(QStringLiteral("endRequests"));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("caught caught caught|1|Terminate,Hangup,Interrupt|"
                                               "default default default|0"));
    }

    void ignoredSignalStaysIgnored()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VASOMER_TEST_SCENARIO"), QStringLiteral("ignoredStaysIgnored"));
        child.setProcessEnvironment(environment);
        child.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QStringLiteral("ignored|Terminate|ignored"));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestPlatformEndRequests)
#include "tst_platformendrequests.moc"
