/*
 * Turns raw four-channel frames into calibrated pressure, scaled pulse and IR, keeps a bounded
 * history of each, and ends a measurement when the cuff pressure stays low. Subclasses feed frames
 * to processAdcData, which runs each channel through its own filter chain, applies the two-point
 * calibration to pressure and the DC reference to pulse, appends to the histories and emits both
 * the processed and the raw frame. checkAutoStop reads the pressure history that processAdcData
 * fills, so a subclass calls it after feeding frames. clearHistory empties the histories and hides
 * IR again until the next frame.
 */
#include "devices/basevasomerdevice.h"

#include "devices/logcategories.h"
#include "devices/samplehistory.h"
#include "signal/abstractfilter.h"
#include "signal/butterworthfilter.h"
#include "signal/movingaveragefilter.h"
#include "signal/notchfilter.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace {

// Numbers the devices for their default ids S1, S2 and so on; it counts across the whole process
// and is only ever incremented.
int g_deviceCounter = 0;

constexpr int ChannelCount = 3; // pressure, pulse, IR
// Pulse samples are scaled by this value divided by the frame's DC sample, so a DC of 0.6 doubles
// the filtered AC.
constexpr double PulseReferenceDc = 1.2;

} // namespace

struct BaseVasomerDevice::Private
{
    // The two calibration points as given, x raw MPX and y mmHg; both stay at the origin until a
    // calibration is set.
    QPointF points[2] = {QPointF(0, 0), QPointF(0, 0)};
    double slope = 1.0;
    double offset = 0.0;
    bool started = false;
    bool measuring = false;
    int historySeconds = 120;
    // Derived in the constructor from historySeconds and the rate; it caps the length of each
    // channel's history.
    int historySamples = 0;
    double lowLimit = 40.0;
    double highLimit = 160.0;
    // checkAutoStop stops a measurement once the recent mean pressure falls below this value.
    double stopThreshold = 5.0;
    SampleHistory history[ChannelCount];
    // clearHistory sets it back to 2, so getHistory leaves out the IR history until processAdcData
    // raises it to 3.
    int historyChannels = 2; // the IR list joins with the first frame
    // One filter chain per channel, applied in list order to the samples of each frame.
    QList<AbstractFilter*> chains[ChannelCount];
    QString id;
    QString sn;

    // Work lists reused from frame to frame.
    QList<float> work[ChannelCount];
};

BaseVasomerDevice::BaseVasomerDevice(QObject* parent)
    : QObject(parent)
    , d(new Private)
{
    // Called from the base constructor, the virtual getSamplingRate resolves to this class's own
    // version, 1000 samples/s, whatever a subclass overrides; 120 s then gives 120000 samples per
    // channel.
    const double rate = getSamplingRate();
    d->historySamples = int(d->historySeconds * rate);
    for (auto& channel : d->history)
        channel.setLimit(d->historySamples);

    const float fs = float(rate);
    // Pressure is low-passed and then notched at 50 Hz; pulse is high-passed by a moving average
    // before a low pass and the same notch. No filter is added to chains[2], so IR samples pass
    // through unchanged.
    d->chains[0] << new ButterworthFilter(AbstractFilter::LowPass, 4, fs, 15, 15, this)
                 << new NotchFilter(fs, 50, 1.0f, this);
    d->chains[1] << new MovingAverageFilter(AbstractFilter::HighPass, fs, 3, this)
                 << new ButterworthFilter(AbstractFilter::LowPass, 4, fs, 30, 30, this)
                 << new NotchFilter(fs, 50, 1.0f, this);

    // Pre-increment makes the first device S1; a subclass may replace the id later with setId.
    d->id = QStringLiteral("S") + QString::number(++g_deviceCounter);
}

BaseVasomerDevice::~BaseVasomerDevice()
{
}

QList<QList<double>> BaseVasomerDevice::getHistory() const
{
    QList<QList<double>> result;
    result.reserve(d->historyChannels);
    for (int c = 0; c < d->historyChannels; ++c)
        result.append(d->history[c].snapshot());
    return result;
}

QString BaseVasomerDevice::getSN() const
{
    return d->sn;
}

BaseVasomerDevice::InfoList BaseVasomerDevice::describedPairs() const
{
    // Translated once, on the first call, and kept for the rest of the process.
    static const QString idWord = tr("ID");
    static const QString stateWord = tr("State");
    static const QString connectedWord = tr("Connected");
    static const QString disconnectedWord = tr("Disconnected");

    InfoList pairs;
    // Adds a pair or, when the key is already there, replaces its value in place, so a subclass
    // that reports an ID or State key changes the value but not its position.
    auto put = [&pairs](const QString& key, const QString& value) {
        for (auto& pair : pairs) {
            if (pair.first == key) {
                pair.second = value;
                return;
            }
        }
        pairs.append({key, value});
    };
    put(idWord, getId());
    put(stateWord, isConnected() ? connectedWord : disconnectedWord);
    // The subclass's pairs come after ID and State.
    for (const auto& pair : getInfo())
        put(pair.first, pair.second);
    return pairs;
}

QString BaseVasomerDevice::getTooltip() const
{
    QString html = QStringLiteral("<table>");
    for (const auto& pair : describedPairs())
        html += QStringLiteral("<tr><td>") + pair.first + QStringLiteral(":</td><td>") + pair.second
                + QStringLiteral("</td></tr>");
    html += QStringLiteral("</table>");
    return html;
}

QString BaseVasomerDevice::getPlainDescription() const
{
    QStringList lines;
    for (const auto& pair : describedPairs())
        lines.append(pair.first + QStringLiteral(": ") + pair.second);
    // Lines are joined by newline with no trailing newline.
    return lines.join(QLatin1Char('\n'));
}

bool BaseVasomerDevice::isStarted() const
{
    return d->started;
}

bool BaseVasomerDevice::isMeasuring() const
{
    return d->measuring;
}

double BaseVasomerDevice::lowLimit() const
{
    return d->lowLimit;
}

double BaseVasomerDevice::highLimit() const
{
    return d->highLimit;
}

double BaseVasomerDevice::stopThreshold() const
{
    return d->stopThreshold;
}

int BaseVasomerDevice::historySeconds() const
{
    return d->historySeconds;
}

int BaseVasomerDevice::historySamples() const
{
    return d->historySamples;
}

QPointF BaseVasomerDevice::calibrationPoint(int index) const
{
    // Any index other than 0 or 1 gives a null point (0, 0).
    return (index == 0 || index == 1) ? d->points[index] : QPointF();
}

double BaseVasomerDevice::calibrationSlope() const
{
    return d->slope;
}

double BaseVasomerDevice::calibrationOffset() const
{
    return d->offset;
}

void BaseVasomerDevice::setPressureLimits(double a, double b)
{
    // Orders the two values, so setPressureLimits(160, 40) stores low 40 and high 160.
    d->lowLimit = qMin(a, b);
    d->highLimit = qMax(a, b);
}

double BaseVasomerDevice::getSamplingRate() const
{
    return 1000.0;
}

QString BaseVasomerDevice::getId() const
{
    return d->id;
}

BaseVasomerDevice::InfoList BaseVasomerDevice::getInfo() const
{
    return InfoList();
}

void BaseVasomerDevice::clearHistory()
{
    for (auto& channel : d->history)
        channel.clear();
    d->historyChannels = 2;
}

void BaseVasomerDevice::processAdcData(const QList<QList<double>>& frame)
{
    // A frame with fewer than four channels is dropped without touching the history or emitting
    // anything.
    if (frame.size() < 4)
        return;
    // The channels should be equally long; a shorter one must not be read
    // past its end.
    qsizetype count = frame[0].size();
    // Lengths 10, 10, 8 and 10 give a count of 8; the extra samples of the longer channels are
    // ignored.
    for (int c = 1; c < 4; ++c)
        count = qMin(count, frame[c].size());

    QList<float>& pressure = d->work[0];
    QList<float>& pulse = d->work[1];
    QList<float>& ir = d->work[2];
    pressure.resize(count);
    pulse.resize(count);
    ir.resize(count);
    // Raw pointers: indexing a QList for writing checks for sharing on every
    // access.
    float* p = pressure.data();
    float* u = pulse.data();
    float* r = ir.data();
    const double* mpx = frame[0].constData();
    const double* ac = frame[1].constData();
    const double* dc = frame[2].constData();
    const double* irRaw = frame[3].constData();
    // DC is read only by the pulse scaling below and is never stored.
    for (qsizetype i = 0; i < count; ++i) {
        p[i] = float(mpx[i]);
        u[i] = float(ac[i]);
        r[i] = float(irRaw[i]);
    }

    // From the first frame on, IR is part of the history.
    d->historyChannels = ChannelCount;

    for (AbstractFilter* filter : d->chains[0])
        filter->Process(p, int(count));
    const double slope = d->slope;
    const double offset = d->offset;
    // offset is x0 times slope minus y0, so this equals (raw minus x0) times slope plus y0: with
    // points (100, 0) and (500, 200), slope 0.5 and offset 50 map raw 300 to 100 mmHg.
    for (qsizetype i = 0; i < count; ++i)
        p[i] = float(double(p[i]) * slope - offset);

    for (AbstractFilter* filter : d->chains[1])
        filter->Process(u, int(count));
    for (qsizetype i = 0; i < count; ++i)
        u[i] = dc[i] > 0 ? float(double(u[i]) * (PulseReferenceDc / dc[i])) : 0.0f;

    for (AbstractFilter* filter : d->chains[2])
        filter->Process(r, int(count));

    // The histories receive the processed values, after filtering and calibration.
    for (int c = 0; c < ChannelCount; ++c)
        d->history[c].append(d->work[c]);

    // Processed data goes out before the raw frame, and both only after the history has been
    // updated.
    emit pressurePulseData({pressure, pulse, ir});
    emit adcData(frame);
}

void BaseVasomerDevice::checkAutoStop()
{
    // Nothing happens unless a measurement runs.
    if (!d->measuring || d->historyChannels < 2)
        return;
    const qsizetype n = d->history[0].size();
    // Needs more than twice the rate in pressure samples, 2001 or more at 1000 samples/s, before
    // the check applies.
    if (double(n) <= 2 * getSamplingRate())
        return;
    const double mean = d->history[0].meanOfLast(AutoStopSampleCount);
    // A mean below stopThreshold, 5 by default, calls the subclass's stopMeasuring; a NaN mean
    // compares false and never stops.
    if (d->stopThreshold > mean)
        stopMeasuring();
}

void BaseVasomerDevice::setId(const QString& id)
{
    d->id = id;
}

void BaseVasomerDevice::setSN(const QString& sn)
{
    d->sn = sn;
}

void BaseVasomerDevice::setStarted(bool on)
{
    d->started = on;
}

void BaseVasomerDevice::setMeasuring(bool on)
{
    d->measuring = on;
}

void BaseVasomerDevice::setCalibration(const QPointF& point0, const QPointF& point1, double slope,
                                       double offset)
{
    d->points[0] = point0;
    d->points[1] = point1;
    d->slope = slope;
    d->offset = offset;
}

bool BaseVasomerDevice::applyCalibrationPoints(float x0, float y0, float x1, float y1)
{
    const bool finite = std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    // Equal raw values would divide by zero below.
    if (!finite || x0 == x1) {
        qCDebug(lcDevices) << "Calibration refused:" << x0 << y0 << x1 << y1;
        return false;
    }
    const float slope = (y1 - y0) / (x1 - x0);
    // slope is computed in float and the offset in double; a huge but finite slope can still make
    // the offset infinite, hence the second check.
    const double offset = double(x0) * double(slope) - double(y0);
    if (!std::isfinite(slope) || !std::isfinite(offset)) {
        qCDebug(lcDevices) << "Calibration refused:" << x0 << y0 << x1 << y1;
        return false;
    }
    // Reached only with both values finite; the points are stored exactly as given.
    setCalibration(QPointF(x0, y0), QPointF(x1, y1), slope, offset);
    return true;
}
