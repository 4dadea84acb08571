// Starting a program with the system: on this system through the user's XDG
// autostart entries. The entries' folder comes from the environment, so each
// case runs in a child with XDG_CONFIG_HOME (or HOME) set to a temporary
// folder.

#include "testfiles.h"
#include "testsupport.h"

#include "core/platform/platformautostart.h"
#include "widgets/system/autorunhelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using TestFiles::readText;

namespace {

// A stand-in program file (its contents do not matter to the helper).
QString makeProgram(const QString& folder, const QString& name)
{
    // Creates the whole folder path, including names with blanks or shell characters from the data
    // rows.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    // An empty path on failure makes the later comparisons fail, instead of stopping the scenario.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n");
    file.close();
    // Adds the owner's execute bit to the existing permissions, so the file can be treated as a
    // runnable program.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

QString entryPath(const QString& name)
{
    // Entries are named after the given name plus ".desktop", inside the platform's autostart
    // folder.
    return Platform::autostartFolder() + QLatin1Char('/') + name + QStringLiteral(".desktop");
}

// The program an Exec line starts, read by the desktop-entry rules
// independently of the helper: string escapes first, then the argument
// quoting, then %% as a literal %.
QString execProgram(const QString& fileText)
{
    QString exec;
    // If several Exec lines exist, the last one wins.
    for (const QString& line : fileText.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Exec=")))
            exec = line.mid(5);
    }
    QString unescaped;
    // First pass: a doubled backslash becomes one backslash; any other character is copied
    // unchanged.
    for (int i = 0; i < exec.size(); ++i) {
        if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size() && exec[i + 1] == QLatin1Char('\\')) {
            unescaped += QLatin1Char('\\');
            ++i;
        } else {
            unescaped += exec[i];
        }
    }
    // The whole command must be one quoted argument; anything else is returned marked as not
    // quoted, so the comparison with the path fails and shows it.
    if (!unescaped.startsWith(QLatin1Char('"')) || !unescaped.endsWith(QLatin1Char('"')))
        return QStringLiteral("<not quoted: %1>").arg(unescaped);
    QString program;
    // Between the quotes, a backslash takes the next character literally and "%%" gives one "%".
    // For example, "/a/100%% x" gives /a/100% x. The i + 2 check keeps the closing quote from
    // being read as the second "%".
    for (int i = 1; i + 1 < unescaped.size(); ++i) {
        if (unescaped[i] == QLatin1Char('\\'))
            program += unescaped[++i];
        else if (unescaped[i] == QLatin1Char('%') && i + 2 < unescaped.size() && unescaped[i + 1] == QLatin1Char('%'))
            program += unescaped[++i];
        else
            program += unescaped[i];
    }
    return program;
}

QString yes(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

// Enabling writes a valid entry that starts the program (also from a path
// with blanks and shell characters), disabling removes it.
VASOMER_SCENARIO(enableAndDisable)
{
    const QString folder = qEnvironmentVariable("PROGRAM_FOLDER");
    const QString path = makeProgram(folder, QStringLiteral("Vasomer"));
    AutorunHelper helper(path);
    QStringList report;
    // Before enabling, the program is neither started with the system nor has a valid entry.
    report << QStringLiteral("before=%1 valid=%2").arg(yes(helper.isInAutoRun()), yes(helper.isValid()));
    const bool enabled = helper.setInAutorun(true);
    report << QStringLiteral("enable=%1 in=%2").arg(yes(enabled), yes(helper.isInAutoRun()));
    const QString text = readText(entryPath(QStringLiteral("Vasomer")));
    // The entry's Exec line, parsed independently, must give back exactly the program path.
    report << QStringLiteral("starts=%1").arg(yes(execProgram(text) == path));
    // On a mismatch, both the parsed command and the path are added, so the parent's comparison
    // shows them.
    if (execProgram(text) != path)
        report << execProgram(text) << path;
    // The blanks around each line require Type and Name to be whole lines, neither the first nor
    // the last of the file.
    report << QStringLiteral("type=%1 name=%2")
                  .arg(yes(text.contains(QStringLiteral("\nType=Application\n"))),
                       yes(text.contains(QStringLiteral("\nName=Vasomer\n"))));
    report << QStringLiteral("static=%1").arg(yes(AutorunHelper::isAppInAutorun(path)));
    // The validator only runs if it is installed; otherwise this check is skipped.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess process;
        process.start(validator, {entryPath(QStringLiteral("Vasomer"))});
        process.waitForFinished(20000);
        const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        // A non-zero exit or the word "error" in the output adds a line, which breaks the expected
        // report.
        if (process.exitCode() != 0 || output.contains(QStringLiteral("error")))
            report << QStringLiteral("desktop-file-validate: ") + output;
    }
    const bool disabled = helper.setInAutorun(false);
    report << QStringLiteral("disable=%1 in=%2 file=%3")
                  .arg(yes(disabled), yes(helper.isInAutoRun()),
                       yes(QFileInfo::exists(entryPath(QStringLiteral("Vasomer")))));
    // Disabling when no entry exists still reports success.
    report << QStringLiteral("disable again=%1").arg(yes(AutorunHelper::setAppInAutorun(path, false)));
    return report.join(QLatin1Char('\n'));
}

VASOMER_SCENARIO(foreignEntries)
{
    const QString folder = qEnvironmentVariable("PROGRAM_FOLDER");
    const QString path = makeProgram(folder, QStringLiteral("Vasomer"));
    const QString other = makeProgram(folder + QStringLiteral("/other"), QStringLiteral("Vasomer"));
    AutorunHelper helper(path);
    QStringList report;

    // The path without the quotes is not this program's entry.
    Platform::setAutostartEntry(QStringLiteral("Vasomer"), helper.path());
    // Expected: not counted as this program's entry, although an entry exists (valid) and its
    // stored value equals the path.
    report << QStringLiteral("unquoted: in=%1 valid=%2 value=%3")
                  .arg(yes(helper.isInAutoRun()), yes(helper.isValid()),
                       yes(helper.settingsValue().toString() == helper.path()));

    // Two programs of one file name share the entry.
    AutorunHelper twin(other);
    // The entry name depends only on the file name, so two programs called "Vasomer" in different
    // folders share one entry.
    report << QStringLiteral("same name=%1").arg(yes(twin.entryName() == helper.entryName()));
    // Enabling the twin takes over the shared entry: the first program is no longer in autorun,
    // while an entry still exists.
    twin.setInAutorun(true);
    report << QStringLiteral("twin: twin=%1 first=%2 firstValid=%3")
                  .arg(yes(twin.isInAutoRun()), yes(helper.isInAutoRun()), yes(helper.isValid()));

    // An entry the desktop hid counts as removed.
    QFile file(entryPath(QStringLiteral("Vasomer")));
    // Appending Hidden=true makes the entry count as absent: the twin is neither in autorun nor
    // valid.
    file.open(QIODevice::Append);
    file.write("Hidden=true\n");
    file.close();
    report << QStringLiteral("hidden: twin=%1 valid=%2").arg(yes(twin.isInAutoRun()), yes(twin.isValid()));

    // A missing program is never written.
    QFile::remove(entryPath(QStringLiteral("Vasomer")));
    // A path with no file behind it: the helper keeps the path as given, builds no command,
    // refuses to enable and writes no entry.
    AutorunHelper missing(folder + QStringLiteral("/Missing"));
    const bool missingSet = missing.setInAutorun(true);
    report << QStringLiteral("missing: path=%1 command=%2 set=%3 in=%4 file=%5")
                  .arg(missing.path() == folder + QStringLiteral("/Missing") ? QStringLiteral("as given") : missing.path(),
                       missing.command().isEmpty() ? QStringLiteral("empty") : missing.command(),
                       yes(missingSet), yes(missing.isInAutoRun()),
                       yes(QFileInfo::exists(entryPath(QStringLiteral("Missing")))));
    return report.join(QLatin1Char('\n'));
}

// Where the entries go: XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config.
VASOMER_SCENARIO(entryFolder)
{
    // The path is cleaned so the parent can compare it with its own cleaned expectation.
    return QDir::cleanPath(Platform::autostartFolder());
}

// The companion route, from a copy of this program in a folder of its own
// beside a copy serving as the companion.
VASOMER_SCENARIO(companionRoute)
{
    const QString target = makeProgram(qEnvironmentVariable("PROGRAM_FOLDER"), QStringLiteral("Vasomer"));
    // The companion started by the helper inherits this and runs the
    // companion scenario below.
    qputenv("VASOMER_TEST_SCENARIO", "companionProgram");
    QStringList report;
    // Enabling and then disabling through the companion, with the entry checked after each step.
    const bool on = AutorunHelper::setAppInAutorunUsingExe(target, true, false);
    report << QStringLiteral("on=%1 in=%2").arg(yes(on), yes(AutorunHelper::isAppInAutorun(target)));
    const bool off = AutorunHelper::setAppInAutorunUsingExe(target, false, false);
    report << QStringLiteral("off=%1 in=%2").arg(yes(off), yes(AutorunHelper::isAppInAutorun(target)));
    return report.join(QLatin1Char('\n'));
}

// A stand-in for the companion program: "-f <path> -y|-n".
VASOMER_SCENARIO(companionProgram)
{
    const QStringList arguments = QCoreApplication::arguments();
    // Expects "-f", then the path, then the flag. For example, with arguments prog -f /x -y, f is
    // 1 and f + 2 is 3, which is below the size 4.
    const int f = arguments.indexOf(QStringLiteral("-f"));
    if (f < 0 || f + 2 >= arguments.size())
        return QStringLiteral("bad arguments");
    // Any flag other than "-y" disables the entry.
    AutorunHelper::setAppInAutorun(arguments.at(f + 1), arguments.at(f + 2) == QLatin1String("-y"));
    // The companion prints "done", and the parent removes that word from the shared output.
    return QStringLiteral("done");
}

VASOMER_SCENARIO(missingCompanion)
{
    const QString target = makeProgram(qEnvironmentVariable("PROGRAM_FOLDER"), QStringLiteral("Vasomer"));
    QElapsedTimer timer;
    // Timed so the parent can check that a missing companion is noticed within 10 seconds, not
    // after a long wait.
    timer.start();
    const bool on = AutorunHelper::setAppInAutorunUsingExe(target, true, false);
    const bool off = AutorunHelper::setAppInAutorunUsingExe(target, false, false);
    return QStringLiteral("on=%1 off=%2 quick=%3").arg(yes(on), yes(off), yes(timer.elapsed() < 10000));
}

class TestAutorunHelper : public QObject
{
    Q_OBJECT

    TestSupport::ChildResult run(const QString& scenario, QMap<QString, QString> environment = {})
    {
        // Each case runs in a child with the given environment, so the entries' folder follows the
        // temporary XDG_CONFIG_HOME or HOME.
        return TestSupport::runScenario(scenario, environment);
    }

private slots:
    void enableAndDisable_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::newRow("plain path") << "bin";
        QTest::newRow("path with blanks") << "Program Files/Vasomer Lab";
        // Quotes, dollar sign, backticks, percent sign and backslash all go through the entry's
        // escaping rules.
        QTest::newRow("shell characters") << "it's \"$HOME\" `x` 100% \\ back";
    }

    void enableAndDisable()
    {
        QFETCH(QString, programFolder);
        // Both temporary folders outlive the child, because the child runs and finishes inside
        // this function.
        QTemporaryDir config;
        QTemporaryDir programs;
        const auto child = run(QStringLiteral("enableAndDisable"),
                               {{QStringLiteral("XDG_CONFIG_HOME"), config.path()},
                                {QStringLiteral("PROGRAM_FOLDER"), programs.filePath(programFolder)}});
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        QCOMPARE(child.output, QStringLiteral("before=no valid=no\n"
                                              "enable=yes in=yes\n"
                                              "starts=yes\n"
                                              "type=yes name=yes\n"
                                              "static=yes\n"
                                              "disable=yes in=no file=no\n"
                                              "disable again=yes"));
        // Nothing outside the chosen folder.
        QCOMPARE(QDir(config.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("autostart")});
    }

    void foreignEntries()
    {
        QTemporaryDir config;
        QTemporaryDir programs;
        const auto child = run(QStringLiteral("foreignEntries"),
                               {{QStringLiteral("XDG_CONFIG_HOME"), config.path()},
                                {QStringLiteral("PROGRAM_FOLDER"), programs.path()}});
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        QCOMPARE(child.output, QStringLiteral("unquoted: in=no valid=yes value=yes\n"
                                              "same name=yes\n"
                                              "twin: twin=yes first=no firstValid=yes\n"
                                              "hidden: twin=no valid=no\n"
                                              "missing: path=as given command=empty set=no in=no file=no"));
    }

    void entryFolder_data()
    {
        QTest::addColumn<QString>("xdgConfigHome"); // "<tmp>" for the temporary folder
        QTest::addColumn<QString>("expected");      // below the temporary folder
        QTest::newRow("XDG_CONFIG_HOME") << "<tmp>/conf" << "/conf/autostart";
        // Without the variable, entries go below HOME's .config.
        QTest::newRow("unset") << QString() << "/home/.config/autostart";
        // A relative value is ignored, and the HOME fallback is used.
        QTest::newRow("relative is ignored") << "relative/conf" << "/home/.config/autostart";
    }

    void entryFolder()
    {
        QFETCH(QString, xdgConfigHome);
        QFETCH(QString, expected);
        QTemporaryDir root;
        // The placeholder becomes the temporary root, so the child receives an absolute path.
        xdgConfigHome.replace(QStringLiteral("<tmp>"), root.path());
        const auto child = run(QStringLiteral("entryFolder"),
                               {{QStringLiteral("XDG_CONFIG_HOME"), xdgConfigHome},
                                {QStringLiteral("HOME"), root.path() + QStringLiteral("/home")}});
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        // Both sides are cleaned, so doubled or trailing slashes do not cause a mismatch.
        QCOMPARE(child.output, QDir::cleanPath(root.path() + expected));
    }

    void companionRoute()
    {
        QTemporaryDir install;
        QTemporaryDir config;
        const QString self = QCoreApplication::applicationFilePath();
        // One copy keeps this program's file name and starts the scenario; the other, in the same
        // folder, carries the companion's file name.
        const QString copy = install.filePath(QFileInfo(self).fileName());
        QVERIFY(QFile::copy(self, copy));
        QVERIFY(QFile::copy(self, install.filePath(QStringLiteral("TessaranovaAutorun"))));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The scenario variable makes the started copy run companionRoute, and each companion copy
        // then switches to companionProgram.
        environment.insert(QStringLiteral("VASOMER_TEST_SCENARIO"), QStringLiteral("companionRoute"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        environment.insert(QStringLiteral("PROGRAM_FOLDER"), install.filePath(QStringLiteral("programs")));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(copy, {});
        // Allows up to a minute, since the copies start one another in turn.
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        // The companions share the output and may say "done" anywhere in it.
        QString output = QString::fromUtf8(child.readAllStandardOutput());
        // Once every "done" is removed, only the two report lines of companionRoute must remain.
        QCOMPARE(output.remove(QStringLiteral("done")), QStringLiteral("on=yes in=yes\noff=yes in=no"));
    }

    void missingCompanion()
    {
        QTemporaryDir config;
        QTemporaryDir programs;
        const auto child = run(QStringLiteral("missingCompanion"),
                               {{QStringLiteral("XDG_CONFIG_HOME"), config.path()},
                                {QStringLiteral("PROGRAM_FOLDER"), programs.path()}});
        QVERIFY2(child.finished && child.exitCode == 0, qPrintable(child.errors));
        // Already off: that state is reached without a companion.
        QCOMPARE(child.output, QStringLiteral("on=no off=yes quick=yes"));
    }
};

// Runs without a GUI, since only files and processes are involved.
VASOMER_TEST_GUILESS_MAIN(TestAutorunHelper)
#include "tst_autorunhelper.moc"
