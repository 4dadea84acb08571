// The whole program, ended by the system rather than by its window: a child
// process runs it (Startup::run) with a simulated device whose measurement
// has finished unsaved and a serial device, played by the emulator in this
// process, that measures; then it gets a signal, or the session's end
// without interaction, or is killed. It must end normally with both devices
// told to stop as closing stops them, leave the finished measurement where
// the next start finds it, and the next start must offer it and save it into
// the records folder with the numbers it had.

#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "app/viewer/experimentviewer.h"
#include "apptesting.h"
#include "core/apphelper.h"
#include "devices/comvasomerdevice.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/recordlibrary.h"
#include "devices/vasomerexperiment.h"
#include "devices/vasomeronlineexperiment.h"
#include "devices/virtualvasomerdevice.h"
#include "testfiles.h"
#include "testsupport.h"
#include "tools/deviceemulator/vasomeremulator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace {

using TestFiles::filesIn;

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/");
}

// Where the program keeps what it did not save, and where records go.
QString recoveryFolder()
{
    return dataFolder() + QStringLiteral("Recovery");
}

QString recordsFolder()
{
    return dataFolder() + QStringLiteral("Records");
}

MainWindow* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<MainWindow*>(widget))
            return window;
    return nullptr;
}

// Calls `work` once the program has its model and window, from its event loop.
void onceRunning(std::function<void(MainWindow*)> work)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, work] {
        MainWindow* window = mainWindow();
        if (!VasomerModel::Instance() || !window || !window->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        work(window);
    });
    poll->start();
}

template <typename Device>
VasomerDeviceView* panelOf(MainWindow* window)
{
    for (VasomerDeviceView* panel : window->findChildren<VasomerDeviceView*>())
        if (qobject_cast<Device*>(panel->getDevice()))
            return panel;
    return nullptr;
}

// The program with a finished, unsaved measurement on its simulated device
// and, when VASOMER_PORT names the emulator's port, a measurement running on
// that serial device. It writes "ready" and what the finished measurement
// holds (its name, SBP, DBP, BPM) on a line of its own and waits to be
// ended: by a signal from the test, or (VASOMER_END=session) by the end of
// the session that it asks for itself. Its result: Startup::run's exit code
// and the boxes shown (none may be).
VASOMER_SCENARIO_KIND(measureAndWait, TestSupport::AppKind::Widgets)
{
    const QString port = qEnvironmentVariable("VASOMER_PORT");
    ComVasomerDiscovery::setDefaultPortLister([port] {
        QList<ComVasomerDiscovery::PortEntry> ports;
        if (!port.isEmpty())
            ports.append({port, QStringLiteral("STMicroelectronics Virtual COM Port")});
        return ports;
    });
    ComVasomerDevice::setWatchdogPeriodOverride(200);
    QStringList shown;
    AppHelper::setDialogResponder([&shown](QMessageBox& box) -> QAbstractButton* {
        shown << box.text();
        return nullptr;
    });
    SimulatedClock time;
    const bool endSession = qEnvironmentVariable("VASOMER_END") == QLatin1String("session");
    onceRunning([&time, port, endSession](MainWindow* window) {
        auto fail = [](const char* why) {
            std::fprintf(stdout, "failed %s\n", why);
            std::fflush(stdout);
            QCoreApplication::exit(4);
        };
        VasomerDeviceView* simulated = panelOf<VirtualVasomerDevice>(window);
        if (!simulated || !AppTesting::measure(simulated, time))
            return fail("no finished measurement");
        if (!simulated->hasUnsavedRecord())
            return fail("the measurement is not unsaved");
        if (!port.isEmpty()) {
            VasomerDeviceView* serial = nullptr;
            if (!QTest::qWaitFor([&] { return (serial = panelOf<ComVasomerDevice>(window)) && serial->isConnected(); },
                                 10000)
                || !serial->turnOn())
                return fail("serial device not on");
            if (!QTest::qWaitFor([serial] { return serial->getDevice()->getHistory().value(0).size() > 300; }, 10000)
                || !serial->measure() || !QTest::qWaitFor([serial] { return serial->isMeasuring(); }, 5000))
                return fail("serial device not measuring");
        }
        auto* live = qobject_cast<VasomerOnlineExperiment*>(simulated->findChild<ExperimentViewer*>()->getExperiment());
        if (!live)
            return fail("no live record");
        const QString line = QStringLiteral("ready|%1|%2|%3|%4\n")
                                 .arg(live->getRecordName())
                                 .arg(live->getSBP(), 0, 'g', 17)
                                 .arg(live->getDBP(), 0, 'g', 17)
                                 .arg(live->getBPM(), 0, 'g', 17);
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
        if (!endSession)
            return;
        // The session ends without interaction, as a forced logout or
        // shutdown ends it, once the test has seen the measurements run (it
        // writes a line); Qt's own session manager asks.
        constexpr qintptr StandardInput = 0;
        auto* input = new QSocketNotifier(StandardInput, QSocketNotifier::Read, qApp);
        QObject::connect(input, &QSocketNotifier::activated, input, [input, fail] {
            input->setEnabled(false);
            if (auto* manager = qApp->findChild<QSessionManager*>())
                emit qApp->commitDataRequest(*manager);
            else
                fail("no session manager");
        });
    });
    // A program that never ends by itself would hang the test.
    QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
    const int exitCode = Startup::run();
    return QStringLiteral("exit=%1 shown=%2").arg(exitCode).arg(shown.join(QLatin1Char('|')));
}

// The next start: what it offers (title, text, buttons), answered with
// Save, and then what the records folder holds.
VASOMER_SCENARIO_KIND(startAgain, TestSupport::AppKind::Widgets)
{
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QStringList offered;
    AppHelper::setDialogResponder([&offered](QMessageBox& box) -> QAbstractButton* {
        QStringList buttons;
        QAbstractButton* save = nullptr;
        for (QAbstractButton* button : box.buttons()) {
            if (button->isHidden())
                continue;
            buttons << button->text();
            if (button->text() == QLatin1String("Save"))
                save = button;
        }
        buttons.sort();
        offered << box.windowTitle() << box.text() << buttons.join(QLatin1Char(','));
        // Once the offer is answered, the program has done what the test
        // wants of it.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return save;
    });
    // No offer: the program ends as soon as its window has been up a while.
    onceRunning([](MainWindow*) { QTimer::singleShot(3000, [] { QCoreApplication::exit(5); }); });
    const int exitCode = Startup::run();
    QStringList records;
    for (const QString& name : filesIn(recordsFolder())) {
        if (!name.endsWith(QLatin1String(".exp")))
            continue;
        const RecordProperties properties = RecordLibrary::readProperties(recordsFolder() + QLatin1Char('/') + name);
        records << QStringLiteral("%1|%2|%3|%4")
                       .arg(name.chopped(4))
                       .arg(properties.sbp, 0, 'g', 17)
                       .arg(properties.dbp, 0, 'g', 17)
                       .arg(properties.bpm, 0, 'g', 17);
    }
    return QStringLiteral("exit=%1\noffered=%2\nrecords=%3\nwaiting=%4")
        .arg(exitCode)
        .arg(offered.join(QLatin1Char('|')), records.join(QLatin1Char(',')),
             filesIn(recoveryFolder()).join(QLatin1Char(',')));
}

const QByteArray Settings = "<?xml version=\"1.0\"?>\n<VasomerSettings>\n"
                            "    <Language>en_US</Language>\n"
                            "    <StartFullscreen>false</StartFullscreen>\n"
                            "    <UseVirtualVasomer>1</UseVirtualVasomer>\n"
                            "</VasomerSettings>\n";

} // namespace

class TestProgramEnd : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(QDir(dataFolder()).removeRecursively());
        QVERIFY(TestFiles::writeFile(dataFolder() + QStringLiteral("Settings.xml"), Settings));
    }

    void cleanup() { QDir(dataFolder()).removeRecursively(); }

    // How the program is ended, and whether it ends by itself (exit code 0,
    // not by the signal).
    void endedByTheSystem_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("endsItself");
#ifdef Q_OS_UNIX
        QTest::newRow("SIGTERM") << "signal" << int(SIGTERM) << true;
        QTest::newRow("SIGHUP") << "signal" << int(SIGHUP) << true;
        QTest::newRow("SIGINT") << "signal" << int(SIGINT) << true;
        QTest::newRow("SIGKILL") << "signal" << int(SIGKILL) << false;
#endif
        QTest::newRow("end of the session without interaction") << "session" << 0 << true;
    }

    void endedByTheSystem()
    {
        QFETCH(QString, how);
        QFETCH(int, signal);
        QFETCH(bool, endsItself);

        QTemporaryDir dir;
        VasomerEmulator emulator;
        const QString link = dir.filePath(QStringLiteral("ttyVasomer"));
        if (!emulator.plugIn(link))
            QSKIP("no pseudo-terminals here");
        emulator.setSpeed(4);
        QList<quint8> commands;
        connect(&emulator, &VasomerEmulator::commandReceived, this,
                [&commands](quint8 type, const QByteArray&) { commands.append(type); });

        const std::unique_ptr<QProcess> program = TestSupport::startScenario(
            QStringLiteral("measureAndWait"),
            // The serial device's raw dump goes into the system's temporary folder: this test's own.
            {{"VASOMER_PORT", link}, {"VASOMER_END", how}, {"TMPDIR", dir.path()}});
        QByteArray output;
        // The emulator answers while this waits.
        QTRY_VERIFY_WITH_TIMEOUT((output += program->readAllStandardOutput()).contains('\n')
                                     || program->state() == QProcess::NotRunning,
                                 30000);
        const QStringList ready = QString::fromUtf8(output.left(output.indexOf('\n'))).split(QLatin1Char('|'));
        QVERIFY2(ready.size() == 5 && ready.first() == QLatin1String("ready"),
                 qPrintable(QString::fromUtf8(output) + QString::fromUtf8(program->readAllStandardError())));
        QTRY_VERIFY(emulator.isMeasuring());
        commands.clear();

        if (how == QLatin1String("session")) {
            program->write("end\n");
        } else {
#ifdef Q_OS_UNIX
            QCOMPARE(::kill(pid_t(program->processId()), signal), 0);
#else
            Q_UNUSED(signal);
#endif
        }
        QTRY_VERIFY_WITH_TIMEOUT(program->state() == QProcess::NotRunning, 20000);
        output += program->readAllStandardOutput();
        const QString errors = QString::fromUtf8(program->readAllStandardError());
        if (endsItself) {
            QVERIFY2(program->exitStatus() == QProcess::NormalExit, qPrintable(errors));
            QCOMPARE(program->exitCode(), 0);
            QVERIFY2(output.endsWith("\nexit=0 shown="), output.constData());
            // Stop measuring, then turn off: what closing the window tells it.
            QTRY_COMPARE(commands, (QList<quint8>{4, 2}));
            QTRY_VERIFY(!emulator.isStreaming());
        } else {
            QCOMPARE(program->exitStatus(), QProcess::CrashExit);
        }

        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("Vasomer-*.csv")}, QDir::Files).size(), 1);

        // The finished measurement waits under the name its save would give.
        const QString name = ready.at(1);
        QCOMPARE(filesIn(recoveryFolder()), (QStringList{name + QStringLiteral(".edf"), name + QStringLiteral(".exp")}));
        QVERIFY(filesIn(recordsFolder()).isEmpty());

        const auto next = TestSupport::runScenario(QStringLiteral("startAgain"));
        QVERIFY2(next.finished && next.exitCode == 0, qPrintable(next.errors));
        QCOMPARE(next.output.split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("exit=0"),
                              QStringLiteral("offered=Unsaved measurement|1 measurement of the last session was not "
                                             "saved|Discard,Save"),
                              QStringLiteral("records=") + ready.mid(1).join(QLatin1Char('|')),
                              QStringLiteral("waiting=")}));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestProgramEnd)
#include "tst_programend.moc"
