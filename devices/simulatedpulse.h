#pragma once

#include <cmath>

// The pulse that a simulated tail shows under the cuff. The application's
// simulated device and the serial device emulator both play it, so that a
// measurement from either reads alike in the blood-pressure analysis.
namespace SimulatedPulse {

// The amplitude of a pulse too weak to count as beats.
constexpr double Quiet = 0.002;

// Full AC amplitude at a cuff pressure, for a tail with the given systolic and
// diastolic pressures and a free pulse of `amplitude`: quiet while the cuff is
// pumped or above the systolic pressure; below it growing as the cuff
// empties, largest just below the diastolic pressure and shrinking slowly
// beneath it.
inline double amplitudeAt(double pressure, double systolic, double diastolic, double amplitude, bool pumping)
{
    const double p = pressure;
    const double s = systolic;
    const double dia = diastolic;
    const double a = amplitude;
    const double m = dia - (s - dia) / 3.0;
    const int k = int(std::abs(m - s) / 0.1);
    if (pumping || p >= s || k <= 0)
        return Quiet;
    if (p > m)
        return (k - int((p - m) / 0.1)) * a / k;
    if (p > dia) // dia < p <= m: only when the systolic pressure lies below the diastolic one
        return a;
    if (p < dia)
        return (k - int((dia - p) * 0.2 / 0.1)) * a / k;
    return Quiet;
}

} // namespace SimulatedPulse
