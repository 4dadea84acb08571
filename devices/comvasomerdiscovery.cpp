/*
 * Reports serial ports whose description matches the device, each at most once per object, on a
 * timer or on a direct scan call. scan takes its ports from the object's own lister, the
 * process-wide default lister or the system, and skips the listing while a port fingerprint stays
 * as it was at the previous listing. start creates the timer on first use, restarts it with the
 * current interval and scans at once; stop only halts the timer. Found names are kept in
 * m_knownPorts and announced through deviceFound, whose receivers may destroy the object.
 */
#include "devices/comvasomerdiscovery.h"

#include "core/platform/platform.h"

#include <QPointer>
#include <QSerialPortInfo>
#include <QTimer>

namespace {

// Empty until setDefaultPortLister fills it; an empty lister means systemPorts.
ComVasomerDiscovery::PortLister& defaultLister()
{
    static ComVasomerDiscovery::PortLister lister;
    return lister;
}

int g_scanIntervalOverrideMs = 0;

} // namespace

ComVasomerDiscovery::ComVasomerDiscovery(QObject* parent)
    : QObject(parent)
{
}

ComVasomerDiscovery::~ComVasomerDiscovery()
{
    m_connections.clear();
    if (m_timer) {
        m_timer->stop();
        // The destruction may come from a receiver of deviceFound while the
        // timer is still delivering its timeout.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

QList<ComVasomerDiscovery::PortEntry> ComVasomerDiscovery::systemPorts()
{
    QList<PortEntry> result;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        result.append({info.portName(), info.description()});
    return result;
}

int ComVasomerDiscovery::scanIntervalMs()
{
    return g_scanIntervalOverrideMs > 0 ? g_scanIntervalOverrideMs : ScanIntervalMs;
}

void ComVasomerDiscovery::setScanIntervalOverride(int ms)
{
    g_scanIntervalOverrideMs = qMax(0, ms);
}

void ComVasomerDiscovery::setPortLister(PortLister lister)
{
    m_lister = std::move(lister);
}

void ComVasomerDiscovery::setPortSignature(PortSignature signature)
{
    m_signature = std::move(signature);
}

void ComVasomerDiscovery::setDefaultPortLister(PortLister lister)
{
    defaultLister() = std::move(lister);
}

bool ComVasomerDiscovery::isDeviceDescription(const QString& description)
{
    if (description.contains(QLatin1String("Bluetooth")))
        return false;
    return description.contains(QLatin1String("STMicroelectronics"))
           || description.contains(QLatin1String("TESSARANOVA VASOMER"));
}

QStringList ComVasomerDiscovery::knownPorts() const
{
    return m_knownPorts;
}

bool ComVasomerDiscovery::isRunning() const
{
    return m_timer && m_timer->isActive();
}

void ComVasomerDiscovery::start()
{
    if (!m_timer) {
        // The timer has no parent; the destructor disposes of it with deleteLater.
        m_timer = new QTimer;
        m_connections << connect(m_timer, &QTimer::timeout, this, &ComVasomerDiscovery::scan);
    }
    // Each start takes the interval in force at that moment and scans without waiting for the
    // first tick.
    m_timer->start(scanIntervalMs());
    scan();
}

void ComVasomerDiscovery::stop()
{
    // Known ports are kept, so a restart does not report them again.
    if (m_timer)
        m_timer->stop();
}

void ComVasomerDiscovery::scan()
{
    const PortLister& lister = m_lister ? m_lister : defaultLister();
    // Either kind of lister turns off the system fingerprint unless a signature was set, since
    // that fingerprint describes only the system's ports.
    const PortSignature signature = m_signature ? m_signature
                                    : lister    ? PortSignature()
                                                : PortSignature(&Platform::serialPortSignature);
    if (signature) {
        const QByteArray now = signature();
        // m_listed makes the first scan list regardless; a null fingerprint lists every time.
        if (m_listed && !now.isNull() && now == m_listedSignature)
            return;
        m_listedSignature = now;
    }
    m_listed = true;
    const QList<PortEntry> ports = lister ? lister() : systemPorts();
    // A receiver may destroy this object (the application shutting down).
    const QPointer<ComVasomerDiscovery> self(this);
    for (const PortEntry& port : ports) {
        if (port.description.contains(QLatin1String("Bluetooth")))
            continue;
        // Nothing here removes a name, so a port is reported at most once per object.
        if (m_knownPorts.contains(port.name, Qt::CaseSensitive))
            continue;
        if (!isDeviceDescription(port.description))
            continue;
        m_knownPorts.append(port.name);
        emit deviceFound(port.name);
        // Stops at once when a receiver destroyed the object, since its members are gone.
        if (!self)
            return;
    }
}
