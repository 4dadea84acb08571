#pragma once

// Simulated devices on a clock that only the test moves, with noise from a
// seeded generator: a measurement runs in simulated time, as fast as the
// machine allows, and alike on every run. The devices' own timers may still
// tick on the event loop, but find no time passed.

#include "devices/virtualvasomerdevice.h"

#include <QList>
#include <QRandomGenerator64>

#include <functional>

class SimulatedClock
{
public:
    explicit SimulatedClock(quint64 seed = 42, qint64 start = 1000000) : m_now(start), m_random(seed) {}
    SimulatedClock(const SimulatedClock&) = delete;
    SimulatedClock& operator=(const SimulatedClock&) = delete;

    qint64 now() const { return m_now; }
    VirtualVasomerDevice::Clock clock()
    {
        return [this] { return m_now; };
    }
    VirtualVasomerDevice::RandomSource randomSource()
    {
        return [this] { return nextRandom(); };
    }
    double nextRandom() { return m_random.generateDouble(); }

    // Puts the device on this clock and this noise.
    void attach(VirtualVasomerDevice* device)
    {
        device->setClock(clock());
        device->setRandomSource(randomSource());
    }

    // The devices' ticks for `ms` of simulated time, in the order given. After
    // each simulated second `eachSecond` runs (the event loop, so that a
    // window paints as it would). The run ends early, before a tick, once
    // `done` holds; the result is whether it holds at the end (true without
    // a condition).
    bool run(const QList<VirtualVasomerDevice*>& devices, int ms, const std::function<void()>& eachSecond = {},
             const std::function<bool()>& done = {})
    {
        constexpr int TicksASecond = 1000 / VirtualVasomerDevice::TickIntervalMs;
        int tick = 0;
        for (int t = 0; t < ms; t += VirtualVasomerDevice::TickIntervalMs, ++tick) {
            if (done && done())
                return true;
            m_now += VirtualVasomerDevice::TickIntervalMs;
            for (VirtualVasomerDevice* device : devices)
                device->generate();
            if (eachSecond && tick % TicksASecond == TicksASecond - 1)
                eachSecond();
        }
        return !done || done();
    }

    // Until the device's automatic stop, within `limitMs`; whether it stopped.
    bool runUntilStopped(VirtualVasomerDevice* device, int limitMs, const std::function<void()>& eachSecond = {})
    {
        return run({device}, limitMs, eachSecond, [device] { return !device->isMeasuring(); });
    }

private:
    qint64 m_now;
    QRandomGenerator64 m_random;
};
