// Four simulated devices measuring at once, started and ended from the
// experiment page's header buttons.

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "devices/comvasomerdiscovery.h"
#include "pagetesting.h"
#include "tests/app/apptesting.h"
#include "testsupport.h"
#include "themetesting.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace PageTesting;

class TestPageMeasureAll : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VasomerModel> m_model;

private slots:
    void initTestCase()
    {
        ThemeTesting::registerThemes();
        // No serial port takes part.
        ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
        QVERIFY(AppTesting::startModel(m_dir, m_model));
        m_model->getSettings()->setColorTheme(StyleHelper::Light);
    }

    void cleanupTestCase()
    {
        AppTesting::stopModel(m_dir, m_model);
        ComVasomerDiscovery::setDefaultPortLister({});
    }

    // Four simulated devices measure at once, each to its automatic stop, and
    // each panel's record gets its pressure markers.
    void measureAll()
    {
        SimulatedTime time(m_model.get());
        Host host;
        host.resize(1400, 800);
        host.show();
        m_model->getSettings()->setUseVirtualVasomer(4);
        const QList<VasomerDeviceView*> panels = shownPanels(host.page);
        QCOMPARE(panels.size(), 4);
        QList<std::shared_ptr<QSignalSpy>> stops;
        for (VasomerDeviceView* panel : panels)
            stops << std::make_shared<QSignalSpy>(panel->getDevice(), &BaseVasomerDevice::stoppedMeasuring);

        click(host.button(QStringLiteral("startAll")));
        // The PPG has a second or two to settle, as an operator would wait.
        time.run(1500);
        QVERIFY(liveRecord(panels[3])->getPressure().size() > 1000);
        click(host.button(QStringLiteral("measureAll")));
        for (VasomerDeviceView* panel : panels)
            QVERIFY(panel->getDevice()->isMeasuring());
        QVERIFY(!host.button(QStringLiteral("measureAll"))->isEnabled());

        // Each to its automatic stop, within two minutes.
        QVERIFY(time.runUntil(
            [&] { return std::all_of(stops.cbegin(), stops.cend(), [](const auto& spy) { return !spy->isEmpty(); }); },
            120000));
        for (const auto& spy : stops)
            QCOMPARE(spy->size(), 1);
        for (VasomerDeviceView* panel : panels) {
            VasomerOnlineExperiment* record = liveRecord(panel);
            QVERIFY(record->getSBP() > record->getDBP());
            QVERIFY(record->getDBP() > 0);
            QVERIFY(record->getSBPTime() > 0);
            QVERIFY(record->getDBPTime() > record->getSBPTime());
            QVERIFY(record->getBPM() > 0);
            // The automatic stop also turned the device off.
            QVERIFY(!panel->getDevice()->isStarted());
        }
        QCOMPARE(host.button(QStringLiteral("startAll"))->isEnabled(), true);
        QCOMPARE(host.button(QStringLiteral("measureAll"))->isEnabled(), false);
        QTemporaryDir dir;
        settle();
        QVERIFY(host.grab().save(ThemeTesting::snapshotFolder(dir.path()) + QStringLiteral("/page-measured.png")));

        // Saved while several panels are shown, a record's name carries its
        // device's serial number, and the page passes the news on.
        QSignalSpy saved(host.page, &PageExperimentMulti::newRecordSaved);
        auto* save = panels[1]->findChild<QPushButton*>(QStringLiteral("Save"));
        click(save);
        QCOMPARE(saved.size(), 1);
        const QString sn = panels[1]->getDevice()->getSN();
        const QStringList files = QDir(m_model->getRecordsFolder()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 2);
        QVERIFY2(files[0].endsWith(QStringLiteral(" (") + sn + QStringLiteral(").edf")), qPrintable(files[0]));
        QVERIFY2(files[1].endsWith(QStringLiteral(" (") + sn + QStringLiteral(").exp")), qPrintable(files[1]));
    }

};

VASOMER_TEST_WIDGETS_MAIN(TestPageMeasureAll)
#include "tst_pagemeasureall.moc"
