// The new-version notice against a fake update service on the loopback
// interface: shown only for a newer version with an https link, which a click opens.
// The update checker keeps process-wide state, so each case runs in a child.

#include "buildnetworkmodule.h"
#include "openedlinks.h"
#include "testsupport.h"

#include "core/helpers/apphelper.h"
#include "core/web/versionchecker.h"
#include "tests/core/loopbackserver.h"
#include "tests/core/testcertificates.h"
#include "widgets/about/newversionnotice.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// Chooses the version the fake service offers from the OFFER kind: "same" repeats the running
// version, "older" gives 0.0.1 when the running version's number is above 1 and 0.0.0 otherwise,
// and any other kind, "newer" included, gives 99.1.2.
QString offeredVersion(const QString& kind)
{
    const qint64 running = VersionChecker::versionToZero4Number(AppHelper::appVersion(true));
    if (kind == QLatin1String("same"))
        return AppHelper::appVersion(true);
    if (kind == QLatin1String("older"))
        return running > 1 ? QStringLiteral("0.0.1") : QStringLiteral("0.0.0");
    return QStringLiteral("99.1.2");
}

} // namespace

// Runs in a child process with OFFER and LINK in its environment. The returned text, one line per
// step, is compared whole by notice(), so any early return fails the case and carries its own
// reason.
VASOMER_SCENARIO_KIND(noticeAgainstService, TestSupport::AppKind::Widgets)
{
    // Gathers the links opened under these schemes for texts() below; because http and file are
    // listed too, the refused cases' "opened=[]" shows that no link of those kinds was opened
    // either.
    OpenedLinks links({QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file")});

    // The service's certificate is signed by an authority that only this
    // test trusts, as if an administrator had installed it.
    QString error;
    if (!TestCertificates::trustAuthority(&error))
        return QStringLiteral("no certificates: ") + error;
    // The server presents the certificate signed by the authority trusted just above, so the https
    // request can complete.
    LoopbackServer server(TestCertificates::server(TestCertificates::Kind::Trusted, &error));
    if (!server.listen())
        return QStringLiteral("no server");
    const QString version = offeredVersion(qEnvironmentVariable("OFFER"));
    // An empty LINK still yields "link": "", which is the case of an answer that carries no usable
    // link.
    server.replyBody = QStringLiteral("{\"valid\": true, \"version\": \"%1\", \"link\": \"%2\"}")
                           .arg(version, qEnvironmentVariable("LINK"))
                           .toUtf8();
    // Points the checker's requests at the loopback server over https, under the path the service
    // answers on.
    VersionChecker::baseUrl = server.url(QStringLiteral("/repo/version.php"), QStringLiteral("https"));

    QWidget window;
    // The caption given here is the prefix that the shown button joins with the offered version,
    // which the caption= line checks below.
    auto* notice = new NewVersionButton(QStringLiteral("New version "), QString(), &window);
    (new QVBoxLayout(&window))->addWidget(notice);
    window.show();
    QStringList report;
    // Before any answer the button is hidden and the notice asks for no height, so an unanswered
    // check takes no room: "visible=0 height=none".
    report << QStringLiteral("before: visible=%1 height=%2")
                  .arg(notice->button()->isVisible())
                  .arg(notice->sizeHint().height() > 0 ? QStringLiteral("some") : QStringLiteral("none"));
    QSignalSpy spy(notice, &NewVersionButton::onHasNewVersionChanged);
    // The cases that refuse the offer also expect to get past this wait, so the signal has to come
    // with every answer that reaches the notice, not only with an offer.
    if (!spy.wait(10000))
        return QStringLiteral("no answer reached the notice");
    report << QStringLiteral("shown=%1 flag=%2").arg(notice->button()->isVisible()).arg(notice->hasNewVersion());
    if (notice->button()->isVisible()) {
        // Booleans go through arg as 1 or 0, so "caption=1" means the text is the prefix plus the
        // version, for example "New version 99.1.2".
        report << QStringLiteral("caption=%1").arg(notice->button()->text() == QStringLiteral("New version ") + version);
        report << QStringLiteral("tooltip=%1")
                      .arg(notice->button()->toolTip() == QStringLiteral("Click to download new version ") + version);
        QTest::mouseClick(notice->button(), Qt::LeftButton);
    }
    // Lets the click's opening of the link be recorded before the list of links is read.
    QCoreApplication::processEvents();
    report << QStringLiteral("opened=[%1]").arg(links.texts().join(QLatin1Char(',')));

    // A later answer without an offer hides the notice again.
    server.replyBody = "{\"valid\": false}";
    // The asynchronous check waits 5 s between requests; the blocking one
    // does not, and its answer is passed on as the checker would.
    VersionChecker::findNewVersion(QStringLiteral("en_US"));
    // LastVersion() holds what the blocking check has just read, which here is the withdrawn
    // offer.
    emit VersionChecker::Instance()->versionFound(VersionChecker::LastVersion());
    // Waits up to 5 s; on a time-out an extra line is added, so the report then differs from every
    // expected text.
    if (!QTest::qWaitFor([&] { return !notice->button()->isVisible(); }, 5000))
        report << QStringLiteral("still shown after a withdrawn offer");
    return report.join(QLatin1Char('\n'));
}

class TestNewVersionNotice : public QObject
{
    Q_OBJECT

private slots:
    void notice_data()
    {
        QTest::addColumn<QString>("offer");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected");
        // Every case starts from the same hidden, zero-height state.
        const QString before = QStringLiteral("before: visible=0 height=none\n");
        QTest::newRow("newer, https link opened")
            << "newer" << "https://updates.example.org/get"
            << before + "shown=1 flag=1\ncaption=1\ntooltip=1\nopened=[https://updates.example.org/get]";
        // A button whose click could open nothing is not offered.
        QTest::newRow("newer, http link: no button")
            << "newer" << "http://updates.example.org/get" << before + "shown=0 flag=0\nopened=[]";
        QTest::newRow("newer, file link: no button")
            << "newer" << "file:///etc/passwd" << before + "shown=0 flag=0\nopened=[]";
        QTest::newRow("newer, no link: no button") << "newer" << "" << before + "shown=0 flag=0\nopened=[]";
        // The host of this link is evil.example; updates.example.org is only the user-info part in
        // front of "@".
        QTest::newRow("newer, link posing as another host: no button")
            << "newer" << "https://updates.example.org@evil.example/get" << before + "shown=0 flag=0\nopened=[]";
        QTest::newRow("same version not shown") << "same" << "https://updates.example.org/get"
                                                << before + "shown=0 flag=0\nopened=[]";
        QTest::newRow("older version not shown") << "older" << "https://updates.example.org/get"
                                                 << before + "shown=0 flag=0\nopened=[]";
    }

    // Skips the case, rather than failing it, when the test certificates cannot be found.
    void notice()
    {
        QString error;
        if (TestCertificates::folder(&error).isEmpty())
            VASOMER_SKIP_MISSING(error);
        QFETCH(QString, offer);
        QFETCH(QString, link);
        QFETCH(QString, expected);
        // Each row gets a fresh child process, so the checker's process-wide state from one case
        // does not reach the next.
        const auto result = TestSupport::runScenario(QStringLiteral("noticeAgainstService"),
                                                     {{QStringLiteral("OFFER"), offer}, {QStringLiteral("LINK"), link}});
        // A crash, a hang or a non-zero exit fails the case with the child's error output.
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
    }

    void menuActionStartsHidden()
    {
        // No service configured: nothing is asked and the action stays hidden.
        VersionChecker::baseUrl.clear();
        // baseUrl is cleared first, so the action has no service to ask.
        NewVersionMenuAction action(QStringLiteral("New version "));
        QVERIFY(!action.isVisible());
        QCOMPARE(action.text(), QStringLiteral("hello"));
        QVERIFY(!action.hasNewVersion());
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestNewVersionNotice)

#include "tst_newversionnotice.moc"
