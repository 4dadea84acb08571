// The experiment page with real devices (simulated ones, and a serial device
// played by the emulator), driven through its header buttons and selectors
// as the main window shows them. A whole measurement on four devices runs in
// tst_pagemeasureall.

#include "accessibletesting.h"
#include "app/devicepanel/heartratewidget.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pageexperimentmulti.h"
#include "app/pages/suggestionswidget.h"
#include "app/shell/mainwindow.h"
#include "app/viewer/experimentviewer.h"
#include "app/viewer/signalviewer.h"
#include "core/apphelper.h"
#include "core/languagecontext.h"
#include "devices/comvasomerdevice.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/vasomeronlineexperiment.h"
#include "devices/virtualvasomerdevice.h"
#include "pagetesting.h"
#include "tests/app/apptesting.h"
#include "testsupport.h"
#include "themetesting.h"
#include "tools/deviceemulator/vasomeremulator.h"
#include "widgets/controls/pagetabbutton.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidgetItem>

#include <algorithm>
#include <memory>

using namespace PageTesting;

namespace {

// The texts of the experiment page that do not show whole in `window`: the
// heart rate with its unit, a rodent or comment editor outside its panel, a
// caption of a panel's button, an entry of a header selector.
QStringList cutTexts(QWidget* window, const QList<VasomerDeviceView*>& panels)
{
    QStringList cut;
    for (VasomerDeviceView* panel : panels) {
        const QString id = panel->getDevice()->getId() + QLatin1Char(' ');
        for (QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("heartRateText")))
            if (label->isVisible() && label->width() < label->fontMetrics().horizontalAdvance(label->text()))
                cut << id + label->text() + QStringLiteral(" in %1 px").arg(label->width());
        for (const char* name : {"rodentEditor", "commentEditor"}) {
            QWidget* editor = panel->findChild<QWidget*>(QLatin1String(name));
            // Inside its panel, and not clipped by what holds it there; the
            // area the panels scroll in may hide a part until scrolled.
            const QRect place(editor->mapTo(panel, QPoint(0, 0)), editor->size());
            QRect shown = editor->rect();
            for (QWidget* up = panel->parentWidget(); up; up = up->parentWidget())
                if (auto* area = qobject_cast<QAbstractScrollArea*>(up))
                    shown &= QRect(editor->mapFrom(area->viewport(), QPoint(0, 0)), area->viewport()->size());
            if (editor->isVisible()
                && (!panel->rect().contains(place) || editor->visibleRegion().boundingRect() != shown))
                cut << id + QLatin1String(name);
        }
        for (QPushButton* button : panel->findChildren<QPushButton*>())
            if (button->isVisible() && !button->text().isEmpty() && button->width() < button->sizeHint().width())
                cut << id + button->text();
    }
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        if (!box->isVisible() || std::any_of(panels.cbegin(), panels.cend(), [box](QWidget* panel) {
                return panel->isAncestorOf(box);
            }))
            continue;
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.currentText = box->currentText();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        if (field.width() < box->fontMetrics().horizontalAdvance(box->currentText()))
            cut << box->currentText() + QStringLiteral(" in %1 px").arg(field.width());
    }
    return cut;
}

// A name for `widget` in a test's message.
QString nameOf(const QWidget* widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    return QString::fromLatin1(widget->metaObject()->className());
}

// Where two of `widgets` overlap, one leaves `frame`, or one has less room
// than a layout gives it at least (its own parts would then lie on each
// other).
QStringList misplaced(QWidget* frame, const QList<QWidget*>& widgets, const QString& prefix)
{
    QStringList found;
    QList<QRect> places;
    for (QWidget* widget : widgets)
        places << QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size());
    for (int i = 0; i < widgets.size(); ++i) {
        const QSize least = QWidgetItem(widgets[i]).minimumSize();
        if (!frame->rect().contains(places[i]))
            found << prefix + nameOf(widgets[i]) + QStringLiteral(" outside");
        if (least.isValid() && (widgets[i]->width() < least.width() || widgets[i]->height() < least.height()))
            found << prefix + nameOf(widgets[i])
                         + QStringLiteral(" squeezed to %1 x %2").arg(widgets[i]->width()).arg(widgets[i]->height());
        for (int j = i + 1; j < widgets.size(); ++j)
            if (places[i].intersects(places[j]))
                found << prefix + nameOf(widgets[i]) + QStringLiteral(" on ") + nameOf(widgets[j]);
    }
    return found;
}

// The controls of `panel` a user sees, none counted inside another: where
// the panel has less room than its least, its rows lie on each other.
QStringList misplacedInPanel(VasomerDeviceView* panel)
{
    const QString id = panel->getDevice()->getId() + QLatin1Char(' ');
    QStringList found;
    const QSize least = QWidgetItem(panel).minimumSize();
    if (panel->width() < least.width() || panel->height() < least.height())
        found << id + QStringLiteral("squeezed");
    auto isControl = [](QWidget* widget) {
        return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
               || qobject_cast<QComboBox*>(widget) || qobject_cast<QLabel*>(widget)
               || qobject_cast<HeartRateWidget*>(widget) || qobject_cast<ExperimentViewer*>(widget);
    };
    QList<QWidget*> controls;
    for (QWidget* widget : panel->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !isControl(widget))
            continue;
        bool inside = false;
        for (QWidget* up = widget->parentWidget(); up && up != panel && !inside; up = up->parentWidget())
            inside = isControl(up);
        if (!inside)
            controls << widget;
    }
    for (const QString& place : misplaced(panel, controls, id))
        if (!place.contains(QStringLiteral(" squeezed")))
            found << place;
    return found;
}

// The main window's top panel: the page switches and the header widgets
// beside each other inside it, each with its least room, and the switches'
// captions whole.
QStringList misplacedInTopPanel(QWidget* window)
{
    const QList<PageTabButton*> switches = window->findChildren<PageTabButton*>();
    QWidget* top = switches.first()->parentWidget();
    QList<QWidget*> items;
    for (QWidget* widget : top->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (widget->isVisible())
            items << widget;
    QStringList found = misplaced(top, items, QStringLiteral("top panel: "));
    for (PageTabButton* button : switches) {
        bool captionShown = false;
        for (QLabel* caption : button->findChildren<QLabel*>()) {
            if (caption->isVisible() && caption->width() < caption->sizeHint().width())
                found << caption->text();
            captionShown = captionShown || (caption->isVisible() && !caption->text().isEmpty());
        }
        // A switch left with its icon still says its page, to the eye and
        // to assistive technology.
        if (!captionShown && (button->toolTip().isEmpty() || button->toolTip() != button->accessibleName()))
            found << button->accessibleName() + QStringLiteral(" without its caption in its tooltip");
    }
    return found;
}

// The scroll bars of what holds the panels, where they show.
QStringList panelScrollBars(PageExperimentMulti* page, const QList<VasomerDeviceView*>& panels)
{
    QStringList shown;
    for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>())
        if (area->isAncestorOf(panels.first()))
            for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
                if (bar->isVisible())
                    shown << (bar->orientation() == Qt::Horizontal ? QStringLiteral("horizontal")
                                                                   : QStringLiteral("vertical"));
    return shown;
}

} // namespace

// The real main window at the size of the environment (1024 x 768 unless
// said) with four simulated devices turned on and the suggestions shown (the
// default), in the language and theme of the environment, each panel showing
// the widest heart rate a rodent has: what does not show whole (cutTexts),
// what lies on something else or has less room than its least (misplaced),
// and the scroll bars of the panels' area. Grabbed for a person to look at
// (VASOMER_SNAPSHOT_DIR).
VASOMER_SCENARIO_KIND(fourPanelsWhole, TestSupport::AppKind::Widgets)
{
    const QString language = qEnvironmentVariable("VASOMER_LANGUAGE");
    const QString theme = qEnvironmentVariable("VASOMER_THEME");
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(language);
    ThemeTesting::registerThemes();
    StyleHelper::Instance()->addStyleFile(QStringLiteral(":/resources/css/style.css"));
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    RawDumpFolder::setOverride(dir.filePath(QStringLiteral("dump")));
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    SimulatedTime time(&model);
    model.getSettings()->setStartFullscreen(false);
    model.getSettings()->setColorTheme(theme == QLatin1String("dark") ? StyleHelper::Dark : StyleHelper::Light);
    if (qEnvironmentVariable("VASOMER_VIEW") == QLatin1String("tabs"))
        model.getSettings()->setViewMode(VasomerSettings::View_Tabs);

    const QString sizeName = qEnvironmentVariable("VASOMER_SIZE", QStringLiteral("1024x768"));
    const QSize size(sizeName.section(QLatin1Char('x'), 0, 0).toInt(), sizeName.section(QLatin1Char('x'), 1, 1).toInt());
    MainWindow window;
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");
    model.getSettings()->setUseVirtualVasomer(4);
    settle();
    auto* page = window.findChild<PageExperimentMulti*>();
    if (!page->findChild<SuggestionsWidget*>()->isVisible())
        return QStringLiteral("no suggestions");
    // Each tab seen in a large window first: the panels behind the one in
    // front keep the width they had there.
    if (auto* tabs = page->findChild<QTabWidget*>(); tabs && tabs->isVisible()) {
        window.resize(QSize(1600, 900));
        settle();
        for (int i = tabs->count() - 1; i >= 0; --i) {
            tabs->setCurrentIndex(i);
            settle();
        }
        window.resize(size);
        settle();
    }
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("startAll")), Qt::LeftButton);
    time.run(1000);
    // With VASOMER_MEASURED, each panel holds a finished measurement, its Save
    // button shown beside the others.
    if (qEnvironmentVariableIsSet("VASOMER_MEASURED")) {
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("measureAll")), Qt::LeftButton);
        const bool finished = time.runUntil(
            [&window] {
                const QList<VasomerDeviceView*> all = window.findChildren<VasomerDeviceView*>();
                return std::none_of(all.begin(), all.end(), [](VasomerDeviceView* p) { return p->isMeasuring(); });
            },
            120000);
        if (!finished)
            return QStringLiteral("the measurements did not end");
    }

    const QList<VasomerDeviceView*> panels = shownPanels(page);
    for (HeartRateWidget* heart : page->findChildren<HeartRateWidget*>())
        heart->setHeartRate(499);
    settle();
    if (window.size() != size)
        return QStringLiteral("window of %1 x %2").arg(window.width()).arg(window.height());
    ThemeTesting::keepSnapshot(&window, QStringLiteral("experiment-%1-four-%2%3")
                                            .arg(size.width())
                                            .arg(qEnvironmentVariableIsSet("VASOMER_MEASURED") ? QStringLiteral("measured-")
                                                                                              : QString())
                                            .arg(qEnvironmentVariable("VASOMER_VIEW") == QLatin1String("tabs")
                                                     ? QStringLiteral("tabs-")
                                                     : QString())
                                            + language
                                            + QLatin1Char('-') + theme + QStringLiteral(".png"));
    const QStringList cut = cutTexts(&window, panels);
    QStringList misplacedControls = misplacedInTopPanel(&window);
    for (VasomerDeviceView* panel : panels)
        misplacedControls << misplacedInPanel(panel);
    const QStringList scrollBars = panelScrollBars(page, panels);
    // A window made small and then large again shows the panels as one
    // made large at once: none stays as wide as the small window needed.
    QString afterGrowing;
    if (size.width() < 1024) {
        window.resize(QSize(1024, 768));
        settle();
        afterGrowing = QStringLiteral("; at 1024 x 768 then: ") + panelScrollBars(page, panels).join(QLatin1Char(','));
    }
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("stopAll")), Qt::LeftButton);
    return QString::number(panels.size()) + QStringLiteral(" panels, cut: ") + cut.join(QLatin1Char(','))
           + QStringLiteral("; misplaced: ") + misplacedControls.join(QLatin1Char(','))
           + QStringLiteral("; scroll bars: ") + scrollBars.join(QLatin1Char(',')) + afterGrowing;
}

class TestPageExperimentMulti : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VasomerModel> m_model;
    QList<ComVasomerDiscovery::PortEntry> m_ports;

    VasomerSettings* settings() const { return m_model->getSettings(); }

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
                QCOMPARE(tabs->tabToolTip(i), byId[ids[i]]->getTooltip());
                QVERIFY(!tabs->tabToolTip(i).isEmpty());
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

    // At 1024 x 768 with four devices and the suggestions, every text of the
    // page shows whole and nothing lies on anything else, in both languages
    // and themes, and everything fits without scrolling.
    void fourPanelsWhole_data()
    {
        ThemeTesting::addLanguageThemeRows();
    }
    void fourPanelsWhole()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        const auto result = TestSupport::runScenario(QStringLiteral("fourPanelsWhole"),
                                                     {{"VASOMER_LANGUAGE", language}, {"VASOMER_THEME", theme}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("4 panels, cut: ; misplaced: ; scroll bars: "));
    }

    // In the smallest window the same holds: the panels may scroll rather
    // than lie over their own rows, and the top panel gives up room before
    // its widgets lie on each other.
    void fourPanelsWholeInSmallestWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("measured");
        // Measured: each panel holds a finished measurement, whose Save
        // button joins the others in the strip.
        for (const bool measured : {false, true})
            for (const char* theme : {"light", "dark"})
                for (const char* language : {"en_US", "ru_RU"})
                    QTest::addRow("%s, %s%s", language, theme, measured ? ", measured" : "")
                        << QString::fromLatin1(language) << QString::fromLatin1(theme) << measured;
    }
    void fourPanelsWholeInSmallestWindow()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        QFETCH(bool, measured);
        QMap<QString, QString> environment{{"VASOMER_LANGUAGE", language}, {"VASOMER_THEME", theme}, {"VASOMER_SIZE", "800x600"}};
        if (measured)
            environment.insert(QStringLiteral("VASOMER_MEASURED"), QStringLiteral("1"));
        const auto result = TestSupport::runScenario(QStringLiteral("fourPanelsWhole"), environment);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QVERIFY2(result.output.startsWith(QStringLiteral("4 panels, cut: ; misplaced: ; scroll bars:")),
                 qPrintable(result.output));
        // Up and down only: the panels' rows may scroll, their width fits
        // (the heart rate and Save make way).
        QVERIFY2(!result.output.contains(QStringLiteral("horizontal")), qPrintable(result.output));
        QVERIFY2(result.output.endsWith(QStringLiteral("; at 1024 x 768 then: ")), qPrintable(result.output));
    }

    // In tabs the panel in front has the whole width of the smallest window:
    // the panels behind it, laid out wider before, do not make it scroll
    // sideways.
    void tabsInSmallestWindow()
    {
        const auto result = TestSupport::runScenario(
            QStringLiteral("fourPanelsWhole"),
            {{"VASOMER_LANGUAGE", "ru_RU"}, {"VASOMER_THEME", "dark"}, {"VASOMER_SIZE", "800x600"}, {"VASOMER_VIEW", "tabs"}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QVERIFY2(result.output.startsWith(QStringLiteral("4 panels, cut: ; misplaced: ; scroll bars: ")),
                 qPrintable(result.output));
        QVERIFY2(!result.output.contains(QStringLiteral("horizontal")), qPrintable(result.output));
    }

    // Where the panels need more height than the window has, they scroll:
    // a control reached by Tab comes into view, and the area itself is no
    // Tab stop.
    void tabScrollsToTheFocus()
    {
        Host host;
        host.resize(760, 340);
        host.show();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        openSimulated(4);
        settle();
        auto* area = host.page->findChild<QScrollArea*>(QStringLiteral("deviceArea"));
        QVERIFY(area);
        QCOMPARE(area->focusPolicy(), Qt::NoFocus);
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        const QList<VasomerDeviceView*> panels = shownPanels(host.page);
        QCOMPARE(panels.size(), 4);
        QPushButton* target = panels.last()->findChild<QPushButton*>(QStringLiteral("Turn on"));
        QVERIFY(target);
        QWidget* before = target->previousInFocusChain();
        while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() || !before->isEnabled())
            before = before->previousInFocusChain();
        before->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(before->hasFocus());
        area->verticalScrollBar()->setValue(0);
        auto shown = [area](QWidget* widget) {
            return area->viewport()->rect().contains(
                QRect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size()));
        };
        QVERIFY(!shown(target));
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(target->hasFocus());
        QVERIFY(shown(target));
        QVERIFY(area->verticalScrollBar()->value() > 0);
    }

    // "No devices found" reads at 4.5:1 or more on the page in both themes.
    void noDevicesContrast_data()
    {
        ThemeTesting::addThemeRows();
    }
    void noDevicesContrast()
    {
        QFETCH(QString, theme);
        settings()->setColorTheme(theme == QLatin1String("dark") ? StyleHelper::Dark : StyleHelper::Light);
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

    void look()
    {
        QTemporaryDir dir;
        const QString folder = ThemeTesting::snapshotFolder(dir.path());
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
            const QString name = QStringLiteral("/page-%1-%2-%3.png")
                                     .arg(step.devices)
                                     .arg(step.mode == Grid ? "grid" : "tabs")
                                     .arg(step.theme == Light ? "light" : "dark");
            settle();
            QVERIFY(host.grab().save(folder + name));
        }
        settings()->setUseVirtualVasomer(0);
        settle();
        QVERIFY(host.grab().save(folder + QStringLiteral("/page-0.png")));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestPageExperimentMulti)
#include "tst_pageexperimentmulti.moc"
