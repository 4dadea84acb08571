// The experiment page with real devices (simulated ones, and a serial device
// played by the emulator), driven through its header buttons and selectors
// as the main window shows them. A whole measurement on four devices runs in
// tst_pagemeasureall; the page at each size of the window, in both languages
// and themes, in tst_pageexperimentsizes.

#include "accessibletesting.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pageexperimentmulti.h"
#include "app/pages/suggestionswidget.h"
#include "app/viewer/signalviewer.h"
#include "core/helpers/apphelper.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/vasomeronlineexperiment.h"
#include "devices/virtualvasomerdevice.h"
#include "pagetesting.h"
#include "tests/app/apptesting.h"
#include "testsupport.h"
#include "themetesting.h"
#include "tools/deviceemulator/vasomeremulator.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

using namespace PageTesting;

class TestPageExperimentMulti : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VasomerModel> m_model;
    QList<ComVasomerDiscovery::PortEntry> m_ports;

    VasomerSettings* settings() const { return m_model->getSettings(); }

    // A grab of the whole window, kept as `name` for a person to look at.
    static void keepGrab(QWidget* window, const QString& name)
    {
        const QImage image = window->grab().toImage();
        QVERIFY2(!image.isNull() && image.size() == window->size(), qPrintable(name));
        ThemeTesting::keepSnapshot(image, name);
    }

    // n simulated devices, connected (the model opens at most four).
    void openSimulated(int n)
    {
        settings()->setUseVirtualVasomer(qMin(n, 4));
        for (int i = 4; i < n; ++i) {
            auto* device = new VirtualVasomerDevice;
            m_model->addDevice(device);
            device->open();
        }
    }

private slots:
    void initTestCase()
    {
        ThemeTesting::registerThemes();
    }

    void init()
    {
        m_ports.clear();
        ComVasomerDiscovery::setDefaultPortLister([this] { return m_ports; });
        QVERIFY(AppTesting::startModel(m_dir, m_model));
        settings()->setColorTheme(StyleHelper::Light);
    }

    void cleanup()
    {
        AppTesting::stopModel(m_dir, m_model);
        ComVasomerDiscovery::setDefaultPortLister({});
        ComVasomerDiscovery::setScanIntervalOverride(0);
    }

    void relayout_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("cells"); // grid mode: row,column of each shown panel
        for (int mode : {int(VasomerSettings::View_Grid), int(VasomerSettings::View_Tabs)}) {
            const char* name = mode == VasomerSettings::View_Grid ? "grid" : "tabs";
            const QStringList cells = {"",
                                       "0,0",
                                       "0,0 0,1",
                                       "0,0 0,1 1,0",
                                       "0,0 0,1 1,0 1,1",
                                       "0,0 0,1 0,2 1,0 1,1",
                                       "0,0 0,1 0,2 1,0 1,1 1,2"};
            for (int n = 0; n <= 6; ++n)
                QTest::addRow("%s %d", name, n) << mode << n << cells[n];
        }
    }

    // Devices turn up while the page is there; each relayout rebuilds the
    // grid or the tabs for the devices now shown.
    void relayout()
    {
        QFETCH(int, mode);
        QFETCH(int, count);
        QFETCH(QString, cells);
        settings()->setViewMode(VasomerSettings::VasomerViewMode(mode));
        Host host;
        host.resize(1600, 900);
        host.show();
        openSimulated(count);
        PageExperimentMulti* page = host.page;
        QCOMPARE(page->devicePanels().size(), count);

        const QList<VasomerDeviceView*> shown = shownPanels(page);
        QCOMPARE(shown.size(), count);
        QMap<QString, BaseVasomerDevice*> byId;
        for (BaseVasomerDevice* device : m_model->getDevices())
            byId.insert(device->getId(), device);
        const QStringList ids = byId.keys();

        auto* noDevices = page->findChild<QLabel*>(QStringLiteral("subtext"));
        QVERIFY(noDevices);
        QCOMPARE(noDevices->isVisible(), count == 0);
        QCOMPARE(noDevices->text(), QStringLiteral("No devices found"));

        auto* tabs = page->findChild<QTabWidget*>();
        QVERIFY(tabs);
        if (mode == VasomerSettings::View_Tabs) {
            QCOMPARE(tabs->isVisible(), count > 0);
            QCOMPARE(tabs->count(), count);
            QCOMPARE(tabs->tabBar()->isVisible(), count > 1);
            for (int i = 0; i < count; ++i) {
                QCOMPARE(tabs->tabText(i), ids[i]);
                QCOMPARE(tabs->widget(i), shown[i]);
                QCOMPARE(shown[i]->isVisible(), i == 0); // the first tab in front
                // Read as the tab's description: plain lines, no markup.
                QCOMPARE(tabs->tabToolTip(i), byId[ids[i]]->getPlainDescription());
                QVERIFY(!tabs->tabToolTip(i).isEmpty());
                QAccessibleInterface* tabBar = QAccessible::queryAccessibleInterface(tabs->tabBar());
                QVERIFY(tabBar && tabBar->child(i));
                QCOMPARE(tabBar->child(i)->text(QAccessible::Description),
                         QStringLiteral("ID: %1\nState: Connected").arg(ids[i]));
                QCOMPARE(idLabel(shown[i])->isVisibleTo(shown[i]), count == 1);
            }
        } else {
            QVERIFY(!tabs->isVisible());
            QStringList actual;
            for (VasomerDeviceView* panel : shown) {
                QVERIFY(panel->isVisible());
                QCOMPARE(panel->getDevice()->getId(), ids[actual.size()]);
                auto* grid = qobject_cast<QGridLayout*>(panel->parentWidget()->layout());
                QVERIFY(grid);
                int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(grid->indexOf(panel), &row, &column, &rowSpan, &columnSpan);
                actual << QStringLiteral("%1,%2").arg(row).arg(column);
                QVERIFY(idLabel(panel)->isVisibleTo(panel));
            }
            QCOMPARE(actual.join(QLatin1Char(' ')), cells);
            // Panels of one grid share the space alike.
            if (count > 1)
                QVERIFY(qAbs(shown[0]->width() - shown[1]->width()) <= 1);
        }
        for (VasomerDeviceView* panel : shown) {
            QVERIFY(panel->isEnabled());
            // A group named after its device, which a screen reader says on
            // entering it.
            QAccessibleInterface* group = QAccessible::queryAccessibleInterface(panel);
            QVERIFY(group);
            QCOMPARE(group->role(), QAccessible::Grouping);
            QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Device ") + panel->getDevice()->getId());
            // Names of saved records carry the serial number once several
            // panels are shown.
            QCOMPARE(liveRecord(panel)->getAppendSNToName(), count > 1);
        }

        QCOMPARE(host.button(QStringLiteral("gridSwitch"))->isVisible(), count > 1);
        QCOMPARE(host.button(QStringLiteral("tabsSwitch"))->isVisible(), count > 1);
        QCOMPARE(host.button(QStringLiteral("gridSwitch"))->isChecked(), mode == VasomerSettings::View_Grid);
        QCOMPARE(host.button(QStringLiteral("tabsSwitch"))->isChecked(), mode == VasomerSettings::View_Tabs);

        // No device started yet: only "start all" can act, and the group shows
        // only for several devices, although the host showed every header
        // widget.
        for (const char* name : {"startAll", "stopAll", "measureAll", "abortAll"}) {
            QPushButton* button = host.button(QString::fromLatin1(name));
            QCOMPARE(button->isVisible(), count > 1);
            QCOMPARE(button->isEnabled(), qstrcmp(name, "startAll") == 0 && count > 0);
        }
    }

    // Two devices in every combination of states: each all-device button
    // acts only on the panels it fits.
    void allDeviceButtons()
    {
        Host host;
        host.resize(1400, 800);
        host.show();
        openSimulated(2);
        const QList<VasomerDeviceView*> panels = shownPanels(host.page);
        QCOMPARE(panels.size(), 2);
        BaseVasomerDevice* first = panels[0]->getDevice();
        BaseVasomerDevice* second = panels[1]->getDevice();
        QPushButton* startAll = host.button(QStringLiteral("startAll"));
        QPushButton* stopAll = host.button(QStringLiteral("stopAll"));
        QPushButton* measureAll = host.button(QStringLiteral("measureAll"));
        QPushButton* abortAll = host.button(QStringLiteral("abortAll"));
        auto enabled = [&] {
            return QStringLiteral("%1%2%3%4")
                .arg(int(startAll->isEnabled()))
                .arg(int(stopAll->isEnabled()))
                .arg(int(measureAll->isEnabled()))
                .arg(int(abortAll->isEnabled()));
        };
        QCOMPARE(enabled(), QStringLiteral("1000"));

        // One started through its own panel.
        QVERIFY(panels[0]->turnOn());
        QCOMPARE(enabled(), QStringLiteral("1110"));
        QSignalSpy firstStarted(first, &BaseVasomerDevice::started);
        click(startAll);
        QVERIFY(second->isStarted());
        QVERIFY(firstStarted.isEmpty()); // the started one was left alone
        QCOMPARE(enabled(), QStringLiteral("0110"));

        click(measureAll);
        QVERIFY(first->isMeasuring() && second->isMeasuring());
        QCOMPARE(enabled(), QStringLiteral("0101"));

        // An aborted measurement also turns its device off: one measuring,
        // one off.
        QVERIFY(panels[1]->abort());
        QVERIFY(!second->isStarted());
        QCOMPARE(enabled(), QStringLiteral("1111"));
        click(abortAll);
        QVERIFY(!first->isMeasuring() && !first->isStarted());
        QCOMPARE(enabled(), QStringLiteral("1000"));

        click(startAll);
        QVERIFY(first->isStarted() && second->isStarted());
        QVERIFY(panels[1]->turnOff());
        QCOMPARE(enabled(), QStringLiteral("1110"));
        click(stopAll);
        QVERIFY(!first->isStarted() && !second->isStarted());
        QCOMPARE(enabled(), QStringLiteral("1000"));

        // A device gone away counts no more; alone, the group hides.
        settings()->setUseVirtualVasomer(1);
        QVERIFY(!startAll->isVisible());
        QCOMPARE(shownPanels(host.page), QList<VasomerDeviceView*>{panels[0]});
        QVERIFY(!liveRecord(panels[0])->getAppendSNToName());
    }

    // Start all over panels that hold finished, unsaved measurements asks
    // once for all of them; Cancel starts nothing, Save writes each record
    // and then starts every device.
    void startAllAsksOnceForUnsaved()
    {
        SimulatedTime time(m_model.get());
        Host host;
        host.resize(1400, 800);
        host.show();
        openSimulated(2);
        const QList<VasomerDeviceView*> panels = shownPanels(host.page);
        QCOMPARE(panels.size(), 2);
        click(host.button(QStringLiteral("startAll")));
        time.run(3000);
        click(host.button(QStringLiteral("measureAll")));
        QVERIFY(time.runUntil([&] { return !panels[0]->isMeasuring() && !panels[1]->isMeasuring(); }, 120000));
        QVERIFY(panels[0]->hasUnsavedRecord() && panels[1]->hasUnsavedRecord());

        QStringList texts;
        QString answer;
        AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
            texts << box.text();
            for (QAbstractButton* button : box.buttons()) {
                if (!answer.isEmpty() && button->text() == answer)
                    return button;
            }
            return nullptr;
        });
        click(host.button(QStringLiteral("startAll")));
        QCOMPARE(texts.size(), 1);
        for (VasomerDeviceView* panel : panels) {
            QVERIFY2(texts.first().contains(panel->getDevice()->getId()), qPrintable(texts.first()));
            QVERIFY(!panel->getDevice()->isStarted());
            QVERIFY(panel->hasUnsavedRecord());
        }

        answer = QCoreApplication::translate("MeasurementGuard", "Save all");
        click(host.button(QStringLiteral("startAll")));
        AppHelper::setDialogResponder({});
        QCOMPARE(texts.size(), 2);
        const QDir records(m_model->getRecordsFolder());
        QCOMPARE(records.entryList({QStringLiteral("*.exp")}, QDir::Files).size(), 2);
        for (VasomerDeviceView* panel : panels) {
            QVERIFY(panel->getDevice()->isStarted());
            QVERIFY(!panel->hasUnsavedRecord());
        }
    }

    // A device that goes away while its panel holds a finished, unsaved
    // measurement leaves the panel on the page, so that Save stays within
    // reach; once saved, the panel goes like any other.
    void unsavedPanelStaysWhenItsDeviceGoes()
    {
        SimulatedTime time(m_model.get());
        Host host;
        host.resize(1400, 800);
        host.show();
        openSimulated(1);
        VasomerDeviceView* panel = shownPanels(host.page).value(0);
        QVERIFY(panel);
        QVERIFY(panel->turnOn());
        time.run(3000);
        QVERIFY(panel->measure());
        QVERIFY(time.runUntil([&] { return !panel->isMeasuring(); }, 120000));
        QVERIFY(panel->hasUnsavedRecord());

        settings()->setUseVirtualVasomer(0);
        QVERIFY(!panel->isConnected());
        QCOMPARE(shownPanels(host.page), QList<VasomerDeviceView*>{panel});
        QVERIFY(panel->isEnabled());
        QPushButton* save = panel->findChild<QPushButton*>(QStringLiteral("Save"));
        QVERIFY(save && save->isVisible() && save->isEnabled());
        QVERIFY(!panel->findChild<QPushButton*>(QStringLiteral("Turn on"))->isEnabled());

        click(save);
        QCOMPARE(QDir(m_model->getRecordsFolder()).entryList({QStringLiteral("*.exp")}, QDir::Files).size(), 1);
        QTRY_VERIFY(shownPanels(host.page).isEmpty());
        QVERIFY(host.page->findChild<QLabel*>(QStringLiteral("subtext"))->isVisible()); // "No devices found"
    }

    // A device that goes away takes its panel off the page, and one that comes
    // back brings the same panel with its unsaved record.
    void devicesComeAndGo()
    {
        SimulatedTime time(m_model.get());
        settings()->setViewMode(VasomerSettings::View_Tabs);
        Host host;
        host.resize(1400, 800);
        host.show();
        openSimulated(3);
        QList<VasomerDeviceView*> panels = shownPanels(host.page);
        QCOMPARE(panels.size(), 3);
        auto* tabs = host.page->findChild<QTabWidget*>();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        QCOMPARE(tabs->currentWidget(), panels[1]);

        click(host.button(QStringLiteral("startAll")));
        time.run(1000);
        QVERIFY(liveRecord(panels[2])->getPressure().size() > 500);
        VasomerOnlineExperiment* record = liveRecord(panels[2]);

        settings()->setUseVirtualVasomer(2);
        QCOMPARE(shownPanels(host.page), panels.mid(0, 2));
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->currentWidget(), panels[1]); // the tab in front stays
        const int kept = int(record->getPressure().size());
        QVERIFY(kept > 500);

        // Shown while away, disabled, in its place.
        settings()->setShowDisconnectedDevices(true);
        QCOMPARE(shownPanels(host.page), panels);
        QVERIFY(!panels[2]->isEnabled());
        QVERIFY(panels[0]->isEnabled());
        settings()->setShowDisconnectedDevices(false);

        settings()->setUseVirtualVasomer(3);
        QCOMPARE(shownPanels(host.page), panels);
        QVERIFY(panels[2]->isEnabled());
        QCOMPARE(host.page->devicePanels().size(), 3); // no second panel for it
        QCOMPARE(liveRecord(panels[2]), record);
        QCOMPARE(int(record->getPressure().size()), kept);

        // The switches and the setting follow each other.
        click(host.button(QStringLiteral("gridSwitch")));
        QCOMPARE(settings()->getViewMode(), VasomerSettings::View_Grid);
        QVERIFY(!tabs->isVisible());
        QVERIFY(host.button(QStringLiteral("gridSwitch"))->isChecked());
        QVERIFY(!host.button(QStringLiteral("tabsSwitch"))->isChecked());
        // Clicking the switch already on keeps it on.
        click(host.button(QStringLiteral("gridSwitch")));
        QVERIFY(host.button(QStringLiteral("gridSwitch"))->isChecked());
        settings()->setViewMode(VasomerSettings::View_Tabs);
        QVERIFY(tabs->isVisible());
        QVERIFY(host.button(QStringLiteral("tabsSwitch"))->isChecked());
        QVERIFY(!host.button(QStringLiteral("gridSwitch"))->isChecked());
    }

    // The pressure-limit selector reaches every device, simulated or serial;
    // the serial one sends the limits with its next measurement.
    void pressureLimitSelector()
    {
        // A model whose discovery looks at the ports every 50 ms: the port
        // plugged in below is found without waiting seconds.
        AppTesting::stopModel(m_dir, m_model);
        ComVasomerDiscovery::setScanIntervalOverride(50);
        QVERIFY(AppTesting::startModel(m_dir, m_model));
        settings()->setColorTheme(StyleHelper::Light);
        VasomerEmulator emulator;
        const QString link = m_dir->filePath(QStringLiteral("ttyVasomer"));
        if (!emulator.plugIn(link))
            QSKIP("no pseudo-terminals here");
        Host host;
        host.resize(1400, 800);
        host.show();
        openSimulated(1);
        m_ports = {{link, QStringLiteral("TESSARANOVA VASOMER (COM5)")}};
        QTRY_COMPARE_WITH_TIMEOUT(shownPanels(host.page).size(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_model->getDevices().last()->getId() == QStringLiteral("EMU0001"), 10000);

        QComboBox* limits = host.selector(0);
        QVERIFY(limits);
        limits->setFocus();
        // Steps through the entries only show them: no limit goes out on the
        // way, neither into the settings nor to a device.
        const VasomerSettings::PressureLimits before = settings()->getPressureLimit();
        QList<QPair<double, double>> sent;
        for (BaseVasomerDevice* device : m_model->getDevices())
            sent.append({device->highLimit(), device->lowLimit()});
        QSignalSpy changes(settings(), &VasomerSettings::changedPressureLimit);
        QTest::keyClick(limits, Qt::Key_Up);
        QTest::keyClick(limits, Qt::Key_Down);
        QTest::keyClick(limits, Qt::Key_Down);
        QTest::keyClick(limits, Qt::Key_End);
        QCOMPARE(limits->currentIndex(), limits->count() - 1);
        TestSupport::drainPostedEvents();
        QCOMPARE(settings()->getPressureLimit(), before);
        QCOMPARE(changes.count(), 0);
        for (int i = 0; i < sent.size(); ++i) {
            QCOMPARE(m_model->getDevices().at(i)->highLimit(), sent.at(i).first);
            QCOMPARE(m_model->getDevices().at(i)->lowLimit(), sent.at(i).second);
        }
        // Return chooses the entry shown, once.
        QTest::keyClick(limits, Qt::Key_Return);
        QCOMPARE(settings()->getPressureLimit(), VasomerSettings::Pressure_100_25);
        QCOMPARE(changes.count(), 1);
        for (BaseVasomerDevice* device : m_model->getDevices()) {
            QCOMPARE(device->highLimit(), 100.0);
            QCOMPARE(device->lowLimit(), 25.0);
        }

        click(host.button(QStringLiteral("startAll")));
        QTRY_VERIFY(m_model->getDevices().last()->isStarted());
        click(host.button(QStringLiteral("measureAll")));
        QTRY_COMPARE_WITH_TIMEOUT(emulator.highLimit(), 100, 5000);
        QCOMPARE(emulator.lowLimit(), 25);
        click(host.button(QStringLiteral("abortAll")));
        QTRY_VERIFY(!emulator.isMeasuring());
    }

    // A relayout (a device comes or goes, a setting changes) takes the panels
    // out and back: the focus inside one comes back to the same control, and
    // never lands in a header selector on the way.
    void relayoutKeepsTheFocus()
    {
        Host host;
        host.resize(1400, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        openSimulated(2);
        QTRY_COMPARE(shownPanels(host.page).size(), 2);
        QPushButton* turnOn = shownPanels(host.page).at(1)->findChild<QPushButton*>(QStringLiteral("Turn on"));
        QVERIFY(turnOn);
        turnOn->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(turnOn->hasFocus());
        QList<QWidget*> visited;
        const QMetaObject::Connection watch = QObject::connect(
            qApp, &QApplication::focusChanged, &host, [&visited](QWidget*, QWidget* now) { visited << now; });
        settings()->setShowDisconnectedDevices(!settings()->getShowDisconnectedDevices());
        openSimulated(3);
        QTRY_COMPARE(shownPanels(host.page).size(), 3);
        QObject::disconnect(watch);
        QCOMPARE(QApplication::focusWidget(), turnOn);
        for (QWidget* widget : std::as_const(visited))
            QVERIFY2(!qobject_cast<QComboBox*>(widget), "the focus passed through a selector");
    }

    // Assistive technology says what each header selector chooses (its
    // tooltip), not only the entry it shows: as its name, and as the label
    // it is labelled by, through which AT-SPI names a combo box (there its
    // own name is its entry).
    void selectorsSayWhatTheyChoose()
    {
        Host host;
        host.show();
        const QStringList tooltips = {"Pressure limits", "Horizontal scale", "Vertical scale"};
        for (int i = 0; i < tooltips.size(); ++i) {
            QComboBox* box = host.selector(i);
            QVERIFY(box);
            QCOMPARE(box->accessibleName(), tooltips.at(i));
            QAccessibleInterface* told = QAccessible::queryAccessibleInterface(box);
            QCOMPARE(AccessibleTesting::labelNames(box), QStringList{tooltips.at(i)});
            QCOMPARE(told->text(QAccessible::Value), box->currentText());
        }
    }

    // The scale selectors reach the plots of every panel.
    void scaleSelectors()
    {
        Host host;
        host.resize(1400, 800);
        host.show();
        openSimulated(3);
        const QList<SignalViewer*> plots = host.page->findChildren<SignalViewer*>();
        QCOMPARE(plots.size(), 6); // pressure and PPG in each panel

        QComboBox* time = host.selector(1);
        QVERIFY(time);
        time->setFocus();
        auto span = [](SignalViewer* plot) { return plot->secondsAt(plot->width() - 1) - plot->secondsAt(80); };
        // The plots take the window at their next painting.
        QTest::keyClick(time, Qt::Key_Home);
        QTest::keyClick(time, Qt::Key_Return);
        QCOMPARE(settings()->getVisualScale(), VasomerSettings::Scale_10);
        for (SignalViewer* plot : plots)
            QTRY_VERIFY2(span(plot) < 15.0 && span(plot) > 5.0, qPrintable(QString::number(span(plot))));
        QTest::keyClick(time, Qt::Key_End);
        QTest::keyClick(time, Qt::Key_Return);
        QCOMPARE(settings()->getVisualScale(), VasomerSettings::Scale_120);
        for (SignalViewer* plot : plots)
            QTRY_VERIFY2(span(plot) > 60.0, qPrintable(QString::number(span(plot))));

        QComboBox* ppg = host.selector(2);
        QVERIFY(ppg);
        ppg->setFocus();
        QTest::keyClick(ppg, Qt::Key_End);
        QTest::keyClick(ppg, Qt::Key_Return);
        QCOMPARE(settings()->getPulseAxisLimit(), VasomerSettings::PulseAxis_0_200_m100);
    }

    // The advice column follows its switch and the setting behind it.
    void suggestionsSwitch()
    {
        settings()->setShowSuggestions(false);
        {
            Host host;
            host.resize(1400, 800);
            host.show();
            auto* suggestions = host.page->findChild<SuggestionsWidget*>();
            QVERIFY(suggestions);
            QVERIFY(!suggestions->isVisible());
            QPushButton* button = host.button(QStringLiteral("suggestionsSwitch"));
            QVERIFY(!button->isChecked());
            QCOMPARE(button->text(), QStringLiteral("Suggestions"));
            // A narrow window leaves the switch its icon, named by its tooltip.
            host.resize(800, 600);
            QTRY_COMPARE(button->text(), QString());
            QCOMPARE(button->accessibleName(), button->toolTip());
            host.resize(1400, 800);
            QTRY_COMPARE(button->text(), QStringLiteral("Suggestions"));
            click(button);
            QVERIFY(suggestions->isVisible());
            QVERIFY(settings()->getShowSuggestions());
        }
        // The next run opens with it shown.
        Host host;
        host.show();
        QVERIFY(host.page->findChild<SuggestionsWidget*>()->isVisible());
        QPushButton* button = host.button(QStringLiteral("suggestionsSwitch"));
        QVERIFY(button->isChecked());
        click(button);
        QVERIFY(!host.page->findChild<SuggestionsWidget*>()->isVisible());
        QVERIFY(!settings()->getShowSuggestions());
    }

    // Every switch of the page's header acts on its state however it turned:
    // a click, the space bar, or assistive technology's toggle action, which
    // is no click. The grid and tabs switches stay an exclusive pair: never
    // both checked, and the one checked is not turned off by itself.
    void headerSwitchesActOnTheirState_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("way");
        for (const char* name : {"tabsSwitch", "gridSwitch", "suggestionsSwitch"}) {
            for (const char* way : {"bus toggle", "click", "space"})
                QTest::addRow("%s, %s", name, way) << QString::fromLatin1(name) << QString::fromLatin1(way);
        }
    }

    void headerSwitchesActOnTheirState()
    {
        QFETCH(QString, name);
        QFETCH(QString, way);
        settings()->setShowSuggestions(true);
        // The grid switch is turned on from the tabs.
        settings()->setViewMode(name == QLatin1String("gridSwitch") ? VasomerSettings::View_Tabs
                                                                     : VasomerSettings::View_Grid);
        Host host;
        host.resize(1400, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        openSimulated(2);
        QPushButton* grid = host.button(QStringLiteral("gridSwitch"));
        QPushButton* tabs = host.button(QStringLiteral("tabsSwitch"));
        QPushButton* button = host.button(name);
        auto* suggestions = host.page->findChild<SuggestionsWidget*>();
        auto* tabWidget = host.page->findChild<QTabWidget*>();
        QVERIFY(grid && tabs && button && suggestions && tabWidget);
        QTRY_VERIFY(button->isVisible());
        auto turn = [&](QPushButton* target) {
            if (way == QLatin1String("bus toggle")) {
                QVERIFY2(AccessibleTesting::toggleByBus(target), "no toggle action");
            } else if (way == QLatin1String("click")) {
                click(target);
            } else {
                target->setFocus();
                QTest::keyClick(target, Qt::Key_Space);
            }
        };
        auto pairHolds = [&] { return grid->isChecked() != tabs->isChecked(); };

        if (name == QLatin1String("suggestionsSwitch")) {
            QSignalSpy written(settings(), &VasomerSettings::changedShowSuggestions);
            turn(button);
            QVERIFY(!button->isChecked());
            QVERIFY(!suggestions->isVisible());
            QVERIFY(!settings()->getShowSuggestions());
            turn(button);
            QVERIFY(button->isChecked());
            QVERIFY(suggestions->isVisible());
            QVERIFY(settings()->getShowSuggestions());
            QCOMPARE(written.size(), 2);
            // Set elsewhere, the switch and the column follow.
            settings()->setShowSuggestions(false);
            QVERIFY(!button->isChecked());
            QVERIFY(!suggestions->isVisible());
            return;
        }

        const VasomerSettings::VasomerViewMode wanted =
            name == QLatin1String("tabsSwitch") ? VasomerSettings::View_Tabs : VasomerSettings::View_Grid;
        QSignalSpy written(settings(), &VasomerSettings::changedViewMode);
        turn(button);
        QCOMPARE(settings()->getViewMode(), wanted);
        QCOMPARE(written.size(), 1);
        QVERIFY(button->isChecked());
        QVERIFY(pairHolds());
        QCOMPARE(tabWidget->isVisible(), wanted == VasomerSettings::View_Tabs);
        // Turned again, the switch that is on stays on, and the view too.
        turn(button);
        QVERIFY(button->isChecked());
        QVERIFY(pairHolds());
        QCOMPARE(settings()->getViewMode(), wanted);
        QCOMPARE(written.size(), 1);
    }

    // "No devices found" reads at 4.5:1 or more on the page in both themes.
    void noDevicesContrast_data()
    {
        ThemeTesting::addThemeRows();
    }
    void noDevicesContrast()
    {
        QFETCH(QString, theme);
        settings()->setColorTheme(AppTesting::colorThemeNamed(theme));
        Host host;
        host.resize(1024, 768);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto* noDevices = host.page->findChild<QLabel*>(QStringLiteral("subtext"));
        QVERIFY(noDevices);
        QTRY_VERIFY(noDevices->isVisible());
        const QImage image = host.grab().toImage();
        ThemeTesting::keepSnapshot(image, QStringLiteral("page-no-devices-%1.png").arg(theme));
        const QRect area(noDevices->mapTo(&host, QPoint()), noDevices->size());
        const double ratio = ThemeTesting::textContrast(image, area);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1 on %2").arg(ratio, 0, 'f', 2)
                                              .arg(ThemeTesting::dominantColour(image, area).name())));
    }

    // The page painted whole in every state below; the grabs are kept for
    // a person to look at where VASOMER_SNAPSHOT_DIR says (writing twelve
    // PNG files took a tenth of this program's time).
    void look()
    {
        SimulatedTime time(m_model.get());
        Host host;
        host.resize(1600, 900);
        host.show();
        QCOMPARE(host.page->title(), QStringLiteral("Experiment"));
        QCOMPARE(host.page->icon(), QStringLiteral(":/resources/images/pressure.svg"));
        openSimulated(4);
        click(host.button(QStringLiteral("startAll")));
        const QList<VasomerDeviceView*> panels = shownPanels(host.page);
        time.run(2000);
        QVERIFY(liveRecord(panels[3])->getPressure().size() > 1500);
        click(host.button(QStringLiteral("stopAll")));
        // A theme change restyles every widget of the page, the dearest step
        // here, so the grabs follow one another with three changes rather
        // than twelve. Every order of theme and view-mode changes shows the
        // theme chosen last (tst_pagethemes).
        struct Step
        {
            int devices;
            StyleHelper::ColorThemeEnum theme;
            VasomerSettings::VasomerViewMode mode;
        };
        constexpr auto Light = StyleHelper::Light;
        constexpr auto Dark = StyleHelper::Dark;
        constexpr auto Grid = VasomerSettings::View_Grid;
        constexpr auto Tabs = VasomerSettings::View_Tabs;
        const Step steps[] = {{4, Light, Tabs}, {4, Light, Grid}, {4, Dark, Grid},  {4, Dark, Tabs},
                              {2, Dark, Tabs},  {2, Dark, Grid},  {2, Light, Grid}, {2, Light, Tabs},
                              {1, Light, Tabs}, {1, Light, Grid}, {1, Dark, Grid},  {1, Dark, Tabs}};
        for (const Step& step : steps) {
            settings()->setUseVirtualVasomer(step.devices);
            settings()->setColorTheme(step.theme);
            settings()->setViewMode(step.mode);
            const QString name = QStringLiteral("page-%1-%2-%3.png")
                                     .arg(step.devices)
                                     .arg(step.mode == Grid ? "grid" : "tabs")
                                     .arg(step.theme == Light ? "light" : "dark");
            settle();
            keepGrab(&host, name);
        }
        settings()->setUseVirtualVasomer(0);
        settle();
        keepGrab(&host, QStringLiteral("page-0.png"));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestPageExperimentMulti)
#include "tst_pageexperimentmulti.moc"
