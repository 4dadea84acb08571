// The program's update check: where the service's address comes from, and
// the whole program asking a local HTTPS service, whose certificate only the
// test trusts, after its first frame and then every
// NewVersionChecker::CheckPeriodSeconds. Each start runs in a child process
// of its own; the service is in this process.

#include "app/pages/pageaboutapp.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "buildnetworkmodule.h"
#include "core/threads/ztimer.h"
#include "core/web/versionchecker.h"
#include "core/network/networkmodule.h"
#include "devices/comvasomerdiscovery.h"
#include "testfiles.h"
#include "tests/app/apptesting.h"
#include "tests/core/logcapture.h"
#include "tests/core/loopbackserver.h"
#include "tests/core/testcertificates.h"
#include "testsupport.h"
#include "themetesting.h"
#include "widgets/about/newversionnotice.h"

#include <QApplication>
#include <QProcess>
#include <QDir>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTimer>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <utility>

using AppTesting::FirstPaintWatch;

namespace {

class Probe : public VersionChecker
{
public:
    // Whether an asynchronous request is outstanding.
    static bool outstanding() { return !(Instance()->*(&Probe::_ready)); }
};


MainWindow* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(widget))
            return window;
    }
    return nullptr;
}

// The captions of the new-version buttons the window would show (the top
// panel's and the about page's), sorted; "hidden" for one that is not.
QString notices()
{
    QStringList shown;
    if (MainWindow* window = mainWindow()) {
        for (NewVersionButton* notice : window->findChildren<NewVersionButton*>())
            shown << (notice->button()->isHidden() ? QStringLiteral("hidden") : notice->button()->text());
    }
    shown.sort();
    return shown.join(QLatin1Char('|'));
}

// What the program (of a child) needs of this test besides the build's
// network module: the test's authority trusted as an administrator would
// install it, no serial ports.
QString prepareProgram()
{
    QString error;
    if (!TestCertificates::trustAuthority(&error))
        return QStringLiteral("no certificates: ") + error;
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    return QString();
}

const char* const NewerVersion = "99.1.2";

} // namespace

// The whole program, with the service's address in its environment: whether
// it had asked by its first frame, what its notices show after the answer,
// the period, and a second request when the period is over.
VASOMER_SCENARIO_KIND(programAsks, TestSupport::AppKind::Widgets)
{
    const QString problem = prepareProgram();
    if (!problem.isEmpty())
        return problem;
    qint64 now = 1700000000;
    VersionChecker::setClock([&now] { return now; });
    LogCapture log;
    QStringList report;
    FirstPaintWatch watch([&report] {
        report << QStringLiteral("at the first frame: module loaded=%1 request sent=%2")
                      .arg(NetworkModule::isLoaded())
                      .arg(Probe::outstanding());
    });
    QObject receiver;
    int answers = 0;
    // Queued, after the notices' own handlers.
    const auto firstAnswer = [&] {
        report << QStringLiteral("notices: ") + notices();
        // The about page is made when it is first shown, and shows the
        // answer already there.
        QTest::mouseClick(mainWindow()->findChild<QPushButton*>(PageAboutApp::pageTitle()), Qt::LeftButton);
        TestSupport::drainPostedEvents();
        report << QStringLiteral("with the about page: ") + notices();
        ZTimer* timer = VersionChecker::Instance()->findChild<ZTimer*>();
        if (!timer) {
            QCoreApplication::exit(4);
            return;
        }
        report << QStringLiteral("period: %1 active: %2").arg(timer->interval()).arg(timer->isActive());
        // The period's end, without waiting it out: the clock moves on and
        // the timer gets the event it would have got.
        now += NewVersionChecker::CheckPeriodSeconds;
        QTimerEvent due(timer->timerId());
        QCoreApplication::sendEvent(timer, &due);
    };
    QObject::connect(VersionChecker::Instance(), &VersionChecker::versionFound, &receiver, [&] {
        if (++answers > 1)
            QCoreApplication::exit(0);
        else // once the notices have had the answer too
            QTimer::singleShot(0, &receiver, firstAnswer);
    }, Qt::QueuedConnection);
    QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
    const int exitCode = Startup::run();
    report << QStringLiteral("exit=%1 answers=%2").arg(exitCode).arg(answers);
    report << log.messages();
    return report.join(QLatin1Char('\n'));
}

// The whole program until just after its first frame: whether it asked, and
// what its log says about the update check.
VASOMER_SCENARIO_KIND(programAfterItsFirstFrame, TestSupport::AppKind::Widgets)
{
    const QString problem = prepareProgram();
    if (!problem.isEmpty())
        return problem;
    LogCapture log;
    QString seen;
    // The first look at the ports comes with the rest of the work after the
    // first frame; what that work posted runs before this ends the program.
    ComVasomerDiscovery::setDefaultPortLister([&seen] {
        QTimer::singleShot(0, [&seen] {
            seen = QStringLiteral("request sent=%1 notices: %2").arg(Probe::outstanding()).arg(notices());
            QCoreApplication::exit(0);
        });
        return QList<ComVasomerDiscovery::PortEntry>();
    });
    QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
    const int exitCode = Startup::run();
    QStringList report{QStringLiteral("exit=%1 %2").arg(exitCode).arg(seen)};
    report << log.messages();
    return report.join(QLatin1Char('\n'));
}

// The whole program in the theme and language of its settings, the service
// in this process: the notices as the window draws them, in the top panel
// and on the about page, grabbed for a person to look at too
// (VASOMER_SNAPSHOT_DIR; the file names begin with LOOK).
VASOMER_SCENARIO_KIND(windowWithAnOffer, TestSupport::AppKind::Widgets)
{
    const QString problem = prepareProgram();
    if (!problem.isEmpty())
        return problem;
    QString error;
    QSslServer* tls = TestCertificates::server(TestCertificates::Kind::Trusted, &error);
    if (!tls)
        return error;
    LoopbackServer service(tls);
    if (!service.listen())
        return QStringLiteral("no server");
    service.replyBody = QStringLiteral("{\"valid\": true, \"version\": \"%1\", \"link\": \"https://updates.example.org/get\"}")
                            .arg(QLatin1String(NewerVersion))
                            .toUtf8();
    qputenv("VASOMER_UPDATE_URL", service.url(QStringLiteral("/repo/version.php"), QStringLiteral("https")).toUtf8());
    QStringList report;
    const QString look = qEnvironmentVariable("LOOK");
    // The notices shown inside (or outside) the about page, as drawn: most
    // of each button's area in its own colour.
    const auto drawn = [&](const QString& where, bool onAboutPage) {
        MainWindow* window = mainWindow();
        const QImage image = window->grab().toImage();
        ThemeTesting::keepSnapshot(image, look + where + QStringLiteral(".png"));
        const qreal ratio = image.devicePixelRatio();
        for (NewVersionButton* notice : window->findChildren<NewVersionButton*>()) {
            bool inside = false;
            for (QWidget* up = notice; up; up = up->parentWidget())
                inside |= qobject_cast<PageAboutApp*>(up) != nullptr;
            if (inside != onAboutPage)
                continue;
            QPushButton* button = notice->button();
            const QRect area(button->mapTo(window, QPoint()) * ratio, button->size() * ratio);
            const int coloured = ThemeTesting::countNear(image, area, QColor(0x00, 0xBB, 0xEE), 24);
            report << QStringLiteral("%1: %2, drawn=%3 whole=%4%5")
                          .arg(where, button->isVisible() ? button->text() : QStringLiteral("hidden"))
                          .arg(coloured > area.width() * area.height() / 3)
                          .arg(button->width() >= button->sizeHint().width())
                          .arg(button->accessibleName().isEmpty() ? QString()
                                                                  : QStringLiteral(", heard: ") + button->accessibleName());
        }
    };
    QObject receiver;
    QObject::connect(VersionChecker::Instance(), &VersionChecker::versionFound, &receiver, [&] {
        QTimer::singleShot(0, &receiver, [&] {
            // Laid out as the next frame shows it.
            TestSupport::drainPostedEvents();
            drawn(QStringLiteral("top"), false);
            QTest::mouseClick(mainWindow()->findChild<QPushButton*>(PageAboutApp::pageTitle()), Qt::LeftButton);
            TestSupport::drainPostedEvents();
            drawn(QStringLiteral("about"), true);
            QCoreApplication::exit(0);
        });
    }, Qt::QueuedConnection);
    QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
    const int exitCode = Startup::run();
    report << QStringLiteral("exit=%1").arg(exitCode);
    return report.join(QLatin1Char('\n'));
}

class TestUpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void addressChoice_data()
    {
        QTest::addColumn<QString>("variable"); // "unset": not in the environment
        QTest::addColumn<QString>("builtIn");
        QTest::addColumn<QString>("address");
        const QString packaged = QStringLiteral("https://updates.example.org/repo/version.php");
        const QString lab = QStringLiteral("https://lab.example/repo/version.php");
        QTest::newRow("nothing anywhere") << "unset" << "" << "";
        QTest::newRow("the build's") << "unset" << packaged << packaged;
        QTest::newRow("the lab's over the build's") << lab << packaged << lab;
        QTest::newRow("the lab's without the build's") << lab << "" << lab;
        QTest::newRow("empty: the lab turns checks off") << "" << packaged << "";
        QTest::newRow("blanks do not count") << QStringLiteral(" %1\n").arg(lab) << packaged << lab;
    }

    void addressChoice()
    {
        QFETCH(QString, variable);
        QFETCH(QString, builtIn);
        QFETCH(QString, address);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/somebody"));
        if (variable != QLatin1String("unset"))
            environment.insert(QStringLiteral("VASOMER_UPDATE_URL"), variable);
        QCOMPARE(Startup::updateServiceAddress(environment, builtIn), address);
    }

    // The package's address, as this build was made (empty unless the build
    // was configured with one), when the environment names none.
    void builtInAddress()
    {
        qunsetenv("VASOMER_UPDATE_URL");
        QCOMPARE(Startup::updateServiceAddress(), QStringLiteral(VASOMER_UPDATE_URL));
        qputenv("VASOMER_UPDATE_URL", "https://lab.example/repo/version.php");
        QCOMPARE(Startup::updateServiceAddress(), QStringLiteral("https://lab.example/repo/version.php"));
        qunsetenv("VASOMER_UPDATE_URL");
    }

    void programAsksAfterItsFirstFrameAndEveryPeriod()
    {
        QString error;
        QSslServer* tls = TestCertificates::server(TestCertificates::Kind::Trusted, &error);
        if (!tls)
            VASOMER_SKIP_MISSING(error);
        LoopbackServer service(tls);
        QVERIFY(service.listen());
        service.replyBody = QStringLiteral("{\"valid\": true, \"version\": \"%1\", \"link\": \"https://updates.example.org/get\"}")
                                .arg(QLatin1String(NewerVersion))
                                .toUtf8();
        const std::unique_ptr<QProcess> program = TestSupport::startScenario(
            QStringLiteral("programAsks"),
            {{QStringLiteral("VASOMER_UPDATE_URL"), service.url(QStringLiteral("/repo/version.php"), QStringLiteral("https"))},
             {QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8")}, {QStringLiteral("LC_ALL"), QString()},
             {QStringLiteral("LANGUAGE"), QString()}});
        QSignalSpy finished(program.get(), &QProcess::finished);
        QVERIFY(finished.wait(60000));
        QCOMPARE(program->exitCode(), 0);
        const QString notice = QStringLiteral("New version ") + QLatin1String(NewerVersion);
        QCOMPARE(QString::fromUtf8(program->readAllStandardOutput()),
                 QStringList({QStringLiteral("at the first frame: module loaded=0 request sent=0"),
                              QStringLiteral("notices: ") + notice,
                              QStringLiteral("with the about page: ") + notice + QLatin1Char('|') + notice,
                              QStringLiteral("period: %1 active: 1").arg(NewVersionChecker::CheckPeriodSeconds * 1000),
                              QStringLiteral("exit=0 answers=2")})
                     .join(QLatin1Char('\n')));
        QCOMPARE(service.requests.size(), 2);
        for (const ReceivedRequest& request : std::as_const(service.requests)) {
            const QUrl url(QString::fromLatin1(request.target), QUrl::StrictMode);
            QCOMPARE(url.path(), QStringLiteral("/repo/version.php"));
            QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("app")), QCoreApplication::applicationName());
        }
    }

    void noticesDrawn_data()
    {
        QTest::addColumn<QString>("theme"); // the settings' ColorTheme value
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("devices"); // simulated, each with its buttons in the header
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("caption");
        const QString english = QStringLiteral("New version ") + QLatin1String(NewerVersion);
        const QString russian = QString::fromUtf8("Новая версия ") + QLatin1String(NewerVersion);
        QTest::newRow("light, English") << "1" << "en_US" << 0 << english << english;
        QTest::newRow("dark, English") << "2" << "en_US" << 0 << english << english;
        QTest::newRow("light, Russian") << "1" << "ru_RU" << 0 << russian << russian;
        QTest::newRow("dark, Russian") << "2" << "ru_RU" << 0 << russian << russian;
        // The smallest window with four devices wraps the page's header onto
        // a row of its own: the notice keeps its prefix.
        QTest::newRow("four devices, English") << "2" << "en_US" << 4 << english << english;
        QTest::newRow("four devices, Russian") << "1" << "ru_RU" << 4 << russian << russian;
    }

    void noticesDrawn()
    {
        QFETCH(QString, theme);
        QFETCH(QString, language);
        QFETCH(int, devices);
        QFETCH(QString, top);
        QFETCH(QString, caption);
        if (!top.contains(QStringLiteral(", drawn=")))
            top += QStringLiteral(", drawn=1 whole=1");
        QString error;
        if (TestCertificates::folder(&error).isEmpty())
            VASOMER_SKIP_MISSING(error);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QVERIFY(TestFiles::writeFile(folder + QStringLiteral("/Settings.xml"),
                                     QStringLiteral("<?xml version=\"1.0\"?>\n<VasomerSettings>\n    <Language>%1</Language>\n"
                                                    "    <ColorTheme>%2</ColorTheme>\n    <StartFullscreen>false</StartFullscreen>\n"
                                                    "    <UseVirtualVasomer>%3</UseVirtualVasomer>\n</VasomerSettings>\n")
                                         .arg(language, theme)
                                         .arg(devices)
                                         .toUtf8()));
        const auto result = TestSupport::runScenario(
            QStringLiteral("windowWithAnOffer"),
            {{QStringLiteral("LOOK"), QStringLiteral("notice-%1-%2-%3-")
                                          .arg(theme == QLatin1String("2") ? "dark" : "light", language)
                                          .arg(devices)}});
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringList({QStringLiteral("top: %1").arg(top),
                                             QStringLiteral("about: %1, drawn=1 whole=1").arg(caption),
                                             QStringLiteral("exit=0")})
                                    .join(QLatin1Char('\n')));
    }

    // Without an https address the program asks nothing and shows no notice;
    // a plain http address is refused, and the log says so.
    void programWithoutAService_data()
    {
        QTest::addColumn<bool>("plainAddress");
        QTest::newRow("no address") << false;
        QTest::newRow("http address") << true;
    }

    void programWithoutAService()
    {
        QFETCH(bool, plainAddress);
        QString error;
        if (TestCertificates::folder(&error).isEmpty())
            VASOMER_SKIP_MISSING(error);
        LoopbackServer plain;
        QVERIFY(plain.listen());
        const QString address = plain.url(QStringLiteral("/repo/version.php"));
        // A blank counts as no address, whatever address the build has.
        const std::unique_ptr<QProcess> program = TestSupport::startScenario(
            QStringLiteral("programAfterItsFirstFrame"),
            {{QStringLiteral("VASOMER_UPDATE_URL"), plainAddress ? address : QStringLiteral(" ")}});
        QSignalSpy finished(program.get(), &QProcess::finished);
        QVERIFY(finished.wait(60000));
        QCOMPARE(program->exitCode(), 0);
        QStringList expected{QStringLiteral("exit=0 request sent=0 notices: hidden")};
        if (plainAddress)
            expected << QStringLiteral("vasomer.update: The update service address \"%1\" is not an https address: "
                                       "no update check is made")
                            .arg(address);
        QCOMPARE(QString::fromUtf8(program->readAllStandardOutput()), expected.join(QLatin1Char('\n')));
        QCOMPARE(plain.connections, 0);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
