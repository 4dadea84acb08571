#include "core/helpers/apphelper.h"
#include "core/platform/platform.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScreen>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// What a dialog showed, recorded by the test responder.
struct ShownDialog
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    bool staysOnTop = false;
    bool hasCheckBox = false;
    QString checkBoxText;
    QString checkBoxStyle;
    bool checkBoxInitiallyChecked = false;
    bool isWindow = false;
    QWidget* parent = nullptr;
};

// The helpers add their buttons in the order yes, no, reject; the box itself
// lays them out in the platform's order.
QList<QAbstractButton*> inAddedOrder(QMessageBox& box)
{
    QList<QAbstractButton*> buttons = box.buttons();
    std::stable_sort(buttons.begin(), buttons.end(), [&box](QAbstractButton* a, QAbstractButton* b) {
        auto rank = [&box](QAbstractButton* button) {
            switch (box.buttonRole(button)) {
            case QMessageBox::YesRole: return 0;
            case QMessageBox::NoRole: return 1;
            default: return 2;
            }
        };
        return rank(a) < rank(b);
    });
    return buttons;
}

// Answers every dialog with the button at `choice` (-1: Escape), optionally
// clicking the check box first, and records what was shown.
class Responder
{
public:
    explicit Responder(int choice, bool toggleCheckBox = false)
    {
        AppHelper::setDialogResponder([this, choice, toggleCheckBox](QMessageBox& box) -> QAbstractButton* {
            ShownDialog shown;
            shown.title = box.windowTitle();
            shown.text = box.text();
            shown.icon = box.icon();
            const QList<QAbstractButton*> buttons = inAddedOrder(box);
            for (QAbstractButton* button : buttons)
                shown.buttons << button->text();
            shown.defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
            shown.staysOnTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            shown.isWindow = box.isWindow();
            shown.parent = box.parentWidget();
            if (QCheckBox* checkBox = box.checkBox()) {
                shown.hasCheckBox = true;
                shown.checkBoxText = checkBox->text();
                shown.checkBoxStyle = checkBox->styleSheet();
                shown.checkBoxInitiallyChecked = checkBox->isChecked();
                if (toggleCheckBox)
                    checkBox->click();
            }
            dialogs.append(shown);
            return choice >= 0 && choice < buttons.size() ? buttons.at(choice) : nullptr;
        });
    }
    ~Responder() { AppHelper::setDialogResponder({}); }

    QList<ShownDialog> dialogs;
};

// Holds a process until the test closes its standard input.
VASOMER_SCENARIO(holdUntilStdinCloses)
{
    QFile input;
    if (input.open(stdin, QIODevice::ReadOnly))
        input.readAll();
    return QString();
}

// A restart chain: the first restart passes explicit arguments, the second
// passes on its own; the third instance records what it was given.
VASOMER_SCENARIO(restartFirst)
{
    qputenv("VASOMER_TEST_SCENARIO", "restartSecond");
    return AppHelper::restart({QStringLiteral("alpha"), QStringLiteral("beta gamma")}) ? QStringLiteral("started")
                                                                                       : QStringLiteral("failed");
}

VASOMER_SCENARIO(restartSecond)
{
    qputenv("VASOMER_TEST_SCENARIO", "restartThird");
    AppHelper::restart();
    return QString();
}

VASOMER_SCENARIO(restartThird)
{
    QSaveFile out(qEnvironmentVariable("VASOMER_RESTART_OUT"));
    if (out.open(QIODevice::WriteOnly)) {
        out.write(QCoreApplication::arguments().mid(1).join(QLatin1Char('|')).toUtf8());
        out.commit();
    }
    return QString();
}

QString programName();

VASOMER_SCENARIO_KIND(ownInstances, TestSupport::AppKind::Widgets)
{
    QString warning;
    AppHelper::setDialogResponder([&warning](QMessageBox& box) -> QAbstractButton* {
        warning = box.text();
        return nullptr;
    });
    const QString self = QCoreApplication::applicationName();
    QString report = QStringLiteral("listed=%1 caseBlind=%2 status=%3 count=%4 others=%5 tooMany=%6\n")
                         .arg(AppHelper::getRunningApps().contains(programName()))
                         .arg(AppHelper::isAppRunnning(programName().toUpper()))
                         .arg(AppHelper::applicationIsRunning(programName()))
                         .arg(AppHelper::appsRunnning(programName()))
                         .arg(AppHelper::findRunningApps({self}).size())
                         .arg(AppHelper::checkNumberOfApps(self));
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VASOMER_TEST_SCENARIO"), QStringLiteral("holdUntilStdinCloses"));
    second.setProcessEnvironment(env);
    second.start(QCoreApplication::applicationFilePath(), {});
    if (!second.waitForStarted())
        return report + QStringLiteral("second instance did not start");
    report += QStringLiteral("with second: others=%1 tooMany=%2 warning=%3\n")
                  .arg(AppHelper::findRunningApps({self}).join(QLatin1Char(',')))
                  .arg(AppHelper::checkNumberOfApps(self))
                  .arg(warning);
    second.closeWriteChannel();
    second.waitForFinished();
    report += QStringLiteral("after: others=%1").arg(AppHelper::findRunningApps({self}).size());
    return report;
}

QString programName()
{
    return QCoreApplication::applicationName() + Platform::executableSuffix();
}

// A file opened and shown in its folder through the desktop of this
// environment, both asked at once: whether each was taken, and whether the
// event loop kept answering meanwhile (a timer firing every 20 ms, never
// held up for a second). VASOMER_TEST_OPENER_WAIT shortens the wait for the
// opener's answer.
VASOMER_SCENARIO_KIND(openWithoutLauncher, TestSupport::AppKind::Gui)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.csv"));
    if (!QFile(file).open(QIODevice::WriteOnly))
        return QStringLiteral("no file");
    Platform::setOpenerAnswerWait(qEnvironmentVariableIntValue("VASOMER_TEST_OPENER_WAIT"));
    // Without an opener the program asks Qt, whose offscreen platform opens
    // nothing: that road is the one tested here, not a test reaching out.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestPause = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestPause = std::max(longestPause, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    ticker.start();
    int opened = -1;
    int shown = -1;
    AppHelper::openUrl(QUrl::fromLocalFile(file), nullptr, [&opened](bool taken) { opened = int(taken); });
    AppHelper::showInFolder(file, nullptr, [&shown](bool taken) { shown = int(taken); });
    if (!QTest::qWaitFor([&] { return opened >= 0 && shown >= 0; }, 30000))
        return QStringLiteral("no answer");
    longestPause = std::max(longestPause, clock.elapsed() - lastTick);
    return QStringLiteral("open %1, show %2, window %3")
        .arg(opened)
        .arg(shown)
        .arg(longestPause < 1000 ? QStringLiteral("answered") : QStringLiteral("held %1 ms").arg(longestPause));
}


#ifdef Q_OS_UNIX
// Ends every stand-in program blocked on reading the pipe `path`, as the
// person closes the program the desktop opened: a line, then the end of
// the pipe. False when none was reading it.
bool closeStandIns(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "\n", 1) == 1;
    ::close(fd);
    return written;
}

// A process's state letter in /proc ('S' sleeping, 'Z' a zombie, ...), or
// 0 where there is no process of that number.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    return end >= 0 && end + 2 < text.size() ? text.at(end + 2) : 0;
}

// The number a stand-in wrote into `file`, once it has.
qint64 standInPid(const QString& file)
{
    qint64 pid = 0;
    // No number by the end of the wait: 0, which names no process.
    (void)QTest::qWaitFor(
        [&] {
            QFile text(file);
            if (text.open(QIODevice::ReadOnly))
                pid = text.readAll().trimmed().toLongLong();
            return pid > 0;
        },
        10000);
    return pid;
}

// Opens a file through the desktop of this environment and ends, the
// application object with it, as the program ends when its window is
// closed. With VASOMER_TEST_OPENER_CLOSE set, the program the stand-in
// opener runs (until a line reaches that pipe) is first closed, as the
// person closes it while this program runs, and the scenario tells whether
// it was reaped: its entry in /proc gone, not left a zombie of this
// process. VASOMER_TEST_OPENER_WAIT shortens the wait for the opener.
VASOMER_SCENARIO_KIND(openThenEnd, TestSupport::AppKind::Gui)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.csv"));
    if (!QFile(file).open(QIODevice::WriteOnly))
        return QStringLiteral("no file");
    Platform::setOpenerAnswerWait(qEnvironmentVariableIntValue("VASOMER_TEST_OPENER_WAIT"));
    int opened = -1;
    AppHelper::openUrl(QUrl::fromLocalFile(file), nullptr, [&opened](bool taken) { opened = int(taken); });
    if (!QTest::qWaitFor([&] { return opened >= 0; }, 30000))
        return QStringLiteral("no answer");
    QString report = QStringLiteral("open %1").arg(opened);
    const QString pipe = qEnvironmentVariable("VASOMER_TEST_OPENER_CLOSE");
    if (!pipe.isEmpty()) {
        const qint64 pid = standInPid(qEnvironmentVariable("VASOMER_TEST_OPENER_PID"));
        if (!closeStandIns(pipe))
            return report + QStringLiteral(", not running");
        const bool reaped = QTest::qWaitFor([pid] { return processState(pid) == 0; }, 20000);
        report += reaped ? QStringLiteral(", reaped") : QStringLiteral(", left as %1").arg(processState(pid));
    }
    return report;
}
#endif

// A test program run by hand, outside ctest's guard: what it sees of the
// screen, then a link handed to Qt's desktop services (which must not return).
VASOMER_SCENARIO_KIND(reachDesktopByHand, TestSupport::AppKind::Gui)
{
    const QString seen = QStringLiteral("DISPLAY=%1 WAYLAND_DISPLAY=%2 QT_QPA_PLATFORM=%3\n")
                             .arg(qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
                                  qEnvironmentVariable("QT_QPA_PLATFORM"));
    std::fputs(qPrintable(seen), stdout);
    std::fflush(stdout);
    QDesktopServices::openUrl(QUrl(qEnvironmentVariable("VASOMER_TEST_LINK")));
    return QStringLiteral("reached the desktop");
}

} // namespace

class TestAppHelper : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { AppHelper::setDialogResponder({}); }

    void versionText_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("keepThird");
        QTest::addColumn<QString>("expected");
        QTest::newRow("four parts, third kept") << "2.2.1.0" << true << "2.2.1";
        QTest::newRow("four parts, third dropped") << "2.2.1.0" << false << "2.2";
        QTest::newRow("three parts kept") << "1.4.7" << true << "1.4.7";
        QTest::newRow("three parts, third dropped") << "1.4.7" << false << "1.4";
        QTest::newRow("two parts stay") << "3.1" << false << "3.1";
        QTest::newRow("empty, third kept") << "" << true << "2.2.0";
        QTest::newRow("empty, third dropped") << "" << false << "2.2";
        QTest::newRow("placeholder") << "$(current_project_version)" << true << "2.2.0";
        QTest::newRow("five parts untouched") << "1.2.3.4.5" << false << "1.2.3.4.5";
    }

    void versionText()
    {
        QFETCH(QString, version);
        QFETCH(bool, keepThird);
        QFETCH(QString, expected);
        QCOMPARE(AppHelper::versionText(version, keepThird), expected);
    }

    void appVersionFollowsTheVersionRecordThenTheApplication()
    {
        QCOMPARE(AppHelper::appVersion(true), AppHelper::versionText(Platform::executableVersion(), true));
        QCoreApplication::setApplicationVersion(QStringLiteral("7.8.9.10"));
        QCOMPARE(AppHelper::appVersion(true), QStringLiteral("7.8.9"));
        QCOMPARE(AppHelper::appVersion(false), QStringLiteral("7.8"));
        QCoreApplication::setApplicationVersion(QString());
    }

    void osWord_data()
    {
        QTest::addColumn<QString>("productType");
        QTest::addColumn<QString>("word");
        QTest::newRow("windows") << "windows" << "windows";
        QTest::newRow("winrt") << "WinRT" << "windows";
        QTest::newRow("android") << "android" << "android";
        QTest::newRow("osx") << "osx" << "macos";
        QTest::newRow("macos") << "macos" << "macos";
        QTest::newRow("ios") << "ios" << "ios";
        QTest::newRow("tvos") << "tvos" << "tvos";
        QTest::newRow("watchos") << "watchos" << "watchos";
        QTest::newRow("ubuntu") << "ubuntu" << "linux";
        QTest::newRow("fedora") << "Fedora" << "linux";
        QTest::newRow("raspberry") << "raspberrypi" << "linux";
        QTest::newRow("debian is not listed") << "debian" << "unix";
        QTest::newRow("empty") << "" << "unix";
    }

    void osWord()
    {
        QFETCH(QString, productType);
        QFETCH(QString, word);
        QCOMPARE(AppHelper::osWordFor(productType), word);
    }

    void osOfThisSystem()
    {
        QCOMPARE(AppHelper::OS(), AppHelper::osWordFor(QSysInfo::productType()));
        QCOMPARE(AppHelper::OSVersion().count(QLatin1Char('.')), 2);
        QVERIFY(!AppHelper::OSVersion().contains(QLatin1Char('-')));
        QVERIFY(!AppHelper::OSName().isEmpty());
    }

    void screenSizeWithoutActiveWindow()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            VASOMER_SKIP_MISSING("no screen (the offscreen platform of qt6-base)");
        QCOMPARE(AppHelper::activeWindowOrScreenSize(), QGuiApplication::screens().first()->availableSize());
    }

    void warningMessage()
    {
        Responder responder(0);
        AppHelper::warningMessage(QStringLiteral("Disk full"), QStringLiteral("Export"), QMessageBox::Critical);
        QCOMPARE(responder.dialogs.size(), 1);
        const ShownDialog& shown = responder.dialogs.first();
        QCOMPARE(shown.text, QStringLiteral("Disk full"));
        QCOMPARE(shown.title, QStringLiteral("Export"));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QVERIFY(shown.staysOnTop);
    }

    void confirmDialog_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("shownButtons");
        QTest::addColumn<bool>("result");
        const QStringList yesNo{QStringLiteral("Yes"), QStringLiteral("No")};
        QTest::newRow("defaults, first") << QStringList() << 0 << yesNo << true;
        QTest::newRow("defaults, second") << QStringList() << 1 << yesNo << false;
        QTest::newRow("defaults, escape") << QStringList() << -1 << yesNo << false;
        QTest::newRow("one text") << QStringList{"Remove"} << 0 << QStringList{"Remove", "No"} << true;
        QTest::newRow("extra texts ignored")
            << QStringList{"Remove", "Keep", "Maybe"} << 1 << QStringList{"Remove", "Keep"} << false;
    }

    void confirmDialog()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, choice);
        QFETCH(QStringList, shownButtons);
        QFETCH(bool, result);
        Responder responder(choice);
        QCOMPARE(AppHelper::confirmDialog(QStringLiteral("Title"), QStringLiteral("Remove the records?"),
                                          QMessageBox::Question, texts),
                 result);
        QCOMPARE(responder.dialogs.size(), 1);
        const ShownDialog& shown = responder.dialogs.first();
        QCOMPARE(shown.buttons, shownButtons);
        QCOMPARE(shown.defaultButton, shownButtons.first());
        QCOMPARE(shown.title, QStringLiteral("Title"));
        QCOMPARE(shown.text, QStringLiteral("Remove the records?"));
        QCOMPARE(shown.icon, QMessageBox::Question);
        QVERIFY(shown.staysOnTop);
    }

    // Answered from the keyboard in the shown box, as a person answers: Enter
    // on the button that has the focus when the box comes (its default),
    // Escape anywhere. A question whose first answer destroys work keeps it
    // with either key.
    void confirmDialogByKey_data()
    {
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("result");
        QTest::newRow("plain, Enter") << false << int(Qt::Key_Return) << true;
        QTest::newRow("plain, Escape") << false << int(Qt::Key_Escape) << false;
        QTest::newRow("destructive, Enter") << true << int(Qt::Key_Return) << false;
        QTest::newRow("destructive, keypad Enter") << true << int(Qt::Key_Enter) << false;
        QTest::newRow("destructive, Escape") << true << int(Qt::Key_Escape) << false;
    }

    void confirmDialogByKey()
    {
        QFETCH(bool, destructive);
        QFETCH(int, key);
        QFETCH(bool, result);
        QString defaultText;
        bool answered = false;
        AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
            box.show();
            defaultText = box.defaultButton() ? box.defaultButton()->text() : QString();
            QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key(key));
            answered = box.clickedButton() != nullptr;
            return box.clickedButton();
        });
        const QString title = QStringLiteral("Measurement in progress");
        const QString text = QStringLiteral("Stop it and discard it before the program closes?");
        const QStringList buttons{QStringLiteral("Stop and discard"), QStringLiteral("Cancel")};
        const bool answer = destructive ? AppHelper::confirmDestructiveDialog(title, text, QMessageBox::Question, buttons)
                                        : AppHelper::confirmDialog(title, text, QMessageBox::Question, buttons);
        AppHelper::setDialogResponder({});
        QVERIFY2(answered, "the key chose no button");
        QCOMPARE(answer, result);
        QCOMPARE(defaultText, destructive ? buttons.last() : buttons.first());
    }

    void confirmDialogWithCancel_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("shownButtons");
        QTest::addColumn<int>("result");
        const QStringList defaults{QStringLiteral("Ok"), QStringLiteral("No"), QStringLiteral("Cancel")};
        QTest::newRow("first") << QStringList() << 0 << defaults << 1;
        QTest::newRow("second") << QStringList() << 1 << defaults << 0;
        QTest::newRow("third") << QStringList() << 2 << defaults << -1;
        QTest::newRow("escape") << QStringList() << -1 << defaults << -1;
        QTest::newRow("two texts") << QStringList{"Restart", "Not now"} << 1
                                   << QStringList{"Restart", "Not now", "Cancel"} << 0;
    }

    void confirmDialogWithCancel()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, choice);
        QFETCH(QStringList, shownButtons);
        QFETCH(int, result);
        Responder responder(choice);
        QCOMPARE(AppHelper::confirmDialogWithCancel(QStringLiteral("Language"), QStringLiteral("Restart now?"),
                                                    QMessageBox::Question, texts),
                 result);
        QCOMPARE(responder.dialogs.first().buttons, shownButtons);
        QVERIFY(responder.dialogs.first().staysOnTop);
    }

    // The real modal path: Escape on the running box chooses "Cancel".
    void realDialogClosedWithEscape()
    {
        bool pressed = false;
        QTimer timer;
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, this, [&pressed, &timer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            timer.stop();
            pressed = true;
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        timer.start();
        QCOMPARE(AppHelper::confirmDialogWithCancel(QStringLiteral("T"), QStringLiteral("Q")), -1);
        QVERIFY(pressed);
    }

    void confirmDialogWithCheckBox_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("finalValue");
        QTest::newRow("ok, untouched") << 0 << false << true << true;
        QTest::newRow("ok, toggled") << 0 << true << true << false;
        QTest::newRow("no, toggled") << 1 << true << false << false;
        QTest::newRow("escape, toggled") << -1 << true << false << false;
    }

    void confirmDialogWithCheckBox()
    {
        QFETCH(int, choice);
        QFETCH(bool, toggle);
        QFETCH(bool, result);
        QFETCH(bool, finalValue);
        QWidget parent;
        bool value = true;
        Responder responder(choice, toggle);
        QCOMPARE(AppHelper::confirmDialogWithCheckBox(QStringLiteral("T"), QStringLiteral("Q"),
                                                      QStringLiteral("Remember"), &value,
                                                      QStringLiteral("color: red;"), QMessageBox::Warning,
                                                      &parent),
                 result);
        QCOMPARE(value, finalValue);
        const ShownDialog& shown = responder.dialogs.first();
        QCOMPARE(shown.buttons, (QStringList{QStringLiteral("Ok"), QStringLiteral("No")}));
        QVERIFY(shown.hasCheckBox);
        QCOMPARE(shown.checkBoxText, QStringLiteral("Remember"));
        QCOMPARE(shown.checkBoxStyle, QStringLiteral("color: red;"));
        QVERIFY(shown.checkBoxInitiallyChecked);
        QVERIFY(!shown.staysOnTop);
        // A parent must not turn the box into a child widget.
        QCOMPARE(shown.parent, &parent);
        QVERIFY(shown.isWindow);
    }

    void infoDialogWithCheckBox()
    {
        {
            bool value = true;
            Responder responder(-1);
            QVERIFY(AppHelper::infoDialogWithCheckBox(QStringLiteral("T"), QStringLiteral("Info"), QString(), &value));
            QCOMPARE(value, true);
            QVERIFY(!responder.dialogs.first().hasCheckBox);
            QCOMPARE(responder.dialogs.first().buttons, QStringList{QStringLiteral("Ok")});
        }
        {
            bool value = false;
            Responder responder(0, true);
            QVERIFY(AppHelper::infoDialogWithCheckBox(QStringLiteral("T"), QStringLiteral("Info"),
                                                      QStringLiteral("Do not show again"), &value));
            QCOMPARE(value, true);
        }
        {
            // No place to write the state to: the box still works.
            Responder responder(0, true);
            QVERIFY(AppHelper::infoDialogWithCheckBox(QStringLiteral("T"), QStringLiteral("Info"),
                                                      QStringLiteral("Box"), nullptr));
        }
    }

    void findInResources()
    {
        QCOMPARE(AppHelper::findInResources(QStringLiteral("Guide.TXT")), QStringLiteral("qrc:/apphelper-test/Guide.TXT"));
        // Second pass, ignoring case.
        QCOMPARE(AppHelper::findInResources(QStringLiteral("guide.txt")), QStringLiteral("qrc:/apphelper-test/Guide.TXT"));
        // An exact match wins over an earlier case-blind one.
        QCOMPARE(AppHelper::findInResources(QStringLiteral("data.csv")), QStringLiteral("qrc:/apphelper-test/b/data.csv"));
        QCOMPARE(AppHelper::findInResources(QStringLiteral("Data.csv")), QStringLiteral("qrc:/apphelper-test/a/Data.csv"));
        QTest::ignoreMessage(QtDebugMsg, "Not found \"nothing-here.xyz\"");
        const QString missing = AppHelper::findInResources(QStringLiteral("nothing-here.xyz"));
        QVERIFY(missing.isNull());
    }

    void findAllInResources()
    {
        QStringList found = AppHelper::findAllInResources(QStringLiteral("apphelper-test/"));
        found.sort();
        // Folders are resource paths too.
        QCOMPARE(found, (QStringList{QStringLiteral("qrc:/apphelper-test/Guide.TXT"),
                                     QStringLiteral("qrc:/apphelper-test/a"),
                                     QStringLiteral("qrc:/apphelper-test/a/Data.csv"),
                                     QStringLiteral("qrc:/apphelper-test/b"),
                                     QStringLiteral("qrc:/apphelper-test/b/data.csv")}));
        QCOMPARE(AppHelper::findAllInResources(QStringLiteral("DATA.CSV")).size(), 2);
        QVERIFY(AppHelper::findAllInResources(QStringLiteral("nothing-here.xyz")).isEmpty());
    }

    void fileFilter_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("extensions");
        QTest::addColumn<QString>("filter");
        QTest::newRow("no title") << "" << QStringList{"txt", "csv"} << "(*.txt *.csv);";
        QTest::newRow("no extensions") << "Text" << QStringList() << "Text ";
        QTest::newRow("nothing") << "" << QStringList() << "";
        QTest::newRow("cleaned") << "Video" << QStringList{"mp4", ".avi", "*.mkv"} << "Video (*.mp4 *.avi *.mkv);";
        QTest::newRow("empty dropped") << "A" << QStringList{"", "*.", "x"} << "A (*.x);";
        QTest::newRow("all dropped") << "A" << QStringList{"."} << "A ();";
    }

    void fileFilter()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, extensions);
        QFETCH(QString, filter);
        QCOMPARE(AppHelper::getFileFilterString(title, extensions), filter);
    }

    void taskListParser()
    {
        const QByteArray output = "\r\n"
                                  "\"System Idle Process\",\"0\",\"Services\",\"0\",\"8 K\"\r\n"
                                  "\"System\",\"4\",\"Services\",\"0\",\"144 K\"\r\n"
                                  "\"smss.exe\",\"388\",\"Services\",\"0\",\"1,084 K\"\r\n"
                                  "\"Vasomer.exe\",\"4242\",\"Console\",\"1\",\"45,000 K\"\r\n"
                                  "\"vasomer.exe\",\"4243\",\"Console\",\"1\",\"45,000 K\"\r\n"
                                  "\"Name, with comma.exe\",\"77\",\"Console\",\"1\",\"1 K\"\r\n"
                                  "INFO: No tasks are running which match the specified criteria.\r\n"
                                  "\"\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb3.exe\",\"9\",\"Console\",\"1\",\"1 K\"\r\n";
        QCOMPARE(Platform::parseTaskListCsv(output),
                 (QStringList{QStringLiteral("smss.exe"), QStringLiteral("Vasomer.exe"),
                              QStringLiteral("vasomer.exe"), QStringLiteral("Name, with comma.exe"),
                              QStringLiteral("Прог.exe")}));
        QVERIFY(Platform::parseTaskListCsv(QByteArray()).isEmpty());
    }

#ifdef Q_OS_LINUX
    void revealCommand()
    {
        const Platform::Command file = Platform::revealCommand(QStringLiteral("/tmp/a,b c.txt"), false);
        QCOMPARE(file.program, QStringLiteral("dbus-send"));
        QVERIFY(file.arguments.contains(QStringLiteral("org.freedesktop.FileManager1.ShowItems")));
        QVERIFY(file.arguments.contains(QStringLiteral("array:string:file:///tmp/a%2Cb%20c.txt")));
        const Platform::Command folder = Platform::revealCommand(QStringLiteral("/tmp"), true);
        QVERIFY(folder.arguments.contains(QStringLiteral("org.freedesktop.FileManager1.ShowFolders")));
        QVERIFY(folder.arguments.contains(QStringLiteral("array:string:file:///tmp")));
    }

    // Where neither the file manager nor the desktop takes the folder,
    // showInFolder says so; the desktop is asked for the file's folder, a
    // folder for itself. The stand-in answers as the desktop does: through
    // the event loop, and not to a caller whose context is gone.
    void showInFolderSaysWhetherAnythingOpened_data()
    {
        QTest::addColumn<bool>("desktopOpens");
        QTest::newRow("the desktop opens it") << true;
        QTest::newRow("nothing opens it") << false;
    }
    void showInFolderSaysWhetherAnythingOpened()
    {
        QFETCH(bool, desktopOpens);
        QList<QUrl> asked;
        AppHelper::setDesktopResponder([&](const QUrl& url) {
            asked << url;
            return desktopOpens;
        });
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.csv"));
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        QList<bool> answers;
        const auto note = [&answers](bool opened) { answers << opened; };
        AppHelper::showInFolder(file, nullptr, note);
        AppHelper::showInFolder(dir.path(), nullptr, note);
        AppHelper::openUrl(QUrl::fromLocalFile(file), nullptr, note);
        auto* gone = new QObject;
        AppHelper::openUrl(QUrl::fromLocalFile(file), gone, note);
        delete gone;
        QVERIFY(answers.isEmpty());
        QTRY_COMPARE(answers, QList<bool>(3, desktopOpens));
        TestSupport::drainPostedEvents();
        QCOMPARE(answers.size(), 3);
        AppHelper::setDesktopResponder({});
        QCOMPARE(asked, (QList<QUrl>{QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(dir.path()),
                                     QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)}));
    }

    // The test support keeps a test program off the desktop also where no
    // guard runs it: no screen reaches it, and a link or file handed to Qt
    // fails the test.
    void testProgramByHandStaysOffTheDesktop_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("file") << QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/a.csv")).toString();
        QTest::newRow("http") << QStringLiteral("http://example.org/");
        QTest::newRow("https") << QStringLiteral("https://example.org/manual.pdf");
    }
    void testProgramByHandStaysOffTheDesktop()
    {
        QFETCH(QString, link);
        const auto result = TestSupport::runScenario(QStringLiteral("reachDesktopByHand"),
                                                     {{QStringLiteral("VASOMER_TEST_ISOLATED"), QString()},
                                                      {QStringLiteral("VASOMER_DESKTOP_MARKS"), QString()},
                                                      {QStringLiteral("QT_QPA_PLATFORM"), QString()},
                                                      {QStringLiteral("DISPLAY"), QStringLiteral(":0")},
                                                      {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0")},
                                                      {QStringLiteral("VASOMER_TEST_LINK"), link}});
        QVERIFY2(result.finished, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM=offscreen\n"));
        QCOMPARE(result.exitCode, 70);
        QVERIFY2(result.errors.contains(QStringLiteral("would have reached the machine's desktop")),
                 qPrintable(result.errors));
    }

    // A machine without an application for the file, as the program meets
    // it: no launcher on the path and no file manager on a session bus. The
    // desktop's refusal reaches the caller.
    void desktopWithoutLauncherRefuses()
    {
        const auto result = TestSupport::runScenario(QStringLiteral("openWithoutLauncher"),
                                                     {{QStringLiteral("PATH"), QStringLiteral("/nonexistent")},
                                                      {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString()}});
        QVERIFY2(result.finished, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("open 0, show 0, window answered"));
    }

#ifdef Q_OS_UNIX
    // A desktop whose opener is there: what it says decides, also when it
    // says it after seconds, and the window answers while it is asked. One
    // that ends having opened nothing (3, "no method available", as on a
    // minimal desktop) or failing is no opening; one that ends well, or still
    // runs the program it opened when the wait ends, is. Where a file manager
    // answers on the session bus, it shows the file and the opener is not
    // asked.
    void desktopOpenerDecides_data()
    {
        QTest::addColumn<QByteArray>("opener");
        QTest::addColumn<QByteArray>("fileManager"); // dbus-send; none: no session bus
        QTest::addColumn<QString>("wait");           // the opener's, in ms; empty: the program's own
        QTest::addColumn<QString>("expected");
        const QByteArray none;
        QTest::newRow("no method available")
            << QByteArray("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n") << none << ""
            << "open 0, show 0, window answered";
        QTest::newRow("the action failed") << QByteArray("exit 4\n") << none << "" << "open 0, show 0, window answered";
        QTest::newRow("fails after three seconds")
            << QByteArray("sleep 3\nexit 3\n") << none << "" << "open 0, show 0, window answered";
        QTest::newRow("opened") << QByteArray("exit 0\n") << none << "" << "open 1, show 1, window answered";
        QTest::newRow("runs the program it opened")
            << QByteArray("read line <\"$VASOMER_TEST_OPENER_CLOSE\"\n") << none << "500"
            << "open 1, show 1, window answered";
        QTest::newRow("the file manager shows it")
            << QByteArray("exit 4\n") << QByteArray("case \"$*\" in *ShowItems*a.csv*) exit 0;; esac\nexit 1\n") << ""
            << "open 0, show 1, window answered";
        QTest::newRow("no file manager on the bus")
            << QByteArray("exit 0\n") << QByteArray("exit 1\n") << "" << "open 1, show 1, window answered";
    }
    void desktopOpenerDecides()
    {
        QFETCH(QByteArray, opener);
        QFETCH(QByteArray, fileManager);
        QFETCH(QString, wait);
        QFETCH(QString, expected);
        QTemporaryDir bin;
        const auto addProgram = [&bin](const QString& name, const QByteArray& body) {
            const QString path = bin.filePath(name);
            return TestFiles::writeFile(path, "#!/bin/sh\n" + body)
                && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        QVERIFY(addProgram(QStringLiteral("xdg-open"), opener));
        QString bus;
        if (!fileManager.isEmpty()) {
            QVERIFY(addProgram(QStringLiteral("dbus-send"), fileManager));
            bus = QStringLiteral("unix:path=") + bin.filePath(QStringLiteral("bus"));
        }
        // The programs it opened run until a line reaches this pipe.
        const QString pipe = bin.filePath(QStringLiteral("close"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const auto result = TestSupport::runScenario(QStringLiteral("openWithoutLauncher"),
                                                     {{QStringLiteral("PATH"), bin.path() + QStringLiteral(":/bin:/usr/bin")},
                                                      {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus},
                                                      {QStringLiteral("VASOMER_TEST_OPENER_WAIT"), wait},
                                                      {QStringLiteral("VASOMER_TEST_OPENER_CLOSE"), pipe}});
        closeStandIns(pipe);
        QVERIFY2(result.finished, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
    }

    // The program an opener went on into (a generic desktop's xdg-open runs
    // it in the foreground until the person closes it) outlives this
    // program: its end, as when its window is closed, ends nothing the
    // desktop opened, and one closed while this program runs is reaped, not
    // left a zombie. The opener's own answer within the wait stays the
    // answer (desktopOpenerDecides).
    void openedProgramOutlivesTheProgram_data()
    {
        QTest::addColumn<QByteArray>("opener"); // %1: the stand-ins' folder
        QTest::addColumn<bool>("closedMeanwhile");
        QTest::addColumn<QString>("expected");
        const QByteArray program = "echo $$ >%1/pid\nread line <%1/close\n";
        QTest::newRow("runs the program it opened") << program << false << "open 1";
        QTest::newRow("leaves it running") << QByteArray("sh -c '" + program + "' &\nexit 0\n") << false << "open 1";
        QTest::newRow("closed while this program runs") << program << true << "open 1, reaped";
    }
    void openedProgramOutlivesTheProgram()
    {
        QFETCH(QByteArray, opener);
        QFETCH(bool, closedMeanwhile);
        QFETCH(QString, expected);
        QTemporaryDir bin;
        const QString launcher = bin.filePath(QStringLiteral("xdg-open"));
        QVERIFY(TestFiles::writeFile(launcher, "#!/bin/sh\n" + QString::fromUtf8(opener).arg(bin.path()).toUtf8()));
        QVERIFY(QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString pipe = bin.filePath(QStringLiteral("close"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Whatever the test meets, the stand-in it started ends with it.
        const auto closing = qScopeGuard([pipe] { closeStandIns(pipe); });
        const QString pidFile = bin.filePath(QStringLiteral("pid"));
        QMap<QString, QString> environment{{QStringLiteral("PATH"), bin.path() + QStringLiteral(":/bin:/usr/bin")},
                                           {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString()},
                                           {QStringLiteral("VASOMER_TEST_OPENER_WAIT"), QStringLiteral("300")}};
        if (closedMeanwhile) {
            environment.insert(QStringLiteral("VASOMER_TEST_OPENER_CLOSE"), pipe);
            environment.insert(QStringLiteral("VASOMER_TEST_OPENER_PID"), pidFile);
        }
        const auto result = TestSupport::runScenario(QStringLiteral("openThenEnd"), environment);
        QVERIFY2(result.finished, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
        // Its end destroyed no process that still ran.
        QVERIFY2(!result.errors.contains(QLatin1String("QProcess: Destroyed")), qPrintable(result.errors));
        if (closedMeanwhile)
            return;
        // The program ended; the one opened for the person runs on, and is
        // no zombie: no one ended it.
        const qint64 pid = standInPid(pidFile);
        QVERIFY(pid > 0);
        const char state = processState(pid);
        QVERIFY2(state != 0 && state != 'Z', qPrintable(QStringLiteral("the program opened is %1")
                                                             .arg(state ? QStringLiteral("a zombie") : QStringLiteral("gone"))));
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QVERIFY(commandLine.open(QIODevice::ReadOnly));
        QVERIFY(commandLine.readAll().contains(QFile::encodeName(bin.path())));
        // The person closes it.
        QVERIFY(closeStandIns(pipe));
        QTRY_VERIFY_WITH_TIMEOUT(processState(pid) == 0 || processState(pid) == 'Z', 20000);
    }
#endif

    void serialPortSignatureIsSteadyAndCheap()
    {
        // Nothing is plugged in between two looks, so they agree; the system's
        // full port listing is no part of it (it may find ports this
        // fingerprint leaves out, such as those of another system).
        const QByteArray first = Platform::serialPortSignature();
        QCOMPARE(Platform::serialPortSignature(), first);
        // Where the kernel lists its ttys there is always one.
        if (QFileInfo::exists(QStringLiteral("/sys/class/tty")))
            QVERIFY(!first.isNull());
    }

    void scratchFolderIsTheTemporaryFolder()
    {
        QCOMPARE(Platform::scratchFolder(), QDir::tempPath() + QLatin1Char('/'));
    }

    // Runs in a copy of this program with a name of its own, so that other runs
    // of the same test on this machine cannot be mistaken for its instances.
    void ownInstances()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(QStringLiteral("vasomer-self-%1").arg(QCoreApplication::applicationPid()));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QVERIFY(QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VASOMER_TEST_SCENARIO"), QStringLiteral("ownInstances"));
        child.setProcessEnvironment(env);
        child.start(copy, {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
                 QStringLiteral("listed=1 caseBlind=1 status=1 count=1 others=0 tooMany=0\n"
                                "with second: others=%1 tooMany=1 warning=%1 уже запущено.\n"
                                "after: others=0")
                     .arg(QFileInfo(copy).fileName()));
    }

    void otherProgramsAreFoundAndEnded()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A program of a name nothing else uses: a copy of sleep, once plain and
        // once under the debug build's name.
        const QString name = QStringLiteral("vasomer-sleeper-%1").arg(QCoreApplication::applicationPid());
        const QString debugName = name + QStringLiteral("d");
        if (!QFile::copy(QStringLiteral("/bin/sleep"), dir.filePath(name))
            || !QFile::copy(QStringLiteral("/bin/sleep"), dir.filePath(debugName)))
            QSKIP("cannot copy /bin/sleep");
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QString& program : {name, name, debugName}) {
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->start(dir.filePath(program), {QStringLiteral("300")});
            if (!processes.back()->waitForStarted())
                QSKIP("cannot run programs from the temporary folder");
        }
        QTRY_COMPARE(AppHelper::appsRunnning(name.toUpper()), 2);
        QVERIFY(AppHelper::isAppRunnning(debugName));
        QVERIFY(AppHelper::applicationIsRunning(name));
        QCOMPARE(AppHelper::findRunningApps({name + QStringLiteral(".exe")}),
                 (QList<QString>{name, name, debugName}));
        {
            Responder responder(0);
            QVERIFY(AppHelper::checkAndCloseIfAppsRunning({name}, 1));
            QCOMPARE(responder.dialogs.size(), 1);
            QCOMPARE(responder.dialogs.first().text,
                     QStringLiteral("Cannot start because these apps are already running:\n%1\n%1\n%2")
                         .arg(name, debugName));
            QCOMPARE(responder.dialogs.first().icon, QMessageBox::Warning);
        }
        AppHelper::closeApp(debugName);
        QVERIFY(processes.back()->waitForFinished());
        QCOMPARE(processes.back()->exitStatus(), QProcess::CrashExit);
        {
            Responder responder(0);
            AppHelper::closeApp(name);
            QVERIFY(processes.at(0)->waitForFinished());
            QVERIFY(processes.at(1)->waitForFinished());
            QVERIFY(!AppHelper::checkAndCloseIfAppsRunning({name}, 0));
            QVERIFY(responder.dialogs.isEmpty());
        }
        QVERIFY(!AppHelper::isAppRunnning(name));
    }

    void singleOtherInstanceWording()
    {
        QTemporaryDir dir;
        const QString name = QStringLiteral("vasomer-lonely-%1").arg(QCoreApplication::applicationPid());
        if (!QFile::copy(QStringLiteral("/bin/sleep"), dir.filePath(name)))
            QSKIP("cannot copy /bin/sleep");
        QProcess process;
        process.start(dir.filePath(name), {QStringLiteral("300")});
        if (!process.waitForStarted())
            QSKIP("cannot run programs from the temporary folder");
        QTRY_VERIFY(AppHelper::isAppRunnning(name));
        Responder responder(0);
        QVERIFY(AppHelper::checkAndCloseIfAppsRunning({name}, 0));
        QCOMPARE(responder.dialogs.first().text,
                 QStringLiteral("Cannot start because this app is already running:\n") + name);
        process.kill();
        process.waitForFinished();
    }

    void restartPassesArgumentsWithoutPilingUp()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("arguments.txt"));
        const auto result = TestSupport::runScenario(QStringLiteral("restartFirst"), {{QStringLiteral("VASOMER_RESTART_OUT"), out}});
        QVERIFY(result.finished);
        QCOMPARE(result.output, QStringLiteral("started"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 30000);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("alpha|beta gamma"));
    }
#endif

    void clearList()
    {
        QList<QObject*> list;
        QPointer<QObject> first = new QObject;
        QPointer<QObject> second = new QObject;
        list << first.data() << nullptr << second.data();
        AppHelper::clearList(list);
        QVERIFY(list.isEmpty());
        QVERIFY(first.isNull());
        QVERIFY(second.isNull());
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestAppHelper)
#include "tst_apphelper.moc"
