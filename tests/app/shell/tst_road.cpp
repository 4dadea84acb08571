// The whole road of a measurement through the real window, offscreen, in a
// temporary data folder: a device is turned on and measures until the
// automatic stop, the rodent is named, the record is saved, the green dot
// appears, the record is opened on the records page and exported to XLSX and
// CSV, and the files are read back. Once with the simulated device on a clock
// the test moves, once with the serial device played by the emulator.

#include "analysedpressure.h"
#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pagedatabase.h"
#include "app/shell/mainwindow.h"
#include "core/files/filedialogs.h"
#include "core/helpers/apphelper.h"
#include "core/tables/xlsxdocument.h"
#include "devices/comvasomerdevice.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/rawdumpfolder.h"
#include "devices/vasomerexperiment.h"
#include "devices/virtualvasomerdevice.h"
#include "testfiles.h"
#include "tests/app/apptesting.h"
#include "tests/devices/simulatedclock.h"
#include "tests/support/themetesting.h"
#include "testsupport.h"
#include "tools/deviceemulator/vasomeremulator.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator64>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using AppTesting::readAll;

const QString rodentName = QStringLiteral("Rat 7");

QPushButton* visibleButton(QWidget* parent, const QString& name)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>(name))
        if (button->isVisible())
            return button;
    return nullptr;
}

QPushButton* greenDot(QWidget* window)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->toolTip() == QLatin1String("New experiment in database"))
            return button;
    return nullptr;
}

// The heart rate the panel shows, 0 when none.
int shownHeartRate(QWidget* panel)
{
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        const QStringList words = label->text().split(QLatin1Char(' '));
        if (words.size() == 2 && words.at(1).compare(QLatin1String("BPM"), Qt::CaseInsensitive) == 0)
            return words.at(0).toInt();
    }
    return 0;
}

} // namespace

class TestRoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_messages;

    QString dataFolder() const { return m_dir->filePath(QStringLiteral("data")); }

    void writeSettings(int virtualDevices)
    {
        const QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<VasomerSettings>\n"
                                           "    <Language>en_US</Language>\n"
                                           "    <StartFullscreen>false</StartFullscreen>\n"
                                           "    <ExportBehavior>OnExport_DoNothing</ExportBehavior>\n"
                                           "    <UseVirtualVasomer>%1</UseVirtualVasomer>\n"
                                           "</VasomerSettings>\n")
                                .arg(virtualDevices);
        QVERIFY(TestFiles::writeFile(dataFolder() + QStringLiteral("/Settings.xml"), xml.toUtf8()));
    }

    // From Turn on to the exported files. `runUntil` lets the device run until
    // the condition holds, for at most the given milliseconds of its own time.
    using RunUntil = std::function<bool(const std::function<bool()>&, int)>;
    // What the device was told to play, for the analysis to find.
    struct Told
    {
        double systolic = 0;
        double diastolic = 0;
        double heartRate = 0;
    };
    void drive(MainWindow& window, VasomerModel& model, bool realTime, const Told& told, const RunUntil& runUntil)
    {
        window.resize(1600, 1000);
        VasomerDeviceView* panel = nullptr;
        QTRY_VERIFY((panel = window.findChild<VasomerDeviceView*>()) && panel->isConnected());
        BaseVasomerDevice* device = panel->getDevice();

        QTest::mouseClick(visibleButton(panel, QStringLiteral("Turn on")), Qt::LeftButton);
        QVERIFY(device->isStarted());
        // Two seconds of a steady pulse before measuring, as a user waits.
        QVERIFY(runUntil([device] { return device->getHistory().value(0).size() > 2000; }, 10000));
        QPushButton* measure = visibleButton(panel, QStringLiteral("Measure"));
        QVERIFY(measure && measure->isEnabled());
        QTest::mouseClick(measure, Qt::LeftButton);
        QVERIFY(device->isMeasuring());
        int heartRate = 0;
        const bool stopped = runUntil(
            [&] {
                heartRate = qMax(heartRate, shownHeartRate(panel));
                return !device->isMeasuring();
            },
            120000);
        QVERIFY2(stopped, "no automatic stop");
        // The indicator follows the pulse at most once a second of wall time,
        // so only a device in real time is sure to have shown it.
        if (realTime)
            QVERIFY2(heartRate >= 180 && heartRate <= 900, qPrintable(QString::number(heartRate)));

        // The rodent named as a person types it.
        auto* rodent = panel->findChild<QLineEdit*>(QStringLiteral("rodentEditor"));
        QVERIFY(rodent);
        QTest::mouseClick(rodent, Qt::LeftButton);
        QTest::keyClicks(rodent, rodentName);
        QTest::keyClick(rodent, Qt::Key_Tab);
        // The editor hands its text over through the event loop.
        QCoreApplication::processEvents();

        QPushButton* dot = greenDot(&window);
        QVERIFY(dot && !dot->isVisible());
        QTest::mouseClick(visibleButton(panel, QStringLiteral("Save")), Qt::LeftButton);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(dot->isVisible());

        const QStringList pairs = QDir(model.getRecordsFolder()).entryList({QStringLiteral("*.exp")});
        QCOMPARE(pairs.size(), 1);
        const QString path = model.getRecordsFolder() + pairs.first();
        QVERIFY(QFileInfo::exists(path.chopped(4) + QStringLiteral(".edf")));
        QVERIFY2(readAll(path).contains("<Rodent>Rat 7</Rodent>"), readAll(path).constData());

        // The panel's record button opens the record on the records page.
        QPushButton* open = panel->findChild<QWidget*>(QStringLiteral("recordHolder"))->findChild<QPushButton*>();
        QVERIFY(open && open->isVisible());
        QTest::mouseClick(open, Qt::LeftButton);
        auto* records = window.findChild<PageDatabase*>();
        QTRY_VERIFY(records->isVisible());
        QVERIFY(!dot->isVisible());
        QCOMPARE(records->selectedPaths(), QStringList{path});
        QCOMPARE(records->findChild<QStackedWidget*>(QStringLiteral("recordViews"))->currentWidget()->objectName(),
                 QStringLiteral("viewerFrame"));
        VasomerExperiment* record = records->findExperiment(path);
        QVERIFY(record);
        const double sbp = record->getSBP();
        const double dbp = record->getDBP();
        // Both devices play the same pulse under the cuff.
        const QString misses =
            analysedPressureMisses(sbp, dbp, record->getBPM(), told.systolic, told.diastolic, told.heartRate);
        QVERIFY2(misses.isEmpty(), qPrintable(misses));
        auto* table = records->findChild<QTableView*>(QStringLiteral("recordsTable"));
        QStringList cells;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            cells << table->model()->index(0, column).data().toString();
        QVERIFY2(cells.contains(rodentName), qPrintable(cells.join(QLatin1Char('|'))));
        QVERIFY2(cells.contains(record->getPressureText()), qPrintable(cells.join(QLatin1Char('|'))));

        // Exported through the save dialog, as XLSX and as CSV.
        const QString out = m_dir->filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        for (const QString& suffix : {QStringLiteral("xlsx"), QStringLiteral("csv")}) {
            FileDialogs::setHook([&](const FileDialogs::Request& request) {
                *request.selectedFilter = QStringLiteral("Essential data (*.%1)").arg(suffix);
                return QStringList{out + QStringLiteral("/road.") + suffix};
            });
            QTest::mouseClick(visibleButton(records, QStringLiteral("exportButton")), Qt::LeftButton);
            FileDialogs::setHook({});
            QVERIFY(m_messages.isEmpty());
        }
        // An SBP the analysis did not find is an empty cell.
        const QString truncatedSbp = record->isSBPFound() ? QString::number(std::trunc(sbp)) : QString();
        XLSXDocument book;
        QVERIFY(book.load(out + QStringLiteral("/road.xlsx")));
        bool found = false;
        for (int row = 1; row <= book.lastRow() && !found; ++row)
            found = book.cellValue(row, 1).toString() == QLatin1String("SBP")
                    && book.cellValue(row, 2).toString() == truncatedSbp;
        QVERIFY2(found, qPrintable(QStringLiteral("SBP %1 is not in the workbook").arg(record->getPressureText())));
        const QByteArray csv = readAll(out + QStringLiteral("/road.csv"));
        QVERIFY2(csv.contains("SBP;" + truncatedSbp.toUtf8() + ";mmHg"), csv.left(200).constData());
    }

private slots:
    void initTestCase()
    {
        ThemeTesting::registerThemes();
        StyleHelper::Instance()->addStyleFile(QStringLiteral(":/resources/css/style.css"));
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
        ComVasomerDevice::setWatchdogPeriodOverride(200);
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        RawDumpFolder::setOverride(m_dir->filePath(QStringLiteral("dump")));
        m_messages.clear();
        AppHelper::setDialogResponder([this](QMessageBox& box) -> QAbstractButton* {
            m_messages << box.text();
            return nullptr;
        });
    }

    void cleanup()
    {
        AppHelper::setDialogResponder({});
        ComVasomerDiscovery::setDefaultPortLister({});
        RawDumpFolder::setOverride(QString());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_dir.reset();
    }

    void simulatedDevice()
    {
        ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
        writeSettings(1);
        VasomerModel model(dataFolder());
        auto* device = qobject_cast<VirtualVasomerDevice*>(model.getDevices().value(0));
        QVERIFY(device);
        SimulatedClock time;
        time.attach(device);
        MainWindow window;
        const Told told{device->systolicPressure(), device->diastolicPressure(), device->heartRate()};
        // Ticks of the device's generator, with the event loop run once a
        // simulated second so that the window paints as it would.
        drive(window, model, false, told, [&](const std::function<bool()>& condition, int ms) {
            return time.run({device}, ms, [] { QCoreApplication::processEvents(); }, condition);
        });
    }

    void serialDevice()
    {
        VasomerEmulator emulator;
        const QString link = m_dir->filePath(QStringLiteral("ttyVasomer"));
        if (!emulator.plugIn(link))
            QSKIP("no pseudo-terminals here");
        emulator.setSpeed(4);
        emulator.setBloodPressure(135.0, 95.0);
        emulator.setHeartRate(400.0);
        ComVasomerDiscovery::setDefaultPortLister([link] {
            return QList<ComVasomerDiscovery::PortEntry>{{link, QStringLiteral("STMicroelectronics Virtual COM Port")}};
        });
        writeSettings(0);
        VasomerModel model(dataFolder());
        MainWindow window;
        // The emulator runs on its own clock, four times as fast as a device:
        // the measurement still lasts seconds of wall time.
        drive(window, model, true, {135.0, 95.0, 400.0}, [](const std::function<bool()>& condition, int ms) {
            return QTest::qWaitFor(condition, ms / 4 + 5000);
        });
        QTRY_VERIFY(!emulator.isStreaming());
    }

    // Closing the window in the middle of a measurement asks first: staying
    // leaves the measurement running; stopping it lets the window go, and
    // then the model ends the measurement and turns the device off before its
    // port closes.
    void closingDuringMeasurement()
    {
        VasomerEmulator emulator;
        const QString link = m_dir->filePath(QStringLiteral("ttyVasomer"));
        if (!emulator.plugIn(link))
            QSKIP("no pseudo-terminals here");
        ComVasomerDiscovery::setDefaultPortLister([link] {
            return QList<ComVasomerDiscovery::PortEntry>{{link, QStringLiteral("STMicroelectronics Virtual COM Port")}};
        });
        writeSettings(0);
        auto model = std::make_unique<VasomerModel>(dataFolder());
        auto window = std::make_unique<MainWindow>();
        VasomerDeviceView* panel = nullptr;
        QTRY_VERIFY((panel = window->findChild<VasomerDeviceView*>()) && panel->isConnected());
        QVERIFY(panel->turnOn());
        QTRY_VERIFY(emulator.isStreaming());
        QTRY_VERIFY(panel->getDevice()->getHistory().value(0).size() > 500);
        QVERIFY(panel->measure());
        QTRY_VERIFY(emulator.isMeasuring());

        QList<quint8> commands;
        connect(&emulator, &VasomerEmulator::commandReceived, this,
                [&commands](quint8 type, const QByteArray&) { commands.append(type); });
        AppTesting::MessageLog log;
        log.accept = false;
        AppTesting::answerMessages(&log);
        QVERIFY(!window->close());
        QCOMPARE(log.titles, QStringList{QStringLiteral("Measurement in progress")});
        QVERIFY(log.texts.value(0).contains(panel->getDevice()->getId()));
        QVERIFY(panel->isMeasuring());
        TestSupport::drainPostedEvents();
        QVERIFY(commands.isEmpty());
        QVERIFY(emulator.isMeasuring());

        log.accept = true;
        QVERIFY(window->close());
        AppHelper::setDialogResponder({});
        QCOMPARE(log.titles.size(), 2); // and no question about the measurement cut short
        window.reset();
        model.reset();
        QTRY_COMPARE(commands, (QList<quint8>{4, 2}));
        QVERIFY(!emulator.isMeasuring());
        QVERIFY(!emulator.isStreaming());
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestRoad)
#include "tst_road.moc"
