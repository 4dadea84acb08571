#pragma once

#include "devices/basevasomerdevice.h"

#include <functional>
#include <memory>

// A measurement device without hardware. Every 50 ms it makes up the raw
// samples a real device would have sent since the last tick: a noisy cuff
// pressure that is pumped to the high limit and released, and a PPG pulse
// whose amplitude follows the cuff between a simulated systolic and diastolic
// pressure, so that a whole measurement with automatic stop and SBP/DBP
// analysis can be run on any computer.
class VirtualVasomerDevice : public BaseVasomerDevice
{
    Q_OBJECT
public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;
    // Uniform numbers in [0, 1).
    using RandomSource = std::function<double()>;

    // Samples of one tick at most: a tick late by more than this (a stalled
    // event loop, a wake from sleep) drops the rest rather than delivering
    // one huge frame.
    static constexpr int MaxSamplesPerTick = 1000;
    static constexpr int TickIntervalMs = 50;
    // The cuff is pumped to the high limit over PumpTimeMs and then released
    // by twice that limit over ReleaseTimeMs, so that it is empty halfway.
    // The pump phase outlasts the first seconds in which the analysis places
    // no marker (when the high limit lies below the simulated systolic
    // pressure the pulse returns as soon as pumping ends), and the release,
    // 30 mmHg/s at most, lets the pulse grow and fade over a dozen beats or
    // more at every range.
    static constexpr qint64 PumpTimeMs = 4000;
    static constexpr qint64 ReleaseTimeMs = 20000;
    // Beats after which the pulse phase starts again from 0.
    static constexpr int PhaseWrapBeats = 1024;

    explicit VirtualVasomerDevice(QObject* parent = nullptr);
    ~VirtualVasomerDevice() override;

    // An empty function restores the default (a monotonic clock, the
    // process-wide random generator).
    void setClock(Clock clock);
    void setRandomSource(RandomSource random);

    double systolicPressure() const;
    double diastolicPressure() const;
    double heartRate() const;
    double pulseAmplitude() const;
    double targetPressure() const;
    // Full AC amplitude of the simulated pulse at a cuff pressure: small while
    // the cuff is pumped or above the systolic pressure, largest just below
    // it, shrinking towards the diastolic pressure and below.
    double pulseAmplitudeAt(double pressure, bool pumping = false) const;

public slots:
    void open() override;
    void close() override;
    void start() override;
    void stop() override;
    void startMeasuring() override;
    void stopMeasuring() override;
    bool isConnected() const override;

    // One generator tick; the timer calls it every 50 ms.
    void generate();

private:
    struct Private;
    std::unique_ptr<Private> const d;
};
