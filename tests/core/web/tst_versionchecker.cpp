#include "buildnetworkmodule.h"
#include "core/helpers/apphelper.h"
#include "core/threads/ztimer.h"
#include "core/web/versionchecker.h"
#include "core/network/networkmodule.h"
#include "tests/core/logcapture.h"
#include "tests/core/loopbackserver.h"
#include "tests/core/testcertificates.h"
#include "tests/core/network/httpanswerrows.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace {

// Opens the protected helpers to the tests.
class Probe : public VersionChecker
{
public:
    using VersionChecker::fetchUrl;
    using VersionChecker::parseVersionInfo;
    // Whether an asynchronous request is outstanding.
    static bool outstanding() { return !(Instance()->*(&Probe::_ready)); }
};

const QByteArray offer = "{\"valid\": true, \"version\": \"3.0.0\", \"link\": \"https://example.org/get\", \"critical\": true}";
const QString offerText =
    QStringLiteral("valid=1 version=3.0.0 date= critical=1 link=https://example.org/get changelog= info=");

QString describe(const VersionInfo& info)
{
    return QStringLiteral("valid=%1 version=%2 date=%3 critical=%4 link=%5 changelog=%6 info=%7")
        .arg(info.valid)
        .arg(info.version, info.date)
        .arg(info.critical)
        .arg(info.link, info.changelog, info.info);
}

// The query the checker sends for this program, as the server decodes it.
QString queryProblems(const QByteArray& target, const QString& locale)
{
    const QUrl url(QString::fromLatin1(target), QUrl::StrictMode);
    if (url.path() != QStringLiteral("/repo/version.php"))
        return QStringLiteral("path ") + url.path();
    const QUrlQuery query(url);
    const QList<QPair<QString, QString>> expected{
        {"app", QCoreApplication::applicationName()}, {"version", AppHelper::appVersion(true)},
        {"locale", locale}, {"platform", AppHelper::OS()}, {"os", AppHelper::OSName()},
        {"osversion", AppHelper::OSVersion()}};
    const auto items = query.queryItems(QUrl::FullyDecoded);
    if (items != expected)
        return QStringLiteral("query ") + QString::fromLatin1(target);
    return QString();
}

bool waitFor(const std::function<bool()>& condition, int msec = 5000)
{
    return QTest::qWaitFor(condition, msec);
}

// A loopback HTTPS server with a certificate of the given kind; null, with
// the reason, when the certificates cannot be made.
std::unique_ptr<LoopbackServer> httpsServer(TestCertificates::Kind kind, QString* error)
{
    QSslServer* tls = TestCertificates::server(kind, error);
    if (!tls)
        return nullptr;
    auto server = std::make_unique<LoopbackServer>(tls);
    if (!server->listen()) {
        *error = QStringLiteral("cannot listen on the loopback interface");
        return nullptr;
    }
    return server;
}

QString serviceAddress(const LoopbackServer& server)
{
    return server.url(QStringLiteral("/repo/version.php"), QStringLiteral("https"));
}

// What a scenario needs first: the tests' authority trusted as an
// administrator would install it. Empty when all is well.
QString prepareScenario()
{
    QString error;
    if (!TestCertificates::trustAuthority(&error))
        return QStringLiteral("no certificates: ") + error;
    return QString();
}

// The peak of this process's resident memory so far, in KiB.
qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

// The asynchronous check keeps state for the whole process (time of the last
// request, an outstanding request), so each case runs in a child of its own.

// Whether one asynchronous check sends a request; the checker decides at once,
// so nothing needs to be waited for to see that it did not.
bool checkSends()
{
    const bool before = Probe::outstanding();
    VersionChecker::FindNewVersionAsync();
    return !before && Probe::outstanding();
}

VASOMER_SCENARIO(asyncThrottling)
{
    const QString problem = prepareScenario();
    if (!problem.isEmpty())
        return problem;
    QString error;
    const auto server = httpsServer(TestCertificates::Kind::Trusted, &error);
    if (!server)
        return error;
    server->mode = LoopbackServer::Mode::Silent;
    server->replyBody = offer;
    VersionChecker::baseUrl = serviceAddress(*server);
    const qint64 start = 1700000000;
    qint64 now = start;
    VersionChecker::setClock([&now] { return now; });
    QObject receiver;
    QList<VersionInfo> found;
    // Queued, as the new-version notice connects.
    QObject::connect(VersionChecker::Instance(), &VersionChecker::versionFound, &receiver,
                     [&found](VersionInfo info) { found << info; }, Qt::QueuedConnection);

    QStringList report;
    report << QStringLiteral("first: %1").arg(checkSends());
    if (!waitFor([&] { return server->requests.size() == 1; }))
        return QStringLiteral("no first request");
    const QString problems = queryProblems(server->requests[0].target, QLocale::system().name());
    if (!problems.isEmpty())
        return problems;

    now = start + 6; // past the spacing: only the outstanding request holds it back
    report << QStringLiteral("while outstanding: %1").arg(checkSends());
    server->answerHeld();
    if (!waitFor([&] { return found.size() == 1; }))
        return QStringLiteral("no answer");
    report << describe(found[0]) << describe(VersionChecker::LastVersion());

    server->mode = LoopbackServer::Mode::Answer;
    server->replyBody = "{\"valid\": false}";
    report << QStringLiteral("answered, 6 s after: %1").arg(checkSends());
    if (!waitFor([&] { return found.size() == 2; }))
        return QStringLiteral("no second answer");
    report << describe(found[1]);
    now = start + 10;
    report << QStringLiteral("4 s after: %1").arg(checkSends());
    now = start + 11;
    report << QStringLiteral("5 s after: %1").arg(checkSends());
    if (!waitFor([&] { return found.size() == 3; }))
        return QStringLiteral("no third answer");
    report << QStringLiteral("requests: %1").arg(server->requests.size());
    return report.join(QLatin1Char('\n'));
}

VASOMER_SCENARIO(asyncFailureStillAnswers)
{
    const QString problem = prepareScenario();
    if (!problem.isEmpty())
        return problem;
    QString error;
    const auto server = httpsServer(TestCertificates::Kind::Trusted, &error);
    if (!server)
        return error;
    VersionChecker::baseUrl = serviceAddress(*server);
    server->close();
    LogCapture log;
    QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
    VersionChecker::FindNewVersionAsync();
    if (!spy.wait(5000))
        return QStringLiteral("no answer");
    return QStringLiteral("%1 %2\n%3")
        .arg(spy.count())
        .arg(describe(spy[0][0].value<VersionInfo>()), log.messages().join(QLatin1Char('\n')));
}

// A server that takes the request and says nothing: the deadline ends the
// request, closes its connection and still answers the checker.
VASOMER_SCENARIO(asyncTimeout)
{
    const QString problem = prepareScenario();
    if (!problem.isEmpty())
        return problem;
    QString error;
    const auto server = httpsServer(TestCertificates::Kind::Trusted, &error);
    if (!server)
        return error;
    server->mode = LoopbackServer::Mode::Silent;
    VersionChecker::baseUrl = serviceAddress(*server);
    VersionChecker::setRequestTimeout(300);
    LogCapture log;
    QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
    VersionChecker::FindNewVersionAsync();
    if (!spy.wait(5000))
        return QStringLiteral("no answer");
    const bool closed = waitFor([&] { return server->requests.size() == 1 && server->heldOpen() == 0; });
    return QStringLiteral("%1 %2 closed=%3\n%4")
        .arg(spy.count())
        .arg(spy[0][0].value<VersionInfo>().valid)
        .arg(closed)
        .arg(log.messages().join(QLatin1Char('\n')));
}

VASOMER_SCENARIO(periodicCheck)
{
    const QString problem = prepareScenario();
    if (!problem.isEmpty())
        return problem;
    QString error;
    const auto server = httpsServer(TestCertificates::Kind::Trusted, &error);
    if (!server)
        return error;
    server->replyBody = offer;
    VersionChecker::baseUrl = serviceAddress(*server);
    qint64 now = 1700000000;
    VersionChecker::setClock([&now] { return now; });
    QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
    QStringList report;
    VersionChecker::StartChecking(true, 1);
    report << QStringLiteral("at once: %1").arg(Probe::outstanding());
    ZTimer* timer = VersionChecker::Instance()->findChild<ZTimer*>();
    if (!timer)
        return QStringLiteral("no timer");
    report << QStringLiteral("period: %1 active: %2").arg(timer->interval()).arg(timer->isActive());
    if (!waitFor([&] { return spy.count() == 1; }))
        return QStringLiteral("no first answer");
    report << QStringLiteral("first answer: %1").arg(server->requests.size());
    // The period's end, without waiting it out: the clock moves on and the
    // timer gets the event it would have got.
    now += 5;
    QTimerEvent due(timer->timerId());
    QCoreApplication::sendEvent(timer, &due);
    report << QStringLiteral("again: %1").arg(waitFor([&] { return server->requests.size() == 2; }));
    VersionChecker::StartChecking(false, 600);
    report << QStringLiteral("still active: %1 period: %2").arg(timer->isActive()).arg(timer->interval());
    report << QStringLiteral("answers: %1").arg(waitFor([&] { return spy.count() == 2; }));
    return report.join(QLatin1Char('\n'));
}

// The module is loaded by the first request, not before: a program that
// checks for no new version (no address set) never loads it.
VASOMER_SCENARIO(moduleLoadedByTheFirstRequest)
{
    const QString problem = prepareScenario();
    if (!problem.isEmpty())
        return problem;
    QStringList report;
    VersionChecker::StartChecking(true, 600);
    VersionChecker::FindNewVersionAsync();
    report << QStringLiteral("without an address: %1").arg(NetworkModule::isLoaded());
    QString error;
    const auto server = httpsServer(TestCertificates::Kind::Trusted, &error);
    if (!server)
        return error;
    server->replyBody = offer;
    VersionChecker::baseUrl = serviceAddress(*server);
    QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
    VersionChecker::FindNewVersionAsync();
    if (!spy.wait(5000))
        return QStringLiteral("no answer");
    report << QStringLiteral("after a request: %1 %2").arg(NetworkModule::isLoaded()).arg(describe(spy[0][0].value<VersionInfo>()));
    return report.join(QLatin1Char('\n'));
}

// Without its module (a program copied without it, or a broken one) a check
// still ends, as a failed request does: nothing to offer, and the next check
// may follow. The log names the module's file and what is wrong with it.
VASOMER_SCENARIO(unusableModuleStillAnswers)
{
    NetworkModule::setPath(qEnvironmentVariable("MODULE"));
    QString error;
    const auto server = httpsServer(TestCertificates::Kind::Trusted, &error);
    if (!server)
        return error;
    server->replyBody = offer;
    VersionChecker::baseUrl = serviceAddress(*server);
    qint64 now = 1700000000;
    VersionChecker::setClock([&now] { return now; });
    LogCapture log;
    QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
    VersionChecker::FindNewVersionAsync();
    if (!spy.wait(5000))
        return QStringLiteral("no answer");
    QStringList report;
    report << QStringLiteral("async: %1 %2").arg(spy.count()).arg(spy[0][0].value<VersionInfo>().valid);
    now += 6;
    VersionChecker::FindNewVersionAsync();
    report << QStringLiteral("again: %1").arg(spy.wait(5000));
    report << QStringLiteral("blocking: %1").arg(VersionChecker::findNewVersion(QStringLiteral("en_US")).valid);
    report << QStringLiteral("loaded: %1 connections: %2").arg(NetworkModule::isLoaded()).arg(server->connections);
    report << log.messages();
    return report.join(QLatin1Char('\n'));
}

// A trusted server that sends far more than an answer can be: the request is
// aborted at the answer's limit, so the process holds little more than that,
// and the thread that asked (the window's, in the program) keeps turning
// while it is read, aborted and cleaned up.
VASOMER_SCENARIO(hugeAnswerLeavesTheThreadFree)
{
    const QString problem = prepareScenario();
    if (!problem.isEmpty())
        return problem;
    VersionChecker::baseUrl = qEnvironmentVariable("SERVICE");
    LogCapture log;
    const qint64 memoryBefore = peakMemoryKiB();
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = qMax(longestGap, now - lastTick);
        lastTick = now;
    });
    QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
    clock.start();
    ticker.start();
    VersionChecker::FindNewVersionAsync();
    if (!spy.wait(20000))
        return QStringLiteral("no answer");
    ticker.stop();
    const qint64 grownKiB = peakMemoryKiB() - memoryBefore;
    constexpr qint64 memoryBoundKiB = 64 * 1024;
    constexpr qint64 gapBoundMs = 400;
    QStringList report;
    report << QStringLiteral("valid: %1").arg(spy[0][0].value<VersionInfo>().valid);
    report << QStringLiteral("memory within 64 MiB: %1")
                  .arg(grownKiB < memoryBoundKiB ? QStringLiteral("yes")
                                                 : QStringLiteral("no, %1 KiB more").arg(grownKiB));
    report << QStringLiteral("thread free: %1")
                  .arg(longestGap < gapBoundMs ? QStringLiteral("yes")
                                               : QStringLiteral("no, a gap of %1 ms").arg(longestGap));
    report << log.containing(QStringLiteral("failed"));
    return report.join(QLatin1Char('\n'));
}

// The program ends while a request waits for its answer: the request is
// aborted on its own thread, which ends before the process does.
VASOMER_SCENARIO(endWhileAsking)
{
    const QString problem = prepareScenario();
    if (!problem.isEmpty())
        return problem;
    VersionChecker::baseUrl = qEnvironmentVariable("SERVICE");
    VersionChecker::FindNewVersionAsync();
    // The test says when its server has the request. This thread waits
    // without its event loop meanwhile: the request needs none of it.
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return QStringLiteral("no input");
    const QByteArray told = input.readLine().trimmed();
    return QStringLiteral("outstanding: %1 told: %2").arg(Probe::outstanding()).arg(QString::fromLatin1(told));
}

class TestVersionChecker : public QObject
{
    Q_OBJECT

private:
    static QString run(const char* scenario, const QMap<QString, QString>& environment = {})
    {
        const auto result = TestSupport::runScenario(QString::fromLatin1(scenario), environment);
        if (!result.finished || result.exitCode != 0)
            return QStringLiteral("child failed: ") + result.errors;
        return result.output;
    }

    std::unique_ptr<LoopbackServer> server(TestCertificates::Kind kind = TestCertificates::Kind::Trusted)
    {
        QString error;
        auto made = httpsServer(kind, &error);
        if (!made)
            qWarning("%s", qPrintable(error));
        return made;
    }

    QString m_certificatesMissing;

private slots:
    void initTestCase()
    {
        QString error;
        if (!TestCertificates::trustAuthority(&error))
            m_certificatesMissing = error;
    }

    void init()
    {
        // The tests that talk TLS need the throw-away certificates.
        const QByteArray name = QTest::currentTestFunction();
        const bool needsTls = !(name == "parseReply" || name == "requestAddress" || name == "requestValuesCannotAddKeys"
                                || name == "zero4" || name == "zero4Odd" || name == "versionInfoTravelsQueued"
                                || name == "noAddressNoRequest" || name == "plainAddressRefused");
        if (needsTls && !m_certificatesMissing.isEmpty())
            VASOMER_SKIP_MISSING(m_certificatesMissing);
    }

    void cleanup()
    {
        VersionChecker::baseUrl.clear();
        VersionChecker::setRequestTimeout(0);
    }

    void parseReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QString none = describe(VersionInfo());
        QTest::newRow("three keys") << QByteArray("{\"version\": \"2.3.0\", \"valid\": true, \"link\": \"https://example.org/v\"}")
                                    << "valid=1 version=2.3.0 date= critical=0 link=https://example.org/v changelog= info=";
        QTest::newRow("all keys")
            << QByteArray("{\"valid\": true, \"version\": \"3\", \"date\": \"2026-12-13\", \"critical\": true,"
                          " \"link\": \"https://h/x?y=1\", \"changelog\": \"fixes\", \"info\": \"note\"}")
            << "valid=1 version=3 date=2026-12-13 critical=1 link=https://h/x?y=1 changelog=fixes info=note";
        QTest::newRow("critical as text") << QByteArray("{\"valid\": true, \"critical\": \"true\"}")
                                          << "valid=1 version= date= critical=0 link= changelog= info=";
        QTest::newRow("valid as text") << QByteArray("{\"valid\": \"true\"}") << none;
        QTest::newRow("empty") << QByteArray() << none;
        QTest::newRow("not JSON") << QByteArray("<html>502</html>") << none;
        QTest::newRow("array") << QByteArray("[1, 2]") << none;
        QTest::newRow("http link refused") << QByteArray("{\"valid\": true, \"link\": \"http://example.org/v\"}")
                                           << "valid=1 version= date= critical=0 link= changelog= info=";
        QTest::newRow("file link refused") << QByteArray("{\"link\": \"file:///etc/passwd\"}") << none;
        QTest::newRow("script link refused") << QByteArray("{\"link\": \"javascript:alert(1)\"}") << none;
        QTest::newRow("link without host refused") << QByteArray("{\"link\": \"https:///path\"}") << none;
        QTest::newRow("relative link refused") << QByteArray("{\"link\": \"/download\"}") << none;
        QTest::newRow("link with user information refused")
            << QByteArray("{\"link\": \"https://example.org@evil.example/get\"}") << none;
    }

    void parseReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QCOMPARE(describe(Probe::parseVersionInfo(body)), expected);
    }

    void requestAddress()
    {
        QVERIFY(Probe::fetchUrl(QStringLiteral("Vasomer"), QStringLiteral("2.2.1"), QStringLiteral("ru_RU")).isEmpty());
        VersionChecker::baseUrl = QStringLiteral("https://updates.example/repo/version.php");
        const auto enc = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
        QCOMPARE(Probe::fetchUrl(QStringLiteral("Vasomer"), QStringLiteral("2.2.1"), QStringLiteral("ru_RU")),
                 VersionChecker::baseUrl + QStringLiteral("?app=Vasomer&version=2.2.1&locale=ru_RU&platform=")
                     + enc(AppHelper::OS()) + QStringLiteral("&os=") + enc(AppHelper::OSName())
                     + QStringLiteral("&osversion=") + enc(AppHelper::OSVersion()));
    }

    void requestValuesCannotAddKeys()
    {
        VersionChecker::baseUrl = QStringLiteral("https://updates.example/repo/version.php");
        const QString app = QString::fromUtf8("A&admin=1 +x#y%41Ж");
        const QString url = Probe::fetchUrl(app, QStringLiteral("1=2"), QStringLiteral("ru_RU"));
        QVERIFY2(!url.contains(QLatin1Char('+')) && !url.contains(QLatin1Char('#')) && !url.contains(QLatin1Char(' ')),
                 qPrintable(url));
        const QUrlQuery query{QUrl(url, QUrl::StrictMode)};
        QCOMPARE(query.queryItems().size(), 6);
        QCOMPARE(query.queryItemValue(QStringLiteral("app"), QUrl::FullyDecoded), app);
        QCOMPARE(query.queryItemValue(QStringLiteral("version"), QUrl::FullyDecoded), QStringLiteral("1=2"));
        QVERIFY(!query.hasQueryItem(QStringLiteral("admin")));
    }

    void blockingCheck()
    {
        const auto service = server();
        QVERIFY(service);
        service->replyBody = offer;
        VersionChecker::baseUrl = serviceAddress(*service);
        QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
        LogCapture log;
        const VersionInfo info = VersionChecker::findNewVersion(QStringLiteral("de_DE"));
        QCOMPARE(describe(info), offerText);
        QCOMPARE(describe(VersionChecker::LastVersion()), describe(info));
        QCOMPARE(service->requests.size(), 1);
        QCOMPARE(queryProblems(service->requests[0].target, QStringLiteral("de_DE")), QString());
        QCOMPARE(service->requests[0].headers.value("host"), QStringLiteral("127.0.0.1:%1").arg(service->port()).toLatin1());
        // Nothing here decompresses.
        QCOMPARE(service->requests[0].headers.value("accept-encoding"), QByteArray("identity"));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(log.containing(QStringLiteral("failed")), QStringList());

        // A failure reads as "nothing to offer", replaces the last answer and
        // says why in the log.
        service->status = "500 Internal Server Error";
        service->replyBody = "<html>oops</html>";
        QVERIFY(!VersionChecker::findNewVersion(QStringLiteral("App"), QStringLiteral("1.0.0"), QStringLiteral("en_US")).valid);
        QVERIFY(!VersionChecker::LastVersion().valid);
        QCOMPARE(log.containing(QStringLiteral("failed")),
                 QStringList(QStringLiteral("vasomer.update: The update check failed: the service answered 500 "
                                            "Internal Server Error")));
    }

    // The answer as servers send it: with a length, to the end of the
    // connection, in chunks, after an interim answer, through a redirect to
    // another https address; and a record close to the limit.
    void answerForms_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("expected");
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        QTest::newRow("length") << head + "Content-Length: " + QByteArray::number(offer.size()) + "\r\n\r\n" + offer
                                << offerText;
        QTest::newRow("to the end") << head + "Connection: close\r\n\r\n" + offer << offerText;
        const QByteArray chunked = head + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(10, 16) + "\r\n"
                                   + offer.left(10) + "\r\n" + QByteArray::number(offer.size() - 10, 16)
                                   + ";name=value\r\n" + offer.mid(10) + "\r\n0\r\nX-Trailer: 1\r\n\r\n";
        QTest::newRow("chunks") << chunked << offerText;
        QTest::newRow("interim answer first")
            << "HTTP/1.1 100 Continue\r\n\r\n" + head + "Content-Length: " + QByteArray::number(offer.size())
                   + "\r\n\r\n" + offer
            << offerText;
        // The whole answer just below the limit: padding inside the record.
        QByteArray large = offer;
        large.insert(large.size() - 1, ", \"info\": \"" + QByteArray(60 * 1024, 'i') + "\"");
        const VersionInfo largeInfo = Probe::parseVersionInfo(large);
        QTest::newRow("60 KiB") << head + "Content-Length: " + QByteArray::number(large.size()) + "\r\n\r\n" + large
                                << describe(largeInfo);
        QTest::newRow("error status") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
                                      << describe(VersionInfo());
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n") << describe(VersionInfo());
        QTest::newRow("cut short") << head + "Content-Length: 500\r\n\r\n" + offer << describe(VersionInfo());
    }

    void answerForms()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, expected);
        const auto service = server();
        QVERIFY(service);
        service->mode = LoopbackServer::Mode::Raw;
        service->replyBody = response;
        VersionChecker::baseUrl = serviceAddress(*service);
        QCOMPARE(describe(VersionChecker::findNewVersion(QStringLiteral("en_US"))), expected);
        QCOMPARE(service->requests.size(), 1);
    }

    // HTTP/1.1's grammar, over TLS from a loopback server: each answer it
    // refuses is a failed check that says why in the log.
    void answerGrammar_data()
    {
        HttpAnswerRows::add(offer);
    }

    void answerGrammar()
    {
        QFETCH(QByteArray, response);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        const auto service = server();
        QVERIFY(service);
        service->mode = LoopbackServer::Mode::Raw;
        service->replyBody = response;
        VersionChecker::baseUrl = serviceAddress(*service);
        LogCapture log;
        const VersionInfo info = VersionChecker::findNewVersion(QStringLiteral("en_US"));
        QCOMPARE(service->requests.size(), 1);
        if (error.isEmpty()) {
            QCOMPARE(describe(info), describe(Probe::parseVersionInfo(body)));
            QCOMPARE(log.messages(), QStringList());
        } else {
            QCOMPARE(describe(info), describe(VersionInfo()));
            QCOMPARE(log.messages(), QStringList(QStringLiteral("vasomer.update: The update check failed: ") + error));
        }
    }

    // A successful answer that holds no record reads as nothing to offer,
    // and the log says why, so that it is not taken for a service with
    // nothing to offer.
    void unusableAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << "it is empty";
        QTest::newRow("not JSON") << QByteArray("<html>hello</html>") << "it is not JSON (illegal value)";
        QTest::newRow("cut short") << offer.left(20) << "it is not JSON (unterminated string)";
        QTest::newRow("gzip without saying so") << QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10)
                                                << "it is compressed (gzip)";
        QTest::newRow("zstd without saying so") << QByteArray("\x28\xb5\x2f\xfd\x00\x58", 6)
                                                << "it is compressed (zstd)";
        QTest::newRow("an array") << QByteArray("[1, 2]") << "it is JSON but not an object";
        QTest::newRow("nothing to offer: no reason") << QByteArray("{\"valid\": false}") << "";
    }

    void unusableAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        const auto service = server();
        QVERIFY(service);
        service->contentType = "application/json";
        service->replyBody = body;
        VersionChecker::baseUrl = serviceAddress(*service);
        LogCapture log;
        QCOMPARE(describe(VersionChecker::findNewVersion(QStringLiteral("en_US"))), describe(VersionInfo()));
        QCOMPARE(log.messages(),
                 reason.isEmpty() ? QStringList()
                                  : QStringList(QStringLiteral("vasomer.update: The update service's answer cannot be "
                                                               "used: ")
                                                + reason));
    }

    // A redirect that cannot be followed names the address it gave (its
    // password left out), even one that is no address at all, and a failure
    // after a redirect names where it happened.
    void refusedRedirects_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("logged");
        const QString refused = QStringLiteral("a redirect to an address that is not https was refused: ");
        QTest::newRow("port out of range") << "https://127.0.0.1:99999/repo/version.php"
                                           << refused + "https://127.0.0.1:99999/repo/version.php";
        QTest::newRow("port out of range, with a password")
            << "https://user:secret@127.0.0.1:99999/repo/version.php"
            << refused + "https://user@127.0.0.1:99999/repo/version.php";
        QTest::newRow("port 0") << "https://127.0.0.1:0/repo/version.php" << refused + "https://127.0.0.1:0/repo/version.php";
        QTest::newRow("user information") << "https://127.0.0.1@evil.example/repo/version.php"
                                          << refused + "https://127.0.0.1@evil.example/repo/version.php";
        QTest::newRow("user and password") << "https://user:secret@127.0.0.1:1/repo/version.php"
                                           << refused + "https://user@127.0.0.1:1/repo/version.php";
        QTest::newRow("no host") << "https:///repo/version.php" << refused + "https:///repo/version.php";
        QTest::newRow("blank in the host") << "https://exa mple.org/repo/version.php"
                                           << refused + "https://exa mple.org/repo/version.php";
        QTest::newRow("closed port") << "CLOSED" << "Connection refused (at CLOSED)";
    }

    void refusedRedirects()
    {
        QFETCH(QString, location);
        QFETCH(QString, logged);
        const auto first = server();
        QVERIFY(first);
        LoopbackServer closed;
        QVERIFY(closed.listen());
        const QString closedAddress = closed.url(QStringLiteral("/repo/version.php"), QStringLiteral("https"));
        closed.close();
        location.replace(QStringLiteral("CLOSED"), closedAddress);
        logged.replace(QStringLiteral("CLOSED"), closedAddress);
        first->status = "302 Found";
        first->extraHeaders = "Location: " + location.toLatin1() + "\r\n";
        VersionChecker::baseUrl = serviceAddress(*first);
        LogCapture log;
        QCOMPARE(describe(VersionChecker::findNewVersion(QStringLiteral("en_US"))), describe(VersionInfo()));
        QCOMPARE(first->requests.size(), 1);
        QCOMPARE(log.messages(), QStringList(QStringLiteral("vasomer.update: The update check failed: ") + logged));
    }

    void redirects_data()
    {
        QTest::addColumn<bool>("toHttps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("to https: followed") << true << offerText;
        QTest::newRow("to http: refused") << false << describe(VersionInfo());
    }

    void redirects()
    {
        QFETCH(bool, toHttps);
        QFETCH(QString, expected);
        const auto first = server();
        QVERIFY(first);
        const auto secure = server();
        QVERIFY(secure);
        secure->replyBody = offer;
        LoopbackServer plain;
        QVERIFY(plain.listen());
        plain.replyBody = offer;
        const QString target = toHttps ? serviceAddress(*secure) : plain.url(QStringLiteral("/repo/version.php"));
        first->status = "302 Found";
        first->extraHeaders = "Location: " + target.toLatin1() + "\r\n";
        VersionChecker::baseUrl = serviceAddress(*first);
        LogCapture log;
        QCOMPARE(describe(VersionChecker::findNewVersion(QStringLiteral("en_US"))), expected);
        QCOMPARE(first->requests.size(), 1);
        QCOMPARE(secure->requests.size(), toHttps ? 1 : 0);
        QCOMPARE(plain.connections, 0);
        QCOMPARE(log.containing(QStringLiteral("failed")),
                 toHttps ? QStringList()
                         : QStringList(QStringLiteral("vasomer.update: The update check failed: a redirect to an "
                                                      "address that is not https was refused: ")
                                       + target));
    }

    // Certificates that must be refused: nothing is sent to such a server,
    // and the log says why.
    void refusedServers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("self-signed") << int(TestCertificates::Kind::SelfSigned) << "self-signed";
        QTest::newRow("unknown authority") << int(TestCertificates::Kind::UnknownAuthority) << "issuer certificate";
        QTest::newRow("wrong host") << int(TestCertificates::Kind::WrongHost) << "host name";
        QTest::newRow("expired") << int(TestCertificates::Kind::Expired) << "expired";
        QTest::newRow("no TLS") << -1 << "TLS: ";
    }

    void refusedServers()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        std::unique_ptr<LoopbackServer> service;
        if (kind >= 0) {
            service = server(TestCertificates::Kind(kind));
            QVERIFY(service);
            service->replyBody = offer;
        } else {
            service = std::make_unique<LoopbackServer>();
            QVERIFY(service->listen());
            service->mode = LoopbackServer::Mode::Babble;
            service->replyBody = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(offer.size()) + "\r\n\r\n" + offer;
        }
        VersionChecker::baseUrl = serviceAddress(*service);
        LogCapture log;
        QCOMPARE(describe(VersionChecker::findNewVersion(QStringLiteral("en_US"))), describe(VersionInfo()));
        QVERIFY(service->requests.isEmpty());
        const QStringList failures = log.containing(QStringLiteral("The update check failed: TLS: "));
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains(reason, Qt::CaseInsensitive), qPrintable(failures[0]));
    }

    // An address that is not an https address with a host is never asked,
    // and the log says so once (without the password).
    void plainAddressRefused_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("userInfo");
        QTest::addColumn<QString>("port");
        QTest::newRow("http") << "http" << "" << "";
        QTest::newRow("https with user information") << "https" << "user:secret@" << "";
        QTest::newRow("https with port 0") << "https" << "" << "0";
    }

    void plainAddressRefused()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, userInfo);
        QFETCH(QString, port);
        LoopbackServer plain;
        QVERIFY(plain.listen());
        plain.replyBody = offer;
        QString address = plain.url(QStringLiteral("/repo/version.php"), scheme);
        if (!port.isEmpty())
            address.replace(QStringLiteral(":%1/").arg(plain.port()), QStringLiteral(":%1/").arg(port));
        address.replace(QStringLiteral("://"), QStringLiteral("://") + userInfo);
        QString logged = address;
        logged.remove(QStringLiteral(":secret"));
        VersionChecker::baseUrl = address;
        LogCapture log;
        QVERIFY(Probe::fetchUrl(QStringLiteral("Vasomer"), QStringLiteral("2.2.1"), QStringLiteral("ru_RU")).isEmpty());
        QVERIFY(!VersionChecker::findNewVersion(QStringLiteral("en_US")).valid);
        QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
        VersionChecker::FindNewVersionAsync();
        TestSupport::drainPostedEvents();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(plain.connections, 0);
        QCOMPARE(log.messages(), QStringList(QStringLiteral("vasomer.update: The update service address \"%1\" is not "
                                                            "an https address: no update check is made")
                                                 .arg(logged)));
    }

    // Servers that would make the program hold hundreds of megabytes: every
    // byte of an answer counts, its headers too, and the request is aborted
    // past the limit.
    void oversizedAnswers_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("chunk");
        const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        const QByteArray block(64 * 1024, ' ');
        QTest::newRow("100 MB announced") << ok + "Content-Length: 104857600\r\n\r\n" << block;
        QTest::newRow("body to the end") << ok + "Connection: close\r\n\r\n" << block;
        QTest::newRow("chunks without end") << ok + "Transfer-Encoding: chunked\r\n\r\n"
                                            << QByteArray::number(block.size(), 16) + "\r\n" + block + "\r\n";
        QTest::newRow("headers without end") << ok << "X-Padding: " + QByteArray(1000, 'a') + "\r\n";
    }

    void oversizedAnswers()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, chunk);
        const auto service = server();
        QVERIFY(service);
        service->mode = LoopbackServer::Mode::Stream;
        service->streamHead = head;
        service->streamChunk = chunk;
        service->streamLimit = 100 * 1024 * 1024;
        VersionChecker::baseUrl = serviceAddress(*service);
        LogCapture log;
        QCOMPARE(describe(VersionChecker::findNewVersion(QStringLiteral("en_US"))), describe(VersionInfo()));
        QCOMPARE(log.containing(QStringLiteral("failed")),
                 QStringList(QStringLiteral("vasomer.update: The update check failed: the answer is larger than 64 KiB")));
        QTRY_COMPARE(service->openConnections(), 0);
        // What the connection's buffers took before the abort, not the 100 MB.
        QVERIFY2(service->bytesStreamed < 32 * 1024 * 1024, qPrintable(QString::number(service->bytesStreamed)));
    }

    // One byte now and then keeps a connection from ever being idle: the
    // request's own deadline ends it all the same.
    void trickleEndsAtTheDeadline()
    {
        const auto service = server();
        QVERIFY(service);
        service->mode = LoopbackServer::Mode::Trickle;
        service->trickleIntervalMs = 50; // the whole answer would take seconds
        service->replyBody = offer;
        VersionChecker::baseUrl = serviceAddress(*service);
        VersionChecker::setRequestTimeout(800);
        LogCapture log;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(describe(VersionChecker::findNewVersion(QStringLiteral("en_US"))), describe(VersionInfo()));
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= 700 && took < 4000, qPrintable(QString::number(took)));
        QCOMPARE(log.containing(QStringLiteral("failed")),
                 QStringList(QStringLiteral("vasomer.update: The update check failed: no complete answer within 800 ms")));
        QVERIFY(service->bytesStreamed > 0);
        QTRY_COMPARE(service->openConnections(), 0);
    }

    void blockingCheckTimesOut()
    {
        const auto service = server();
        QVERIFY(service);
        service->mode = LoopbackServer::Mode::Silent;
        VersionChecker::baseUrl = serviceAddress(*service);
        VersionChecker::setRequestTimeout(300);
        QCOMPARE(VersionChecker::requestTimeout(), 300);
        LogCapture log;
        QVERIFY(!VersionChecker::findNewVersion(QStringLiteral("en_US")).valid);
        QCOMPARE(service->requests.size(), 1);
        QCOMPARE(log.containing(QStringLiteral("failed")),
                 QStringList(QStringLiteral("vasomer.update: The update check failed: no complete answer within 300 ms")));
    }

    void noAddressNoRequest()
    {
        LoopbackServer plain;
        QVERIFY(plain.listen());
        QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
        QVERIFY(!VersionChecker::findNewVersion(QStringLiteral("en_US")).valid);
        VersionChecker::FindNewVersionAsync();
        QVERIFY(!Probe::outstanding());
        TestSupport::drainPostedEvents();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(plain.connections, 0);
    }

    void versionInfoTravelsQueued()
    {
        VersionChecker::Instance();
        QVERIFY(QMetaType::fromName("VersionInfo").isValid());
        QCOMPARE(QMetaType::fromName("VersionInfo"), QMetaType::fromType<VersionInfo>());
    }

    void zero4_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("padded");
        QTest::addColumn<QString>("back");
        QTest::newRow("2.2.1") << "2.2.1" << qint64(200020001) << "200020001" << "2.2.1";
        QTest::newRow("1.10") << "1.10" << qint64(10010) << "000010010" << "0.1.10";
        QTest::newRow("four parts") << "2.2.1.0" << qint64(2000200010000) << "2000200010000" << "20002.1.0";
        QTest::newRow("empty") << "" << qint64(0) << "000000000" << "0.0.0";
        QTest::newRow("0.0.1") << "0.0.1" << qint64(1) << "000000001" << "0.0.1";
        QTest::newRow("not a number") << "1.x.3" << qint64(100000003) << "100000003" << "1.0.3";
        QTest::newRow("empty part") << "1..3" << qint64(100000003) << "100000003" << "1.0.3";
    }

    void zero4()
    {
        QFETCH(QString, version);
        QFETCH(qint64, number);
        QFETCH(QString, padded);
        QFETCH(QString, back);
        QCOMPARE(VersionChecker::versionToZero4Number(version), number);
        QCOMPARE(VersionChecker::versionToZero4String(version), padded);
        QCOMPARE(VersionChecker::versionFromZero4String(padded), back);
    }

    void zero4Odd()
    {
        QCOMPARE(VersionChecker::versionFromZero4String(QStringLiteral("10010")), QStringLiteral("0.1.10"));
        QCOMPARE(VersionChecker::versionFromZero4String(QStringLiteral("abc")), QStringLiteral("0.0.0"));
        // Far too many parts: a wrapped number, but no overflow fault.
        VersionChecker::versionToZero4Number(QStringLiteral("9.9.9.9.9.9.9.9.9"));
    }

    void asyncThrottling()
    {
        QCOMPARE(run("asyncThrottling"),
                 QStringList({QStringLiteral("first: 1"), QStringLiteral("while outstanding: 0"), offerText, offerText,
                              QStringLiteral("answered, 6 s after: 1"), describe(VersionInfo()),
                              QStringLiteral("4 s after: 0"), QStringLiteral("5 s after: 1"),
                              QStringLiteral("requests: 3")})
                     .join(QLatin1Char('\n')));
    }

    void asyncFailureStillAnswers()
    {
        const QString output = run("asyncFailureStillAnswers");
        QVERIFY2(output.startsWith(QStringLiteral("1 ") + describe(VersionInfo())
                                   + QStringLiteral("\nvasomer.update: The update check failed: Connection refused")),
                 qPrintable(output));
    }

    void asyncTimeout()
    {
        QCOMPARE(run("asyncTimeout"), QStringLiteral("1 0 closed=1\nvasomer.update: The update check failed: no "
                                                     "complete answer within 300 ms"));
    }

    void moduleLoadedByTheFirstRequest()
    {
        QCOMPARE(run("moduleLoadedByTheFirstRequest"),
                 QStringLiteral("without an address: 0\nafter a request: 1 ") + offerText);
    }

    // The log names the module's own file and what is wrong with it.
    void unusableModuleStillAnswers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing" << "cannot be loaded: there is no such file";
        QTest::newRow("not a library") << "text" << "cannot be loaded: ";
        QTest::newRow("no entry point") << "noentry" << "cannot be used: it has no entry point vasomerWebGet";
    }

    void unusableModuleStillAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString module = dir.filePath(QStringLiteral("vasomer-network.so"));
        if (kind == QLatin1String("text")) {
            QFile file(module);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a library\n");
        } else if (kind == QLatin1String("noentry")) {
            module = QStringLiteral(VASOMER_NETWORK_MODULE_WITHOUT_ENTRY);
        }
        const QStringList lines = run("unusableModuleStillAnswers", {{QStringLiteral("MODULE"), module}})
                                      .split(QLatin1Char('\n'));
        QCOMPARE(lines.mid(0, 4), QStringList({QStringLiteral("async: 1 0"), QStringLiteral("again: 1"),
                                               QStringLiteral("blocking: 0"),
                                               QStringLiteral("loaded: 0 connections: 0")}));
        const QString problem = QStringLiteral("the network module %1 %2").arg(module, reason);
        const QStringList messages = lines.mid(4);
        // Once where the module is loaded, then at every check.
        QCOMPARE(messages.size(), 4);
        QVERIFY2(messages[0].startsWith(QStringLiteral("vasomer.core: Web requests fail: ") + problem),
                 qPrintable(messages[0]));
        for (const QString& message : messages.mid(1))
            QVERIFY2(message.startsWith(QStringLiteral("vasomer.update: The update check failed: ") + problem),
                     qPrintable(message));
        // The loader's own words, where they are given, name the same file
        // and a reason.
        for (const QString& message : messages) {
            QVERIFY2(!message.contains(QStringLiteral("libvasomer-network")), qPrintable(message));
            QVERIFY2(!message.contains(QStringLiteral("Unknown error")), qPrintable(message));
        }
        if (kind == QLatin1String("text"))
            QVERIFY2(messages[0].count(module) >= 2, qPrintable(messages[0]));
    }

    void periodicCheck()
    {
        QCOMPARE(run("periodicCheck"), QStringLiteral("at once: 1\nperiod: 5000 active: 1\nfirst answer: 1\nagain: 1\n"
                                                      "still active: 1 period: 5000\nanswers: 1"));
    }

    void endWhileAsking()
    {
        const auto service = server();
        QVERIFY(service);
        service->mode = LoopbackServer::Mode::Silent;
        const std::unique_ptr<QProcess> child = TestSupport::startScenario(
            QStringLiteral("endWhileAsking"), {{QStringLiteral("SERVICE"), serviceAddress(*service)}});
        QSignalSpy finished(child.get(), &QProcess::finished);
        QTRY_COMPARE_WITH_TIMEOUT(service->requests.size(), 1, 20000);
        child->write("asked\n");
        QVERIFY(finished.wait(60000));
        const QString errors = QString::fromLocal8Bit(child->readAllStandardError());
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QVERIFY2(child->exitCode() == 0, qPrintable(errors));
        QCOMPARE(QString::fromUtf8(child->readAllStandardOutput()), QStringLiteral("outstanding: 1 told: asked"));
        QVERIFY2(!errors.contains(QStringLiteral("QThread")), qPrintable(errors));
        QTRY_COMPARE(service->openConnections(), 0);
    }

    // The server in this process, the check in a child whose own thread is
    // watched.
    void hugeAnswerLeavesTheThreadFree()
    {
        const auto service = server();
        QVERIFY(service);
        service->mode = LoopbackServer::Mode::Stream;
        service->streamHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
        service->streamChunk = QByteArray(64 * 1024, ' ');
        service->streamLimit = 100 * 1024 * 1024;
        const std::unique_ptr<QProcess> child = TestSupport::startScenario(
            QStringLiteral("hugeAnswerLeavesTheThreadFree"), {{QStringLiteral("SERVICE"), serviceAddress(*service)}});
        QSignalSpy finished(child.get(), &QProcess::finished);
        QVERIFY(finished.wait(60000));
        QCOMPARE(child->exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child->readAllStandardOutput()),
                 QStringLiteral("valid: 0\nmemory within 64 MiB: yes\nthread free: yes\nvasomer.update: The update "
                                "check failed: the answer is larger than 64 KiB"));
        QVERIFY2(service->bytesStreamed < 32 * 1024 * 1024, qPrintable(QString::number(service->bytesStreamed)));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestVersionChecker)
#include "tst_versionchecker.moc"
