#pragma once

#include <cmath>

namespace SampleTime {

// Truncates a position such as seconds x rate toward zero, but takes a value
// that lies within a rounding error below a whole number as that number: a
// time made from a sample index (1001 / 1000.0 s) must lead back to the same
// sample, and 1.001 * 1000 gives 1000.9999999999999.
inline double truncated(double position)
{
    const double nearest = std::round(position);
    if (std::fabs(position - nearest) <= 1e-9 * std::fmax(1.0, std::fabs(position)))
        return nearest;
    return std::trunc(position);
}

} // namespace SampleTime
