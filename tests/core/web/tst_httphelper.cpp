/*
 * Tests HttpHelper against a LoopbackServer on the local host: query parsing, blocking get and
 * post, their JSON forms, the asynchronous get with one or two callbacks, time-outs and TLS
 * failures. The transfer time-out is process-wide, so tests that shorten it hold a guard that sets
 * it back. While an asynchronous request runs, it leaves a reply under the shared manager and a
 * timer under the helper instance. Tests count both after the answer to see that they are removed.
 * TLS cases skip when no TLS backend is present.
 */
#include "core/web/httphelper.h"
#include "tests/core/loopbackserver.h"
#include "testsupport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Restores the default transfer time-out when a test ends, passed or not.
struct TransferTimeoutGuard
{
    explicit TransferTimeoutGuard(int msec) { HttpHelper::setTransferTimeout(msec); }
    ~TransferTimeoutGuard() { HttpHelper::setTransferTimeout(0); }
};

using StringMap = QMap<QString, QString>;

// Counts replies still parented to the shared manager; it is zero once every finished request has
// been deleted.
int pendingReplies()
{
    return HttpHelper::manager()->findChildren<QNetworkReply*>().size();
}

// Time-out timers of asynchronous requests live under the helper instance, so this counts those
// not yet removed.
int pendingTimers()
{
    return HttpHelper::Instance()->findChildren<QTimer*>().size();
}

// Records both callbacks of the two-callback form, counting calls so a test can tell that exactly
// one of them ran, and only once.
struct AsyncOutcome
{
    int dataCalls = 0;
    int errorCalls = 0;
    QByteArray data;
    QString error;

    // The callbacks capture this, so the outcome must stay alive until the request has ended; each
    // test keeps it on the stack until the counts settle.
    void request(const QString& url, int timeout)
    {
        HttpHelper::getAsync(
            url,
            [this](QByteArray bytes) {
                ++dataCalls;
                data = bytes;
            },
            [this](QString text) {
                ++errorCalls;
                error = text;
            },
            timeout);
    }
};

} // namespace

// Each network test sets the server's mode, status or body before the request, then checks what
// reached the server as well as what came back.
class TestHttpHelper : public QObject
{
    Q_OBJECT

private slots:
    void parseUrl_data()
    {
        // The rows pin the parser's rules: text after the first ? is split on &, each item at its
        // first =, the key is trimmed and then decoded, empty keys are dropped, and the value is
        // decoded but not trimmed.
        QTest::addColumn<QString>("url");
        QTest::addColumn<StringMap>("expected");
        using Map = StringMap;
        QTest::newRow("no query") << "https://host/path" << Map{};
        QTest::newRow("empty item skipped") << "http://h/?a=1&&b=" << Map{{"a", "1"}, {"b", ""}};
        QTest::newRow("percent decoded") << "http://h/?x=%41%20b" << Map{{"x", "A b"}};
        // A repeated key keeps its last value.
        QTest::newRow("later key wins") << "http://h/?k=1&k=2" << Map{{"k", "2"}};
        QTest::newRow("key trimmed, value kept") << "?  key  = v a " << Map{{"key", " v a "}};
        QTest::newRow("value keeps further =") << "?a=b=c&d" << Map{{"a", "b=c"}, {"d", ""}};
        // A plus is not read as a space, and # does not end the query.
        QTest::newRow("plus stays, fragment kept") << "?p=1+1&q=x#frag" << Map{{"p", "1+1"}, {"q", "x#frag"}};
        QTest::newRow("empty key skipped") << "?=v& =w" << Map{};
        // Trimming comes before decoding, so an encoded space survives as a key.
        QTest::newRow("key decoded after trimming") << "?%20=w" << Map{{" ", "w"}};
        QTest::newRow("utf-8") << "?n=%D0%96" << Map{{"n", QString::fromUtf8("Ж")}};
        // An incomplete or non-hex escape is left as text, while a valid one in the same query
        // still decodes.
        QTest::newRow("broken escapes") << "?a=%&b=%zz&c=%4&d=%41" << Map{{"a", "%"}, {"b", "%zz"}, {"c", "%4"}, {"d", "A"}};
    }

    void parseUrl()
    {
        QFETCH(QString, url);
        QFETCH(StringMap, expected);
        QCOMPARE(HttpHelper::parseUrl(url), expected);
    }

    void getReturnsBodyAndReportsProgress()
    {
        LoopbackServer server;
        QVERIFY(server.listen());
        server.replyBody = QString::fromUtf8("hello ü").toUtf8();
        QSignalSpy progress(HttpHelper::Instance(), &HttpHelper::progress);
        QString error;
        // The path carries a space, a plus and a non-ASCII letter to see how the target is
        // encoded.
        const QString url = server.url(QString::fromUtf8("/path?q=a b+ü"));
        QCOMPARE(HttpHelper::get(url, &error), server.replyBody);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests[0].method, QByteArray("GET"));
        // The space is sent as %20, the plus as it is, and the letter as its escaped UTF-8 bytes.
        QCOMPARE(server.requests[0].target, QByteArray("/path?q=a%20b+%C3%BC"));
        QVERIFY(!progress.isEmpty());
        // progress carries the address, the bytes received and the bytes in total; in the last
        // emission both counts equal the body size.
        const QList<QVariant> last = progress.last();
        QCOMPARE(last[0].toString(), url);
        QCOMPARE(last[1].toLongLong(), qlonglong(server.replyBody.size()));
        QCOMPARE(last[2].toLongLong(), qlonglong(server.replyBody.size()));
    }

    void getReportsHttpErrorAndKeepsBody()
    {
        LoopbackServer server;
        QVERIFY(server.listen());
        server.status = "404 Not Found";
        server.replyBody = "missing";
        QString error;
        // An HTTP error still returns the body and fills the error text.
        QCOMPARE(HttpHelper::get(server.url(), &error), QByteArray("missing"));
        QVERIFY(!error.isEmpty());
        // A null error pointer is accepted.
        QCOMPARE(HttpHelper::get(server.url(), nullptr), QByteArray("missing"));
    }

    void getJsonAndPostJson()
    {
        LoopbackServer server;
        QVERIFY(server.listen());
        server.replyBody = R"({"answer": 42})";
        QCOMPARE(HttpHelper::getJson(server.url()).object().value("answer").toInt(), 42);
        QCOMPARE(HttpHelper::postJson(server.url(), {{"a", 1}}).object().value("answer").toInt(), 42);
        server.replyBody = "not json";
        // A body that is not JSON gives a null document rather than an error.
        QVERIFY(HttpHelper::getJson(server.url()).isNull());
        QVERIFY(HttpHelper::postJson(server.url(), {}).isNull());
    }

    void postSendsFormBody_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QByteArray>("body");
        // QVariantMap orders its keys, so a comes before b; a space is sent as %20, not +.
        QTest::newRow("order and blank") << QVariantMap{{"b", 2}, {"a", "x y"}} << QByteArray("a=x%20y&b=2");
        // A plus in a value is escaped, so the server cannot read it as a space.
        QTest::newRow("plus") << QVariantMap{{"sum", "1+1"}} << QByteArray("sum=1%2B1");
        QTest::newRow("non-ASCII") << QVariantMap{{QString::fromUtf8("имя"), QString::fromUtf8("Ёж")}}
                                   << QByteArray("%D0%B8%D0%BC%D1%8F=%D0%81%D0%B6");
        // &, = and % inside values are escaped, so they cannot split the body.
        QTest::newRow("delimiters in values")
            << QVariantMap{{"q", "a&b=c"}, {"r", "50%"}} << QByteArray("q=a%26b%3Dc&r=50%25");
        // No parameters give an empty body.
        QTest::newRow("nothing") << QVariantMap{} << QByteArray();
    }

    void postSendsFormBody()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QByteArray, body);
        LoopbackServer server;
        QVERIFY(server.listen());
        server.replyBody = "ok";
        QString error;
        QCOMPARE(HttpHelper::post(server.url(QStringLiteral("/form")), params, &error), QByteArray("ok"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(server.requests.size(), 1);
        const ReceivedRequest& request = server.requests[0];
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/form"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(request.body, body);
    }

    void blockingCallsTimeOut_data()
    {
        QTest::addColumn<bool>("usePost");
        QTest::newRow("get") << false;
        QTest::newRow("post") << true;
    }

    void blockingCallsTimeOut()
    {
        QFETCH(bool, usePost);
        // 300 ms; the guard restores the default whatever the outcome.
        TransferTimeoutGuard guard(300);
        LoopbackServer server;
        QVERIFY(server.listen());
        server.mode = LoopbackServer::Mode::Silent;
        QString error;
        const QByteArray body = usePost ? HttpHelper::post(server.url(), {{"a", 1}}, &error)
                                        : HttpHelper::get(server.url(), &error);
        QVERIFY(body.isEmpty());
        // The time-out is reported with this exact text, and closedPortFails checks that other
        // failures do not use it.
        QCOMPARE(error, QStringLiteral("Request timed out"));
        // The request was sent once; the helper does not retry.
        QCOMPARE(server.requests.size(), 1);
    }

    void closedPortFails()
    {
        LoopbackServer server;
        QVERIFY(server.listen());
        const QString url = server.url();
        // The address now points at a closed port, so connecting is refused.
        server.close();

        QString error;
        QVERIFY(HttpHelper::get(url, &error).isEmpty());
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(HttpHelper::post(url, {{"a", 1}}, &error).isEmpty());
        QVERIFY(!error.isEmpty());

        int calls = 0;
        // Starts non-empty, so an empty value afterwards shows that the callback overwrote it.
        QByteArray received = "unset";
        HttpHelper::getAsync(url, [&](QByteArray bytes) {
            ++calls;
            received = bytes;
        });
        // With only a data callback, a failure arrives as one call with empty bytes.
        QTRY_COMPARE(calls, 1);
        QVERIFY(received.isEmpty());

        AsyncOutcome outcome;
        outcome.request(url, 5000);
        // With an error callback, the failure goes there and not to the data callback.
        QTRY_COMPARE(outcome.errorCalls, 1);
        QCOMPARE(outcome.dataCalls, 0);
        QVERIFY(!outcome.error.isEmpty());
        // The error text is the network error, not the time-out text.
        QVERIFY(outcome.error != QStringLiteral("Request timed out"));
        // Both the reply and the timer are removed after a failure.
        QTRY_COMPARE(pendingReplies(), 0);
        QTRY_COMPARE(pendingTimers(), 0);
    }

    void unusableUrlFailsWithoutWaiting()
    {
        QString error;
        // An empty address fails at once with an error text.
        QVERIFY(HttpHelper::get(QString(), &error).isEmpty());
        QVERIFY(!error.isEmpty());
        AsyncOutcome outcome;
        // 60000 is longer than the 5 s QTRY_COMPARE waits by default, so passing shows that the
        // unsupported scheme fails without waiting for the time-out.
        outcome.request(QStringLiteral("nonsense://x"), 60000);
        QTRY_COMPARE(outcome.errorCalls, 1);
        QCOMPARE(outcome.dataCalls, 0);
    }

    void asyncGetDeliversBody()
    {
        LoopbackServer server;
        QVERIFY(server.listen());
        server.replyBody = "payload";

        QByteArray received;
        int calls = 0;
        HttpHelper::getAsync(server.url(QStringLiteral("/one")), [&](QByteArray bytes) {
            ++calls;
            received = bytes;
        });
        QTRY_COMPARE(calls, 1);
        QCOMPARE(received, QByteArray("payload"));

        AsyncOutcome outcome;
        outcome.request(server.url(QStringLiteral("/two")), 5000);
        QTRY_COMPARE(outcome.dataCalls, 1);
        QCOMPARE(outcome.errorCalls, 0);
        QCOMPARE(outcome.data, QByteArray("payload"));
        // Both requests reached the server, the second with its own path.
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.requests[1].target, QByteArray("/two"));
        QTRY_COMPARE(pendingReplies(), 0);
        QTRY_COMPARE(pendingTimers(), 0);
    }

    void asyncGetHttpErrorGoesToErrorCallback()
    {
        LoopbackServer server;
        QVERIFY(server.listen());
        server.status = "500 Internal Server Error";
        server.replyBody = "boom";
        AsyncOutcome outcome;
        // A 500 reply goes to the error callback even though it has a body.
        outcome.request(server.url(), 5000);
        QTRY_COMPARE(outcome.errorCalls, 1);
        QCOMPARE(outcome.dataCalls, 0);
    }

    void asyncGetTimesOutOnce_data()
    {
        QTest::addColumn<int>("timeout");
        QTest::newRow("own time-out") << 200;
        // 0 falls back to the transfer time-out set by the guard; without that fallback the silent
        // server would hold the request past QTRY_COMPARE's wait.
        QTest::newRow("no time-out given") << 0;
    }

    void asyncGetTimesOutOnce()
    {
        QFETCH(int, timeout);
        TransferTimeoutGuard guard(200);
        LoopbackServer server;
        QVERIFY(server.listen());
        server.mode = LoopbackServer::Mode::Silent;
        server.replyBody = "late";

        AsyncOutcome outcome;
        outcome.request(server.url(), timeout);
        QTRY_COMPARE(outcome.errorCalls, 1);
        QCOMPARE(outcome.error, QStringLiteral("Request timed out"));
        // The abort reaches the server, and the reply and timer are cleaned up.
        QTRY_COMPARE(server.requests.size(), 1);
        // The abort closes the connection on the server's side too.
        QTRY_COMPARE(server.heldOpen(), 0);
        // A late answer now has no connection to travel on.
        server.answerHeld();
        QTRY_COMPARE(pendingReplies(), 0);
        QTRY_COMPARE(pendingTimers(), 0);
        // Still one error call and no data call, so nothing fires after the time-out's cleanup.
        QCOMPARE(outcome.errorCalls, 1);
        QCOMPARE(outcome.dataCalls, 0);
    }

    void oneCallbackGetGivesUpOnSilentServer()
    {
        TransferTimeoutGuard guard(200);
        LoopbackServer server;
        QVERIFY(server.listen());
        server.mode = LoopbackServer::Mode::Silent;
        int calls = 0;
        QByteArray received = "unset";
        HttpHelper::getAsync(server.url(), [&](QByteArray bytes) {
            ++calls;
            received = bytes;
        });
        // With only a data callback, a time-out arrives as one call with empty bytes.
        QTRY_COMPARE(calls, 1);
        QVERIFY(received.isEmpty());
        QTRY_COMPARE(pendingReplies(), 0);
        QCOMPARE(calls, 1);
    }

    // A plain HTTP server behind an https address: the handshake fails.
    void tlsHandshakeFailureIsFailure()
    {
        if (!QSslSocket::supportsSsl())
            VASOMER_SKIP_MISSING("no TLS backend (libssl3)");
        LoopbackServer server;
        QVERIFY(server.listen());
        // Babble sends the reply body as raw bytes, so a TLS client gets plain HTTP where it
        // expects a handshake.
        server.mode = LoopbackServer::Mode::Babble;
        server.replyBody = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nplain";
        // The same server under an https address.
        const QString url = server.url(QStringLiteral("/"), QStringLiteral("https"));
        QString error;
        QVERIFY(HttpHelper::get(url, &error).isEmpty());
        QVERIFY(!error.isEmpty());

        AsyncOutcome outcome;
        outcome.request(url, 5000);
        QTRY_COMPARE(outcome.errorCalls, 1);
        QCOMPARE(outcome.dataCalls, 0);
    }

    // A server with a self-signed certificate: the certificate errors are
    // reported and not ignored.
    void rejectedCertificateIsReported()
    {
        if (!QSslSocket::supportsSsl())
            VASOMER_SKIP_MISSING("no TLS backend (libssl3)");
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            VASOMER_SKIP_MISSING("openssl is needed to make a throw-away certificate");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess process;
        // Makes a throw-away EC key without a passphrase and a self-signed certificate for the
        // test's common name in the temporary directory.
        process.start(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                "-nodes", "-days", "2", "-subj", "/CN=vasomer-test",
                                "-keyout", dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")});
        // Key generation may take a while; 30 s bounds it.
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QFile keyFile(dir.filePath("key.pem"));
        QFile certFile(dir.filePath("cert.pem"));
        QVERIFY(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        configuration.setLocalCertificate(QSslCertificate(certFile.readAll()));
        // The key and certificate must have loaded, so a failure below comes from the client's
        // check and not from a broken server setup.
        QVERIFY(!configuration.privateKey().isNull());
        QVERIFY(!configuration.localCertificate().isNull());

        auto tls = new QSslServer;
        tls->setSslConfiguration(configuration);
        // The loopback server listens through this TLS server, so it presents the throw-away
        // certificate.
        LoopbackServer server(tls);
        QVERIFY(server.listen());
        server.replyBody = "secret";
        QString error;
        QVERIFY(HttpHelper::get(server.url(QStringLiteral("/"), QStringLiteral("https")), &error).isEmpty());
        // The error text must name the self-signed certificate; either spelling is accepted.
        QVERIFY2(error.contains(QStringLiteral("self signed"), Qt::CaseInsensitive)
                     || error.contains(QStringLiteral("self-signed"), Qt::CaseInsensitive),
                 qPrintable(error));
        // The connection ended at the handshake, before any request was read.
        QVERIFY(server.requests.isEmpty());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestHttpHelper)
#include "tst_httphelper.moc"
