/*
 * Builds the data folder and its "Records/" folder, loads the settings and wires them to the
 * devices. The raw-data flag is copied into a static. A pressure-limit change or any device
 * announcement applies the limits to every device again. The use-virtual count opens, closes or
 * creates simulated devices. Devices enter only through addDevice, which lists them, relays their
 * connected and disconnected signals with the id read at that moment, and announces each one at
 * once. The destructor stops discovery, closes every device before scheduling its deletion, then
 * drops the connections and deletes discovery and settings.
 */
#include "app/model/vasomermodel.h"

#include "app/model/vasomersettings.h"
#include "core/files/fileutilities.h"
#include "core/helpers/connectionhelper.h"
#include "devices/comvasomerdevice.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/virtualvasomerdevice.h"
#include "widgets/theme/stylehelper.h"

namespace {

// Each constructor sets this pointer. Only the destructor of the model it still names clears it,
// so a later model replaces an earlier one and the earlier one's destruction leaves it alone.
VasomerModel* g_instance = nullptr;

} // namespace

// Starts false. The constructor sets it from the loaded settings, and a direct connection to
// changedSaveRawData keeps it current after that.
bool VasomerModel::saveRawData = false;

struct VasomerModel::Private
{
    VasomerSettings* settings = nullptr;
    QString dataFolder;
    QString recordsFolder;
    // Holds every connection the model makes, so the destructor can drop them together before
    // discovery and settings are deleted.
    ConnectionHelper connections;
    // The devices the model owns, in the order they were added.
    QList<BaseVasomerDevice*> devices;
    ComVasomerDiscovery* discovery = nullptr;
    // Kept here as well as in each device, so that simulated devices created after
    // setSimulationClock get the same clock and noise source.
    VirtualVasomerDevice::Clock simulationClock;
    VirtualVasomerDevice::RandomSource simulationRandom;
};

VasomerModel::VasomerModel(QString dataFolder, QObject* parent, PortDiscovery discovery)
    : QObject(parent)
    , d(new Private)
{
    // Set before anything else, so that code reached during construction already finds this model
    // through Instance().
    g_instance = this;

    // Folders that cannot be made are not reported here: saving a record or
    // the settings fails later with its own message.
    d->dataFolder = FileUtilities::FolderSlash(dataFolder);
    FileUtilities::createIfNotExists(d->dataFolder);
    d->recordsFolder = d->dataFolder + QStringLiteral("Records/");
    FileUtilities::createIfNotExists(d->recordsFolder);

    d->settings = new VasomerSettings(d->dataFolder + QStringLiteral("Settings.xml"));
    // Read before any connection below is made, so the values seeded and applied afterwards are
    // the stored ones.
    d->settings->reload();

    VasomerSettings* settings = d->settings;
    // The lambda's context object is the settings, so the link ends when they are deleted. The
    // next line seeds the flag, because any signal that reload sent came before this connection
    // existed.
    d->connections << connect(settings, &VasomerSettings::changedSaveRawData, settings,
                              [](bool value) { VasomerModel::saveRawData = value; }, Qt::DirectConnection);
    saveRawData = settings->getSaveRawData();
    d->connections << connect(settings, &VasomerSettings::changedPressureLimit, this,
                              &VasomerModel::applyPressureLimits, Qt::DirectConnection);
    // Every announced device, new or reconnected, gets the current limits.
    d->connections << connect(this, &VasomerModel::onVasomarConnected, this, &VasomerModel::applyPressureLimits,
                              Qt::DirectConnection);

    d->discovery = new ComVasomerDiscovery;
    // Each port found becomes a serial device and goes through addDevice, so it is announced and
    // given the current limits like any other device.
    d->connections << connect(d->discovery, &ComVasomerDiscovery::deviceFound, this,
                              [this](const QString& port) { addDevice(new ComVasomerDevice(port)); },
                              Qt::DirectConnection);
    // With WhenAsked, no port is looked at until startDiscovery is called, although the
    // deviceFound connection is already in place.
    if (discovery == PortDiscovery::AtOnce)
        startDiscovery();

    // Runs once to match the loaded count, then again on each change of it.
    updateVirtualDevices();
    d->connections << connect(settings, &VasomerSettings::changedUseVirtualVasomer, this,
                              &VasomerModel::updateVirtualDevices, Qt::DirectConnection);

    StyleHelper::InterlinkTheme(settings, QStringLiteral("ColorTheme"));
}

VasomerModel::~VasomerModel()
{
    // Stopped before the device loop below, which empties the list that deviceFound appends to.
    d->discovery->stop();
    // A serial device ends a running measurement and turns the device off
    // before its port closes.
    for (BaseVasomerDevice* device : std::as_const(d->devices)) {
        device->close();
        // Deletion waits for the event loop, after close has already run on the device.
        device->deleteLater();
    }
    d->devices.clear();
    // Cleared after the devices are closed, so any connected or disconnected signal a device sends
    // while closing still reaches this model's relays.
    d->connections.clear();
    delete d->discovery;
    delete d->settings;
    if (g_instance == this)
        g_instance = nullptr;
}

void VasomerModel::startDiscovery()
{
    if (!d->discovery->isRunning())
        d->discovery->start();
}

VasomerModel* VasomerModel::Instance()
{
    return g_instance;
}

VasomerSettings* VasomerModel::getSettings() const
{
    return d->settings;
}

VasomerSettings* VasomerModel::currentSettings()
{
    VasomerModel* model = Instance();
    return model ? model->getSettings() : nullptr;
}

QList<BaseVasomerDevice*> VasomerModel::getDevices() const
{
    return d->devices;
}

QString VasomerModel::getDataFolder() const
{
    return d->dataFolder;
}

QString VasomerModel::getRecordsFolder() const
{
    return d->recordsFolder;
}

QString VasomerModel::getRecoveryFolder() const
{
    return d->dataFolder + QStringLiteral("Recovery/");
}

void VasomerModel::openRecord(QString path)
{
    emit onOpenRecord(path);
}

void VasomerModel::addDevice(BaseVasomerDevice* device)
{
    if (!device)
        return;
    // There is no check for a device already in the list: a device passed twice is listed twice
    // and its signals are relayed twice.
    d->devices.append(device);
    // The id is read when the signal comes: a serial device is known by its
    // port until its serial number arrives.
    d->connections << connect(device, &BaseVasomerDevice::connected, this,
                              [this, device] { emit onVasomarConnected(device->getId()); }, Qt::DirectConnection);
    d->connections << connect(device, &BaseVasomerDevice::disconnected, this,
                              [this, device] { emit onVasomarDisconnected(device->getId()); },
                              Qt::DirectConnection);
    // Sent whether or not the device is open. Through the constructor's direct connection to
    // applyPressureLimits, the device gets the limits during this emit.
    emit onVasomarConnected(device->getId());
}

void VasomerModel::applyPressureLimits()
{
    // Example: Pressure_160_40 gives the pair (160, 40), and setPressureLimits then receives the
    // minimum, 40, first and the maximum, 160, second.
    const QPair<double, double> range = VasomerSettings::pressureLimitRange(d->settings->getPressureLimit());
    for (BaseVasomerDevice* device : std::as_const(d->devices))
        device->setPressureLimits(range.second, range.first);
}

void VasomerModel::updateVirtualDevices()
{
    // Simulated devices are counted in list order: the first `wanted` are opened and later ones
    // are closed but kept. Example: wanted 2 with three simulated devices opens the first two and
    // closes the third. Wanted 4 with one device opens it, and the loop below makes three more.
    const int wanted = d->settings->getUseVirtualVasomer();
    int seen = 0;
    // A copy: opening announces the device, and a receiver may add devices.
    const QList<BaseVasomerDevice*> devices = d->devices;
    for (BaseVasomerDevice* device : devices) {
        auto* simulated = qobject_cast<VirtualVasomerDevice*>(device);
        if (!simulated)
            continue;
        if (seen < wanted)
            simulated->open();
        else
            simulated->close();
        ++seen;
    }
    for (; seen < wanted; ++seen) {
        // Given the clock and noise source before addDevice announces it.
        auto* simulated = new VirtualVasomerDevice;
        simulated->setClock(d->simulationClock);
        simulated->setRandomSource(d->simulationRandom);
        addDevice(simulated);
    }
}

void VasomerModel::setSimulationClock(VirtualVasomerDevice::Clock clock, VirtualVasomerDevice::RandomSource random)
{
    // Stored for simulated devices created later. Existing simulated devices get both now, and
    // empty functions are passed on unchanged.
    d->simulationClock = std::move(clock);
    d->simulationRandom = std::move(random);
    for (BaseVasomerDevice* device : std::as_const(d->devices)) {
        if (auto* simulated = qobject_cast<VirtualVasomerDevice*>(device)) {
            simulated->setClock(d->simulationClock);
            simulated->setRandomSource(d->simulationRandom);
        }
    }
}
