#include "app/pages/pageexperimentmulti.h"

#include "app/common/settingselectors.h"
#include "app/common/vasomeruicommon.h"
#include "app/devicepanel/measurementguard.h"
#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/suggestionswidget.h"
#include "core/helpers/connectionhelper.h"
#include "devices/basevasomerdevice.h"
#include "widgets/controls/iconwidget.h"
#include "widgets/controls/pagetabbar.h"
#include "widgets/controls/uihelper.h"
#include "widgets/properties/basepropertyview.h"
#include "widgets/properties/propertylistcontrol.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The row's margin for a default button that is never shown would only take
// room from the top panel.
void dropDefaultButtonMargin(const SettingSelectors::Selector& selector)
{
    if (BasePropertyView* view = selector.control->getWidgetInfo(0).editor)
        view->setContentsMargins(0, 0, 0, 0);
}

// The state of a device that an all-device action acts on.
using Fits = std::function<bool(const BaseVasomerDevice&)>;

// The panels whose device is connected and `fits`, in the panels' order.
QList<VasomerDeviceView*> panelsThatFit(const QList<VasomerDeviceView*>& panels, const Fits& fits)
{
    QList<VasomerDeviceView*> result;
    for (VasomerDeviceView* panel : panels) {
        const BaseVasomerDevice* device = panel->getDevice();
        if (device && device->isConnected() && fits(*device))
            result.append(panel);
    }
    return result;
}

// Calls `action` on every panel whose device is connected and `fits`.
void actOnPanels(const QList<VasomerDeviceView*>& panels, const Fits& fits, bool (VasomerDeviceView::*action)())
{
    for (VasomerDeviceView* panel : panelsThatFit(panels, fits))
        (panel->*action)();
}

// Starting afresh on several panels asks once about all their unsaved
// measurements; staying leaves every panel as it was.
void startAfreshOnPanels(const QList<VasomerDeviceView*>& panels, const Fits& fits,
                         bool (VasomerDeviceView::*action)())
{
    if (!MeasurementGuard::settleUnsaved(panelsThatFit(panels, fits), MeasurementGuard::Before::NewMeasurement))
        return;
    actOnPanels(panels, fits, action);
}

// The area the panels scroll in where they need more room than the page
// has. A panel's least width follows the width it was last given (its
// editors take a share of it): an area that gave the panels more than it
// shows would keep them that wide and scroll where they would fit. So the
// area first offers them the width it shows, lets them fit into it, and
// only then gives them what they still need.
class DeviceArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    // The panels changed: they fit themselves anew.
    void offerVisibleWidth()
    {
        m_offersNotFitting = 0;
        offer();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        offerVisibleWidth();
        QScrollArea::resizeEvent(event);
    }

    bool event(QEvent* event) override
    {
        // A panel needing more than the visible width (a caption came back,
        // a button took another's place) may need less once offered that
        // width; where it does not, the offer is not repeated for ever.
        if (event->type() == QEvent::LayoutRequest && widget() && widget()->width() > viewport()->width()
            && m_offersNotFitting < 2)
            offer();
        return QScrollArea::event(event);
    }

private:
    void offer()
    {
        QWidget* content = widget();
        if (!content)
            return;
        // Not resizable for a moment: the area would give the content back
        // the least size it had before the panels fitted the new width.
        setWidgetResizable(false);
        // Else a panel given more before would hold on to it.
        const QList<VasomerDeviceView*> panels = content->findChildren<VasomerDeviceView*>();
        for (VasomerDeviceView* panel : panels)
            panel->releaseWidth();
        content->resize(viewport()->width(), content->height());
        // The panels take their share of the width at once; their least
        // sizes reach the content through layouts that settle later.
        // Settled now, inner ones first, what the content needs is what the
        // panels need at this width.
        content->layout()->activate();
        // The panels behind the tab in front count too, though only that
        // one is laid out: told of its size now, they need no more than it.
        for (QStackedWidget* stack : content->findChildren<QStackedWidget*>()) {
            QWidget* shown = stack->currentWidget();
            for (int i = 0; shown && i < stack->count(); ++i) {
                QWidget* page = stack->widget(i);
                if (page == shown || page->size() == shown->size())
                    continue;
                QResizeEvent resized(shown->size(), page->size());
                page->resize(shown->size());
                QCoreApplication::sendEvent(page, &resized);
            }
        }
        QList<QWidget*> widgets = content->findChildren<QWidget*>();
        std::reverse(widgets.begin(), widgets.end());
        widgets.append(content);
        for (QWidget* each : std::as_const(widgets))
            if (each->layout() && !each->isHidden())
                each->layout()->activate();
        // A panel whose size did not change was told of none.
        for (VasomerDeviceView* panel : panels)
            panel->fitWidth();
        setWidgetResizable(true);
        m_offersNotFitting = content->width() > viewport()->width() ? m_offersNotFitting + 1 : 0;
    }

    int m_offersNotFitting = 0;
};

// The gaps between the all-device buttons where the header has no room.
constexpr int ButtonGapNarrowWidth = 4;

// Below this page width the suggestions switch shows its icon alone.
constexpr int SuggestionsCaptionMinimumWidth = 1000;

// What a device's tab says beside its name, in plain words (assistive
// technology reads the tooltip as the tab's description): the device's
// state, and a measurement that would be lost unless it is saved.
QString tabDescription(const VasomerDeviceView* panel)
{
    QString text = panel->getPlainDescription();
    if (panel->hasUnsavedRecord())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + PageExperimentMulti::tr("Result: not saved");
    return text;
}

} // namespace

struct PageExperimentMulti::Private
{
    ConnectionHelper modelConnections;
    QList<QPointer<VasomerDeviceView>> panels;
    QGridLayout* deviceGrid = nullptr;
    QLabel* noDevicesLabel = nullptr;
    PageTabWidget* tabs = nullptr;
    QWidget* tabHolder = nullptr;
    QWidget* gridHolder = nullptr;
    DeviceArea* deviceArea = nullptr;
    QPushButton* tabsSwitch = nullptr;
    QPushButton* gridSwitch = nullptr;
    QWidget* switchHolder = nullptr;
    QWidget* allDeviceGroup = nullptr;
    // The buttons sit in an inner holder that alone follows the visibility
    // rule, so the main window showing every header widget cannot bring them
    // back while only one device is there.
    QWidget* allDeviceButtons = nullptr;
    QPushButton* startAll = nullptr;
    QPushButton* stopAll = nullptr;
    QPushButton* measureAll = nullptr;
    QPushButton* abortAll = nullptr;
    QPushButton* suggestionsSwitch = nullptr;
    // The scale selectors' icons: their selectors' entries say as much, so
    // they go where the header has no room for them.
    QList<QWidget*> scaleIcons;
    // The pressure-limit selector's icon goes after them, and last the
    // gaps between the all-device buttons narrow, each with its width where
    // there is room.
    QWidget* pressureIcon = nullptr;
    QList<QPair<QSpacerItem*, int>> buttonGaps;
    SuggestionsWidget* suggestions = nullptr;
    ConnectionHelper layoutConnections;
    // The panel the user last brought to the front in tabs mode. A device
    // that is reopened leaves the tabs for a moment, so the tab to restore
    // is remembered apart from the relayouts.
    QPointer<VasomerDeviceView> frontPanel;
    bool relayingOut = false;
    // A control of a panel that had the focus when a relayout took the
    // panels out, until it can take it back.
    QPointer<QWidget> heldFocus;

    QList<VasomerDeviceView*> livePanels() const
    {
        QList<VasomerDeviceView*> result;
        for (const QPointer<VasomerDeviceView>& panel : panels)
            if (panel)
                result.append(panel);
        return result;
    }

    QPushButton* allDeviceButton(const QString& iconPath, const QString& tooltip, const QString& name,
                                 QWidget* parent)
    {
        QPushButton* button = VasomerUICommon::createButton(iconPath, tooltip, QString(), name, parent);
        button->setContentsMargins(4, 4, 4, 4);
        button->setFixedSize(36, 36);
        return button;
    }

    QPushButton* viewSwitch(const QString& iconPath, const QString& style, const QString& tooltip,
                            const QString& name, QWidget* parent)
    {
        QPushButton* button = VasomerUICommon::createButton(iconPath, tooltip, QString(), name, parent);
        button->setCheckable(true);
        button->setFixedSize(32, 32);
        button->setContentsMargins(0, 0, 0, 0);
        button->setIconSize(QSize(28, 28));
        button->setStyleSheet(style);
        return button;
    }

    void syncViewSwitches(VasomerSettings::VasomerViewMode mode)
    {
        gridSwitch->setChecked(mode != VasomerSettings::View_Tabs);
        tabsSwitch->setChecked(mode == VasomerSettings::View_Tabs);
    }

    VasomerSettings::VasomerViewMode viewMode() const
    {
        const VasomerSettings* settings = VasomerModel::currentSettings();
        return settings ? settings->getViewMode() : VasomerSettings::View_Grid;
    }
};

// Every widget is made in its place, from the page down: a widget moved to a
// new parent is styled again with all it holds (a combo box with its popup,
// a label with a long text laid out anew), and a page built apart and then
// moved into its window was styled many times over before its first frame.
PageExperimentMulti::PageExperimentMulti(QWidget* parent, QWidget* headerParent)
    : VasomerBasePage(parent)
    , d(new Private)
{
    auto* pageGrid = new QGridLayout(this);
    pageGrid->setContentsMargins(0, 0, 0, 0);
    pageGrid->setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
    StyleHelper::Instance()->setStyledBackground(this, QStringLiteral("--z-idle-bg"));

    // The header first: its controls come first in the Tab order.
    pageGrid->addWidget(buildTopBar(headerParent), 0, 0, 1, 2);
    buildDeviceArea();
    pageGrid->addWidget(d->deviceArea, 1, 0);
    d->suggestions = new SuggestionsWidget(this);
    pageGrid->addWidget(d->suggestions, 1, 1);
    pageGrid->setColumnStretch(0, 100);
    pageGrid->setRowStretch(1, 100);

    connectControls();
    if (VasomerSettings* settings = VasomerModel::currentSettings()) {
        settings->setShowSuggestions(d->suggestionsSwitch->isChecked());
        // Only hidden when off: a show here would polish the column before
        // the page is in its window (see SuggestionsWidget).
        if (!d->suggestionsSwitch->isChecked())
            d->suggestions->hide();
    }
    connectModel();
    relayout();
}

// The no-devices label and the two holders of the panels, the grid and the
// tabs, one above the other in an area that scrolls: where the window has
// less room than the panels need, they keep their least size and scroll
// rather than lay their rows over each other. Only one of the three shows.
void PageExperimentMulti::buildDeviceArea()
{
    // The page's own background shows through the area, in either theme,
    // and it draws no frame: where everything fits, it looks as if absent.
    // Its style sheet goes on before it holds anything to style again.
    auto* area = new DeviceArea(this);
    area->setObjectName(QStringLiteral("deviceArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(QStringLiteral("QScrollArea#deviceArea { border: 0; background: transparent; }"));
    area->setWidgetResizable(true);

    auto* devices = new QWidget(area->viewport());
    devices->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(devices);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    d->noDevicesLabel = new QLabel(tr("No devices found"), devices);
    d->noDevicesLabel->setObjectName(QStringLiteral("subtext"));
    d->noDevicesLabel->setStyleSheet(QStringLiteral("font-size: 20px"));

    d->gridHolder = new QWidget(devices);
    d->gridHolder->setContentsMargins(0, 0, 0, 0);
    d->deviceGrid = new QGridLayout(d->gridHolder);
    d->deviceGrid->setContentsMargins(6, 6, 6, 6);
    d->deviceGrid->setSpacing(6);

    d->tabHolder = new QWidget(devices);
    d->tabHolder->setContentsMargins(0, 0, 0, 0);
    auto* tabLayout = new QVBoxLayout(d->tabHolder);
    tabLayout->setContentsMargins(6, 6, 6, 6);
    d->tabs = new PageTabWidget(d->tabHolder);
    // Heard when the bar takes the focus.
    d->tabs->tabBar()->setAccessibleName(tr("Devices"));
    // The bar is a Tab stop of its own while it shows. Handing the focus on
    // to it, the tab widget took the focus into the bar also while it was
    // hidden (one panel), and Tab found no way out of it.
    d->tabs->setFocusProxy(nullptr);
    d->tabs->setFocusPolicy(Qt::NoFocus);
    tabLayout->addWidget(d->tabs);
    d->tabHolder->hide();
    QTabWidget* tabs = d->tabs;
    StyleHelper::Link(tabs, [tabs] {
        tabs->setStyleSheet(StyleHelper::Instance()->replaceThemeColors(
            QStringLiteral("QTabBar::tab { background: --z-sub-bg; min-width: 50px } "
                           "QTabBar::tab:selected { background: --z-bg; }")));
    });

    column->addWidget(d->noDevicesLabel, 0, Qt::AlignCenter);
    column->addWidget(d->gridHolder);
    column->addWidget(d->tabHolder);

    area->setWidget(devices);
    area->viewport()->setAutoFillBackground(false);
    devices->setAutoFillBackground(false);
    // The panels' controls are the Tab stops; the area itself, scrolled by
    // the focus and the wheel, would be a stop that does nothing.
    area->setFocusPolicy(Qt::NoFocus);
    d->deviceArea = area;
    // A control reached by the keyboard (or given the focus back by a
    // relayout) comes into view; one clicked is in view already, and
    // scrolling under the pressed mouse would move what is being dragged.
    connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        if (now && QGuiApplication::mouseButtons() == Qt::NoButton && area->widget()->isAncestorOf(now))
            area->ensureWidgetVisible(now);
    });
}

// The header widgets: the all-device buttons, the grid/tabs switch, the
// selectors and the suggestions switch. They are made where they are shown:
// in `headerParent` (the main window's top panel), which lays them out and
// shows them, or else in the top bar, which only keeps them until a window
// takes them and is never shown itself.
QWidget* PageExperimentMulti::buildTopBar(QWidget* headerParent)
{
    VasomerSettings* settings = VasomerModel::currentSettings();
    auto* topBar = new QWidget(this);
    topBar->setMinimumSize(32, 32);
    topBar->setContentsMargins(0, 0, 0, 0);
    auto* topLayout = new QHBoxLayout(topBar);
    topLayout->setContentsMargins(8, 8, 8, 8);
    topBar->hide();
    QWidget* const home = headerParent ? headerParent : topBar;

    d->switchHolder = new QWidget(home);
    d->switchHolder->setContentsMargins(0, 0, 8, 0);
    auto* switchLayout = new QHBoxLayout(d->switchHolder);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->setSpacing(0);
    d->gridSwitch = d->viewSwitch(QStringLiteral(":/resources/images/grid_view.svg"),
                                  QStringLiteral("QPushButton { border-top-left-radius: 8px; "
                                                 "border-bottom-left-radius: 8px; }"),
                                  tr("Shows devices in grid"), QStringLiteral("gridSwitch"), d->switchHolder);
    d->tabsSwitch = d->viewSwitch(QStringLiteral(":/resources/images/tabs_view.svg"),
                                  QStringLiteral("QPushButton { border-top-right-radius: 8px; "
                                                 "border-bottom-right-radius: 8px; }"),
                                  tr("Shows devices in tabs"), QStringLiteral("tabsSwitch"), d->switchHolder);
    switchLayout->addWidget(d->gridSwitch);
    switchLayout->addWidget(d->tabsSwitch);

    d->allDeviceGroup = new QWidget(home);
    auto* groupLayout = new QHBoxLayout(d->allDeviceGroup);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(0);
    d->allDeviceButtons = new QWidget(d->allDeviceGroup);
    groupLayout->addWidget(d->allDeviceButtons);
    auto* buttonsLayout = new QHBoxLayout(d->allDeviceButtons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setSpacing(1);
    d->startAll = d->allDeviceButton(QStringLiteral(":/resources/images/play-all.svg"),
                                     tr("Start all available devices and turn on data acquisition"),
                                     QStringLiteral("startAll"), d->allDeviceButtons);
    d->stopAll = d->allDeviceButton(QStringLiteral(":/resources/images/stop-all.svg"),
                                    tr("Stop data acquisition for all available devices"),
                                    QStringLiteral("stopAll"), d->allDeviceButtons);
    d->measureAll = d->allDeviceButton(QStringLiteral(":/resources/images/measure-all.svg"),
                                       tr("Begin pressure pumping and recording for all started devices"),
                                       QStringLiteral("measureAll"), d->allDeviceButtons);
    d->abortAll = d->allDeviceButton(QStringLiteral(":/resources/images/stopmeasure-all.svg"),
                                     tr("Abort pressure pumping and stop record for all available devices"),
                                     QStringLiteral("abortAll"), d->allDeviceButtons);
    buttonsLayout->addWidget(d->startAll);
    buttonsLayout->addWidget(d->stopAll);
    buttonsLayout->addSpacing(10);
    d->buttonGaps.append({buttonsLayout->itemAt(buttonsLayout->count() - 1)->spacerItem(), 10});
    buttonsLayout->addWidget(d->measureAll);
    buttonsLayout->addWidget(d->abortAll);
    buttonsLayout->addSpacing(20);
    d->buttonGaps.append({buttonsLayout->itemAt(buttonsLayout->count() - 1)->spacerItem(), 20});

    const SettingSelectors::Selector pressure = SettingSelectors::make(
        home, settings, QStringLiteral("PressureLimit"), QStringLiteral(":/resources/images/pressure-gauge.svg"),
        QCoreApplication::translate("Generic", "Pressure limits"));
    dropDefaultButtonMargin(pressure);
    d->pressureIcon = pressure.icon;

    const SettingSelectors::Scales scales = SettingSelectors::scales(settings, home);
    for (const SettingSelectors::Selector& selector : scales.selectors) {
        dropDefaultButtonMargin(selector);
        d->scaleIcons << selector.icon;
    }

    d->suggestionsSwitch = VasomerUICommon::createButton(QStringLiteral(":/resources/images/suggestions.svg"),
                                                         tr("Show experiment tips and recommendations"),
                                                         QCoreApplication::translate("Generic", "Suggestions"),
                                                         QStringLiteral("suggestionsSwitch"), home);
    d->suggestionsSwitch->setCheckable(true);
    d->suggestionsSwitch->setChecked(settings && settings->getShowSuggestions());

    m_headerWidgets << d->allDeviceGroup << d->switchHolder << pressure.icon << pressure.control << scales.holder
                    << d->suggestionsSwitch;
    keepWithNext(pressure.icon);
    if (headerParent) {
        // Out of sight until the window that holds them lays them out.
        for (QWidget* widget : std::as_const(m_headerWidgets))
            widget->hide();
    } else {
        topLayout->addWidget(pressure.icon);
        topLayout->addWidget(pressure.control);
        topLayout->addSpacing(20);
        topLayout->addWidget(scales.holder);
        topLayout->addStretch(100);
        topLayout->addWidget(d->suggestionsSwitch);
    }
    return topBar;
}

void PageExperimentMulti::connectControls()
{
    connect(d->tabs, &QTabWidget::currentChanged, this, [this] {
        if (!d->relayingOut)
            d->frontPanel = qobject_cast<VasomerDeviceView*>(d->tabs->currentWidget());
    });
    // The switches act on their state, however it changed: a click, the
    // space bar, or the accessibility bus's toggle (which is no click). They
    // are an exclusive pair: the one turned on chooses its view, which turns
    // the other off; the one of the view shown turned off is turned on
    // again. (A button group would make the pair exclusive too, but would
    // leave the switch that is off out of the Tab order.)
    connect(d->gridSwitch, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            showInGrid();
        else if (d->viewMode() != VasomerSettings::View_Tabs)
            d->gridSwitch->setChecked(true);
    });
    connect(d->tabsSwitch, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            showInTabs();
        else if (d->viewMode() == VasomerSettings::View_Tabs)
            d->tabsSwitch->setChecked(true);
    });
    connect(d->suggestionsSwitch, &QPushButton::toggled, this, &PageExperimentMulti::showSuggestions);
    connect(d->startAll, &QPushButton::clicked, this, &PageExperimentMulti::startAllDevices);
    connect(d->stopAll, &QPushButton::clicked, this, &PageExperimentMulti::stopAllDevices);
    connect(d->measureAll, &QPushButton::clicked, this, &PageExperimentMulti::measureOnAllDevices);
    connect(d->abortAll, &QPushButton::clicked, this, &PageExperimentMulti::abortAllDevices);
}

// The devices there now, and those the model announces later.
void PageExperimentMulti::connectModel()
{
    VasomerModel* model = VasomerModel::Instance();
    if (!model)
        return;
    VasomerSettings* settings = model->getSettings();
    for (BaseVasomerDevice* device : model->getDevices())
        addDevice(device);
    d->modelConnections << connect(model, &VasomerModel::onVasomarConnected, this,
                                   &PageExperimentMulti::scanDevices);
    d->modelConnections << connect(model, &VasomerModel::onVasomarDisconnected, this,
                                   &PageExperimentMulti::relayout);
    d->modelConnections << connect(settings, &VasomerSettings::changedShowDisconnectedDevices, this,
                                   &PageExperimentMulti::relayout);
    d->modelConnections << connect(settings, &VasomerSettings::changedViewMode, this,
                                   &PageExperimentMulti::relayout);
    // Set elsewhere, the switch follows, and with it the column.
    d->modelConnections << connect(settings, &VasomerSettings::changedShowSuggestions, d->suggestionsSwitch,
                                   &QPushButton::setChecked);
}

PageExperimentMulti::~PageExperimentMulti()
{
    d->modelConnections.clear();
    d->layoutConnections.clear();
    // Panels left out of the last layout have no parent and are ours to end.
    for (const QPointer<VasomerDeviceView>& panel : std::as_const(d->panels))
        delete panel.data();
}

QString PageExperimentMulti::title() const
{
    return tr("Experiment");
}

QString PageExperimentMulti::icon() const
{
    return QStringLiteral(":/resources/images/pressure.svg");
}

void PageExperimentMulti::resizeEvent(QResizeEvent* event)
{
    VasomerBasePage::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        emit headerChanged();
}

int PageExperimentMulti::headerCompactions()
{
    return 4;
}

// The all-device buttons show icons only whatever the room.
void PageExperimentMulti::compactHeader(int compactions, int width)
{
    QPushButton* button = d->suggestionsSwitch;
    const bool captionShown = compactions < 1 && width >= SuggestionsCaptionMinimumWidth;
    const QString caption = captionShown ? QCoreApplication::translate("Generic", "Suggestions") : QString();
    if (button->text() != caption)
        button->setText(caption);
    button->setAccessibleName(captionShown ? QString() : button->toolTip());
    for (QWidget* icon : std::as_const(d->scaleIcons))
        icon->setVisible(compactions < 2);
    d->pressureIcon->setVisible(compactions < 3);
    const bool narrow = compactions >= 4;
    for (const auto& [gap, wide] : std::as_const(d->buttonGaps))
        gap->changeSize(narrow ? ButtonGapNarrowWidth : wide, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    d->allDeviceButtons->layout()->invalidate();
    d->allDeviceButtons->updateGeometry();
}

QList<VasomerDeviceView*> PageExperimentMulti::devicePanels() const
{
    return d->livePanels();
}

void PageExperimentMulti::addDevice(BaseVasomerDevice* device)
{
    auto* panel = new VasomerDeviceView(device);
    d->panels.append(panel);

    d->modelConnections << connect(device, &BaseVasomerDevice::connected, this, &PageExperimentMulti::relayout);
    d->modelConnections << connect(device, &BaseVasomerDevice::idChanged, this, &PageExperimentMulti::relayout);
    d->modelConnections << connect(device, &BaseVasomerDevice::disconnected, this,
                                   &PageExperimentMulti::relayout);
    connect(panel, &VasomerDeviceView::newRecordSaved, this, [this] {
        emit newRecordSaved();
        updateAllDeviceButtons();
    });
    // A panel whose device is away is shown while it holds an unsaved
    // measurement. Queued: the panel is still inside its own handler.
    connect(
        panel, &VasomerDeviceView::unsavedChanged, this,
        [this, panel = QPointer<VasomerDeviceView>(panel)] {
            if (panel && !panel->isConnected())
                relayout();
        },
        Qt::QueuedConnection);
    for (auto signal : {&BaseVasomerDevice::started, &BaseVasomerDevice::stopped,
                        &BaseVasomerDevice::startedMeasuring, &BaseVasomerDevice::stoppedMeasuring})
        d->modelConnections << connect(device, signal, this, &PageExperimentMulti::updateAllDeviceButtons);
    relayout();
}

void PageExperimentMulti::scanDevices()
{
    VasomerModel* model = VasomerModel::Instance();
    if (!model)
        return;
    const QList<VasomerDeviceView*> panels = d->livePanels();
    for (BaseVasomerDevice* device : model->getDevices()) {
        const bool shown = std::any_of(panels.cbegin(), panels.cend(),
                                       [device](VasomerDeviceView* panel) { return panel->getDevice() == device; });
        if (!shown)
            addDevice(device);
    }
    relayout();
}

void PageExperimentMulti::relayout()
{
    d->layoutConnections.clear();
    VasomerSettings* settings = VasomerModel::currentSettings();
    const bool showDisconnected = settings && settings->getShowDisconnectedDevices();
    const VasomerSettings::VasomerViewMode mode = settings ? settings->getViewMode() : VasomerSettings::View_Grid;

    const QList<VasomerDeviceView*> panels = d->livePanels();
    // Every panel leaves the layout for a moment. A focused control inside
    // one would pass the focus along the Tab order (into a header selector,
    // where the next arrow key changes a setting): it lets go of it here and
    // takes it back when it is shown and enabled again, at this relayout or,
    // while nothing else took the focus meanwhile, at a later one (a device
    // that reopens leaves for a moment).
    QWidget* focused = QApplication::focusWidget();
    if (focused && std::any_of(panels.begin(), panels.end(),
                               [&](VasomerDeviceView* panel) { return panel->isAncestorOf(focused); })) {
        d->heldFocus = focused;
        focused->clearFocus();
    } else if (focused) {
        d->heldFocus = nullptr;
    }

    d->relayingOut = true;
    d->tabs->clear();
    d->tabHolder->hide();

    QMap<QString, VasomerDeviceView*> listed;
    for (VasomerDeviceView* panel : panels) {
        panel->hide();
        panel->setParent(nullptr);
        // A panel holding a measurement not yet saved stays, whatever became
        // of its device, so that the measurement can still be saved.
        if (panel->isConnected() || showDisconnected || panel->hasUnsavedRecord())
            listed.insert(panel->getDevice() ? panel->getDevice()->getId() : QString(), panel);
    }

    for (int i = 0; i < 10; ++i) {
        d->deviceGrid->setRowStretch(i, 0);
        d->deviceGrid->setColumnStretch(i, 0);
    }

    const QList<VasomerDeviceView*> shown = listed.values();
    const int n = int(shown.size());
    d->syncViewSwitches(mode);

    if (n > 0) {
        if (mode == VasomerSettings::View_Tabs) {
            for (int i = 0; i < n; ++i) {
                VasomerDeviceView* panel = shown[i];
                d->tabs->addTab(panel, listed.key(panel));
                panel->setIdVisible(n == 1);
                d->tabs->pageTabBar()->setTabDescription(i, tabDescription(panel));
                PageTabWidget* tabs = d->tabs;
                const auto describe = [tabs, panel] {
                    const int index = tabs->indexOf(panel);
                    if (index >= 0)
                        tabs->pageTabBar()->setTabDescription(index, tabDescription(panel));
                };
                d->layoutConnections << connect(panel, &VasomerDeviceView::tooltipUpdated, this, describe);
                d->layoutConnections << connect(panel, &VasomerDeviceView::unsavedChanged, this, describe);
            }
            // The tab in front stays in front while its device is shown.
            if (d->frontPanel && shown.contains(d->frontPanel.data()))
                d->tabs->setCurrentWidget(d->frontPanel);
            d->tabHolder->show();
            d->tabs->tabBar()->setVisible(n > 1);
        } else {
            int columns = n;
            int rows = 1;
            if (n > 2) {
                columns = int(std::ceil(n / 2.0));
                rows = 2;
            }
            for (int k = 0; k < n; ++k) {
                d->deviceGrid->addWidget(shown[k], k / columns, k % columns);
                shown[k]->setIdVisible(true);
            }
            for (int r = 0; r < rows; ++r)
                d->deviceGrid->setRowStretch(r, 100);
            for (int c = 0; c < columns; ++c)
                d->deviceGrid->setColumnStretch(c, 100);
        }
        for (VasomerDeviceView* panel : shown) {
            // The tab widget shows its current page alone; shown by hand, the
            // other pages would lie on top of it.
            if (mode != VasomerSettings::View_Tabs)
                panel->show();
            panel->setEnabled(panel->isConnected() || panel->hasUnsavedRecord());
        }
    }
    d->relayingOut = false;
    d->gridHolder->setVisible(n > 0 && mode != VasomerSettings::View_Tabs);
    d->deviceArea->offerVisibleWidth();

    d->switchHolder->setVisible(n > 1);
    // The main window shows every header widget: an empty holder keeps no margin.
    d->switchHolder->setContentsMargins(0, 0, n > 1 ? 8 : 0, 0);
    d->gridSwitch->setVisible(n > 1);
    d->tabsSwitch->setVisible(n > 1);
    d->noDevicesLabel->setVisible(n == 0);

    for (VasomerDeviceView* panel : panels)
        panel->setAppendSN(n > 1);
    orderTabStops(shown);

    updateAllDeviceButtons();
    if (d->heldFocus && d->heldFocus->isVisible() && d->heldFocus->isEnabled()) {
        d->heldFocus->setFocus(Qt::OtherFocusReason);
        d->heldFocus = nullptr;
    }
}

// Tab goes the way the eye reads the page: the header from left to right,
// the tab bar, the panels in their order and the suggestions column beside
// them last. A panel put back in its place joins the window's Tab order at
// its end, wherever it stands on the screen.
void PageExperimentMulti::orderTabStops(const QList<VasomerDeviceView*>& shown)
{
    QList<QWidget*> parts = m_headerWidgets;
    parts << d->tabs->tabBar();
    for (VasomerDeviceView* panel : shown)
        parts << panel;
    parts << d->suggestions;
    UIHelper::ChainTabOrder(parts);
}

void PageExperimentMulti::updateAllDeviceButtons()
{
    int connected = 0;
    int started = 0;
    int measuring = 0;
    for (VasomerDeviceView* panel : d->livePanels()) {
        BaseVasomerDevice* device = panel->getDevice();
        if (!device || !device->isConnected())
            continue;
        ++connected;
        if (!device->isStarted())
            continue;
        ++started;
        if (device->isMeasuring())
            ++measuring;
    }
    d->startAll->setEnabled(started < connected);
    d->stopAll->setEnabled(started > 0);
    d->measureAll->setEnabled(started > 0 && measuring < connected);
    d->abortAll->setEnabled(started > 0 && measuring > 0);
    d->allDeviceGroup->setVisible(connected > 1);
    d->allDeviceButtons->setVisible(connected > 1);
    // The group takes room in the header, or gives it back.
    emit headerChanged();
}

void PageExperimentMulti::startAllDevices()
{
    startAfreshOnPanels(d->livePanels(), [](const BaseVasomerDevice& device) { return !device.isStarted(); },
                        &VasomerDeviceView::turnOn);
}

void PageExperimentMulti::stopAllDevices()
{
    actOnPanels(d->livePanels(), [](const BaseVasomerDevice& device) { return device.isStarted(); },
                &VasomerDeviceView::turnOff);
}

void PageExperimentMulti::measureOnAllDevices()
{
    startAfreshOnPanels(d->livePanels(),
                        [](const BaseVasomerDevice& device) { return device.isStarted() && !device.isMeasuring(); },
                        &VasomerDeviceView::measure);
}

void PageExperimentMulti::abortAllDevices()
{
    actOnPanels(d->livePanels(),
                [](const BaseVasomerDevice& device) { return device.isStarted() && device.isMeasuring(); },
                &VasomerDeviceView::abort);
}

void PageExperimentMulti::showInGrid()
{
    if (VasomerSettings* settings = VasomerModel::currentSettings())
        settings->setViewMode(VasomerSettings::View_Grid);
    // Without settings the mode stays the grid: the switches say so.
    d->syncViewSwitches(d->viewMode());
}

void PageExperimentMulti::showInTabs()
{
    if (VasomerSettings* settings = VasomerModel::currentSettings())
        settings->setViewMode(VasomerSettings::View_Tabs);
    d->syncViewSwitches(d->viewMode());
}

void PageExperimentMulti::showSuggestions(bool shown)
{
    if (VasomerSettings* settings = VasomerModel::currentSettings())
        settings->setShowSuggestions(shown);
    d->suggestions->setVisible(shown);
}
