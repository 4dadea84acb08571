#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "devices/comvasomerdevice.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/rawdumpfolder.h"
#include "devices/virtualvasomerdevice.h"
#include "tests/app/apptesting.h"
#include "testsupport.h"
#include "tools/deviceemulator/vasomeremulator.h"
#include "widgets/theme/stylehelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

using AppTesting::readAll;
using AppTesting::writeFile;

QStringList ids(const QList<BaseVasomerDevice*>& devices)
{
    QStringList result;
    for (BaseVasomerDevice* device : devices)
        result.append(device->getId());
    return result;
}

QList<QVariant> firstArguments(const QSignalSpy& spy)
{
    QList<QVariant> result;
    for (const QList<QVariant>& call : spy)
        result.append(call.value(0));
    return result;
}

// Devices released with deleteLater are gone once the deferred deletions ran.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestVasomerModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<ComVasomerDiscovery::PortEntry> m_ports;
    int m_scans = 0;

    // A data folder that does not exist yet, named without a final slash.
    QString dataFolder() const { return m_dir->filePath(QStringLiteral("data/Vasomer")); }

private slots:
    void initTestCase()
    {
        // The themes as the program registers them at start-up.
        StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
        StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        RawDumpFolder::setOverride(m_dir->filePath(QStringLiteral("dump")));
        // No real serial port takes part: the discovery lists what the test says.
        m_ports.clear();
        m_scans = 0;
        ComVasomerDiscovery::setDefaultPortLister([this] {
            ++m_scans;
            return m_ports;
        });
    }

    void cleanup()
    {
        runDeferredDeletes();
        ComVasomerDiscovery::setDefaultPortLister({});
        ComVasomerDiscovery::setScanIntervalOverride(0);
        ComVasomerDevice::setWatchdogPeriodOverride(0);
        RawDumpFolder::setOverride(QString());
        m_dir.reset();
    }

    // First: the simulated-device counter starts with this test.
    void startUp()
    {
        const QByteArray stored = "<?xml version=\"1.0\"?>\n<VasomerSettings>\n"
                                  "    <PressureLimit>Pressure_160_40</PressureLimit>\n"
                                  "    <UseVirtualVasomer>2</UseVirtualVasomer>\n"
                                  "    <SaveRawData>true</SaveRawData>\n"
                                  "</VasomerSettings>\n";
        QVERIFY(writeFile(dataFolder() + QStringLiteral("/Settings.xml"), stored));
        VasomerModel::saveRawData = false;

        auto model = std::make_unique<VasomerModel>(dataFolder());
        QCOMPARE(VasomerModel::Instance(), model.get());
        QCOMPARE(model->getRecordsFolder(), dataFolder() + QStringLiteral("/Records/"));
        QVERIFY(QFileInfo(model->getRecordsFolder()).isDir());

        VasomerSettings* settings = model->getSettings();
        QCOMPARE(settings->getFilepath(), dataFolder() + QStringLiteral("/Settings.xml"));
        QCOMPARE(settings->getPressureLimit(), VasomerSettings::Pressure_160_40);
        QCOMPARE(settings->getUseVirtualVasomer(), 2);
        QVERIFY(VasomerModel::saveRawData);
        // Loading changed nothing, so nothing was written.
        QCOMPARE(readAll(settings->getFilepath()), stored);

        // Both simulated devices were announced, and the announcement gave
        // them the limits of the setting.
        QCOMPARE(ids(model->getDevices()), (QStringList{QStringLiteral("V1"), QStringLiteral("V2")}));
        for (BaseVasomerDevice* device : model->getDevices()) {
            QVERIFY(device->isConnected());
            QCOMPARE(device->highLimit(), 160.0);
            QCOMPARE(device->lowLimit(), 40.0);
        }
        QVERIFY(m_scans >= 1); // one scan at once

        QList<QPointer<BaseVasomerDevice>> devices;
        for (BaseVasomerDevice* device : model->getDevices())
            devices.append(device);
        QSignalSpy disconnected(model.get(), &VasomerModel::onVasomarDisconnected);
        model.reset();
        QCOMPARE(VasomerModel::Instance(), nullptr);
        QCOMPARE(firstArguments(disconnected), (QList<QVariant>{QStringLiteral("V1"), QStringLiteral("V2")}));
        runDeferredDeletes();
        for (const auto& device : devices)
            QVERIFY(device.isNull());
    }

    void freshDataFolder()
    {
        const QString folder = dataFolder() + QLatin1Char('/');
        VasomerModel model(folder);
        QCOMPARE(model.getRecordsFolder(), folder + QStringLiteral("Records/"));
        QVERIFY(QFileInfo(model.getRecordsFolder()).isDir());
        QVERIFY(model.getDevices().isEmpty());
        QVERIFY(!VasomerModel::saveRawData);
        // No setting changed: no file yet.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("Settings.xml")));

        model.getSettings()->setSaveRawData(true);
        QVERIFY(VasomerModel::saveRawData);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("Settings.xml")));
        model.getSettings()->setSaveRawData(false);
        QVERIFY(!VasomerModel::saveRawData);

        QSignalSpy open(&model, &VasomerModel::onOpenRecord);
        model.openRecord(QStringLiteral("/records/A.exp"));
        QCOMPARE(firstArguments(open), (QList<QVariant>{QStringLiteral("/records/A.exp")}));
    }

    // Start-up does not read the records folder: what cut saves left there
    // is tidied by the records page when it first lists the folder.
    void recordsFolderLeftForTheRecordsPage()
    {
        const QString records = dataFolder() + QStringLiteral("/Records/");
        const QStringList present = {"2026-12-14 10-00-00.exp", "2026-12-14 10-00-00.edf", "notes.txt",
                                     "2026-12-14 10-00-00.edf.QxWpzT.part", "2026-12-14 10-00-00.exp.aBcDeF"};
        for (const QString& name : present)
            QVERIFY(writeFile(records + name, "x"));
        VasomerModel model(dataFolder());
        QStringList expected = present;
        expected.sort();
        QCOMPARE(QDir(records).entryList(QDir::Files, QDir::Name), expected);
    }

    void virtualDevicesFollowTheSetting()
    {
        VasomerModel model(dataFolder());
        VasomerSettings* settings = model.getSettings();
        QSignalSpy connected(&model, &VasomerModel::onVasomarConnected);
        QSignalSpy disconnected(&model, &VasomerModel::onVasomarDisconnected);

        settings->setUseVirtualVasomer(2);
        const QList<BaseVasomerDevice*> two = model.getDevices();
        QCOMPARE(two.size(), 2);
        const QString first = two[0]->getId();
        const QString second = two[1]->getId();
        QVERIFY(first.startsWith('V') && second.startsWith('V') && first != second);
        QCOMPARE(firstArguments(connected), (QList<QVariant>{first, second}));
        QVERIFY(disconnected.isEmpty());

        // A measurement running on the first ends when it is reopened.
        two[0]->startMeasuring();
        QVERIFY(two[0]->isMeasuring());
        QSignalSpy stoppedMeasuring(two[0], &BaseVasomerDevice::stoppedMeasuring);
        QSignalSpy stopped(two[0], &BaseVasomerDevice::stopped);
        connected.clear();

        settings->setUseVirtualVasomer(1);
        QCOMPARE(model.getDevices(), two);
        QVERIFY(two[0]->isConnected());
        QVERIFY(!two[1]->isConnected());
        QVERIFY(!two[0]->isMeasuring());
        QCOMPARE(stoppedMeasuring.size(), 1);
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(firstArguments(disconnected), (QList<QVariant>{first, second}));
        QCOMPARE(firstArguments(connected), (QList<QVariant>{first}));
        connected.clear();
        disconnected.clear();

        settings->setUseVirtualVasomer(2);
        QCOMPARE(model.getDevices(), two); // no third device
        QVERIFY(two[0]->isConnected() && two[1]->isConnected());
        QCOMPARE(firstArguments(disconnected), (QList<QVariant>{first, second}));
        QCOMPARE(firstArguments(connected), (QList<QVariant>{first, second}));

        // Zero closes all; they stay in the list.
        settings->setUseVirtualVasomer(0);
        QCOMPARE(model.getDevices(), two);
        QVERIFY(!two[0]->isConnected() && !two[1]->isConnected());

        // More than four is four.
        settings->setUseVirtualVasomer(9);
        QCOMPARE(model.getDevices().size(), 4);
        QCOMPARE(model.getDevices().mid(0, 2), two);
    }

    // The simulated devices, those made before the clock is given and after,
    // run on the test's clock and noise until the test gives them back.
    void simulationClockReachesEveryVirtualDevice()
    {
        VasomerModel model(dataFolder());
        model.getSettings()->setUseVirtualVasomer(1);
        qint64 now = 5000000;
        int draws = 0;
        model.setSimulationClock([&now] { return now; },
                                 [&draws] {
                                     ++draws;
                                     return 0.5;
                                 });
        model.getSettings()->setUseVirtualVasomer(2);
        QList<VirtualVasomerDevice*> devices;
        for (BaseVasomerDevice* device : model.getDevices())
            devices << qobject_cast<VirtualVasomerDevice*>(device);
        QCOMPARE(devices.size(), 2);
        for (VirtualVasomerDevice* device : devices)
            device->start();
        now += 250;
        for (VirtualVasomerDevice* device : devices) {
            device->generate();
            QCOMPARE(device->getHistory().value(0).size(), 250);
        }
        QCOMPARE(draws, 2 * 250); // one for each idle pressure sample

        model.setSimulationClock({}, {});
        for (VirtualVasomerDevice* device : devices) {
            device->start();
            device->generate();
        }
        QCOMPARE(draws, 2 * 250);
    }

    void pressureLimitReachesEveryDevice()
    {
        VasomerModel model(dataFolder());
        model.getSettings()->setUseVirtualVasomer(2);
        // A device added from outside the model is kept in line as well.
        auto* other = new VirtualVasomerDevice;
        other->setPressureLimits(1, 2);
        model.addDevice(other);
        QCOMPARE(model.getDevices().size(), 3);
        for (BaseVasomerDevice* device : model.getDevices()) {
            QCOMPARE(device->highLimit(), 200.0);
            QCOMPARE(device->lowLimit(), 50.0);
        }

        model.getSettings()->setPressureLimit(VasomerSettings::Pressure_120_30);
        for (BaseVasomerDevice* device : model.getDevices()) {
            QCOMPARE(device->highLimit(), 120.0);
            QCOMPARE(device->lowLimit(), 30.0);
        }

        // A value outside the enumeration (a hand-edited file) means 200/50.
        model.getSettings()->setPressureLimit(VasomerSettings::PressureLimits(17));
        for (BaseVasomerDevice* device : model.getDevices())
            QCOMPARE(device->highLimit(), 200.0);

        model.addDevice(nullptr);
        QCOMPARE(model.getDevices().size(), 3);
    }

    void serialDevicesFromDiscovery()
    {
        VasomerEmulator emulator;
        const QString link = m_dir->filePath(QStringLiteral("ttyVasomer"));
        if (!emulator.plugIn(link))
            QSKIP("no pseudo-terminals here");

        // The discovery's scans and the device's watchdog tick often, so
        // that the next scan and the watchdog's look come without waiting
        // seconds.
        ComVasomerDiscovery::setScanIntervalOverride(50);
        ComVasomerDevice::setWatchdogPeriodOverride(200);
        auto model = std::make_unique<VasomerModel>(dataFolder());
        model->getSettings()->setPressureLimit(VasomerSettings::Pressure_240_60);
        QVERIFY(model->getDevices().isEmpty());
        QSignalSpy connected(model.get(), &VasomerModel::onVasomarConnected);
        QSignalSpy disconnected(model.get(), &VasomerModel::onVasomarDisconnected);

        // The device's port turns up at the next scan, beside ports of other
        // kinds.
        m_ports = {{QStringLiteral("ttyS0"), QStringLiteral("Standard serial port")},
                   {link, QStringLiteral("TESSARANOVA VASOMER (COM5)")},
                   {QStringLiteral("rfcomm0"), QStringLiteral("STMicroelectronics Bluetooth link")}};
        QVERIFY(connected.wait(5000));
        QCOMPARE(model->getDevices().size(), 1);
        auto* device = qobject_cast<ComVasomerDevice*>(model->getDevices().first());
        QVERIFY(device);
        QCOMPARE(device->portName(), link);
        // Announced with its port name when added ...
        QCOMPARE(connected.first().value(0).toString(), link);
        QCOMPARE(device->highLimit(), 240.0);
        QCOMPARE(device->lowLimit(), 60.0);
        // ... and again once its first bytes arrived.
        QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(device->getSN(), QStringLiteral("EMU0001"), 5000);

        // The limits of a changed setting go to the device with the next
        // measurement.
        model->getSettings()->setPressureLimit(VasomerSettings::Pressure_120_30);
        device->start();
        device->startMeasuring();
        QTRY_COMPARE_WITH_TIMEOUT(emulator.highLimit(), 120, 5000);
        QCOMPARE(emulator.lowLimit(), 30);

        // Unplugged, the device stays in the list and comes back by itself.
        emulator.unplug();
        QVERIFY(disconnected.wait(5000));
        QCOMPARE(model->getDevices().size(), 1);
        connected.clear();
        QVERIFY(emulator.plugIn(link));
        QVERIFY(connected.wait(8000));
        QCOMPARE(model->getDevices().size(), 1);

        // Going away, the model ends the measurement and turns the device off.
        QTRY_VERIFY_WITH_TIMEOUT(emulator.commandTypes().contains(7), 5000);
        emulator.clearCommands();
        device->start();
        model.reset();
        QTRY_VERIFY_WITH_TIMEOUT(emulator.commandTypes().mid(emulator.commandTypes().size() - 2) == QList<quint8>({4, 2}), 5000);
    }

    // The program has its model look at the ports only once its window is on
    // the screen: made so, the model looks at none until asked, and then at
    // once, so that a device plugged in before the start is there with the
    // first look.
    void discoveryWhenAsked()
    {
        VasomerEmulator emulator;
        const QString link = m_dir->filePath(QStringLiteral("ttyVasomer"));
        if (!emulator.plugIn(link))
            QSKIP("no pseudo-terminals here");
        m_ports = {{link, QStringLiteral("TESSARANOVA VASOMER (COM5)")}};

        VasomerModel model(dataFolder(), nullptr, VasomerModel::PortDiscovery::WhenAsked);
        TestSupport::drainPostedEvents();
        QCOMPARE(m_scans, 0);
        QVERIFY(model.getDevices().isEmpty());

        QSignalSpy connected(&model, &VasomerModel::onVasomarConnected);
        model.startDiscovery();
        QCOMPARE(m_scans, 1);
        QCOMPARE(firstArguments(connected), QList<QVariant>{link});
        auto* device = qobject_cast<ComVasomerDevice*>(model.getDevices().value(0));
        QVERIFY(device);
        QTRY_COMPARE_WITH_TIMEOUT(device->getSN(), QStringLiteral("EMU0001"), 5000);
        // Looking already: asked again, it does not look once more.
        model.startDiscovery();
        QCOMPARE(m_scans, 1);
    }

    void themeFollowsTheSetting()
    {
        // System at first: the platform's scheme, unknown here, means light.
        VasomerModel model(dataFolder());
        QCOMPARE(StyleHelper::Instance()->currentTheme(), QStringLiteral("light"));
        model.getSettings()->setColorTheme(StyleHelper::Dark);
        QCOMPARE(StyleHelper::Instance()->currentTheme(), QStringLiteral("dark"));
        model.getSettings()->setColorTheme(StyleHelper::Light);
        QCOMPARE(StyleHelper::Instance()->currentTheme(), QStringLiteral("light"));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestVasomerModel)
#include "tst_vasomermodel.moc"
