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
#include "buildnetworkmodule.h"
#include "core/helpers/apphelper.h"
#include "devices/comvasomerdevice.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/records/recordlibrary.h"
#include "devices/vasomerexperiment.h"
#include "devices/vasomeronlineexperiment.h"
#include "devices/virtualvasomerdevice.h"
#include "testfiles.h"
#include "tests/app/apptesting.h"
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

#include <cerrno>
#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <QDirIterator>
#include <QLineEdit>

#include <grp.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>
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

#ifdef Q_OS_UNIX
// Runs the rest of this process as a user without an administrator's rights
// over files: when it runs as root, the user "nobody" (65534), to whom the
// test's home (and so the data folder) is handed first. False when that
// failed.
bool dropToOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    constexpr uid_t Nobody = 65534;
    const QString home = QDir::homePath();
    const auto hand = [](const QString& path) {
        return ::lchown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0;
    };
    if (!hand(home))
        return false;
    QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (!hand(it.next()))
            return false;
    }
    return ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
}

// The program as an ordinary user whose recovery folder refuses it (the test
// made it read-only): a measurement finishes, and the program writes
// "warned|<name>|<the panel's warning>" on a line of its own. With
// VASOMER_THEN=edit it waits for a line from the test (the folder mended
// meanwhile), types a rodent's name, and writes "protected" once the warning
// has gone. Then it waits to be ended by a signal. Its result as
// measureAndWait's.
VASOMER_SCENARIO_KIND(measureRefusedAndWait, TestSupport::AppKind::Widgets)
{
    AppTesting::networkModuleInto(QDir::homePath());
    if (!dropToOrdinaryUser())
        return QStringLiteral("cannot run as an ordinary user");
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QStringList shown;
    AppHelper::setDialogResponder([&shown](QMessageBox& box) -> QAbstractButton* {
        shown << box.text();
        return nullptr;
    });
    SimulatedClock time;
    const bool edit = qEnvironmentVariable("VASOMER_THEN") == QLatin1String("edit");
    onceRunning([&time, edit](MainWindow* window) {
        auto fail = [](const char* why) {
            std::fprintf(stdout, "failed %s\n", why);
            std::fflush(stdout);
            QCoreApplication::exit(4);
        };
        VasomerDeviceView* panel = panelOf<VirtualVasomerDevice>(window);
        if (!panel || !AppTesting::measure(panel, time) || !panel->hasUnsavedRecord())
            return fail("no finished measurement");
        auto* live = qobject_cast<VasomerOnlineExperiment*>(panel->findChild<ExperimentViewer*>()->getExperiment());
        if (!live)
            return fail("no live record");
        const QString line = QStringLiteral("warned|%1|%2\n").arg(live->getRecordName(), panel->protectionWarning());
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
        if (!edit)
            return;
        constexpr qintptr StandardInput = 0;
        auto* input = new QSocketNotifier(StandardInput, QSocketNotifier::Read, qApp);
        QObject::connect(input, &QSocketNotifier::activated, input, [input, panel, fail] {
            input->setEnabled(false);
            auto* rodent = panel->findChild<QLineEdit*>(QStringLiteral("rodentEditor"));
            if (!rodent)
                return fail("no rodent editor");
            rodent->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(rodent, QStringLiteral("Rat 5"));
            QTest::keyClick(rodent, Qt::Key_Tab);
            if (!QTest::qWaitFor([panel] { return panel->protectionWarning().isEmpty(); }, 10000))
                return fail("the warning stayed");
            std::fputs("protected\n", stdout);
            std::fflush(stdout);
        });
    });
    QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
    const int exitCode = Startup::run();
    return QStringLiteral("exit=%1 shown=%2").arg(exitCode).arg(shown.join(QLatin1Char('|')));
}
#endif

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

    // The recovery folder refuses an ordinary user (read-only): the moment
    // the measurement finishes the panel says it is not protected until
    // saved, naming the folder and the system's reason. SIGTERM then ends
    // the program normally; what could be kept by then (the folder mended
    // before the end, or before an edit) the next start offers, else there
    // is nothing, as the warning said.
    void refusedRecoveryFolder_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("refused to the end") << "";
        QTest::newRow("mended before the end") << "mend";
        QTest::newRow("mended, then an edit") << "edit";
    }

    void refusedRecoveryFolder()
    {
#ifdef Q_OS_UNIX
        QFETCH(QString, then);
        QVERIFY(QDir().mkpath(recoveryFolder()));
        QVERIFY(QFile::setPermissions(recoveryFolder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        const std::unique_ptr<QProcess> program =
            TestSupport::startScenario(QStringLiteral("measureRefusedAndWait"), {{"VASOMER_THEN", then}});
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += program->readAllStandardOutput()).contains('\n')
                                     || program->state() == QProcess::NotRunning,
                                 30000);
        const QStringList warned = QString::fromUtf8(output.left(output.indexOf('\n'))).split(QLatin1Char('|'));
        QVERIFY2(warned.size() == 3 && warned.first() == QLatin1String("warned"),
                 qPrintable(QString::fromUtf8(output) + QString::fromUtf8(program->readAllStandardError())));
        const QString name = warned.at(1);
        QCOMPARE(warned.at(2), QStringLiteral("This measurement is not protected until it is saved: its copy cannot "
                                              "be written in %1 (%2).")
                                   .arg(QDir::toNativeSeparators(recoveryFolder() + QLatin1Char('/')),
                                        qt_error_string(EACCES)));
        QVERIFY(filesIn(recoveryFolder()).isEmpty());

        const auto mend = [] {
            return QFile::setPermissions(recoveryFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                               | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                               | QFile::ExeOther);
        };
        if (then == QLatin1String("mend")) {
            QVERIFY(mend());
        } else if (then == QLatin1String("edit")) {
            QVERIFY(mend());
            program->write("mended\n");
            QTRY_VERIFY_WITH_TIMEOUT((output += program->readAllStandardOutput()).contains("\nprotected\n"), 20000);
            QCOMPARE(filesIn(recoveryFolder()), (QStringList{name + QStringLiteral(".edf"), name + QStringLiteral(".exp")}));
        }
        QCOMPARE(::kill(pid_t(program->processId()), SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(program->state() == QProcess::NotRunning, 20000);
        output += program->readAllStandardOutput();
        const QString errors = QString::fromUtf8(program->readAllStandardError());
        QVERIFY2(program->exitStatus() == QProcess::NormalExit, qPrintable(errors));
        QVERIFY2(output.endsWith("\nexit=0 shown="), output.constData());

        // Whatever could be kept waits; nothing reached the records folder.
        const bool kept = !then.isEmpty();
        QCOMPARE(filesIn(recoveryFolder()),
                 kept ? (QStringList{name + QStringLiteral(".edf"), name + QStringLiteral(".exp")}) : QStringList());
        QVERIFY(filesIn(recordsFolder()).isEmpty());
        if (kept) {
            const RecordProperties properties =
                RecordLibrary::readProperties(recoveryFolder() + QLatin1Char('/') + name + QStringLiteral(".exp"));
            QCOMPARE(properties.rodent, then == QLatin1String("edit") ? QStringLiteral("Rat 5") : QString());
        }

        const auto next = TestSupport::runScenario(QStringLiteral("startAgain"));
        QVERIFY2(next.finished, qPrintable(next.errors));
        const QStringList seen = next.output.split(QLatin1Char('\n'));
        QCOMPARE(seen.size(), 4);
        if (kept) {
            QCOMPARE(seen.at(0), QStringLiteral("exit=0"));
            QCOMPARE(seen.at(1), QStringLiteral("offered=Unsaved measurement|1 measurement of the last session was "
                                                "not saved|Discard,Save"));
            QVERIFY2(seen.at(2).startsWith(QStringLiteral("records=") + name + QLatin1Char('|')), qPrintable(seen.at(2)));
        } else {
            // Nothing offered: the program ends by itself a while after its start.
            QCOMPARE(seen.at(1), QStringLiteral("offered="));
            QCOMPARE(seen.at(2), QStringLiteral("records="));
        }
        QCOMPARE(seen.at(3), QStringLiteral("waiting="));
#else
        QSKIP("signals and read-only folders as here are Unix's");
#endif
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestProgramEnd)
#include "tst_programend.moc"
