#pragma once

#include "devices/basevasomerdevice.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

// The measurement device on a USB serial port. It opens and watches the port
// (a watchdog reopens it every 2000 ms after an error or an unplug), speaks
// the device's framing protocol, takes the calibration, serial number and
// production date from the device, and writes the raw samples of every
// measurement to a dump file.
class ComVasomerDevice : public BaseVasomerDevice
{
    Q_OBJECT
public:
    // A device on a known port; the port is opened at once.
    explicit ComVasomerDevice(const QString& portName);
    // A device that looks for its port among the system's serial ports.
    explicit ComVasomerDevice(QObject* parent);
    ~ComVasomerDevice() override;

    QString portName() const;
    QDateTime getProductionDate() const;
    QString productionDateText() const; // "yyyy-MM-dd" or empty
    QString rawDumpPath() const;        // the dump of the running or last measurement

    static QByteArray makeFrame(quint8 type, const QByteArray& payload = QByteArray());

    // How often the watchdog looks at the port (and a device without a port
    // name at the system's ports): 2000 ms unless an override was set (tests
    // shorten it). A period of 0 or below restores the default. A device
    // takes the period whenever it starts its watchdog.
    static int watchdogPeriodMs();
    static void setWatchdogPeriodOverride(int ms);

public slots:
    void open() override;
    void close() override;
    void start() override;
    void stop() override;
    void startMeasuring() override;
    void stopMeasuring() override;
    bool isConnected() const override;
    InfoList getInfo() const override;

    bool requestSN();
    bool writeSN(const QString& serialNumber, const QDateTime& productionDate);
    bool sendCommand(quint8 type, const QByteArray& payload = QByteArray());

private slots:
    void onReadyRead();
    void checkPort();
    void scanPorts();

private:
    void handleFrame(quint8 type, const QByteArray& payload);
    void openDump();
    void closeDump();
    void writeDump(const QList<QList<double>>& frame);

    struct Private;
    std::unique_ptr<Private> const d;
};
