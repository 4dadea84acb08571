#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointF>
#include <QString>

#include <memory>

class AbstractFilter;

// The measurement device as the application sees it: four raw channels (cuff
// pressure "MPX" and the PPG sensor's "AC", "DC" and "IR") at 1000 samples/s,
// turned into calibrated pressure, pulse and IR, kept for the last 120 s, and
// a measurement that ends by itself once the cuff has deflated. Subclasses
// talk to the hardware (or pretend to) and feed raw frames in.
class BaseVasomerDevice : public QObject
{
    Q_OBJECT
public:
    using InfoList = QList<QPair<QString, QString>>;

    explicit BaseVasomerDevice(QObject* parent = nullptr);
    ~BaseVasomerDevice() override;

    // The last 120 s of processed samples: pressure (mmHg), pulse, and IR (V)
    // once the first frame has arrived. The lists share storage with the
    // device and never change under the caller, so keeping them is cheap.
    QList<QList<double>> getHistory() const;
    QString getSN() const;
    // Id, state and the subclass's information: as an HTML table for a
    // tooltip, and as plain lines ("Key: value") for assistive technology.
    QString getTooltip() const;
    QString getPlainDescription() const;
    bool isStarted() const;
    bool isMeasuring() const;

    double lowLimit() const;
    double highLimit() const;
    double stopThreshold() const;
    int historySeconds() const;
    int historySamples() const;
    QPointF calibrationPoint(int index) const; // x = raw MPX, y = mmHg
    double calibrationSlope() const;
    double calibrationOffset() const;

    static constexpr int AutoStopSampleCount = 100;

public slots:
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void startMeasuring() = 0;
    virtual void stopMeasuring() = 0;
    virtual void setPressureLimits(double a, double b);
    virtual bool isConnected() const = 0;
    virtual double getSamplingRate() const;
    virtual QString getId() const;
    virtual InfoList getInfo() const;

signals:
    void adcData(QList<QList<double>> data);
    void pressurePulseData(QList<QList<float>> data);
    void calibrated();
    void started();
    void stopped();
    void startedMeasuring();
    void stoppedMeasuring();
    void connected();
    void disconnected();
    void idChanged();

protected:
    void clearHistory();
    // Raw frame: MPX (counts x 0.25), AC, DC, IR (V), one list per channel.
    void processAdcData(const QList<QList<double>>& frame);
    void checkAutoStop();

    void setId(const QString& id);
    void setSN(const QString& sn);
    void setStarted(bool on);
    void setMeasuring(bool on);
    // Stores the calibration as given.
    void setCalibration(const QPointF& point0, const QPointF& point1, double slope, double offset);
    // Takes two calibration points (x = raw MPX, y = mmHg) and derives slope
    // and offset from them. Points that are not finite or share their raw
    // value would turn every pressure into NaN or infinity (and the automatic
    // stop would never fire): they are refused, the previous calibration
    // stays, and false is returned.
    bool applyCalibrationPoints(float x0, float y0, float x1, float y1);

private:
    // What the tooltip and the plain description list, in this order.
    InfoList describedPairs() const;

    struct Private;
    std::unique_ptr<Private> const d;
};
