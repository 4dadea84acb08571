#pragma once

#include "devices/virtualvasomerdevice.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class BaseVasomerDevice;
class ComVasomerDiscovery;
class VasomerSettings;

// The application model: it knows the data folder and its "Records/" folder,
// holds the application settings, creates a serial device for every port the
// discovery finds and as many simulated devices as the settings ask for, keeps
// every device's pressure limits in line with the settings, and tells the
// views about devices coming and going and about records to show.
//
// One per run, created before the main window and destroyed after it; the
// views reach it through Instance().
class VasomerModel : public QObject
{
    Q_OBJECT
public:
    // When the serial ports are first looked at: at once, or when
    // startDiscovery is called (the program calls it once its window's first
    // frame is on the screen, since a look at the ports takes about as long
    // as that frame).
    enum class PortDiscovery { AtOnce, WhenAsked };

    // dataFolder: the per-user data folder; created when missing.
    explicit VasomerModel(QString dataFolder, QObject* parent = nullptr,
                          PortDiscovery discovery = PortDiscovery::AtOnce);
    ~VasomerModel() override;

    // The model of this run; null before it is made and after it is gone.
    static VasomerModel* Instance();

    // Always the SaveRawData setting: whether live records keep the raw
    // converter channels.
    static bool saveRawData;

    VasomerSettings* getSettings() const;
    // The settings of this run's model; null while there is no model (a view
    // built alone in a test).
    static VasomerSettings* currentSettings();
    QList<BaseVasomerDevice*> getDevices() const;
    // The data folder given at construction, with a trailing "/".
    QString getDataFolder() const;
    QString getRecordsFolder() const;
    // Where finished measurements that were not saved are kept until they
    // are saved or discarded, so that no end of the program loses them:
    // "Recovery/" beside "Records/", made when first written into.
    QString getRecoveryFolder() const;

    // The simulated devices, those there now and those made later, run on
    // this clock and take their noise from this source, so that a test can
    // run a measurement in simulated time. Set it before the devices start:
    // a started device counts its samples from its last tick on the clock it
    // had. Empty functions restore the devices' own.
    void setSimulationClock(VirtualVasomerDevice::Clock clock, VirtualVasomerDevice::RandomSource random = {});

public slots:
    // Asks the views to show a stored record (the path of its ".exp").
    void openRecord(QString path);
    // Takes the device over (the model deletes it) and announces it.
    void addDevice(BaseVasomerDevice* device);
    // Gives every device the limits of the PressureLimit setting.
    void applyPressureLimits();
    // Opens as many simulated devices as UseVirtualVasomer asks for, creating
    // missing ones, and closes the rest.
    void updateVirtualDevices();
    // Looks at the serial ports at once and from then on every few seconds;
    // nothing while it does so already.
    void startDiscovery();

signals:
    void onOpenRecord(QString path);
    void onVasomarConnected(QString id);
    void onVasomarDisconnected(QString id);

private:
    struct Private;
    std::unique_ptr<Private> const d;
};
