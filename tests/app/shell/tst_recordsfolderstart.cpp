// The whole program (Startup::run in a child process) started over a
// records folder that holds, beside its records, files of the person's own
// and what a save cut short left: the records page's first listing tidies
// only what the program wrote, and says which records it leaves out.

#include "app/pages/pagedatabase.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "buildnetworkmodule.h"
#include "core/helpers/apphelper.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/recordfiles/recordpairwriter.h"
#include "testfiles.h"
#include "tests/app/recordfixtures.h"
#include "tests/support/themetesting.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/");
}

QString recordsFolder()
{
    return dataFolder() + QStringLiteral("Records/");
}

// A file of the records folder and what it is: "file" with its bytes,
// "pipe", "folder", or "-" when nothing is there.
QString describe(const QString& name)
{
    const QFileInfo info(recordsFolder() + name);
    if (!info.exists())
        return QStringLiteral("-");
    if (info.isDir())
        return QStringLiteral("folder");
    if (!info.isFile())
        return QStringLiteral("pipe");
    return QStringLiteral("file ") + QString::fromUtf8(TestFiles::readAll(info.filePath()));
}

// The whole program, its records page opened as a person opens it (the
// Records button): the boxes shown (title, then text) and the records the
// page lists, once it has listed the folder.
VASOMER_SCENARIO_KIND(recordsPageOverPeoplesFiles, TestSupport::AppKind::Widgets)
{
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QStringList shown;
    AppHelper::setDialogResponder([&shown](QMessageBox& box) -> QAbstractButton* {
        shown << box.windowTitle() + QStringLiteral(": ") + box.text() + QStringLiteral(" [")
                     + box.detailedText() + QLatin1Char(']');
        // For a person to look at (VASOMER_SNAPSHOT_DIR).
        box.show();
        QCoreApplication::processEvents();
        ThemeTesting::keepSnapshot(&box, QStringLiteral("records-not-listed-%1.png")
                                             .arg(qEnvironmentVariable("VASOMER_LANGUAGE")));
        return nullptr;
    });
    QTimer poll;
    poll.setInterval(20);
    int step = 0;
    QObject::connect(&poll, &QTimer::timeout, [&step] {
        MainWindow* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<MainWindow*>(widget))
                window = candidate;
        }
        if (!window || !window->isVisible())
            return;
        if (step == 0) {
            if (auto* records = window->findChild<QPushButton*>(PageDatabase::pageTitle())) {
                records->click();
                step = 1;
            }
        } else if (++step > 5) {
            // A few turns of the event loop: the page's word comes after
            // its table.
            QCoreApplication::exit(0);
        }
    });
    poll.start();
    QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
    const int exitCode = Startup::run();
    return QStringLiteral("exit=%1\n%2").arg(exitCode).arg(shown.join(QLatin1Char('\n')));
}

} // namespace

class TestRecordsFolderStart : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QDir(dataFolder()).removeRecursively()); }

    // A person's exports, their copies and edited copies of a record's
    // properties stay (also names of the form QSaveFile gives its
    // temporaries); what a save cut short left goes; a named pipe at a
    // record's ".exp" stays as it is, its record is not listed, and the
    // page says so.
    void firstListingKeepsPeoplesFiles_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("told");
        QTest::newRow("English") << "en_US"
                                 << "Records: 1 record of the records folder is not listed: its properties file (.exp) "
                                    "is not an ordinary file (a named pipe, a device or a socket), which cannot be "
                                    "read as a record's properties. It is left as it is. [P.exp]";
        QTest::newRow("Russian") << "ru_RU"
                                 << QString::fromUtf8("Записи: 1 запись папки записей не показана: её файл свойств "
                                                      "(.exp) — не обычный файл (именованный канал, устройство или "
                                                      "сокет), его нельзя прочитать как свойства записи. Он оставлен "
                                                      "как есть. [P.exp]");
    }

    void firstListingKeepsPeoplesFiles()
    {
#ifdef Q_OS_UNIX
        QFETCH(QString, language);
        QFETCH(QString, told);
        QVERIFY(QDir(dataFolder()).removeRecursively());
        QVERIFY(TestFiles::writeFile(dataFolder() + QStringLiteral("Settings.xml"),
                                     "<?xml version=\"1.0\"?>\n<VasomerSettings>\n    <Language>" + language.toUtf8()
                                         + "</Language>\n</VasomerSettings>\n"));
        QVERIFY(RecordFixtures::writeRecord(recordsFolder(), QStringLiteral("R"), {QStringLiteral("Rat"), QString(), 120, 80, 400}));
        const QStringList peoples{"Report.csv", "Report.csv.Backup", "Summary.xlsx", "Summary.xlsx.Before",
                                  "R.exp.Edited", "R.exp.AbCdEf", "R.edf.QwErTy.part"};
        for (const QString& name : peoples)
            QVERIFY(TestFiles::writeFile(recordsFolder() + name, name.toUtf8()));
        // A backup of the record's properties whose name ends as a part's
        // did in a form no version wrote, newer than the record's own.
        const QByteArray measured = TestFiles::readAll(recordsFolder() + QStringLiteral("R.exp"));
        QVERIFY(TestFiles::setFileAge(recordsFolder() + QStringLiteral("R.exp"), 3600));
        const QByteArray backup = QByteArray(measured).replace("<Rodent>Rat</Rodent>", "<Rodent>Backup</Rodent>");
        QVERIFY(backup.contains("Backup"));
        QVERIFY(TestFiles::writeFile(recordsFolder() + QStringLiteral("R.exp.Backup.part"), backup));
        const QString leftover = RecordPairWriter::partName(QStringLiteral("S.edf"), QStringLiteral("k3j9x2qa"));
        QVERIFY(TestFiles::writeFile(recordsFolder() + leftover, "cut short"));
        QVERIFY(RecordFixtures::writeEdf(recordsFolder() + QStringLiteral("P.edf"), {1, 2}, {0, 0}, 10));
        QVERIFY(TestFiles::makeNamedPipe(recordsFolder() + QStringLiteral("P.exp")));

        const auto result = TestSupport::runScenario(QStringLiteral("recordsPageOverPeoplesFiles"),
                                                     {{QStringLiteral("VASOMER_LANGUAGE"), language}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("exit=0\n") + told);
        for (const QString& name : peoples)
            QCOMPARE(describe(name), QStringLiteral("file ") + name);
        QCOMPARE(describe(leftover), QStringLiteral("-"));
        QCOMPARE(TestFiles::readAll(recordsFolder() + QStringLiteral("R.exp")), measured);
        QCOMPARE(TestFiles::readAll(recordsFolder() + QStringLiteral("R.exp.Backup.part")), backup);
        QCOMPARE(describe(QStringLiteral("P.exp")), QStringLiteral("pipe"));
#else
        QSKIP("named pipes in a folder are Unix's");
#endif
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestRecordsFolderStart)
#include "tst_recordsfolderstart.moc"
