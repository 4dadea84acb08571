/*
 * Tests the update checker: parsing of the server's JSON reply, the request address it builds, the
 * blocking check, the zero-padded version numbers, and the asynchronous check with its throttling,
 * time-out, periodic timer and lazily loaded web module. Each network case talks to a
 * LoopbackServer on the local host, whose mode, status and body the test sets before the request.
 * The asynchronous cases are scenarios that each return one report string. The test class runs
 * every scenario in a child process through run() and compares that string whole. In-process tests
 * share the checker's static address and time-out, which cleanup() resets after every test.
 */
#include "core/apphelper.h"
#include "core/versionchecker.h"
#include "core/webtransport.h"
#include "core/ztimer.h"
#include "loopbackserver.h"
#include "testsupport.h"

#include <QLocale>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

// Opens the protected helpers to the tests.
class Probe : public VersionChecker
{
public:
    using VersionChecker::fetchUrl;
    using VersionChecker::parseVersionInfo;
};

// A reply that parses to a full offer; several tests send it and expect valid=1, version 3.0.0,
// critical=1 and the https link back.
const QByteArray offer = "{\"valid\": true, \"version\": \"3.0.0\", \"link\": \"https://example.org/get\", \"critical\": true}";

// Flattens every field of a VersionInfo into one line, so a whole result is checked with a single
// string compare; the booleans come out as 1 or 0, as the expected strings show.
QString describe(const VersionInfo& info)
{
    // Each arg call fills the lowest remaining markers in turn, so the two-string call fills %2
    // and %3 and the three-string call fills %5 to %7.
    return QStringLiteral("valid=%1 version=%2 date=%3 critical=%4 link=%5 changelog=%6 info=%7")
        .arg(info.valid)
        .arg(info.version, info.date)
        .arg(info.critical)
        .arg(info.link, info.changelog, info.info);
}

// The query the checker sends for this program, as the server decodes it.
QString queryProblems(const QByteArray& target, const QString& locale)
{
    // In strict mode a malformed target leaves an invalid URL whose path is empty, so the path
    // check below reports it.
    const QUrl url(QString::fromLatin1(target), QUrl::StrictMode);
    if (url.path() != QStringLiteral("/repo/version.php"))
        return QStringLiteral("path ") + url.path();
    const QUrlQuery query(url);
    // The lists are compared in order, so a missing, extra or reordered key, or a second copy of
    // one, is a problem too.
    const QList<QPair<QString, QString>> expected{
        {"app", QCoreApplication::applicationName()}, {"version", AppHelper::appVersion(true)},
        {"locale", locale}, {"platform", AppHelper::OS()}, {"os", AppHelper::OSName()},
        {"osversion", AppHelper::OSVersion()}};
    // Fully decoded, so a value sent with percent escapes compares equal to the plain text the
    // checker started from.
    const auto items = query.queryItems(QUrl::FullyDecoded);
    if (items != expected)
        return QStringLiteral("query ") + QString::fromLatin1(target);
    // An empty string means the request was as expected; callers test for isEmpty or compare
    // against QString().
    return QString();
}

// Runs the event loop while polling, so the server and network replies make progress; it gives
// false after msec milliseconds, which the scenarios turn into a message of their own.
bool waitFor(const std::function<bool()>& condition, int msec = 5000)
{
    return QTest::qWaitFor(condition, msec);
}

// The requests go through the build's web module: a test program does not lie
// beside it, as the program does.
void useBuildModule()
{
    WebTransport::setModulePath(QStringLiteral(VASOMER_WEB_MODULE));
}

} // namespace

// The asynchronous check keeps state for the whole process (time of the last
// request, an outstanding request), so each case runs in a child of its own.

// Whether one asynchronous check sends a request; the checker decides at once,
// so nothing needs to be waited for to see that it did not.
bool checkSends()
{
    // The checker parents each outstanding reply to its instance, so the count of reply children
    // shows the requests in flight.
    const auto replies = [] { return VersionChecker::Instance()->findChildren<QNetworkReply*>().size(); };
    const auto before = replies();
    VersionChecker::FindNewVersionAsync();
    // Counts are compared before and after the call, so a reply still held from an earlier check
    // does not read as a new send.
    return replies() > before;
}

VASOMER_SCENARIO(asyncThrottling)
{
    useBuildModule();
    LoopbackServer server;
    if (!server.listen())
        return QStringLiteral("no server");
    // Silent holds each request unanswered until answerHeld(), which keeps it outstanding.
    server.mode = LoopbackServer::Mode::Silent;
    server.replyBody = offer;
    VersionChecker::baseUrl = server.url(QStringLiteral("/repo/version.php"));
    // The fake clock counts seconds; only differences from this start value matter.
    const qint64 start = 1700000000;
    qint64 now = start;
    // The clock reads now by reference, so each assignment below moves the checker's time without
    // any waiting.
    VersionChecker::setClock([&now] { return now; });
    QObject receiver;
    QList<VersionInfo> found;
    // Queued, as the new-version notice connects.
    QObject::connect(VersionChecker::Instance(), &VersionChecker::versionFound, &receiver,
                     [&found](VersionInfo info) { found << info; }, Qt::QueuedConnection);

    QStringList report;
    // No earlier request exists, so the first check sends.
    report << QStringLiteral("first: %1").arg(checkSends());
    if (!waitFor([&] { return server.requests.size() == 1; }))
        return QStringLiteral("no first request");
    // The asynchronous check sends the system locale's name, so the expected locale is taken from
    // there.
    const QString problems = queryProblems(server.requests[0].target, QLocale::system().name());
    if (!problems.isEmpty())
        return problems;

    now = start + 6; // past the spacing: only the outstanding request holds it back
    // Expected 0: the held request blocks a second one even though the spacing has passed.
    report << QStringLiteral("while outstanding: %1").arg(checkSends());
    // Releasing the held request delivers the offer through the queued connection.
    server.answerHeld();
    if (!waitFor([&] { return found.size() == 1; }))
        return QStringLiteral("no answer");
    // Both the signal's value and LastVersion() must hold the offer.
    report << describe(found[0]) << describe(VersionChecker::LastVersion());

    // From here the server answers at once, with a reply that parses to nothing to offer.
    server.mode = LoopbackServer::Mode::Answer;
    server.replyBody = "{\"valid\": false}";
    // The clock is still 6 s past the first request and nothing is outstanding, so this check
    // sends; the spacing is counted from this request from now on.
    report << QStringLiteral("answered, 6 s after: %1").arg(checkSends());
    if (!waitFor([&] { return found.size() == 2; }))
        return QStringLiteral("no second answer");
    // A reply with valid false arrives as an empty VersionInfo, as the parent's expected text
    // shows.
    report << describe(found[1]);
    // 4 s after the request sent at start + 6: too soon, so nothing is sent.
    now = start + 10;
    report << QStringLiteral("4 s after: %1").arg(checkSends());
    // 5 s after that request the spacing is met, so a gap of exactly five seconds is allowed.
    now = start + 11;
    report << QStringLiteral("5 s after: %1").arg(checkSends());
    if (!waitFor([&] { return found.size() == 3; }))
        return QStringLiteral("no third answer");
    // Three requests in all, because the two refused checks sent nothing.
    report << QStringLiteral("requests: %1").arg(server.requests.size());
    return report.join(QLatin1Char('\n'));
}

VASOMER_SCENARIO(asyncFailureStillAnswers)
{
    useBuildModule();
    LoopbackServer server;
    if (!server.listen())
        return QStringLiteral("no server");
    VersionChecker::baseUrl = server.url(QStringLiteral("/repo/version.php"));
    // Closing after taking the address leaves it pointing at a port nothing listens on, so the
    // request fails to connect.
    server.close();
    QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
    VersionChecker::FindNewVersionAsync();
    // A failed connection must still end the check with a versionFound signal.
    if (!spy.wait(5000))
        return QStringLiteral("no answer");
    // spy[0][0] is the first argument of the first emission; the parent expects one emission of an
    // empty VersionInfo.
    return QStringLiteral("%1 %2").arg(spy.count()).arg(describe(spy[0][0].value<VersionInfo>()));
}

VASOMER_SCENARIO(asyncTimeout)
{
    useBuildModule();
    LoopbackServer server;
    if (!server.listen())
        return QStringLiteral("no server");
    // The server never answers, so only the checker's time-out can end the request.
    server.mode = LoopbackServer::Mode::Silent;
    VersionChecker::baseUrl = server.url(QStringLiteral("/repo/version.php"));
    // A short time-out, so the answer comes long before the spy's 5000 ms wait is over.
    VersionChecker::setRequestTimeout(300);
    QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
    VersionChecker::FindNewVersionAsync();
    if (!spy.wait(5000))
        return QStringLiteral("no answer");
    // The timed-out reply may be removed only after the answer is sent, so its removal is waited
    // for rather than checked at once.
    const bool cleaned = waitFor([] { return VersionChecker::Instance()->findChildren<QNetworkReply*>().isEmpty(); });
    return QStringLiteral("%1 %2 cleaned=%3").arg(spy.count()).arg(spy[0][0].value<VersionInfo>().valid).arg(cleaned);
}

VASOMER_SCENARIO(periodicCheck)
{
    useBuildModule();
    LoopbackServer server;
    if (!server.listen())
        return QStringLiteral("no server");
    server.replyBody = offer;
    VersionChecker::baseUrl = server.url(QStringLiteral("/repo/version.php"));
    qint64 now = 1700000000;
    VersionChecker::setClock([&now] { return now; });
    QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
    QStringList report;
    // true asks for a check at once as well as the period; the requested period of 1 comes back as
    // a 5000 ms timer interval, as the expected report shows.
    VersionChecker::StartChecking(true, 1);
    report << QStringLiteral("at once: %1").arg(waitFor([&] { return server.requests.size() == 1; }, 1000));
    // The checker keeps its period timer as a child, which is how the test reaches it.
    ZTimer* timer = VersionChecker::Instance()->findChild<ZTimer*>();
    if (!timer)
        return QStringLiteral("no timer");
    report << QStringLiteral("period: %1 active: %2").arg(timer->interval()).arg(timer->isActive());
    if (!waitFor([&] { return spy.count() == 1; }))
        return QStringLiteral("no first answer");
    // The period's end, without waiting it out: the clock moves on and the
    // timer gets the event it would have got.
    now += 5;
    // Five seconds after the first request is exactly the spacing, so the check this event starts
    // is allowed to send.
    QTimerEvent due(timer->timerId());
    QCoreApplication::sendEvent(timer, &due);
    report << QStringLiteral("again: %1").arg(waitFor([&] { return server.requests.size() == 2; }));
    // Expected to leave the timer running with its 5000 ms interval, as the parent's expected
    // report shows.
    VersionChecker::StartChecking(false, 600);
    report << QStringLiteral("still active: %1 period: %2").arg(timer->isActive()).arg(timer->interval());
    // The second request must also be answered.
    report << QStringLiteral("answers: %1").arg(waitFor([&] { return spy.count() == 2; }));
    return report.join(QLatin1Char('\n'));
}

// The module is loaded by the first request, not before: a program that
// checks for no new version (no address set) never loads it.
VASOMER_SCENARIO(moduleLoadedByTheFirstRequest)
{
    useBuildModule();
    QStringList report;
    // With no address set, neither starting the timer nor an explicit check loads the module.
    VersionChecker::StartChecking(true, 600);
    VersionChecker::FindNewVersionAsync();
    report << QStringLiteral("without an address: %1").arg(WebTransport::isLoaded());
    LoopbackServer server;
    if (!server.listen())
        return QStringLiteral("no server");
    server.replyBody = offer;
    VersionChecker::baseUrl = server.url(QStringLiteral("/repo/version.php"));
    QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
    // Now that the address is set, this check loads the module and reaches the server.
    VersionChecker::FindNewVersionAsync();
    if (!spy.wait(5000))
        return QStringLiteral("no answer");
    report << QStringLiteral("after a request: %1 %2").arg(WebTransport::isLoaded()).arg(describe(spy[0][0].value<VersionInfo>()));
    return report.join(QLatin1Char('\n'));
}

// Without its module (a program copied without it) a check still ends, as a
// failed request does: nothing to offer, and the next check may follow.
VASOMER_SCENARIO(missingModuleStillAnswers)
{
    // An empty temporary directory, so the module path below names no file and loading fails.
    QTemporaryDir dir;
    WebTransport::setModulePath(dir.filePath(QStringLiteral("vasomer-web.so")));
    LoopbackServer server;
    if (!server.listen())
        return QStringLiteral("no server");
    server.replyBody = offer;
    VersionChecker::baseUrl = server.url(QStringLiteral("/repo/version.php"));
    qint64 now = 1700000000;
    VersionChecker::setClock([&now] { return now; });
    QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
    // The failure to load must still end with one signal carrying valid=0.
    VersionChecker::FindNewVersionAsync();
    if (!spy.wait(5000))
        return QStringLiteral("no answer");
    QStringList report;
    report << QStringLiteral("async: %1 %2").arg(spy.count()).arg(spy[0][0].value<VersionInfo>().valid);
    // Past the spacing; the failed check left nothing outstanding, so a second check may go ahead
    // and answer again.
    now += 6;
    VersionChecker::FindNewVersionAsync();
    report << QStringLiteral("again: %1").arg(spy.wait(5000));
    // The blocking check fails the same way and returns an invalid result.
    report << QStringLiteral("blocking: %1").arg(VersionChecker::findNewVersion(QStringLiteral("en_US")).valid);
    // The module never loaded, and the server saw no request at all.
    report << QStringLiteral("loaded: %1 requests: %2").arg(WebTransport::isLoaded()).arg(server.requests.size());
    return report.join(QLatin1Char('\n'));
}

// Runs the in-process tests directly and each asynchronous scenario in a child process, comparing
// the report text the child gives back.
class TestVersionChecker : public QObject
{
    Q_OBJECT

private:
    // Runs the named scenario in a child. If the child does not finish or exits non-zero, the text
    // starts with "child failed" and carries its errors, so the comparison fails and shows them.
    static QString run(const char* scenario)
    {
        const auto result = TestSupport::runScenario(QString::fromLatin1(scenario));
        if (!result.finished || result.exitCode != 0)
            return QStringLiteral("child failed: ") + result.errors;
        return result.output;
    }

private slots:
    void initTestCase()
    {
        // The blocking tests run in this process and need the module from the build's path too.
        useBuildModule();
    }

    void cleanup()
    {
        // Later tests such as noAddressNoRequest depend on an empty address, and the 300 set by
        // the time-out test must not carry over.
        VersionChecker::baseUrl.clear();
        VersionChecker::setRequestTimeout(0);
    }

    void parseReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // The text of an empty result, expected for every reply that yields nothing to offer.
        const QString none = describe(VersionInfo());
        // Key order does not matter, and missing keys stay empty or false.
        QTest::newRow("three keys") << QByteArray("{\"version\": \"2.3.0\", \"valid\": true, \"link\": \"https://example.org/v\"}")
                                    << "valid=1 version=2.3.0 date= critical=0 link=https://example.org/v changelog= info=";
        QTest::newRow("all keys")
            << QByteArray("{\"valid\": true, \"version\": \"3\", \"date\": \"2026-12-13\", \"critical\": true,"
                          " \"link\": \"https://h/x?y=1\", \"changelog\": \"fixes\", \"info\": \"note\"}")
            << "valid=1 version=3 date=2026-12-13 critical=1 link=https://h/x?y=1 changelog=fixes info=note";
        // critical must be a JSON boolean; a string leaves it false without voiding the rest.
        QTest::newRow("critical as text") << QByteArray("{\"valid\": true, \"critical\": \"true\"}")
                                          << "valid=1 version= date= critical=0 link= changelog= info=";
        // valid given as a string voids the whole result.
        QTest::newRow("valid as text") << QByteArray("{\"valid\": \"true\"}") << none;
        // Empty, non-JSON and non-object bodies all read as nothing to offer.
        QTest::newRow("empty") << QByteArray() << none;
        QTest::newRow("not JSON") << QByteArray("<html>502</html>") << none;
        QTest::newRow("array") << QByteArray("[1, 2]") << none;
        // Only an absolute https link with a host is kept; any other link is dropped while the
        // other fields stay.
        QTest::newRow("http link refused") << QByteArray("{\"valid\": true, \"link\": \"http://example.org/v\"}")
                                           << "valid=1 version= date= critical=0 link= changelog= info=";
        QTest::newRow("file link refused") << QByteArray("{\"link\": \"file:///etc/passwd\"}") << none;
        QTest::newRow("script link refused") << QByteArray("{\"link\": \"javascript:alert(1)\"}") << none;
        QTest::newRow("link without host refused") << QByteArray("{\"link\": \"https:///path\"}") << none;
        QTest::newRow("relative link refused") << QByteArray("{\"link\": \"/download\"}") << none;
    }

    void parseReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // The whole description is compared, so any stray field set by mistake fails too.
        QCOMPARE(describe(Probe::parseVersionInfo(body)), expected);
    }

    void requestAddress()
    {
        // With no address set the URL is empty, which is what stops any request.
        QVERIFY(Probe::fetchUrl(QStringLiteral("Vasomer"), QStringLiteral("2.2.1"), QStringLiteral("ru_RU")).isEmpty());
        VersionChecker::baseUrl = QStringLiteral("https://updates.example/repo/version.php");
        // The OS strings may hold spaces or other reserved characters, so the expectation encodes
        // them the way the checker must.
        const auto enc = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
        // Keys come in a fixed order: app, version, locale, platform, os, osversion.
        QCOMPARE(Probe::fetchUrl(QStringLiteral("Vasomer"), QStringLiteral("2.2.1"), QStringLiteral("ru_RU")),
                 VersionChecker::baseUrl + QStringLiteral("?app=Vasomer&version=2.2.1&locale=ru_RU&platform=")
                     + enc(AppHelper::OS()) + QStringLiteral("&os=") + enc(AppHelper::OSName())
                     + QStringLiteral("&osversion=") + enc(AppHelper::OSVersion()));
    }

    void requestValuesCannotAddKeys()
    {
        VersionChecker::baseUrl = QStringLiteral("https://updates.example/repo/version.php");
        // The value carries query delimiters, a space, a plus, a fragment mark, a percent escape
        // and a non-ASCII letter.
        const QString app = QString::fromUtf8("A&admin=1 +x#y%41Ж");
        const QString url = Probe::fetchUrl(app, QStringLiteral("1=2"), QStringLiteral("ru_RU"));
        // None of these may appear raw; a raw # would start a fragment and end the query there.
        QVERIFY2(!url.contains(QLatin1Char('+')) && !url.contains(QLatin1Char('#')) && !url.contains(QLatin1Char(' ')),
                 qPrintable(url));
        const QUrlQuery query{QUrl(url, QUrl::StrictMode)};
        // Still six items, because the & inside the value did not split off a key.
        QCOMPARE(query.queryItems().size(), 6);
        // Decoding gives back the exact text, escapes included.
        QCOMPARE(query.queryItemValue(QStringLiteral("app"), QUrl::FullyDecoded), app);
        QCOMPARE(query.queryItemValue(QStringLiteral("version"), QUrl::FullyDecoded), QStringLiteral("1=2"));
        QVERIFY(!query.hasQueryItem(QStringLiteral("admin")));
    }

    void blockingCheck()
    {
        LoopbackServer server;
        QVERIFY(server.listen());
        server.replyBody = offer;
        VersionChecker::baseUrl = server.url(QStringLiteral("/repo/version.php"));
        QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
        // The blocking form takes the locale and returns the parsed reply itself.
        const VersionInfo info = VersionChecker::findNewVersion(QStringLiteral("de_DE"));
        QCOMPARE(describe(info), "valid=1 version=3.0.0 date= critical=1 link=https://example.org/get changelog= info=");
        // The result also becomes the last known version.
        QCOMPARE(describe(VersionChecker::LastVersion()), describe(info));
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(queryProblems(server.requests[0].target, QStringLiteral("de_DE")), QString());
        // The blocking path emits no versionFound.
        QCOMPARE(spy.count(), 0);

        // A failure reads as "nothing to offer" and replaces the last answer.
        server.status = "500 Internal Server Error";
        server.replyBody = "<html>oops</html>";
        // This form takes the program name and version as well as the locale; a 500 with an HTML
        // body gives an invalid result.
        QVERIFY(!VersionChecker::findNewVersion(QStringLiteral("App"), QStringLiteral("1.0.0"), QStringLiteral("en_US")).valid);
        QVERIFY(!VersionChecker::LastVersion().valid);
    }

    void blockingCheckTimesOut()
    {
        LoopbackServer server;
        QVERIFY(server.listen());
        server.mode = LoopbackServer::Mode::Silent;
        VersionChecker::baseUrl = server.url(QStringLiteral("/repo/version.php"));
        VersionChecker::setRequestTimeout(300);
        // The getter returns the value that was set.
        QCOMPARE(VersionChecker::requestTimeout(), 300);
        QVERIFY(!VersionChecker::findNewVersion(QStringLiteral("en_US")).valid);
        // The request did reach the server once; the check gave up waiting and did not retry.
        QCOMPARE(server.requests.size(), 1);
    }

    void noAddressNoRequest()
    {
        LoopbackServer server;
        QVERIFY(server.listen());
        QSignalSpy spy(VersionChecker::Instance(), &VersionChecker::versionFound);
        // Without an address, both forms stop before any network activity.
        QVERIFY(!VersionChecker::findNewVersion(QStringLiteral("en_US")).valid);
        VersionChecker::FindNewVersionAsync();
        // Unlike a failed request, a check without an address sends no answer at all.
        QVERIFY(!spy.wait(300));
        QCOMPARE(server.connections, 0);
    }

    void versionInfoTravelsQueued()
    {
        // The test relies on creating the instance to register the type by name, which queued
        // connections need in order to carry the value.
        VersionChecker::Instance();
        QVERIFY(QMetaType::fromName("VersionInfo").isValid());
        // The registered name must map to the same type as the C++ one.
        QCOMPARE(QMetaType::fromName("VersionInfo"), QMetaType::fromType<VersionInfo>());
    }

    void zero4_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("padded");
        QTest::addColumn<QString>("back");
        // Each part gets four decimal digits, with the last part lowest: 2.2.1 is 2·10^8 + 2·10^4
        // + 1 = 200020001, padded to at least nine digits.
        QTest::newRow("2.2.1") << "2.2.1" << qint64(200020001) << "200020001" << "2.2.1";
        // Parts count from the right, so 1.10 is minor 1 and patch 10, giving 10010, and it reads
        // back as 0.1.10.
        QTest::newRow("1.10") << "1.10" << qint64(10010) << "000010010" << "0.1.10";
        // A fourth part shifts everything by four digits; reading back takes the last four digits
        // as patch and the next four as minor, which leaves 20002 as major.
        QTest::newRow("four parts") << "2.2.1.0" << qint64(2000200010000) << "2000200010000" << "20002.1.0";
        QTest::newRow("empty") << "" << qint64(0) << "000000000" << "0.0.0";
        QTest::newRow("0.0.1") << "0.0.1" << qint64(1) << "000000001" << "0.0.1";
        // A non-numeric or empty part counts as 0.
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
        // Reading back always gives three parts, whatever the input had.
        QCOMPARE(VersionChecker::versionFromZero4String(padded), back);
    }

    void zero4Odd()
    {
        // A string shorter than nine digits reads as if left-padded with zeros, and a non-numeric
        // one reads as zero.
        QCOMPARE(VersionChecker::versionFromZero4String(QStringLiteral("10010")), QStringLiteral("0.1.10"));
        QCOMPARE(VersionChecker::versionFromZero4String(QStringLiteral("abc")), QStringLiteral("0.0.0"));
        // Far too many parts: a wrapped number, but no overflow fault.
        VersionChecker::versionToZero4Number(QStringLiteral("9.9.9.9.9.9.9.9.9"));
    }

    void asyncThrottling()
    {
        // The throttle rules this report shows: an outstanding request blocks a new one; otherwise
        // at least 5 s must lie between requests, counted from the latest, and exactly 5 s is
        // enough.
        const QString expectedOffer =
            QStringLiteral("valid=1 version=3.0.0 date= critical=1 link=https://example.org/get changelog= info=");
        QCOMPARE(run("asyncThrottling"),
                 QStringList({QStringLiteral("first: 1"), QStringLiteral("while outstanding: 0"), expectedOffer,
                              expectedOffer, QStringLiteral("answered, 6 s after: 1"), describe(VersionInfo()),
                              QStringLiteral("4 s after: 0"), QStringLiteral("5 s after: 1"),
                              QStringLiteral("requests: 3")})
                     .join(QLatin1Char('\n')));
    }

    void asyncFailureStillAnswers()
    {
        // A failed connection still answers once, with an empty result.
        QCOMPARE(run("asyncFailureStillAnswers"), QStringLiteral("1 ") + describe(VersionInfo()));
    }

    void asyncTimeout()
    {
        // One answer, not valid, and no reply left behind.
        QCOMPARE(run("asyncTimeout"), QStringLiteral("1 0 cleaned=1"));
    }

    void moduleLoadedByTheFirstRequest()
    {
        // Built from the parser's own result for the offer, so it stays in step with the parser.
        QCOMPARE(run("moduleLoadedByTheFirstRequest"),
                 QStringLiteral("without an address: 0\nafter a request: 1 ") + describe(Probe::parseVersionInfo(offer)));
    }

    void missingModuleStillAnswers()
    {
        // Both asynchronous checks answer invalid, the blocking one does too, and no request goes
        // out.
        QCOMPARE(run("missingModuleStillAnswers"),
                 QStringLiteral("async: 1 0\nagain: 1\nblocking: 0\nloaded: 0 requests: 0"));
    }

    void periodicCheck()
    {
        // The period of 1 is raised to 5000 ms, and a later call with false and 600 leaves the
        // timer running unchanged.
        QCOMPARE(run("periodicCheck"), QStringLiteral("at once: 1\nperiod: 5000 active: 1\nagain: 1\n"
                                                      "still active: 1 period: 5000\nanswers: 1"));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestVersionChecker)
#include "tst_versionchecker.moc"
