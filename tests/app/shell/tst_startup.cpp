// What the program does before its model and main window exist, and the
// language it starts in, each start in a child process of its own.

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "buildnetworkmodule.h"
#include "core/files/claimedtemporarydir.h"
#include "core/files/fileoperations.h"
#include "core/helpers/apphelper.h"
#include "core/ipc/singleinstance.h"
#include "core/text/languagecontext.h"
#include "lockleftovers.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/records/recordlibrary.h"
#include "otheruser.h"
#include "testfiles.h"
#include "tests/app/apptesting.h"
#include "tests/app/recordfixtures.h"
#include "testsupport.h"
#include "themetesting.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

using AppTesting::FirstPaintWatch;
using AppTesting::readAll;

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/");
}

// The "<Language>" element the settings file holds, or "none".
QString storedLanguage(const QString& path)
{
    const QByteArray text = readAll(path);
    const int start = text.indexOf("<Language>");
    if (start < 0)
        return QStringLiteral("none");
    const int from = start + int(qstrlen("<Language>"));
    return QString::fromUtf8(text.mid(from, text.indexOf("</", from) - from));
}

const QString FontFamily = QStringLiteral("Open Sans SemiCondensed");

// The faces of the application font there are, in alphabetical order.
QString fontFaces()
{
    QStringList styles = QFontDatabase::styles(FontFamily);
    styles.sort();
    return styles.join(QLatin1Char(','));
}

// The program's steps up to its main window: the language installed, the
// current folder, the application font and its faces.
VASOMER_SCENARIO_KIND(start, TestSupport::AppKind::Widgets)
{
    const bool existed = QFileInfo::exists(dataFolder());
    Startup::readFontConfigurationAside();
    const QString folder = Startup::prepare();
    const QFont font = QApplication::font();
    return QStringList{LanguageContext::currentLanguage(), existed ? QStringLiteral("existed") : QStringLiteral("made"),
                       QString::number(QFileInfo(folder).isDir() && QDir::current() == QDir(folder)),
                       font.family(), QString::number(font.pixelSize()), fontFaces()}
        .join(QLatin1Char('|'));
}

// The whole program until its first look at the serial ports, which ends
// it: whether its window was on the screen by then.
VASOMER_SCENARIO_KIND(firstLookAtThePorts, TestSupport::AppKind::Widgets)
{
    QString seen;
    ComVasomerDiscovery::setDefaultPortLister([&seen] {
        if (seen.isEmpty()) {
            bool windowShown = false;
            for (QWidget* widget : QApplication::topLevelWidgets())
                windowShown |= qobject_cast<MainWindow*>(widget) && widget->windowHandle()
                               && widget->windowHandle()->isExposed();
            seen = QStringLiteral("window=%1").arg(int(windowShown));
            QCoreApplication::exit(0);
        }
        return QList<ComVasomerDiscovery::PortEntry>();
    });
    // A look that never comes, or comes before the event loop (whose end it
    // asks for in vain), ends the program here.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    const int exitCode = Startup::run();
    return QStringLiteral("exit=%1 %2").arg(exitCode).arg(seen);
}

// A start with the model whose window goes before its first frame: what it
// leaves in "Settings.xml".
VASOMER_SCENARIO_KIND(startWithModel, TestSupport::AppKind::Widgets)
{
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    const QString folder = Startup::prepare();
    const bool firstStart = !QFileInfo::exists(folder + QStringLiteral("Settings.xml"));
    {
        VasomerModel model(folder);
        QWidget window; // never shown
        if (Startup::keepStartLanguage(model.getSettings(), firstStart))
            Startup::saveAfterFirstFrame(&window, model.getSettings());
    }
    return LanguageContext::currentLanguage() + QLatin1Char('|') + storedLanguage(folder + QStringLiteral("Settings.xml"));
}


// Whether the libraries that only an export (the workbook library) or an
// update check (the network library) needs are loaded in this process, and
// Qt's compatibility library, which nothing needs.
QString laterLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QByteArray loaded = maps.readAll();
    const auto state = [&loaded](const char* name) {
        return loaded.contains(name) ? QStringLiteral("loaded") : QStringLiteral("not loaded");
    };
    return QStringLiteral("workbook library ") + state("libxlsxwriter") + QStringLiteral(", network library ")
           + state("libQt6Network") + QStringLiteral(", compatibility library ") + state("libQt6Core5Compat");
}

// The whole program's first start until its first look at the serial ports,
// right after the first frame: whether the settings file was there when the
// window was first painted, and the language it holds once the program has
// ended; whether the workbook and network libraries were loaded for the
// first frame.
VASOMER_SCENARIO_KIND(settingsOfAFirstStart, TestSupport::AppKind::Widgets)
{
    const QString settingsFile = dataFolder() + QStringLiteral("Settings.xml");
    QString whenPainted;
    FirstPaintWatch watch([&] {
        whenPainted = (QFileInfo::exists(settingsFile) ? QStringLiteral("file") : QStringLiteral("none"))
            + QStringLiteral(", ") + laterLibraries();
    });
    ComVasomerDiscovery::setDefaultPortLister([] {
        QCoreApplication::exit(0);
        return QList<ComVasomerDiscovery::PortEntry>();
    });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    const int exitCode = Startup::run();
    return QStringLiteral("exit=%1 painted=%2 then=%3").arg(exitCode).arg(whenPainted, storedLanguage(settingsFile));
}

#ifdef Q_OS_UNIX
// A line for the parent, at once rather than when the scenario returns.
void tell(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Whether a box of `size` fits the smallest window, 800 x 600, or its size.
QString fitsSmallest(const QSize& size)
{
    return size.width() <= 800 && size.height() <= 600 ? QStringLiteral("fits")
                                                       : QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Counts the times a window is brought to the front (raised).
class RaiseCounter : public QObject
{
public:
    int raised = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange) {
            ++raised;
            tell("raised");
        }
        return QObject::eventFilter(watched, event);
    }
};

// The whole program started by a user who may not write into the data
// folder (the child drops to another user): "ready" once its window is up,
// "raised" whenever the window is brought forward, until the system ends it
// (SIGTERM). Its result: the exit code, the raises, and the boxes shown
// (title, text, and whether the box fits 800 x 600), each grabbed for a
// person to look at (VASOMER_SNAPSHOT_DIR).
VASOMER_SCENARIO_KIND(runWithoutWriting, TestSupport::AppKind::Widgets)
{
    AppTesting::networkModuleInto(QDir::homePath());
    OtherUser::become();
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QStringList shown;
    AppHelper::setDialogResponder([&shown](QMessageBox& box) -> QAbstractButton* {
        box.show();
        QCoreApplication::processEvents();
        shown << box.windowTitle() << box.text() << fitsSmallest(box.frameGeometry().size());
        ThemeTesting::keepSnapshot(&box, QStringLiteral("box-%1-%2.png")
                                             .arg(qEnvironmentVariable("VASOMER_LOOK"))
                                             .arg(shown.size() / 3));
        return nullptr;
    });
    RaiseCounter raises;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&watch, &raises] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<MainWindow*>(widget) && widget->isVisible()) {
                watch.stop();
                widget->installEventFilter(&raises);
                tell("ready");
            }
        }
    });
    watch.start();
    QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
    const int exitCode = Startup::run();
    return QStringLiteral("exit=%1 raised=%2 shown=%3")
        .arg(exitCode)
        .arg(raises.raised)
        .arg(shown.join(QLatin1Char('|')));
}
#endif

// A second start of the whole program while the test holds the data folder:
// its exit code, whether it got as far as the model, and the messages shown.
// With VASOMER_OTHER_USER, started by another user (the child drops to it);
// VASOMER_ANSWER_MS, the time the start gives the running program to answer.
// A question is answered by the button VASOMER_ANSWER names ("default": the
// default button), else by Escape; each box is grabbed for a person to look
// at (VASOMER_SNAPSHOT_DIR, named after VASOMER_LOOK).
// With VASOMER_LOCK_OF_ITSELF, the data folder's lock names this very
// process, as one that an earlier process under the same number left (a
// start in a container or a sandbox is often process 1); with
// VASOMER_LOWERED, the administrator's rights over files are held back.
VASOMER_SCENARIO_KIND(secondStart, TestSupport::AppKind::Widgets)
{
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsSet("VASOMER_OTHER_USER")) {
        AppTesting::networkModuleInto(QDir::homePath());
        OtherUser::become();
    }
#endif
    if (qEnvironmentVariableIsSet("VASOMER_LOCK_OF_ITSELF")
        && !TestFiles::writeFile(dataFolder() + LockLeftovers::LockName,
                                 LockHolder::contentOf(LockHolder::thisProcess())))
        return QStringLiteral("no lock written");
    std::optional<TestSupport::FileRightsLowered> lowered;
    if (qEnvironmentVariableIsSet("VASOMER_LOWERED"))
        lowered.emplace();
    if (qEnvironmentVariableIsSet("VASOMER_ANSWER_MS")) {
        SingleInstanceLimits limits;
        limits.answerMs = qEnvironmentVariableIntValue("VASOMER_ANSWER_MS");
        Startup::setInstanceLimits(limits);
    }
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QStringList shown;
    AppHelper::setDialogResponder([&shown](QMessageBox& box) -> QAbstractButton* {
        shown << box.text();
        if (qEnvironmentVariableIsSet("VASOMER_SNAPSHOT_DIR")) {
            box.show();
            QCoreApplication::processEvents();
            ThemeTesting::keepSnapshot(
                &box, QStringLiteral("second-start-%1.png").arg(qEnvironmentVariable("VASOMER_LOOK")));
        }
        const QString answer = qEnvironmentVariable("VASOMER_ANSWER");
        if (answer == QLatin1String("default"))
            return box.defaultButton();
        const QList<QAbstractButton*> buttons = box.buttons();
        for (QAbstractButton* button : buttons) {
            if (!answer.isEmpty() && button->text() == answer)
                return button;
        }
        return nullptr;
    });
    // A start that went on would sit in its event loop with the window up:
    // note that it made the model, and end it there.
    bool modelMade = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&modelMade] {
        if (!VasomerModel::Instance())
            return;
        modelMade = true;
        QCoreApplication::exit(7);
    });
    watch.start();
    const int exitCode = Startup::run();
    return QStringLiteral("exit=%1 model=%2 shown=%3").arg(exitCode).arg(int(modelMade)).arg(shown.join(QLatin1Char('|')));
}

// The whole program until it shows its first box: the box's title and
// text.
VASOMER_SCENARIO_KIND(firstBoxOfAStart, TestSupport::AppKind::Widgets)
{
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QString shown;
    AppHelper::setDialogResponder([&shown](QMessageBox& box) -> QAbstractButton* {
        if (shown.isEmpty()) {
            shown = box.windowTitle() + QLatin1Char('|') + box.text();
            // Grabbed for a person to look at (VASOMER_SNAPSHOT_DIR).
            if (qEnvironmentVariableIsSet("VASOMER_SNAPSHOT_DIR")) {
                box.show();
                QCoreApplication::processEvents();
                ThemeTesting::keepSnapshot(&box, QStringLiteral("first-box-%1.png").arg(LanguageContext::currentLanguage()));
            }
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return nullptr;
    });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    const int exitCode = Startup::run();
    return QStringLiteral("exit=%1 shown=%2").arg(exitCode).arg(shown);
}

// A run killed while it wrote into its temporary folder (an export): the
// child prints "killed" once the folder is there, and dies.
VASOMER_SCENARIO(killedWithATemporaryFolder)
{
    ClaimedTemporaryDir folder;
    if (!folder.isValid() || !TestFiles::writeFile(folder.filePath(QStringLiteral("workbook.xlsx")), "half"))
        return QStringLiteral("no folder");
    std::fputs("killed", stdout);
    TestSupport::dieAsKilled();
}

// The whole program over a temporary folder that holds what a killed run
// left: whether it was still there when the window was first painted, and
// whether it went afterwards while the program ran.
VASOMER_SCENARIO_KIND(leftoversOfAKilledRun, TestSupport::AppKind::Widgets)
{
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    const QString leftover = qEnvironmentVariable("VASOMER_LEFTOVER");
    QString whenPainted;
    FirstPaintWatch watch([&] {
        whenPainted = QFileInfo::exists(leftover) ? QStringLiteral("there") : QStringLiteral("gone");
    });
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!whenPainted.isEmpty() && !QFileInfo::exists(leftover))
            QCoreApplication::exit(0);
    });
    poll.start();
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    const int exitCode = Startup::run();
    return QStringLiteral("exit=%1 painted=%2 then=%3")
        .arg(exitCode)
        .arg(whenPainted, QFileInfo::exists(leftover) ? QStringLiteral("there") : QStringLiteral("gone"));
}

// The removal of three records from the data folder's records, killed
// between the second record's ".edf" and its ".exp".
VASOMER_SCENARIO(removalKilledBetweenAPair)
{
    const QString records = dataFolder() + QStringLiteral("Records/");
    QStringList paths;
    for (const QString& name : QDir(records).entryList({QStringLiteral("*.exp")}, QDir::Files, QDir::Name))
        paths << records + name;
    RecordLibrary::moveToTrash(paths, nullptr, [](const QString& path, QString* trashed, FileOperations::FileFailure* failure) {
        if (path.endsWith(QLatin1String("B.exp")))
            TestSupport::dieAsKilled();
        return FileOperations::moveToTrash(path, trashed, failure);
    });
    return QStringLiteral("not killed");
}

// The whole program after the removal's end: the boxes it showed (title,
// then text) until the removal's report, and what the records folder holds.
VASOMER_SCENARIO_KIND(startAfterAKilledRemoval, TestSupport::AppKind::Widgets)
{
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QStringList shown;
    AppHelper::setDialogResponder([&shown](QMessageBox& box) -> QAbstractButton* {
        shown << box.windowTitle() + QStringLiteral(": ") + box.text();
        if (box.windowTitle() == QLatin1String("Remove"))
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return box.defaultButton();
    });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    const int exitCode = Startup::run();
    return QStringLiteral("exit=%1\n%2\nleft: %3")
        .arg(exitCode)
        .arg(shown.join(QLatin1Char('\n')), TestFiles::filesIn(dataFolder() + QStringLiteral("Records")).join(QLatin1Char(' ')));
}

// What the running program keeps: a pressure limit of its user's choice.
const QByteArray RunningSettings = "<?xml version=\"1.0\"?>\n<VasomerSettings>\n    <PressureLimit>1</PressureLimit>\n"
                                   "    <Language>en_US</Language>\n</VasomerSettings>\n";

QMap<QString, QString> systemLanguage(const QString& locale)
{
    return {{"LANG", locale}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}};
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    void removeDataFolder() { QVERIFY(QDir(dataFolder()).removeRecursively()); }

    void writeSettings(const QByteArray& bytes)
    {
        QVERIFY(TestFiles::writeFile(dataFolder() + QStringLiteral("Settings.xml"), bytes));
    }

    static QString binFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    }

    // A fresh data folder with these records and English settings, and an
    // empty recycle bin.
    void recordsInAnEmptyBin(const QStringList& names)
    {
        removeDataFolder();
        QVERIFY(QDir(binFolder()).removeRecursively());
        for (const QString& name : names)
            QVERIFY(RecordFixtures::writeRecord(dataFolder() + QStringLiteral("Records/"), name,
                                                {QStringLiteral("Rat"), QString(), 120, 80, 400}));
        writeSettings("<?xml version=\"1.0\"?>\n<VasomerSettings>\n    <Language>en_US</Language>\n</VasomerSettings>\n");
    }

    // Records A, B and C, and their removal killed between B's two files:
    // B's ".edf" in the recycle bin, its ".exp" unlisted in the folder.
    void killRemovalBetweenAPair()
    {
        recordsInAnEmptyBin({"A", "B", "C"});
        if (QTest::currentTestFailed())
            return;
        const auto killed = TestSupport::runScenario(QStringLiteral("removalKilledBetweenAPair"));
        QVERIFY(!killed.finished);
        QCOMPARE(TestFiles::filesIn(dataFolder() + QStringLiteral("Records/")), (QStringList{"B.exp", "C.edf", "C.exp"}));
    }

private slots:
    void cleanup() { removeDataFolder(); }

    void languageAtStart_data()
    {
        QTest::addColumn<QByteArray>("settings"); // null: no file
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("language");
        const QByteArray head = "<?xml version=\"1.0\"?>\n<VasomerSettings>\n";
        const QByteArray tail = "</VasomerSettings>\n";
        QTest::newRow("en_US over Russian system")
            << head + "    <Language>en_US</Language>\n" + tail << "ru_RU.UTF-8" << "en_US";
        QTest::newRow("ru_RU over English system")
            << head + "    <Language>ru_RU</Language>\n" + tail << "en_US.UTF-8" << "ru_RU";
        QTest::newRow("two letters keep the system's")
            << head + "    <Language>ru</Language>\n" + tail << "en_US.UTF-8" << "en_US";
        QTest::newRow("lower-case tag is not read")
            << head + "    <language>en_US</language>\n" + tail << "ru_RU.UTF-8" << "ru_RU";
        QTest::newRow("language without translation")
            << head + "    <Language>de_DE</Language>\n" + tail << "ru_RU.UTF-8" << "ru_RU";
        QTest::newRow("tag at the very start") << QByteArray("<Language>en_US</Language>") << "ru_RU.UTF-8"
                                              << "ru_RU";
        QTest::newRow("missing file, Russian system") << QByteArray() << "ru_RU.UTF-8" << "ru_RU";
        QTest::newRow("missing file, English system") << QByteArray() << "en_US.UTF-8" << "en_US";
    }

    void languageAtStart()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, system);
        QFETCH(QString, language);
        removeDataFolder();
        if (!settings.isNull())
            writeSettings(settings);

        const auto result = TestSupport::runScenario(QStringLiteral("start"), systemLanguage(system));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        const QStringList parts = result.output.split(QLatin1Char('|'));
        QCOMPARE(parts.size(), 6);
        QCOMPARE(parts.at(0), language);
        QCOMPARE(parts.at(1), settings.isNull() ? QStringLiteral("made") : QStringLiteral("existed"));
        QCOMPARE(parts.at(2), QStringLiteral("1")); // the data folder is the current one
        QCOMPARE(parts.at(3), QStringLiteral("Open Sans SemiCondensed"));
        QCOMPARE(parts.at(4), QStringLiteral("15"));
        QCOMPARE(parts.at(5), QStringLiteral("Bold,Bold Italic,Italic,Regular"));
        // Reading the language never writes the file.
        if (!settings.isNull())
            QCOMPARE(readAll(dataFolder() + QStringLiteral("Settings.xml")), settings);
    }

    // The settings' own default language is Russian and the file is written
    // on every change: the language of the first start has to reach the file,
    // or the second start would change it.
    void firstAndSecondStart_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("language");
        QTest::newRow("English system") << "en_US.UTF-8" << "en_US";
        QTest::newRow("German system") << "de_DE.UTF-8" << "en_US";
        QTest::newRow("Russian system") << "ru_RU.UTF-8" << "ru_RU";
    }

    void firstAndSecondStart()
    {
        QFETCH(QString, system);
        QFETCH(QString, language);
        removeDataFolder();
        const QString expected = language + QLatin1Char('|') + language;

        auto result = TestSupport::runScenario(QStringLiteral("startWithModel"), systemLanguage(system));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
        QVERIFY(QFileInfo(dataFolder() + QStringLiteral("Records")).isDir());

        result = TestSupport::runScenario(QStringLiteral("startWithModel"), systemLanguage(system));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
    }

    // The first frame waits for nothing it does not show: the ports are first
    // looked at (a look takes as long as a frame) once the window is on the
    // screen, and then at once.
    void portsAfterTheFirstFrame()
    {
        removeDataFolder();
        const auto result = TestSupport::runScenario(QStringLiteral("firstLookAtThePorts"));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("exit=0 window=1"));
    }

#ifdef Q_OS_UNIX
    // A named pipe in the settings file's place, which nothing writes into,
    // holds the start nowhere: the language and the settings are read only
    // from an ordinary file, and the window comes with the defaults.
    void namedPipeForTheSettingsHoldsNothing()
    {
        removeDataFolder();
        QVERIFY(QDir().mkpath(dataFolder()));
        QVERIFY(TestFiles::makeNamedPipe(dataFolder() + QStringLiteral("Settings.xml")));
        const auto result = TestSupport::runScenario(QStringLiteral("firstLookAtThePorts"), {}, 30000);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors.right(2000)));
        QCOMPARE(result.output, QStringLiteral("exit=0 window=1"));
    }
#endif

    // The first start writes its language to the settings file, but its
    // first frame does not wait for that write (the disk's), nor for the
    // workbook library, which only an export needs, nor for the network
    // library, which only an update check needs.
    void firstStartWritesItsSettingsAfterTheFirstFrame()
    {
        removeDataFolder();
        const auto result = TestSupport::runScenario(QStringLiteral("settingsOfAFirstStart"), systemLanguage("en_US.UTF-8"));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("exit=0 painted=none, workbook library not loaded, network library not loaded, "
                                             "compatibility library not loaded then=en_US"));
    }

    // A run killed in the middle of an export left its temporary folder:
    // the next start removes it, after its first frame, which does not wait
    // for the look through the temporary folder.
    void leftoversOfAKilledRunGoAfterTheFirstFrame()
    {
        removeDataFolder();
        QTemporaryDir temp;
        const auto killed = TestSupport::startScenario(QStringLiteral("killedWithATemporaryFolder"),
                                                       {{QStringLiteral("TMPDIR"), temp.path()}});
        QVERIFY(killed->waitForFinished(30000));
        QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
        QCOMPARE(killed->readAllStandardOutput(), QByteArray("killed"));
        const QStringList left = QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(left.size(), 1);
        const QString leftover = temp.filePath(left.first());
        QVERIFY(QFileInfo::exists(leftover + QStringLiteral("/workbook.xlsx")));
        const auto result = TestSupport::runScenario(QStringLiteral("leftoversOfAKilledRun"),
                                                     {{QStringLiteral("TMPDIR"), temp.path()},
                                                      {QStringLiteral("VASOMER_LEFTOVER"), leftover}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("exit=0 painted=there then=gone"));
    }

    // The removal of three records killed between the second one's two
    // files: its ".edf" in the recycle bin, its ".exp" unlisted in the
    // folder. The next start completes that record in the bin before the
    // folder is listed, and says what it found and did.
    void startFinishesAKilledRemoval()
    {
        killRemovalBetweenAPair();
        if (QTest::currentTestFailed())
            return;

        const auto result = TestSupport::runScenario(QStringLiteral("startAfterAKilledRemoval"));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output,
                 QStringLiteral("exit=0\nRemove: The last session ended while 3 records were being moved to the recycle "
                                "bin. 2 of them are in the recycle bin. 1 of them was not reached and is still in the "
                                "records folder.\n\nRecord \"B\" had been split when the program ended: its data "
                                "file was in the recycle bin, its properties file in the records folder. Both files are "
                                "in the recycle bin now.\n"
                                "left: C.edf C.exp"));
        const QStringList trashed = TestFiles::filesIn(binFolder() + QStringLiteral("/files"));
        QCOMPARE(trashed, (QStringList{"A.edf", "A.exp", "B.edf", "B.exp"}));
    }

    // A journal whose pair has lost its ".exp" (to the bin), its ".edf" in
    // the folder: the start completes the pair and tells the split as it
    // was, the properties file in the bin and the data file in the folder.
    void startTellsASplitAsItWas()
    {
        recordsInAnEmptyBin({"A", "B"});
        if (QTest::currentTestFailed())
            return;
        const QString records = dataFolder() + QStringLiteral("Records/");
        QVERIFY(TestFiles::writeFile(records + RecordLibrary::removalJournalName(),
                                     "<?xml version=\"1.0\"?>\n<RecordRemoval to=\"RecycleBin\">"
                                     "<Pair edf=\"A.edf\" exp=\"A.exp\"/><Pair edf=\"B.edf\" exp=\"B.exp\"/>"
                                     "</RecordRemoval>\n"));
        QVERIFY(FileOperations::moveToTrash(records + QStringLiteral("A.exp")));

        const auto result = TestSupport::runScenario(QStringLiteral("startAfterAKilledRemoval"));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output,
                 QStringLiteral("exit=0\nRemove: The last session ended while 2 records were being moved to the recycle "
                                "bin. 1 of them is in the recycle bin. 1 of them was not reached and is still in the "
                                "records folder.\n\nRecord \"A\" had been split when the program ended: its properties "
                                "file was in the recycle bin, its data file in the records folder. Both files are in "
                                "the recycle bin now.\n"
                                "left: B.edf B.exp"));
        QCOMPARE(TestFiles::filesIn(binFolder() + QStringLiteral("/files")), (QStringList{"A.edf", "A.exp"}));
    }

    // A killed removal, while the recycle bin takes no new entry (a file stands
    // where its "info" folder was, which stops root too): the start does
    // not wait on the bin, opens its window, and says that the record
    // stays split, why, and where its data file is.
#ifdef Q_OS_UNIX
    void startAfterAKilledRemovalDoesNotWaitOnTheBin()
    {
        killRemovalBetweenAPair();
        if (QTest::currentTestFailed())
            return;
        const QString bin = binFolder();
        QVERIFY(QDir().rename(bin + QStringLiteral("/info"), bin + QStringLiteral("/info-kept")));
        QVERIFY(TestFiles::writeFile(bin + QStringLiteral("/info"), "not a folder"));

        const auto result = TestSupport::runScenario(QStringLiteral("startAfterAKilledRemoval"), {}, 30000);
        QVERIFY2(result.finished && result.exitCode == 0, "the start waited on the recycle bin");
        QCOMPARE(result.output,
                 QStringLiteral("exit=0\nRemove: The last session ended while 3 records were being moved to the recycle "
                                "bin. 1 of them is in the recycle bin. 1 of them was not reached and is still in the "
                                "records folder.\n\nRecord \"B\" is not whole: its data file is in the recycle bin, and "
                                "\"B.exp\" could not follow it there (the recycle bin takes no new files: %1: %2). "
                                "Restore \"B.edf\" from the recycle bin into the records folder to bring the record "
                                "back; the next start tries again.\n"
                                "left: B.exp C.edf C.exp")
                     .arg(bin + QStringLiteral("/info"), qt_error_string(ENOTDIR)));
    }
#endif

    // The running program holds the data folder; a second start asks it to
    // come forward and ends quietly, before it has a model that would write
    // its own settings over the running program's.
    void secondStartBringsTheFirstForward()
    {
        removeDataFolder();
        writeSettings(RunningSettings);
        SingleInstance running(dataFolder());
        QCOMPARE(running.start(), SingleInstance::Outcome::First);
        QVERIFY2(running.listen(), qPrintable(running.listenProblem()));
        QSignalSpy raised(&running, &SingleInstance::raiseRequested);

        const std::unique_ptr<QProcess> second = TestSupport::startScenario(QStringLiteral("secondStart"));
        QSignalSpy finished(second.get(), &QProcess::finished);
        QVERIFY(finished.wait(30000)); // the event loop runs meanwhile: the request is answered
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(second->readAllStandardOutput()), QStringLiteral("exit=0 model=0 shown="));
        QCOMPARE(raised.size(), 1);
        QCOMPARE(readAll(dataFolder() + QStringLiteral("Settings.xml")), RunningSettings);
        QVERIFY(!QFileInfo::exists(dataFolder() + QStringLiteral("Records")));
    }

    // A running program that does not answer (hung): the second start says
    // that the program is already running, and goes no further either.
    void secondStartBesideHungProgramIsRefused()
    {
        removeDataFolder();
        writeSettings(RunningSettings);
        SingleInstance running(dataFolder());
        QCOMPARE(running.start(), SingleInstance::Outcome::First);
        QVERIFY2(running.listen(), qPrintable(running.listenProblem()));

        // Waiting for the child without an event loop: this holder is hung.
        // Half a second for its answer, not the program's three: no answer
        // comes either way.
        const auto result =
            TestSupport::runScenario(QStringLiteral("secondStart"), {{"VASOMER_ANSWER_MS", "500"}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("exit=1 model=0 shown=")
                                    + AppHelper::alreadyRunningText(QCoreApplication::applicationName()));
        QVERIFY(result.output.endsWith(QStringLiteral(" уже запущено.")));
        QCOMPARE(readAll(dataFolder() + QStringLiteral("Settings.xml")), RunningSettings);
    }

#ifdef Q_OS_UNIX
    // A data folder that refuses the lock file (here: a user without the
    // right to write into it): the first start runs and says on the screen
    // that it cannot write there, and why; a second start does not run
    // beside it, but brings it forward and ends.
    void unwritableFolderStillOneProgram_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        for (const char* language : {"en_US", "ru_RU"}) {
            for (const char* theme : {"Light", "Dark"})
                QTest::addRow("%s, %s", language, theme) << language << theme;
        }
    }

    void unwritableFolderStillOneProgram()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        if (!OtherUser::available())
            VASOMER_SKIP_MISSING(QStringLiteral("another user can be played only by the administrator"));
        removeDataFolder();
        const QByteArray settings = "<?xml version=\"1.0\"?>\n<VasomerSettings>\n    <Language>" + language.toLatin1()
            + "</Language>\n    <ColorTheme>" + theme.toLatin1()
            + "</ColorTheme>\n    <StartFullscreen>false</StartFullscreen>\n</VasomerSettings>\n";
        writeSettings(settings);
        // The other user reaches the folder, and may read but not write there.
        const OtherUser::FolderReadOnlyForOthers shared(QFile::encodeName(QDir::homePath()),
                                                        QFile::encodeName(dataFolder()));
        QVERIFY(shared.set());
        const QString sockets = QStringLiteral("/tmp/vasomer-%1").arg(OtherUser::Uid);
        const bool socketsExisted = QFileInfo::exists(sockets);
        const auto removeSockets = qScopeGuard([&] {
            if (!socketsExisted)
                QDir().rmdir(sockets);
        });

        const std::unique_ptr<QProcess> first = TestSupport::startScenario(
            QStringLiteral("runWithoutWriting"), {{"VASOMER_LOOK", language + QLatin1Char('-') + theme.toLower()}});
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += first->readAllStandardOutput()).contains("ready\n")
                                     || first->state() == QProcess::NotRunning,
                                 30000);
        QVERIFY2(output.contains("ready\n"), first->readAllStandardError().constData());

        const auto second = TestSupport::runScenario(QStringLiteral("secondStart"), {{"VASOMER_OTHER_USER", "1"}});
        QVERIFY2(second.finished && second.exitCode == 0, qPrintable(second.errors));
        QCOMPARE(second.output, QStringLiteral("exit=0 model=0 shown="));
        QTRY_VERIFY((output += first->readAllStandardOutput()).contains("raised\n"));

        QCOMPARE(::kill(pid_t(first->processId()), SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(first->state() == QProcess::NotRunning, 20000);
        output += first->readAllStandardOutput();
        const QString result = QString::fromUtf8(output.mid(output.lastIndexOf("\nexit=") + 1));
        const QStringList parts = result.split(QLatin1Char('|'));
        QCOMPARE(parts.size(), 3);
        const QString head = QStringLiteral("exit=0 raised=1 shown=");
        QVERIFY2(parts.at(0).startsWith(head), qPrintable(parts.at(0)));
        const QString title = parts.at(0).mid(head.size());
        const QString reason = qt_error_string(EACCES);
        const QString expected = Startup::unwritableDataFolderText(dataFolder(), reason);
        if (language == QLatin1String("en_US")) {
            QCOMPARE(title, Startup::unwritableDataFolderTitle());
            QCOMPARE(parts.at(1), expected);
        } else {
            QCOMPARE(title, QStringLiteral("Папка данных недоступна для записи"));
            QVERIFY2(parts.at(1).startsWith(QStringLiteral("Vasomer не может записывать в свою папку данных")),
                     qPrintable(parts.at(1)));
            // The system's words in the system's language, where it has them.
            const QString says = QStringLiteral("Система сообщает: ");
            const int from = parts.at(1).indexOf(says) + says.size();
            QVERIFY2(from >= says.size() && parts.at(1).at(from) != QLatin1Char('\n'), qPrintable(parts.at(1)));
        }
        QVERIFY2(parts.at(1).contains(QDir::cleanPath(dataFolder()) + QLatin1Char('\n')), qPrintable(parts.at(1)));
        QCOMPARE(parts.at(2), QStringLiteral("fits"));
        QCOMPARE(readAll(dataFolder() + QStringLiteral("Settings.xml")), settings);
    }
#endif

#ifdef Q_OS_UNIX
    // A user without /run/user/<uid> whose folder of sockets in /tmp another
    // user holds, where it cannot be moved aside, over a data folder that
    // takes no lock file: the first start runs and says on the screen both
    // that it cannot write there and that it cannot listen for another
    // start, naming what stands in the way and whose it is; a second start
    // is refused at once with that reason and does not run beside it.
    void socketsFolderOfAnotherUserIsSaid()
    {
        if (!OtherUser::available())
            VASOMER_SKIP_MISSING(QStringLiteral("another user can be played only by the administrator"));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/run/user/%1").arg(OtherUser::Uid)));
        removeDataFolder();
        writeSettings(RunningSettings);
        // The other user reaches the folder, and may read but not write there.
        const OtherUser::FolderReadOnlyForOthers shared(QFile::encodeName(QDir::homePath()),
                                                        QFile::encodeName(dataFolder()));
        QVERIFY(shared.set());
        const OtherUser::SocketsFolderTaken sockets;
        QVERIFY(sockets.made());
        const QString inTheWay = sockets.inTheWay();

        const std::unique_ptr<QProcess> first =
            TestSupport::startScenario(QStringLiteral("runWithoutWriting"), {{"VASOMER_LOOK", "en_US-light"}});
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += first->readAllStandardOutput()).contains("ready\n")
                                     || first->state() == QProcess::NotRunning,
                                 30000);
        QVERIFY2(output.contains("ready\n"), first->readAllStandardError().constData());

        QElapsedTimer clock;
        clock.start();
        const auto second = TestSupport::runScenario(QStringLiteral("secondStart"), {{"VASOMER_OTHER_USER", "1"}});
        QVERIFY2(second.finished && second.exitCode == 0, qPrintable(second.errors));
        QCOMPARE(second.output, QStringLiteral("exit=1 model=0 shown=") + Startup::refusedText(SingleInstance::Refusal::CannotAsk, inTheWay, QString()));
        QVERIFY(clock.elapsed() < 15000);

        QCOMPARE(::kill(pid_t(first->processId()), SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(first->state() == QProcess::NotRunning, 20000);
        output += first->readAllStandardOutput();
        const QString result = QString::fromUtf8(output.mid(output.lastIndexOf("\nexit=") + 1));
        const QString head = QStringLiteral("exit=0 raised=0 shown=");
        QVERIFY2(result.startsWith(head), qPrintable(result));
        const QStringList boxes = result.mid(head.size()).split(QLatin1Char('|'));
        QVERIFY2(result.contains(Startup::unwritableDataFolderText(dataFolder(), qt_error_string(EACCES))),
                 qPrintable(result));
        QVERIFY2(result.contains(Startup::cannotListenTitle() + QLatin1Char('|') + Startup::cannotListenText(inTheWay)
                                 + QStringLiteral("|fits")),
                 qPrintable(result));
        QCOMPARE(boxes.size(), 6);
        QCOMPARE(readAll(dataFolder() + QStringLiteral("Settings.xml")), RunningSettings);
    }
#endif

    // Whatever stands at the lock's name without a running copy behind it
    // (a kill right after the lock file was made leaves it empty) lets the
    // program start at once, without a word on the screen, and is moved
    // aside; a named pipe or a link to a device there holds nothing either.
    // A start that waits is ended, and fails.
    void leftoverAtTheLockLetsTheProgramStart_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("empty file") << "empty file";
        QTest::newRow("empty file, 10 minutes old") << "empty file, 10 minutes old";
        QTest::newRow("NULs") << "NULs";
        QTest::newRow("folder") << "folder";
#ifdef Q_OS_UNIX
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("link to /dev/zero") << "link to /dev/zero";
        QTest::newRow("dangling link") << "dangling link";
#endif
    }

    void leftoverAtTheLockLetsTheProgramStart()
    {
        QFETCH(QString, entry);
        removeDataFolder();
        writeSettings(RunningSettings);
        QVERIFY(LockLeftovers::makeEntry(entry, dataFolder() + LockLeftovers::LockName));
        const auto result = TestSupport::runScenario(QStringLiteral("secondStart"), {}, 15000);
        QVERIFY2(result.finished, "the start waited on what stands at the lock's name");
        QCOMPARE(result.output, QStringLiteral("exit=7 model=1 shown="));
        QCOMPARE(LockLeftovers::setAside(dataFolder()).size(), 1);
    }

    // A lock that only looks like a running copy's lets the program start at
    // once, without a word on the screen: one that names the start itself
    // (left by an earlier process under the same number: each start in a
    // container or a sandbox may be process 1), and one it may not read
    // (mode 000), which is moved aside unread. A start that waits is ended,
    // and fails.
    void lockOfNoRunningCopyLetsTheProgramStart_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<int>("setAside");
        QTest::newRow("naming the start itself") << "itself" << 0;
#ifdef Q_OS_LINUX
        QTest::newRow("mode 000") << "unreadable" << 1;
#endif
    }

    void lockOfNoRunningCopyLetsTheProgramStart()
    {
        QFETCH(QString, lock);
        QFETCH(int, setAside);
        removeDataFolder();
        writeSettings(RunningSettings);
        const QString lockPath = dataFolder() + LockLeftovers::LockName;
        QMap<QString, QString> environment;
        if (lock == QLatin1String("itself")) {
            environment.insert(QStringLiteral("VASOMER_LOCK_OF_ITSELF"), QStringLiteral("1"));
        } else {
            QVERIFY(TestFiles::writeFile(lockPath, LockLeftovers::endedHoldersLock()));
            QVERIFY(QFile::setPermissions(lockPath, {}));
            environment.insert(QStringLiteral("VASOMER_LOWERED"), QStringLiteral("1"));
        }
        const auto result = TestSupport::runScenario(QStringLiteral("secondStart"), environment, 15000);
        QVERIFY2(result.finished, "the start waited on what stands at the lock's name");
        QCOMPARE(result.output, QStringLiteral("exit=7 model=1 shown="));
        QCOMPARE(LockLeftovers::setAside(dataFolder()).size(), setAside);
        // The child's own lock went with it.
        QVERIFY(!QFileInfo::exists(lockPath));
    }

#ifdef Q_OS_LINUX
    // A lock file that names no running copy and cannot be moved aside
    // (made immutable), in a data folder that takes files: the program runs,
    // saves as usual, and says that the lock file is in the way, and why;
    // not that the folder cannot be written.
    void stuckLockFileIsSaid()
    {
        removeDataFolder();
        writeSettings(RunningSettings);
        const QString lockPath = dataFolder() + LockLeftovers::LockName;
        QVERIFY(LockLeftovers::makeEntry(QStringLiteral("garbage"), lockPath));
        const auto setImmutable = [&lockPath](bool immutable) {
            const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
            int flags = 0;
            const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
                && (flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL,
                    ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
            if (fd >= 0)
                ::close(fd);
            return set;
        };
        QVERIFY2(setImmutable(true), "the file system or the user cannot make a file immutable");
        const auto mutableAgain = qScopeGuard([&] { setImmutable(false); });

        const auto result = TestSupport::runScenario(QStringLiteral("firstBoxOfAStart"), {}, 30000);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("exit=0 shown=") + Startup::lockInTheWayTitle() + QLatin1Char('|')
                                    + Startup::lockInTheWayText(lockPath, qt_error_string(EPERM)));
        QVERIFY(QFileInfo(dataFolder() + QStringLiteral("Records")).isDir());
        QVERIFY(QFileInfo::exists(lockPath));
        QCOMPARE(LockLeftovers::setAside(dataFolder()), QStringList());
    }
#endif

    // A lock of a copy on another computer (a data folder on a disk that
    // went from one computer to another) is said on the screen with that
    // computer's name; the folder is taken over only when the person
    // chooses so, not by the default answer.
    void otherComputersLockIsAskedAbout_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("en_US, default") << "en_US" << "default" << false;
        QTest::newRow("en_US, Escape") << "en_US" << "" << false;
        QTest::newRow("en_US, take over") << "en_US" << "Take over" << true;
        QTest::newRow("ru_RU, default") << "ru_RU" << "default" << false;
        QTest::newRow("ru_RU, take over") << "ru_RU" << "Занять папку" << true;
    }

    void otherComputersLockIsAskedAbout()
    {
        QFETCH(QString, language);
        QFETCH(QString, answer);
        QFETCH(bool, takenOver);
        removeDataFolder();
        const QByteArray settings = "<?xml version=\"1.0\"?>\n<VasomerSettings>\n    <Language>"
            + language.toLatin1() + "</Language>\n</VasomerSettings>\n";
        writeSettings(settings);
        const QString lock = dataFolder() + LockLeftovers::LockName;
        QVERIFY(LockLeftovers::makeEntry(QStringLiteral("other computer"), lock));
        const auto result = TestSupport::runScenario(
            QStringLiteral("secondStart"), {{"VASOMER_ANSWER", answer}, {"VASOMER_LOOK", language}}, 15000);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QVERIFY2(result.output.startsWith(takenOver ? QStringLiteral("exit=7 model=1 shown=")
                                                    : QStringLiteral("exit=1 model=0 shown=")),
                 qPrintable(result.output));
        const QString shown = result.output.mid(result.output.indexOf(QStringLiteral("shown=")) + 6);
        if (language == QLatin1String("en_US"))
            QCOMPARE(shown, Startup::otherComputerText(dataFolder(), LockLeftovers::OtherComputer));
        else
            QVERIFY2(shown.startsWith(QStringLiteral("Папка данных\n")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("\"") + LockLeftovers::OtherComputer + QLatin1Char('"'))
                     || shown.contains(QStringLiteral("«") + LockLeftovers::OtherComputer + QStringLiteral("»")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QDir::cleanPath(dataFolder()) + QLatin1Char('\n')), qPrintable(shown));
        if (takenOver) {
            // Given up again at the child's end.
            QVERIFY(!QFileInfo::exists(lock));
        } else {
            QCOMPARE(readAll(lock), LockLeftovers::otherComputersLock());
            QCOMPARE(readAll(dataFolder() + QStringLiteral("Settings.xml")), settings);
        }
        QCOMPARE(LockLeftovers::setAside(dataFolder()), QStringList());
    }

#if defined(Q_OS_LINUX) && defined(VASOMER_PROGRAM)
    // On X11 the window system's plugin takes the startup notification's id
    // out of the environment while the application object is made: the real
    // program reads it before, and a second start hands it to the running
    // copy.
    void secondStartOnX11HandsOverItsStartupId()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            VASOMER_SKIP_MISSING(QStringLiteral("Xvfb (package xvfb) is not installed"));
        QProcess xvfb;
        xvfb.setStandardErrorFile(QProcess::nullDevice());
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("800x600x24"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        const auto endXvfb = qScopeGuard([&xvfb] {
            xvfb.terminate();
            if (!xvfb.waitForFinished(5000))
                xvfb.kill();
            xvfb.waitForFinished(5000);
        });
        QByteArray display;
        while (!display.endsWith('\n') && xvfb.waitForReadyRead(10000))
            display += xvfb.readLine();
        QVERIFY2(!display.trimmed().isEmpty(), "Xvfb did not start");

        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString folder = home.filePath(QStringLiteral("data/Vasomer"));
        QVERIFY(QDir().mkpath(folder));
        SingleInstance running(folder);
        QCOMPARE(running.start(), SingleInstance::Outcome::First);
        QVERIFY2(running.listen(), qPrintable(running.listenProblem()));
        QByteArrayList heard;
        connect(&running, &SingleInstance::raiseRequested, this,
                [&heard] { heard << qgetenv("XDG_ACTIVATION_TOKEN"); });

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display.trimmed()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("launcher-42-lab_TIME1234"));
        environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        environment.remove(QStringLiteral("VASOMER_UPDATE_URL"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VASOMER_PROGRAM), {});
        QSignalSpy finished(&program, &QProcess::finished);
        // The event loop runs meanwhile: the request is answered.
        QVERIFY(finished.wait(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
        QCOMPARE(heard, QByteArrayList{QByteArray("launcher-42-lab_TIME1234")});
    }
#endif

    // The holder gone (its lock left behind by a crash or taken back by its
    // end), the next start runs as usual.
    void startAfterTheFirstHasGone()
    {
        removeDataFolder();
        {
            QVERIFY(QDir().mkpath(dataFolder()));
            SingleInstance gone(dataFolder());
            QCOMPARE(gone.start(), SingleInstance::Outcome::First);
        }
        const auto result = TestSupport::runScenario(QStringLiteral("secondStart"));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("exit=7 model=1 shown="));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestStartup)
#include "tst_startup.moc"
