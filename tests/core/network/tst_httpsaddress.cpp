// The one check of "an https address with a host", which the update check
// (its service's address and the offered link), the HTTPS client (redirects)
// and the new-version notice (the link it opens) all go by.

#include "core/network/httpsaddress.h"
#include "testsupport.h"

#include <QTest>

class TestHttpsAddress : public QObject
{
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("host and path") << "https://updates.example.org/repo/version.php" << true;
        QTest::newRow("host alone") << "https://example.org" << true;
        QTest::newRow("query and fragment") << "https://example.org/get?v=3#notes" << true;
        QTest::newRow("HTTPS in upper case") << "HTTPS://EXAMPLE.ORG/get" << true;
        QTest::newRow("port") << "https://example.org:8443/get" << true;
        QTest::newRow("highest port") << "https://example.org:65535/" << true;
        QTest::newRow("empty port") << "https://example.org:/get" << true;
        QTest::newRow("IPv4 address") << "https://127.0.0.1/get" << true;
        QTest::newRow("IPv6 address") << "https://[::1]/get" << true;
        QTest::newRow("IPv6 address and port") << "https://[2001:db8::1]:8443/get" << true;
        QTest::newRow("trailing dot: a fully qualified name") << "https://example.org./get" << true;
        QTest::newRow("international name") << QString::fromUtf8("https://пример.рф/get") << true;

        QTest::newRow("empty") << "" << false;
        QTest::newRow("http") << "http://example.org/get" << false;
        QTest::newRow("ftp") << "ftp://example.org/get" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "/get" << false;
        QTest::newRow("no scheme") << "example.org/get" << false;
        QTest::newRow("scheme alone") << "https:" << false;
        QTest::newRow("empty authority") << "https://" << false;
        QTest::newRow("one slash") << "https:/x" << false;
        QTest::newRow("three slashes: empty host") << "https:///x" << false;
        QTest::newRow("no slashes") << "https:example.org" << false;
        QTest::newRow("user and password") << "https://user:secret@example.org/get" << false;
        QTest::newRow("user posing as the host") << "https://example.org@evil.example/get" << false;
        QTest::newRow("empty user information") << "https://@example.org/get" << false;
        QTest::newRow("blank in the host") << "https://exa mple.org/get" << false;
        QTest::newRow("blank in the path") << "https://example.org/a b" << false;
        QTest::newRow("blank before") << " https://example.org/get" << false;
        QTest::newRow("blank after") << "https://example.org/get " << false;
        QTest::newRow("line end after") << "https://example.org/get\n" << false;
        QTest::newRow("backslashes") << "https:\\\\example.org\\get" << false;
        QTest::newRow("port 0") << "https://example.org:0/get" << false;
        QTest::newRow("port out of range") << "https://example.org:65536/get" << false;
        QTest::newRow("negative port") << "https://example.org:-1/get" << false;
        QTest::newRow("port that is not a number") << "https://example.org:https/get" << false;
        QTest::newRow("unclosed IPv6 address") << "https://[::1/get" << false;
        QTest::newRow("IPv6 address with a zone") << "https://[fe80::1%25eth0]/get" << false;
        QTest::newRow("address of a future form") << "https://[v1.x]/get" << false;
        QTest::newRow("host of dots") << "https://./get" << false;
        QTest::newRow("percent-encoded host") << "https://ex%61mple.org/get" << false;
    }

    void check()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(isHttpsAddress(address), accepted);
    }
};

VASOMER_TEST_GUILESS_MAIN(TestHttpsAddress)
#include "tst_httpsaddress.moc"
