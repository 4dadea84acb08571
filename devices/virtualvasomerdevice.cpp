#include "devices/virtualvasomerdevice.h"

#include "devices/logcategories.h"
#include "devices/simulatedpulse.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QRandomGenerator64>
#include <QTimer>

#include <cmath>

namespace {

int g_virtualDeviceCounter = 0;

// The 32-bit float nearest to 2 pi, as the pulse wave has always used it.
constexpr double TwoPiFloat = 6.2831854820251465;

qint64 monotonicMilliseconds()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

double globalRandom()
{
    return QRandomGenerator64::global()->generateDouble();
}

} // namespace

struct VirtualVasomerDevice::Private
{
    QTimer* timer = nullptr;
    bool haveLastTick = false;
    qint64 lastTick = 0;
    qint64 measurementStart = 0;
    double sampleCarry = 0.0;
    qint64 pumpTime = PumpTimeMs;
    qint64 releaseTime = ReleaseTimeMs;
    double cuffPressure = 0.0;
    double targetPressure = 100.0;
    double systolicPressure = 120.0;
    double diastolicPressure = 80.0;
    double heartRate = 500.0;
    double pulseAmplitude = 1.2;
    double samplingRate = 1000.0;
    bool connected = true;
    // Each device keeps its own: a counter shared by all would make one
    // device's pulse rate depend on how many others run.
    qint64 phase = 0;
    // The phase goes into a 32-bit float: left to grow, the wave would turn
    // ragged within the hour and stand still after a few. It is wound back
    // by a whole number of beats instead (only possible when a beat lasts a
    // whole number of samples, as it does at 500 per minute and 1000 Hz).
    qint64 phaseWrap = 0;
    Clock clock = monotonicMilliseconds;
    RandomSource random = globalRandom;
};

VirtualVasomerDevice::VirtualVasomerDevice(QObject* parent)
    : BaseVasomerDevice(parent)
    , d(new Private)
{
    setCalibration(QPointF(0, 0), QPointF(0, 0), 1.0, 0.0);
    const double beatSamples = d->samplingRate * 60.0 / d->heartRate;
    if (beatSamples >= 1 && beatSamples == std::floor(beatSamples))
        d->phaseWrap = qint64(beatSamples) * PhaseWrapBeats;
    d->timer = new QTimer(this);
    connect(d->timer, &QTimer::timeout, this, &VirtualVasomerDevice::generate);
    d->timer->start(TickIntervalMs);
    const QString id = QStringLiteral("V") + QString::number(++g_virtualDeviceCounter);
    setId(id);
    setSN(id);
}

VirtualVasomerDevice::~VirtualVasomerDevice()
{
    d->timer->stop();
    stopMeasuring();
    d->connected = false;
    emit disconnected();
}

void VirtualVasomerDevice::setClock(Clock clock)
{
    d->clock = clock ? std::move(clock) : Clock(monotonicMilliseconds);
}

void VirtualVasomerDevice::setRandomSource(RandomSource random)
{
    d->random = random ? std::move(random) : RandomSource(globalRandom);
}

double VirtualVasomerDevice::systolicPressure() const
{
    return d->systolicPressure;
}

double VirtualVasomerDevice::diastolicPressure() const
{
    return d->diastolicPressure;
}

double VirtualVasomerDevice::heartRate() const
{
    return d->heartRate;
}

double VirtualVasomerDevice::pulseAmplitude() const
{
    return d->pulseAmplitude;
}

double VirtualVasomerDevice::targetPressure() const
{
    return d->targetPressure;
}

void VirtualVasomerDevice::open()
{
    close();
    d->connected = true;
    emit connected();
}

void VirtualVasomerDevice::close()
{
    stopMeasuring();
    d->connected = false;
    emit disconnected();
}

void VirtualVasomerDevice::start()
{
    clearHistory();
    setStarted(true);
    d->lastTick = d->clock();
    d->haveLastTick = true;
    d->sampleCarry = 0.0;
    emit started();
}

void VirtualVasomerDevice::stop()
{
    setStarted(false);
    emit stopped();
}

void VirtualVasomerDevice::startMeasuring()
{
    // Written so that NaN limits fail as well: a NaN target would keep the
    // cuff pressure at NaN, and the measurement would never end by itself.
    if (!(lowLimit() >= 0 && lowLimit() <= highLimit()) || !std::isfinite(highLimit())) {
        qCDebug(lcDevices) << "Invalid pressure limits" << lowLimit() << highLimit();
        return;
    }
    start();
    clearHistory();
    d->measurementStart = d->clock();
    d->targetPressure = highLimit();
    d->cuffPressure = 0.0;
    setMeasuring(true);
    emit startedMeasuring();
}

void VirtualVasomerDevice::stopMeasuring()
{
    setMeasuring(false);
    emit stoppedMeasuring();
    stop();
}

bool VirtualVasomerDevice::isConnected() const
{
    return d->connected;
}

double VirtualVasomerDevice::pulseAmplitudeAt(double p, bool pumping) const
{
    return SimulatedPulse::amplitudeAt(p, d->systolicPressure, d->diastolicPressure, d->pulseAmplitude, pumping);
}

void VirtualVasomerDevice::generate()
{
    if (!isStarted())
        return;

    const qint64 now = d->clock();
    if (!d->haveLastTick) {
        d->lastTick = now;
        d->haveLastTick = true;
        return;
    }

    // A clock that went back (only a replaced one can) gives nothing, and a
    // long gap at most MaxSamplesPerTick samples; the time beyond is dropped.
    const qint64 elapsed = qMax<qint64>(0, now - d->lastTick);
    const double due = double(elapsed) * d->samplingRate / 1000.0 + d->sampleCarry;
    int n = 0;
    if (due >= MaxSamplesPerTick) {
        n = MaxSamplesPerTick;
        d->sampleCarry = 0.0;
    } else {
        n = int(due);
        d->sampleCarry = due - n;
    }

    QList<QList<double>> frame(4, QList<double>(n, 0.0));
    double* mpx = frame[0].data();
    double* ac = frame[1].data();
    double* dc = frame[2].data();
    double* ir = frame[3].data();

    const float f = float(d->heartRate / 60.0);
    const float w = float(TwoPiFloat / d->samplingRate);
    auto wave = [&]() {
        const float value = std::sin(float(d->phase) * w * f);
        if (++d->phase == d->phaseWrap)
            d->phase = 0;
        return value;
    };

    const double amplitude = d->pulseAmplitude;
    if (!isMeasuring()) {
        for (int i = 0; i < n; ++i) {
            mpx[i] = d->random() * 10.0;
            ac[i] = double(wave()) * amplitude;
            dc[i] = 1.2;
            ir[i] = 1.0;
        }
    } else {
        // Time of this tick's first sample since the measurement began; the
        // samples cover the time since the last tick, one millisecond each.
        qint64 t = d->lastTick - d->measurementStart;
        const double target = d->targetPressure;
        for (int i = 0; i < n; ++i) {
            const bool pumping = t < d->pumpTime;
            const double rate = pumping ? target / double(d->pumpTime) : -(2.0 * target) / double(d->releaseTime);
            // The noise is centred on 0: an offset would add up, sample after
            // sample, to a drift of its own that outweighs a slow release.
            d->cuffPressure = d->cuffPressure + rate + (d->random() - 0.5) * 0.1;
            if (d->cuffPressure < 0)
                d->cuffPressure = 0.0;
            const double a = pulseAmplitudeAt(d->cuffPressure, t <= d->pumpTime);
            mpx[i] = d->cuffPressure;
            ac[i] = double(wave()) * a + d->random() * 0.02 * amplitude;
            dc[i] = 1.2;
            ir[i] = 1.0;
            ++t;
        }
        // Judged on the history before this tick's samples.
        checkAutoStop();
    }

    processAdcData(frame);
    d->lastTick = now;
}
