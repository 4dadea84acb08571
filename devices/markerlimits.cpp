#include "devices/markerlimits.h"

#include "devices/sampletime.h"
#include "devices/vasomerexperiment.h"

#include <cmath>
#include <utility>

MarkerLimits::MarkerLimits(QList<double> pressure, double samplingRate, double sbpSeconds, bool sbpFound,
                           double dbpSeconds, bool dbpFound)
    : m_pressure(std::move(pressure))
    , m_rate(samplingRate)
    , m_sbp(sbpSeconds)
    , m_sbpFound(sbpFound)
    , m_dbp(dbpSeconds)
    , m_dbpFound(dbpFound)
{
}

MarkerLimits MarkerLimits::of(VasomerExperiment& record)
{
    QList<double> pressure = record.getPressure();
    return MarkerLimits(std::move(pressure), record.getSamplingRate(), record.getSBPTime(), record.isSBPFound(),
                        record.getDBPTime(), record.isDBPFound());
}

bool MarkerLimits::hasPressure(double seconds) const
{
    if (!(m_rate > 0) || !std::isfinite(seconds))
        return false;
    // The sample the record reads its pressure from, and the whole number
    // the records show for it: one that reads 0 is no result.
    const double position = SampleTime::truncated(seconds * m_rate);
    if (!(position >= 0) || position >= double(m_pressure.size()))
        return false;
    const double pressure = m_pressure.at(qsizetype(position));
    return VasomerExperiment::isMarkerFound(seconds, pressure) && VasomerExperiment::wholePressure(pressure) > 0;
}

bool MarkerLimits::inOrder(Marker marker, double seconds) const
{
    if (marker == Marker::SBP)
        return !m_dbpFound || seconds < m_dbp;
    return !m_sbpFound || seconds > m_sbp;
}

bool MarkerLimits::allows(Marker marker, double seconds) const
{
    return inOrder(marker, seconds) && hasPressure(seconds);
}

MarkerLimits::Move MarkerLimits::move(Marker marker, double from, double to) const
{
    // Without samples no time has a pressure.
    if (!std::isfinite(to) || !(m_rate > 0))
        return {from, Limit::NoPressure};
    if (!std::isfinite(from) || to == from)
        return allows(marker, to) ? Move{to, Limit::None}
                                  : Move{from, inOrder(marker, to) ? Limit::NoPressure : Limit::OtherMarker};
    // Every sample on the way, then the time asked for: a fast drag must not
    // jump over the other marker or over a stretch where the cuff was empty.
    // Each rule holds from where it first holds on the way.
    const int direction = to > from ? 1 : -1;
    const double first = direction > 0 ? std::floor(from * m_rate) + 1 : std::ceil(from * m_rate) - 1;
    bool orderHeld = inOrder(marker, from);
    bool pressureHeld = hasPressure(from);
    double reached = from;
    for (double sample = first;; sample += direction) {
        double seconds = sample / m_rate;
        const bool last = direction > 0 ? seconds >= to : seconds <= to;
        if (last)
            seconds = to;
        const bool ordered = inOrder(marker, seconds);
        const bool pressure = hasPressure(seconds);
        if (orderHeld && !ordered)
            return {reached, Limit::OtherMarker};
        if (pressureHeld && !pressure)
            return {reached, Limit::NoPressure};
        orderHeld = orderHeld || ordered;
        pressureHeld = pressureHeld || pressure;
        reached = seconds;
        if (last)
            return {reached, Limit::None};
    }
}
