#pragma once

#include "core/helpers/connectionhelper.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

// Finds measurement devices on the serial ports: every 2000 ms it looks at the
// system's ports and reports each new one whose description names the
// device's USB serial interface. A port is reported once per run; a device
// unplugged and plugged in again on the same port is reopened by its own
// serial device, not reported again. Each look first takes the system's cheap
// fingerprint of its ports and lists them in full (slow: a walk through the
// device manager) only when the fingerprint changed, so an idle program with
// no device costs next to nothing.
class ComVasomerDiscovery : public QObject
{
    Q_OBJECT
public:
    struct PortEntry
    {
        QString name;        // such as COM3 or ttyACM0
        QString description; // as the system describes the port
    };
    using PortLister = std::function<QList<PortEntry>()>;
    // A fingerprint of the ports; null when none can be had (every scan then
    // lists).
    using PortSignature = std::function<QByteArray()>;

    static constexpr int ScanIntervalMs = 2000;

    // How often a running discovery looks at the ports: ScanIntervalMs
    // unless an override was set (tests shorten it, so that a scan timer's
    // ticks come without waiting seconds). A period of 0 or below restores
    // the default. A discovery takes the period whenever it starts.
    static int scanIntervalMs();
    static void setScanIntervalOverride(int ms);

    explicit ComVasomerDiscovery(QObject* parent = nullptr);
    ~ComVasomerDiscovery() override;

    // The system's serial ports, in the order the system lists them.
    static QList<PortEntry> systemPorts();
    // Where this object's ports come from; an empty function restores the
    // process-wide source.
    void setPortLister(PortLister lister);
    // The source of every object without its own (so that a test can fake
    // the ports of an object it does not create); empty: systemPorts.
    static void setDefaultPortLister(PortLister lister);
    // What tells this object whether the ports may have changed since its
    // last listing. Empty: the system's fingerprint while the ports are the
    // system's, and none (every scan lists) while a lister of one's own
    // stands in for them, since the system's fingerprint does not describe it.
    void setPortSignature(PortSignature signature);

    // Whether a port description names the device (case-sensitive), and not
    // a Bluetooth link.
    static bool isDeviceDescription(const QString& description);

    QStringList knownPorts() const;
    bool isRunning() const;

public slots:
    void start();
    void stop();
    void scan();

signals:
    void deviceFound(QString comport);

private:
    QTimer* m_timer = nullptr;
    ConnectionHelper m_connections;
    QStringList m_knownPorts;
    PortLister m_lister;
    PortSignature m_signature;
    QByteArray m_listedSignature; // at the last listing
    bool m_listed = false;
};
