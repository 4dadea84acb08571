#include "app/devicepanel/vasomerdeviceview.h"

#include "app/common/vasomeruicommon.h"
#include "app/devicepanel/heartratewidget.h"
#include "app/devicepanel/measurementguard.h"
#include "app/model/vasomermodel.h"
#include "app/viewer/experimentviewer.h"
#include "core/helpers/apphelper.h"
#include "core/helpers/connectionhelper.h"
#include "devices/basevasomerdevice.h"
#include "devices/comvasomerdevice.h"
#include "devices/records/recoverykeeper.h"
#include "devices/vasomeronlineexperiment.h"
#include "widgets/controls/alertlabel.h"
#include "widgets/controls/announcer.h"
#include "widgets/helpers/accessiblefactory.h"
#include "widgets/helpers/mediahelper.h"
#include "widgets/properties/basepropertyview.h"
#include "widgets/properties/propertylistcontrol.h"
#include "widgets/theme/stylehelper.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTimeEdit>
#include <QDir>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// The captions that follow the panel's width. Their sources are Russian; the
// English forms come from the compiled-in translations. Translated once per
// run: the interface language changes only with a restart.
struct Captions
{
    QString turnOnLong = VasomerDeviceView::tr("Включить");
    QString turnOffLong = VasomerDeviceView::tr("Выключить");
    QString measureLong = VasomerDeviceView::tr("Измерение");
    QString abortLong = VasomerDeviceView::tr("Прервать");
    QString turnOnShort = VasomerDeviceView::tr("Вкл");
    QString turnOffShort = VasomerDeviceView::tr("Выкл");
    QString measureShort = VasomerDeviceView::tr("Изм");
    QString abortShort = VasomerDeviceView::tr("Стоп");
    QString save = QCoreApplication::translate("Generic", "Save");
};

const Captions& captions()
{
    static const Captions instance;
    return instance;
}

const QString& saveTooltip()
{
    static const QString text = VasomerDeviceView::tr("Save record");
    return text;
}

// Service dialog: the production date shown when the device has none that
// could be real.
constexpr int FirstProductionYear = 2004;
constexpr int SerialNumberMaxLength = 32;
// The device stores a written serial number; asking for it back this much
// later shows what it kept.
constexpr int SerialReadBackMs = 1000;

constexpr int EditorMinimumWidth = 60;
constexpr int EditorMaximumWidth = 220;
constexpr double EditorWidthShare = 0.16;
// The gap before the Save button, and in a narrow panel.
constexpr int SaveGapWidth = 10;
constexpr int SaveGapNarrowWidth = 2;
// The application's style sheet indents the editors' text by this much for
// their icons; the frame and the line edit's own margins take the rest.
constexpr int EditorTextIndent = 28;
constexpr int EditorTextMargins = 8;
constexpr int StripSpacing = 2;
// Against the heart rate's two stretches of 1: the editors take nearly all
// the room their row leaves.
constexpr int EditorsStretch = 1000;

// A connection indicator: a coloured disc behind the icon.
QPushButton* indicatorButton(const QIcon& icon, const QString& background, const QString& tooltip)
{
    auto* button = new QPushButton;
    button->setFlat(true);
    button->setFixedSize(26, 26);
    button->setIconSize(QSize(20, 20));
    // The focus ring lies around the coloured disc, in a margin that
    // shows the panel until then: on the disc itself no colour would
    // stand out both from the green and from the dark theme's panel.
    StyleHelper::Link(button, [button, background] {
        const QString focus = StyleHelper::ThemeColor(QStringLiteral("--z-focus"), QColor(0x114477)).name();
        button->setStyleSheet(QStringLiteral("QPushButton { margin: 1px; border-radius: 12px; padding: 0; "
                                             "background: ")
                              + background
                              + QStringLiteral(" } QPushButton:focus { margin: 0; border: 1px solid ") + focus
                              + QStringLiteral("; border-radius: 13px }"));
    });
    button->setIcon(icon);
    button->setToolTip(tooltip);
    return button;
}

// One of the buttons that drive a measurement; its caption, which follows
// the panel's width, starts as its object name.
QPushButton* actionButton(const QString& caption, const QString& tooltip, const QString& iconPath)
{
    QPushButton* button = VasomerUICommon::createButton(iconPath, tooltip, caption, caption);
    button->setContentsMargins(4, 4, 4, 4);
    button->setMinimumHeight(36);
    return button;
}

// One property of the live record, without header and default button; the
// header's text becomes the placeholder, and the object name picks the icon
// from the style sheet.
PropertyListControl* editorList(VasomerOnlineExperiment* record, const QString& property, const QString& objectName,
                                QWidget*& editor)
{
    auto* list = new PropertyListControl(record, property, PropertyListControl::ViewSingleProperty);
    list->showHeaders(false);
    list->showDefaultButtons(false);
    const BasePropertyListWidget::PropertyWidgetInfo info = list->getWidgetInfo(0);
    if (QGridLayout* grid = list->getLayout()) {
        grid->setSpacing(5);
        // The editor takes the width its list is given, not only its own.
        if (info.editor && grid->indexOf(info.editor) >= 0) {
            grid->itemAt(grid->indexOf(info.editor))->setAlignment({});
            grid->setColumnStretch(1, 100);
            grid->setColumnStretch(2, 0);
        }
    }
    editor = info.editor ? info.editor->getEditor() : nullptr;
    if (editor) {
        editor->setMinimumWidth(130);
        editor->setFixedHeight(32);
        editor->setObjectName(objectName);
        auto* line = qobject_cast<QLineEdit*>(editor);
        auto* header = qobject_cast<QLabel*>(info.header);
        if (line && header)
            line->setPlaceholderText(header->text());
    }
    return list;
}

// The focus went elsewhere in the window, not to another window or a menu,
// from which it comes back where it was.
bool leftForGood(QEvent* event)
{
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// A plain widget is a filler to assistive technology, whose name a screen
// reader passes over; a group's it says on entering it.
QAccessibleInterface* groupAccessible(QWidget* widget)
{
    return new QAccessibleWidget(widget, QAccessible::Grouping);
}

} // namespace

struct VasomerDeviceView::Private
{
    QString description;
    QString plainDescription;
    QPushButton* turnOn = nullptr;
    QPushButton* turnOff = nullptr;
    QPushButton* measure = nullptr;
    QPushButton* abort = nullptr;
    QPushButton* save = nullptr;
    QPushButton* recordButton = nullptr;
    QWidget* recordHolder = nullptr;
    QList<QWidget*> editable;
    PropertyListControl* rodentList = nullptr;
    PropertyListControl* commentList = nullptr;
    // The two editor lists, in the strip while it has room for them, else
    // in a second row under it.
    QWidget* editorsBox = nullptr;
    QHBoxLayout* strip = nullptr;
    QHBoxLayout* secondRow = nullptr;
    QHBoxLayout* heartRow = nullptr;
    QSpacerItem* saveGap = nullptr;
    QWidget* rodentEditor = nullptr;
    QWidget* commentEditor = nullptr;
    // The editors' placeholders (their rows' headers), shown while they fit.
    QString rodentPlaceholder;
    QString commentPlaceholder;
    QPushButton* found = nullptr;
    QPushButton* notFound = nullptr;
    // Says in words what the indicator shows while the device is away.
    AlertLabel* away = nullptr;
    HeartRateWidget* heartRate = nullptr;
    std::unique_ptr<VasomerOnlineExperiment> record;
    // A copy of the record, from the moment its measurement is finished until
    // it is saved or let go, where the next start finds it.
    std::unique_ptr<RecoveryKeeper> keeper;
    // Says so while that copy cannot be written.
    AlertLabel* unprotected = nullptr;
    ConnectionHelper connections{QString()};
    // The model owns the devices and may release one while its panel lives on.
    QPointer<BaseVasomerDevice> device;
    QLabel* idLabel = nullptr;
    bool appendSN = false;
    // Set when a finished measurement was analysed; cleared by a save, by
    // every fresh start of the live record and when the user lets it go.
    bool unsaved = false;
    // A measurement began since the last stop: the device signals a stop
    // also when it is closed without measuring.
    bool measurementRan = false;
    // The running measurement was aborted by the person, not ended by the
    // device's automatic stop.
    bool aborted = false;
    ExperimentViewer* viewer = nullptr;
    // The keys held at the last context-menu request on the indicator, and
    // whether the keyboard made it.
    Qt::KeyboardModifiers menuModifiers;
    bool menuByKeyboard = false;

    bool connected() const { return device && device->isConnected(); }
    bool started() const { return device && device->isStarted(); }
    bool measuring() const { return device && device->isMeasuring(); }
};

VasomerDeviceView::VasomerDeviceView(BaseVasomerDevice* device, QWidget* parent)
    : QWidget(parent)
    , d(new Private)
{
    d->device = device;
    if (!device)
        return;
    AccessibleFactory::install<VasomerDeviceView>(groupAccessible);

    setContentsMargins(0, 0, 0, 0);
    StyleHelper::Instance()->setStyledBackground(this, QStringLiteral("--z-bg"), Qt::transparent);

    const bool serial = qobject_cast<ComVasomerDevice*>(device) != nullptr;
    buildIndicators(serial);
    d->idLabel = new QLabel(device->getId());
    d->idLabel->setObjectName(QStringLiteral("deviceId"));
    d->idLabel->setStyleSheet(QStringLiteral("QLabel { font-weight: bold }"));
    buildButtons();
    d->heartRate = new HeartRateWidget;

    d->record = std::make_unique<VasomerOnlineExperiment>();
    d->record->setSamplingRate(device->getSamplingRate());
    d->keeper = std::make_unique<RecoveryKeeper>(d->record.get());
    if (VasomerModel* model = VasomerModel::Instance())
        d->keeper->setFolder(model->getRecoveryFolder());
    buildEditors();
    buildLayout();

    connectControls(serial);
    connectRecord();
    updateRecordButton();
    connectToDevice();
    updateCaptions();
}

VasomerDeviceView::~VasomerDeviceView()
{
    d->connections.clear();
    if (d->record) {
        // The keeper's last write comes after the warning has gone.
        d->keeper->disconnect(this);
        // The editors and the viewer hold the live record: they go before it.
        d->viewer->setExperiment(nullptr);
        const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(children);
        delete layout();
        // An edit not yet in the recovery copy goes there now: the program
        // may be ending without the record having been saved.
        d->keeper.reset();
        d->record.reset();
    }
}

// The connection indicators: a green disc while the device is there, a grey
// one with a red icon while it is not.
void VasomerDeviceView::buildIndicators(bool serial)
{
    const QString indicatorIcon = serial ? QStringLiteral(":/resources/images/usb.svg")
                                         : QStringLiteral(":/resources/images/debug.svg");
    d->found = indicatorButton(MediaHelper::icon(indicatorIcon), QStringLiteral("#3C0"), tr("Vasomer device found"));
    d->found->setObjectName(QStringLiteral("deviceFound"));
    // White on red: the drawing stands out at 4:1 from its disc, and the disc
    // at 3:1 or more from the panel in both themes (a red drawing on grey
    // stood out from neither).
    d->notFound = indicatorButton(MediaHelper::iconColored(indicatorIcon, QStringLiteral("#FFF")),
                                  QStringLiteral("#E43"), tr("Vasomer device not found"));
    d->notFound->setObjectName(QStringLiteral("deviceNotFound"));
    // Their tooltips become the device's description (rich text); the names
    // keep saying what the icon says.
    d->found->setAccessibleName(d->found->toolTip());
    d->notFound->setAccessibleName(d->notFound->toolTip());
}

// The buttons that drive a measurement and the one that names the last saved
// record.
void VasomerDeviceView::buildButtons()
{
    d->turnOn = actionButton(tr("Turn on"), tr("Start the device and turn on data acquisition"),
                             QStringLiteral(":/icons/play.svg"));
    d->turnOff = actionButton(tr("Turn off"), tr("Stop data acquisition"), QStringLiteral(":/icons/stop.svg"));
    d->measure = actionButton(tr("Measure"), tr("Start pressure pumping and start recording"),
                              QStringLiteral(":/resources/images/play_circle.svg"));
    d->abort = actionButton(tr("Abort"), tr("Abort pressure pumping and stop recording"),
                            QStringLiteral(":/resources/images/stop_circle.svg"));
    d->save = actionButton(captions().save, saveTooltip(), QStringLiteral(":/resources/images/save.svg"));
    // Whatever caption the panel's width leaves (a short one, or the icon
    // alone), a screen reader hears the whole one; what the button does is
    // its description (the tooltip).
    const Captions& c = captions();
    for (auto [button, name] : {std::pair{d->turnOn, &c.turnOnLong}, std::pair{d->turnOff, &c.turnOffLong},
                                std::pair{d->measure, &c.measureLong}, std::pair{d->abort, &c.abortLong},
                                std::pair{d->save, &c.save}})
        button->setAccessibleName(*name);
    // On the green, a light caption or icon (the dark theme's) reads at
    // about 2:1; a dark one at 9.8:1 in both themes. Disabled, the button is
    // grey and the theme's colours hold.
    d->save->setStyleSheet(QStringLiteral("QPushButton:!disabled { background: #3C0; color: #000; }"));
    d->save->installEventFilter(this);
    StyleHelper::Link(d->save, [this] { showSaveIcon(); });

    d->recordButton = new QPushButton;
    d->recordButton->setCursor(Qt::PointingHandCursor);
    d->recordButton->setMinimumHeight(36);
    d->recordHolder = new QWidget;
    d->recordHolder->setObjectName(QStringLiteral("recordHolder"));
    auto* recordLayout = new QVBoxLayout(d->recordHolder);
    recordLayout->setContentsMargins(0, 0, 0, 0);
    recordLayout->addWidget(d->recordButton);
}

// The rodent and comment editors of the live record; their placeholders
// name them.
void VasomerDeviceView::buildEditors()
{
    d->rodentList = editorList(d->record.get(), QStringLiteral("Rodent"), QStringLiteral("rodentEditor"),
                               d->rodentEditor);
    d->commentList = editorList(d->record.get(), QStringLiteral("Comment"), QStringLiteral("commentEditor"),
                                d->commentEditor);
    for (auto [editor, placeholder] : {std::pair{d->rodentEditor, &d->rodentPlaceholder},
                                       std::pair{d->commentEditor, &d->commentPlaceholder}}) {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            *placeholder = line->placeholderText();
            line->setToolTip(*placeholder);
            line->setAccessibleName(*placeholder);
            // The placeholder is the field's only visible label: as strong as
            // the other secondary texts, not the style sheet's faint half.
            StyleHelper::SetPlaceholderColor(line, QStringLiteral("--z-sub-text"));
            line->installEventFilter(this);
        }
    }
    d->editable = {d->rodentList, d->commentList, d->save};
}

// The header strip over the live record's viewer.
void VasomerDeviceView::buildLayout()
{
    QWidget* header = VasomerUICommon::createPanel(QStringLiteral("--z-bg"));
    header->setObjectName(QStringLiteral("deviceHeader"));
    auto* rows = new QVBoxLayout(header);
    // The header is at least as high as its rows: the panel's own least
    // height then counts the second row, and where the panel has no room
    // for both, the page scrolls instead of laying the rows over each other.
    rows->setSizeConstraint(QLayout::SetMinimumSize);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(StripSpacing);
    auto* strip = new QHBoxLayout;
    d->strip = strip;
    rows->addLayout(strip);
    // The heart rate's row when the strip has no room for it: empty (and
    // no height) otherwise.
    d->heartRow = new QHBoxLayout;
    d->heartRow->setContentsMargins(0, 0, 0, 0);
    d->heartRow->setSpacing(0);
    d->heartRow->addStretch(1);
    d->heartRow->addStretch(1);
    rows->addLayout(d->heartRow);
    d->secondRow = new QHBoxLayout;
    d->secondRow->setContentsMargins(0, 0, 0, 0);
    d->secondRow->setSpacing(0);
    rows->addLayout(d->secondRow);
    strip->setContentsMargins(0, 0, 0, 0);
    // Tight: in the narrowest panel (the smallest window beside the
    // suggestions) the heart rate with its unit must still fit.
    strip->setSpacing(StripSpacing);
    strip->addWidget(d->found);
    strip->addWidget(d->notFound);
    strip->addWidget(d->idLabel);
    strip->addSpacing(2);
    strip->addWidget(d->turnOn);
    strip->addWidget(d->turnOff);
    strip->addSpacing(2);
    strip->addWidget(d->measure);
    strip->addWidget(d->abort);
    d->saveGap = new QSpacerItem(SaveGapWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    strip->addSpacerItem(d->saveGap);
    strip->addWidget(d->save);
    strip->addWidget(d->recordHolder);
    strip->addStretch(1);
    strip->addWidget(d->heartRate);
    strip->addStretch(1);
    d->editorsBox = new QWidget;
    d->editorsBox->setObjectName(QStringLiteral("editorsBox"));
    auto* editorsLayout = new QHBoxLayout(d->editorsBox);
    editorsLayout->setContentsMargins(0, 0, 0, 0);
    editorsLayout->setSpacing(StripSpacing);
    editorsLayout->addWidget(d->rodentList, 1);
    editorsLayout->addWidget(d->commentList, 1);
    // The editors take the room the strip leaves; the heart rate's
    // stretches only share it while the editors are in the row below.
    strip->addWidget(d->editorsBox, EditorsStretch);

    d->viewer = new ExperimentViewer;
    d->viewer->setExperiment(d->record.get());
    auto* viewerHolder = new QWidget;
    viewerHolder->setContentsMargins(0, 0, 0, 0);
    auto* viewerLayout = new QHBoxLayout(viewerHolder);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    viewerLayout->setSpacing(0);
    viewerLayout->addWidget(d->viewer, 100);

    d->away = new AlertLabel;
    d->away->setObjectName(QStringLiteral("deviceAwayNotice"));
    d->unprotected = new AlertLabel;
    d->unprotected->setObjectName(QStringLiteral("unprotectedWarning"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(d->away);
    layout->addWidget(d->unprotected);
    layout->addWidget(viewerHolder, 100);
}

void VasomerDeviceView::connectControls(bool serial)
{
    const std::pair<QPushButton*, bool (VasomerDeviceView::*)()> actions[] = {
        {d->turnOn, &VasomerDeviceView::turnOn},   {d->turnOff, &VasomerDeviceView::turnOff},
        {d->measure, &VasomerDeviceView::measure}, {d->abort, &VasomerDeviceView::abort},
        {d->save, &VasomerDeviceView::saveLiveRecord}};
    for (const auto& [button, action] : actions)
        connect(button, &QPushButton::clicked, this, action);
    connect(d->recordButton, &QPushButton::clicked, this, &VasomerDeviceView::openSavedRecord);

    if (serial) {
        d->found->setContextMenuPolicy(Qt::CustomContextMenu);
        d->found->installEventFilter(this);
        connect(d->found, &QWidget::customContextMenuRequested, this,
                [this] { showServiceMenu(d->menuModifiers); });
    }
}

void VasomerDeviceView::connectRecord()
{
    connect(d->keeper.get(), &RecoveryKeeper::failureChanged, this, &VasomerDeviceView::updateProtection);
    connect(d->record.get(), &VasomerOnlineExperiment::startDateChanged, this,
            &VasomerDeviceView::updateRecordButton);
    connect(d->record.get(), &VasomerOnlineExperiment::pulseCalculated, this, [this](double bpm) {
        // Truncated toward zero: 71.9 beats per minute show as 71.
        d->heartRate->setHeartRate(std::isfinite(bpm) ? int(std::trunc(qBound(-1e6, bpm, 1e6))) : 0);
    });
}

BaseVasomerDevice* VasomerDeviceView::getDevice() const
{
    return d->device;
}

bool VasomerDeviceView::isConnected() const
{
    return d->connected();
}

QString VasomerDeviceView::getDescription() const
{
    return d->description;
}

QString VasomerDeviceView::getPlainDescription() const
{
    return d->plainDescription;
}

bool VasomerDeviceView::hasUnsavedRecord() const
{
    return d->record && d->unsaved;
}

bool VasomerDeviceView::isMeasuring() const
{
    return d->measuring();
}

bool VasomerDeviceView::saveRecord()
{
    return saveLiveRecord();
}

void VasomerDeviceView::discardRecord()
{
    setUnsaved(false);
}

void VasomerDeviceView::setUnsaved(bool unsaved)
{
    if (d->unsaved == unsaved)
        return;
    d->unsaved = unsaved;
    // Whatever ends the program (a signal, a crash, a power cut), the
    // finished measurement is there at the next start until it is saved or
    // let go.
    if (unsaved)
        d->keeper->keep();
    else
        d->keeper->release();
    emit unsavedChanged();
}

bool VasomerDeviceView::turnOn()
{
    if (!d->connected() || d->started())
        return false;
    if (!MeasurementGuard::settleUnsaved({this}, MeasurementGuard::Before::NewMeasurement))
        return false;
    // The question runs a loop of its own: the device may have gone or
    // started meanwhile.
    if (!d->connected() || d->started())
        return false;
    d->record->reset();
    setUnsaved(false);
    d->device->start();
    return true;
}

bool VasomerDeviceView::turnOff()
{
    if (!d->connected() || !d->started())
        return false;
    d->device->stop();
    return true;
}

bool VasomerDeviceView::measure()
{
    if (!d->connected() || !d->started() || d->measuring())
        return false;
    if (!MeasurementGuard::settleUnsaved({this}, MeasurementGuard::Before::NewMeasurement))
        return false;
    if (!d->connected() || !d->started() || d->measuring())
        return false;
    d->record->reset();
    setUnsaved(false);
    d->device->startMeasuring();
    return true;
}

bool VasomerDeviceView::abort()
{
    if (!d->connected() || !d->started() || !d->measuring())
        return false;
    d->aborted = true;
    d->device->stopMeasuring();
    return true;
}

void VasomerDeviceView::setAppendSN(bool append)
{
    d->appendSN = append;
    if (d->record)
        d->record->setAppendSNToName(append);
}

void VasomerDeviceView::setIdVisible(bool visible)
{
    if (d->idLabel)
        d->idLabel->setVisible(visible);
}

void VasomerDeviceView::connectToDevice()
{
    BaseVasomerDevice* device = d->device;
    if (!device || !d->record)
        return;
    d->connections.clear();
    VasomerOnlineExperiment* record = d->record.get();

    d->connections << connect(device, &BaseVasomerDevice::idChanged, this, [this] { updateIdAndSN(); });
    updateIdAndSN();

    // The live record mirrors the device's whole history; the frame itself is
    // not needed (the history shares its storage, so this copies nothing).
    d->connections << connect(device, &BaseVasomerDevice::pressurePulseData, this, [this] {
        if (d->device)
            d->record->setData(d->device->getHistory());
    });
    d->connections << connect(device, &BaseVasomerDevice::adcData, this,
                              [record](const QList<QList<double>>& frame) {
                                  if (VasomerModel::saveRawData)
                                      record->addRawData(frame);
                              });
    // Before the buttons change: a finished measurement is analysed first.
    d->connections << connect(device, &BaseVasomerDevice::startedMeasuring, this,
                              [this] { d->measurementRan = true; });
    d->connections << connect(device, &BaseVasomerDevice::stoppedMeasuring, this,
                              &VasomerDeviceView::measurementStopped);
    for (auto signal : {&BaseVasomerDevice::idChanged, &BaseVasomerDevice::connected,
                        &BaseVasomerDevice::disconnected, &BaseVasomerDevice::started, &BaseVasomerDevice::stopped})
        d->connections << connect(device, signal, this, &VasomerDeviceView::manageButtons);
    for (auto signal : {&BaseVasomerDevice::startedMeasuring, &BaseVasomerDevice::stoppedMeasuring}) {
        d->connections << connect(device, signal, this, [this] {
            manageButtons();
            d->recordButton->hide();
            d->recordButton->setEnabled(false);
            d->recordButton->setFlat(true);
        });
    }

    record->setSN(device->getSN());
    manageButtons();
}

void VasomerDeviceView::measurementStopped()
{
    VasomerOnlineExperiment* record = d->record.get();
    if (!d->measurementRan) {
        // A device closed while it only streamed: nothing was measured.
        record->recalculate(false);
        return;
    }
    d->measurementRan = false;
    const bool aborted = std::exchange(d->aborted, false);
    // The record takes the form its saved pair will have, and is analysed
    // in it, so that what is shown now is what the records page will show.
    record->finish();
    const bool kept = record->getPressure().size() > record->getSamplingRate();
    setUnsaved(kept);
    // Heard wherever the focus is: the end, and the result where there is
    // one to save.
    QString message = aborted ? tr("Measurement aborted.") : tr("Measurement finished.");
    if (kept)
        message += QLatin1Char(' ') + resultMessage();
    announce(message);
}

QString VasomerDeviceView::resultMessage() const
{
    const VasomerOnlineExperiment* record = d->record.get();
    const double bpm = record->getBPM();
    if (record->isSBPFound())
        return ExperimentViewer::resultsText(record->getSBP(), record->getSBPTime(), record->getDBP(),
                                             record->getDBPTime(), bpm)
            + QLatin1Char('.');
    QString message = tr("Blood pressure not found.");
    if (bpm > 0 && std::isfinite(bpm))
        message += QLatin1Char(' ') + tr("Heart rate %1 bpm.").arg(QString::number(bpm, 'f', 0));
    return message;
}

void VasomerDeviceView::announce(const QString& message)
{
    // Where several devices run, the message says whose it is first.
    VasomerModel* model = VasomerModel::Instance();
    const bool several = model && model->getDevices().size() > 1;
    Announcer::announce(this, several ? accessibleName() + QStringLiteral(": ") + message : message);
}

void VasomerDeviceView::updateIdAndSN()
{
    if (!d->device || !d->record)
        return;
    d->idLabel->setText(d->device->getId());
    // Four panels hold the same controls: a screen reader tells them apart
    // by the group it enters.
    setAccessibleName(d->device->getId().isEmpty() ? tr("Device") : tr("Device %1").arg(d->device->getId()));
    d->record->setSN(d->device->getSN());
}

void VasomerDeviceView::manageButtons()
{
    if (!d->record)
        return;
    const bool connected = d->connected();
    const bool started = d->started();
    const bool measuring = d->measuring();
    const bool hasData = d->record->getPressure().size() > d->record->getSamplingRate();

    d->found->setVisible(connected);
    d->notFound->setVisible(!connected);
    d->away->setAlert(connected ? QString() : d->notFound->accessibleName());
    // An action button with the focus that goes or is disabled would pass
    // the focus along the Tab order, where the next key could act on
    // something else: the focus stays among the actions (see
    // keepActionFocus). It moves straight from the button that goes to the
    // one that takes it, shown first, and before the other goes; a button
    // that stays keeps it untouched. Taken away first (clearFocus, which
    // tells assistive technology of a focus too), each button on the way
    // would be heard again.
    struct Action
    {
        QPushButton* button;
        bool visible;
        bool enabled;
    };
    const Action actions[] = {{d->turnOn, !started, connected},
                              {d->turnOff, started, connected && !measuring},
                              {d->measure, !measuring, connected && started},
                              {d->abort, measuring, connected}};
    auto takes = [&actions](QPushButton* button) {
        for (const Action& action : actions) {
            if (action.button == button)
                return action.visible && action.enabled;
        }
        return false;
    };
    QPushButton* leaving = nullptr;
    for (const Action& action : actions) {
        if (action.button->hasFocus() && !takes(action.button))
            leaving = action.button;
    }
    for (const Action& action : actions) {
        if (action.visible)
            action.button->setVisible(true);
        if (action.enabled)
            action.button->setEnabled(true);
    }
    if (leaving && !keepActionFocus(leaving, takes))
        leaving->clearFocus();
    for (const Action& action : actions) {
        action.button->setVisible(action.visible);
        action.button->setEnabled(action.enabled);
    }
    d->save->setVisible(hasData);
    for (QWidget* widget : std::as_const(d->editable))
        widget->setEnabled(true);
    d->recordButton->hide();
    d->recordButton->setFlat(true);
    d->heartRate->setVisible(started);

    if (d->device) {
        d->description = d->device->getTooltip();
        // The rich table is for the mouse; assistive technology would read
        // its markup, so it gets the same lines as plain text.
        d->plainDescription = d->device->getPlainDescription();
        for (QWidget* widget : {static_cast<QWidget*>(d->idLabel), static_cast<QWidget*>(d->found),
                                static_cast<QWidget*>(d->notFound)}) {
            widget->setToolTip(d->description);
            widget->setAccessibleDescription(d->plainDescription);
        }
        emit tooltipUpdated();
    }
    updateCaptions();
}

bool VasomerDeviceView::keepActionFocus(QPushButton* lost, const std::function<bool(QPushButton*)>& takes)
{
    auto canTake = [&takes](QPushButton* button) {
        return takes ? takes(button) : button->isVisible() && button->isEnabled();
    };
    QPushButton* partner = lost == d->turnOn ? d->turnOff
                         : lost == d->turnOff ? d->turnOn
                         : lost == d->measure ? d->abort
                                              : d->measure;
    QList<QPushButton*> candidates{lost, partner, d->turnOn, d->turnOff, d->measure, d->abort};
    for (QPushButton* candidate : candidates) {
        if (canTake(candidate)) {
            candidate->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

void VasomerDeviceView::resizeEvent(QResizeEvent*)
{
    updateCaptions();
}

void VasomerDeviceView::releaseWidth()
{
    for (QWidget* editor : {d->rodentEditor, d->commentEditor})
        if (editor)
            editor->setFixedWidth(EditorMinimumWidth);
}

void VasomerDeviceView::fitWidth()
{
    updateCaptions();
}

void VasomerDeviceView::updateCaptions()
{
    if (!d->record)
        return;
    const int w = width();
    const Captions& c = captions();
    d->recordHolder->setVisible(w > 600);

    auto pair = [w](QPushButton* first, QPushButton* second, const QString& firstLong, const QString& secondLong,
                    const QString& firstShort, const QString& secondShort) {
        first->setMinimumWidth(0);
        second->setMinimumWidth(0);
        if (w <= 500) {
            first->setText(QString());
            second->setText(QString());
        } else if (w <= 700) {
            first->setText(firstShort);
            second->setText(secondShort);
        } else {
            first->setText(firstLong);
            second->setText(secondLong);
        }
        // A pair shares its place in the strip: equal widths keep the strip
        // from jumping when one button replaces the other.
        const int width = std::max(first->sizeHint().width(), second->sizeHint().width());
        first->setMinimumWidth(width);
        second->setMinimumWidth(width);
    };
    pair(d->turnOn, d->turnOff, c.turnOnLong, c.turnOffLong, c.turnOnShort, c.turnOffShort);
    pair(d->measure, d->abort, c.measureLong, c.abortLong, c.measureShort, c.abortShort);

    d->save->setText(w > 700 ? c.save : QString());
    // Where the buttons show icons alone, Save keeps the same small gap as
    // the others: four panels in the smallest window have no room for more.
    d->saveGap->changeSize(w <= 500 ? SaveGapNarrowWidth : SaveGapWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    d->strip->invalidate();

    int editorWidth = std::clamp(int(std::floor(w * EditorWidthShare)), EditorMinimumWidth, EditorMaximumWidth);
    const QMargins around = d->editorsBox->parentWidget()->contentsMargins();
    const int room = w - around.left() - around.right();
    // The heart rate takes a row of its own under the strip where the strip
    // cannot hold it beside the buttons of the moment (Save after a
    // measurement): four panels beside the suggestions in the smallest window
    // would else each ask for more width than they get, and the page would
    // scroll sideways.
    placeHeartRate(!d->heartRate->isHidden() && room < stripWidthWithHeartRate());
    // The editors go under the strip where the strip has no room for them
    // beside its buttons and the heart rate, which would else be cut; below
    // they share the panel's width.
    const bool below = room < stripWidthWithoutEditors() + StripSpacing + editorsWidth(editorWidth);
    placeEditors(below);
    // That share decides where the editors go; there they take all the
    // room their row leaves (a name typed into a field of 7 characters
    // beside empty room would run out of sight). Their least stays small:
    // a least that followed the width given would hold the panel at it.
    for (QWidget* editor : {d->rodentEditor, d->commentEditor}) {
        if (!editor)
            continue;
        editor->setMinimumWidth(EditorMinimumWidth);
        editor->setMaximumWidth(QWIDGETSIZE_MAX);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            fitPlaceholder(line, editor->width());
    }
    d->recordButton->setStyleSheet(QStringLiteral("font-size: ") + (w >= 701 ? QStringLiteral("14px")
                                                                             : QStringLiteral("10px")));
}

// What the strip needs for everything but the editors: their box's part of
// the strip's minimum is taken out where it is in the strip.
int VasomerDeviceView::stripWidthWithoutEditors() const
{
    d->strip->invalidate();
    int width = d->strip->minimumSize().width();
    if (d->strip->indexOf(d->editorsBox) >= 0)
        width -= d->editorsBox->minimumSizeHint().width() + d->strip->spacing();
    return width;
}

// The editors' box with each editor `editorWidth` wide: the editors and
// whatever their lists and the box put around them.
int VasomerDeviceView::editorsWidth(int editorWidth) const
{
    int width = StripSpacing;
    for (auto [list, editor] : {std::pair<QWidget*, QWidget*>{d->rodentList, d->rodentEditor},
                                std::pair<QWidget*, QWidget*>{d->commentList, d->commentEditor}}) {
        width += editor ? editorWidth : list->minimumSizeHint().width();
        for (QWidget* holder = editor ? editor->parentWidget() : nullptr; holder; holder = holder->parentWidget()) {
            const QMargins outer = holder->contentsMargins();
            const QMargins inner = holder->layout() ? holder->layout()->contentsMargins() : QMargins();
            width += outer.left() + outer.right() + inner.left() + inner.right();
            if (holder == list)
                break;
        }
    }
    return width;
}

// What the strip needs without its editors and with the heart rate in it,
// wherever the heart rate is now.
int VasomerDeviceView::stripWidthWithHeartRate() const
{
    int width = stripWidthWithoutEditors();
    if (d->strip->indexOf(d->heartRate) < 0 && !d->heartRate->isHidden())
        width += d->heartRate->minimumSizeHint().width() + d->strip->spacing();
    return width;
}

void VasomerDeviceView::placeHeartRate(bool below)
{
    const bool inStrip = d->strip->indexOf(d->heartRate) >= 0;
    if (inStrip != below)
        return;
    if (below) {
        d->strip->removeWidget(d->heartRate);
        // Between its row's two stretches: in the middle, as in the strip.
        d->heartRow->insertWidget(1, d->heartRate);
    } else {
        d->heartRow->removeWidget(d->heartRate);
        // Back between the strip's two stretches, before the editors.
        d->strip->insertWidget(d->strip->indexOf(d->recordHolder) + 2, d->heartRate);
    }
}

void VasomerDeviceView::placeEditors(bool below)
{
    QBoxLayout* from = below ? d->strip : d->secondRow;
    QBoxLayout* to = below ? d->secondRow : d->strip;
    if (from->indexOf(d->editorsBox) < 0)
        return;
    from->removeWidget(d->editorsBox);
    to->addWidget(d->editorsBox, EditorsStretch);
}

void VasomerDeviceView::updateRecordButton()
{
    const QString name = d->record->getRecordName();
    d->recordButton->setText(name);
    d->recordButton->setObjectName(name);
    d->recordButton->setToolTip(tr("Recorded file") + QStringLiteral(": ") + name);
    d->recordButton->setAccessibleName(d->recordButton->toolTip());
}

void VasomerDeviceView::updateProtection()
{
    const QString failure = d->keeper->failure();
    d->unprotected->setAlert(
        failure.isEmpty() ? QString()
                          : tr("This measurement is not protected until it is saved: its copy cannot be written in "
                               "%1 (%2).")
                                .arg(QDir::toNativeSeparators(d->keeper->folder()), failure));
}

QString VasomerDeviceView::protectionWarning() const
{
    return d->unprotected ? d->unprotected->alert() : QString();
}

bool VasomerDeviceView::saveLiveRecord()
{
    if (!d->record)
        return false;
    // An edit still on its way to the recovery copy goes there first: should
    // the save be cut short, the next start finds the copy equal to the saved
    // record and does not offer it again.
    d->keeper->writePendingChange();
    QString error;
    VasomerModel* model = VasomerModel::Instance();
    bool ok = false;
    if (model)
        ok = d->record->saveRecord(model->getRecordsFolder(), &error);
    else
        error = tr("No records folder");
    if (!ok) {
        // The record keeps its samples and Save stays: the user can free the
        // disk or fix the folder and try again.
        AppHelper::warningMessage(tr("Запись не сохранена!") + QStringLiteral("\n") + error, QString(),
                                  QMessageBox::Warning);
    } else {
        setUnsaved(false);
        announce(tr("Record saved."));
        const QString tooltip =
            QCoreApplication::translate("Generic", "Open") + QLatin1Char(' ') + d->recordButton->text();
        d->recordButton->setToolTip(tooltip);
        d->recordButton->setAccessibleName(tooltip);
        d->recordButton->setFlat(false);
        d->recordButton->setEnabled(true);
        d->recordButton->setObjectName(tooltip);
        // The record's button takes Save's place, and its focus: Save hidden
        // or an editor disabled with the focus would pass it along the Tab
        // order, through the editors being disabled, out of the panel. Where
        // the panel has no room for the record's button, the focus goes to
        // the action a person takes next (Measure the next rodent).
        QWidget* focused = window()->focusWidget();
        const bool focusHere = focused && (focused == d->save || d->rodentList->isAncestorOf(focused)
                                           || d->commentList->isAncestorOf(focused));
        d->recordButton->show();
        if (focusHere) {
            if (d->recordButton->isVisible())
                d->recordButton->setFocus(Qt::OtherFocusReason);
            else
                keepActionFocus(d->measure);
        }
        d->save->hide();
        for (QWidget* widget : std::as_const(d->editable))
            widget->setEnabled(false);
        emit newRecordSaved();
    }
    updateCaptions();
    return ok;
}

void VasomerDeviceView::openSavedRecord()
{
    const QString path = d->record->getFilepath();
    d->record->reset();
    setUnsaved(false);
    if (VasomerModel* model = VasomerModel::Instance())
        model->openRecord(path);
    d->recordButton->hide();
}

// A line edit keeps its cursor, and the part of the text around it, where
// the last key left it: at the end, with the start of a long name cut off and
// nothing to show it. Once the focus has left, the editor shows the start,
// which names the rodent, and the whole text in its tooltip; so does a text
// the record's change put there (setText leaves the cursor at its end and the
// editor not modified), checked before every paint.
// A placeholder cut to its first letters says nothing: where it does not
// fit beside the icon, the icon alone stands for it (the tooltip and the
// accessible name keep the text).
void VasomerDeviceView::fitPlaceholder(QLineEdit* editor, int width)
{
    const QString& placeholder = editor == d->rodentEditor ? d->rodentPlaceholder : d->commentPlaceholder;
    const int room = width - EditorTextIndent - EditorTextMargins;
    const QString shown = editor->fontMetrics().horizontalAdvance(placeholder) <= room ? placeholder : QString();
    if (editor->placeholderText() != shown)
        editor->setPlaceholderText(shown);
}

void VasomerDeviceView::showTextStart(QLineEdit* editor, bool focusLeft)
{
    const QString& placeholder = editor == d->rodentEditor ? d->rodentPlaceholder : d->commentPlaceholder;
    const QString tooltip = editor->text().isEmpty() ? placeholder : placeholder + QStringLiteral(": ") + editor->text();
    if (editor->toolTip() != tooltip)
        editor->setToolTip(tooltip);
    // The window's focus, not the application's: while another window is
    // active, the keys typed on coming back still go where the cursor was.
    const bool away = focusLeft || (editor->window()->focusWidget() != editor && !editor->isModified());
    if (away && editor->cursorPosition() != 0)
        editor->setCursorPosition(0);
}

// Save's icon is drawn dark on the green, in both themes; the disabled grey
// button takes the theme's icon, as its caption takes the theme's colour.
void VasomerDeviceView::showSaveIcon()
{
    static const QString path = QStringLiteral(":/resources/images/save.svg");
    d->save->setIcon(d->save->isEnabled() ? MediaHelper::icon(path) : StyleHelper::ColoredIcon(path));
}

bool VasomerDeviceView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d->save && event->type() == QEvent::EnabledChange)
        showSaveIcon();
    if ((event->type() == QEvent::Paint || event->type() == QEvent::FocusOut)
        && (watched == d->rodentEditor || watched == d->commentEditor))
        showTextStart(static_cast<QLineEdit*>(watched), event->type() == QEvent::FocusOut && leftForGood(event));
    if (event->type() == QEvent::Resize && (watched == d->rodentEditor || watched == d->commentEditor))
        fitPlaceholder(static_cast<QLineEdit*>(watched), static_cast<QWidget*>(watched)->width());
    if (d->found && watched == d->found && event->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        d->menuModifiers = menu->modifiers();
        d->menuByKeyboard = menu->reason() == QContextMenuEvent::Keyboard;
    }
    // Shift+F10, the other context-menu key, which Qt does not turn into a
    // context-menu request as it does the Menu key.
    if (d->found && watched == d->found && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10 && key->modifiers().testFlag(Qt::ShiftModifier)) {
            const QPoint centre = d->found->rect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, d->found->mapToGlobal(centre),
                                   key->modifiers());
            QCoreApplication::sendEvent(d->found, &menu);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Hidden from a plain look: the mouse asks for it with Ctrl+Alt held, the
// keyboard with its context-menu keys (the Menu key, Shift+F10) on the
// focused indicator, where the menu opens.
void VasomerDeviceView::showServiceMenu(Qt::KeyboardModifiers modifiers)
{
    const bool byKeyboard = std::exchange(d->menuByKeyboard, false);
    if (!byKeyboard && (!(modifiers & Qt::ControlModifier) || !(modifiers & Qt::AltModifier)))
        return;
    QMenu menu(this);
    QAction* action = menu.addAction(QStringLiteral("SN"));
    connect(action, &QAction::triggered, this, [this] { showServiceDialog(); });
    if (byKeyboard)
        menu.setActiveAction(action);
    menu.exec(byKeyboard ? d->found->mapToGlobal(d->found->rect().center()) : QCursor::pos());
}

void VasomerDeviceView::showServiceDialog()
{
    QPointer<ComVasomerDevice> device = qobject_cast<ComVasomerDevice*>(d->device.data());
    if (!device)
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("serviceDialog"));
    dialog.setWindowTitle(QString());
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("SN:")));
    auto* serial = new QLineEdit(device->getSN());
    serial->setMaxLength(SerialNumberMaxLength);
    layout->addWidget(serial);
    layout->addWidget(new QLabel);
    layout->addWidget(new QLabel(QStringLiteral("PD:")));
    const QDateTime production = device->getProductionDate();
    auto* date = new QDateTimeEdit(production.isValid() && production.date().year() >= FirstProductionYear
                                       ? production
                                       : QDateTime::currentDateTime());
    layout->addWidget(date);
    auto* today = new QPushButton(QStringLiteral("Today"));
    layout->addWidget(today, 0, Qt::AlignRight);
    auto* write = new QPushButton(QStringLiteral("Write"));
    write->setStyleSheet(QStringLiteral("font-weight: bold"));
    write->setAutoDefault(false);
    today->setAutoDefault(false);
    layout->addWidget(write);

    connect(today, &QPushButton::clicked, &dialog, [date] { date->setDateTime(QDateTime::currentDateTime()); });
    connect(write, &QPushButton::clicked, &dialog, [device, serial, date] {
        if (!device)
            return;
        device->writeSN(serial->text(), date->dateTime());
        QTimer::singleShot(SerialReadBackMs, device, [device] {
            if (device)
                device->requestSN();
        });
    });
    dialog.exec();
}
