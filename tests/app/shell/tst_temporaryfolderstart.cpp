// The real program (the built executable, a child process) started over a
// temporary folder that holds, beside what a killed run of it left, folders
// of a person's that carry its name: the start's sweep removes the leftover
// and keeps the person's folders whole.

#include "testfiles.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using TestFiles::Entries;
using TestFiles::filesIn;

class TestTemporaryFolderStart : public QObject
{
    Q_OBJECT

private slots:
    void peoplesFoldersOfTheProgramsNameStay()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString temp = dir.filePath(QStringLiteral("temp")) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(temp));
        // The program's name is its executable's.
        const QString prefix = QFileInfo(QStringLiteral(VASOMER_PROGRAM)).completeBaseName() + QLatin1Char('-');
        // A person's folders of the program's name, untouched for days: a
        // backup of records, and photographs in folders of their own.
        const QString backup = temp + prefix + QStringLiteral("Backup");
        const QString photos = temp + prefix + QStringLiteral("Photos");
        QVERIFY(TestFiles::writeFile(backup + QStringLiteral("/R2.exp"), "<VasomerOnlineExperiment/>"));
        QVERIFY(TestFiles::writeFile(backup + QStringLiteral("/R2.edf"), "signals"));
        QVERIFY(TestFiles::writeFile(photos + QStringLiteral("/2024/rat.jpg"), "picture"));
        QVERIFY(TestFiles::writeFile(photos + QStringLiteral("/lock"), "do not delete\n"));
        for (const QString& path : {backup + QStringLiteral("/R2.exp"), backup + QStringLiteral("/R2.edf"), backup,
                                    photos + QStringLiteral("/2024/rat.jpg"), photos + QStringLiteral("/2024"),
                                    photos + QStringLiteral("/lock"), photos})
            QVERIFY(TestFiles::setFileAge(path, 3 * 24 * 3600));
        const QStringList backupHolds = filesIn(backup, Entries::FilesAndFolders);
        const QStringList photosHold = filesIn(photos, Entries::FilesAndFolders);
        // What a killed run left: its lock names a process that has ended.
        const QString leftover = temp + prefix + QStringLiteral("zLeft1");
        QVERIFY(TestFiles::writeFile(leftover + QStringLiteral("/workbook.xlsx"), "half"));
        QVERIFY(TestFiles::writeFile(leftover + QStringLiteral("/lock"),
                                     "2147483646\n" + QFile::encodeName(QStringLiteral(VASOMER_PROGRAM)) + '\n'
                                         + QSysInfo::machineHostName().toUtf8() + '\n'));

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("TMPDIR"), QDir::cleanPath(temp));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        environment.remove(QStringLiteral("LC_ALL"));
        environment.remove(QStringLiteral("LANGUAGE"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(VASOMER_PROGRAM), QStringList());
        QVERIFY2(program.waitForStarted(30000), qPrintable(program.errorString()));
        // The sweep goes through the folders by name, the leftover last.
        QTRY_VERIFY2_WITH_TIMEOUT(!QFileInfo::exists(leftover) || program.state() == QProcess::NotRunning,
                                  "the leftover stayed", 60000);
        const bool ran = program.state() == QProcess::Running;
        program.terminate();
        if (!program.waitForFinished(30000)) {
            program.kill();
            program.waitForFinished(10000);
            QFAIL("the program did not end when asked");
        }
        QVERIFY2(ran, program.readAll().constData());
        QVERIFY(!QFileInfo::exists(leftover));
        QCOMPARE(filesIn(backup, Entries::FilesAndFolders), backupHolds);
        QCOMPARE(filesIn(photos, Entries::FilesAndFolders), photosHold);
        QCOMPARE(TestFiles::readAll(backup + QStringLiteral("/R2.exp")), QByteArray("<VasomerOnlineExperiment/>"));
        QCOMPARE(TestFiles::readAll(photos + QStringLiteral("/2024/rat.jpg")), QByteArray("picture"));
#else
        QSKIP("the files' times are set back as on Unix; the test is built there only");
#endif
    }
};

VASOMER_TEST_GUILESS_MAIN(TestTemporaryFolderStart)
#include "tst_temporaryfolderstart.moc"
