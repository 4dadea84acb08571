#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

// Plays the measurement device on a pseudo-terminal. The host opens a fixed
// path (a symbolic link to the pty's slave side); unplugging closes the pty,
// plugging in again makes a new pty and re-points the link, just as a USB
// serial adapter disappears and comes back.
//
// The emulator keeps its own frame code, independent of the application's,
// so a mistake on one side is not mirrored on the other.
//
// Device behaviour: answers the calibration request (type 6) and the serial
// number request (type 7, empty); stores a serial number and date written to
// it (type 7, 40 bytes); streams data frames (type 5) while acquisition runs
// (type 1 on, type 2 off); a measurement (type 3 with the limits) pumps the
// cuff to the high limit and lets it deflate to 0 mmHg; type 4 ends it.
//
// The pulse is the simulated device's: regular beats at the heart rate,
// quiet while the cuff is pumped or squeezes the tail above the systolic
// pressure, with an amplitude that follows the cuff between the systolic and
// the diastolic pressure, so the host's analysis finds what it was told.
class VasomerEmulator : public QObject
{
    Q_OBJECT
public:
    struct Command
    {
        quint8 type = 0;
        QByteArray payload;
    };

    explicit VasomerEmulator(QObject* parent = nullptr);
    ~VasomerEmulator() override;

    // Creates a new pty and points linkPath at it; false where there are no
    // pseudo-terminals or creating one failed.
    bool plugIn(const QString& linkPath);
    // Closes the pty and removes the link: the host's port reports an error.
    void unplug();
    bool isPluggedIn() const;
    QString linkPath() const;

    // Streamed samples per second = 1000 x speed (the curve's time runs in
    // samples, so a faster emulator plays the same measurement sooner).
    void setSpeed(double speed);
    void setSamplesPerFrame(int samples); // 1 to 31
    void setSerialNumber(const QString& serialNumber);
    QString serialNumber() const;
    void setProductionDate(const QDateTime& date);
    QDateTime productionDate() const;
    // Two points, x in the raw MPX unit (counts x 0.25), y in mmHg.
    void setCalibration(float x0, float y0, float x1, float y1);
    // Cuff speeds in mmHg per second of samples; unless set, those of the
    // simulated device at a 200-mmHg limit: pumped in 4 s, released at
    // 20 mmHg/s.
    void setCuffRates(double pumpRate, double deflateRate);
    // The tail's blood pressure in mmHg (120 over 80 unless set) and its
    // heart rate in beats per minute (360 unless set).
    void setBloodPressure(double systolic, double diastolic);
    void setHeartRate(double beatsPerMinute);
    double heartRate() const;

    // Puts bytes on the line as they are.
    void sendRaw(const QByteArray& bytes);
    static QByteArray frame(quint8 type, const QByteArray& payload = QByteArray());
    // One data frame payload sample (counts as the device sends them).
    static QByteArray sample(qint16 mpx, qint16 ac, qint16 dc, qint16 ir);
    // The raw count of MPX that the host calibrates to the given mmHg.
    qint16 countsForPressure(double mmHg) const;

    QList<Command> commands() const;
    QList<quint8> commandTypes() const;
    void clearCommands();
    bool isStreaming() const;
    bool isMeasuring() const;
    int highLimit() const; // from the last type 3, -1 before
    int lowLimit() const;
    qint64 samplesSent() const;
    double cuffPressure() const; // mmHg of the last streamed sample

signals:
    void commandReceived(quint8 type, const QByteArray& payload);
    void serialNumberWritten(const QString& serialNumber, const QDateTime& date);

private:
    void onReadable();
    void handleCommand(const Command& command);
    void startStreaming();
    void streamDue();
    void streamSamples(int count);
    double pressureAt(qint64 sampleIndex, bool* pumping = nullptr) const;
    void flush();
    void closePty();

    int m_master = -1;
    int m_slave = -1; // held open so the master never sees a hang-up between host sessions
    QSocketNotifier* m_notifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QByteArray m_outgoing;
    QTimer* m_timer = nullptr;
    QString m_linkPath;
    QByteArray m_received;

    QList<Command> m_commands;
    QString m_serialNumber = QStringLiteral("EMU0001");
    QDateTime m_productionDate = QDateTime(QDate(2023, 6, 1), QTime(12, 0), Qt::UTC);
    float m_calibration[4] = {100.0f, 0.0f, 500.0f, 100.0f};
    double m_speed = 1.0;
    int m_samplesPerFrame = 31;
    double m_pumpRate = 50.0;
    double m_deflateRate = 20.0;
    double m_systolic = 120.0;
    double m_diastolic = 80.0;
    double m_heartRate = 360.0; // a rat's heart beats about 6 times a second

    bool m_streaming = false;
    bool m_measuring = false;
    int m_high = -1;
    int m_low = -1;
    QElapsedTimer m_clock;
    qint64 m_streamStartSample = 0; // samplesSent when streaming (re)started
    qint64 m_samplesSent = 0;
    qint64 m_measureStartSample = 0;
    double m_lastPressure = 0.0;
};
