#pragma once

// The arithmetic the painted charts share, apart from their painting so that
// it can be checked by itself. Every result that becomes a pixel coordinate is
// finite and far inside the int range, whatever the values: a zero or
// inverted range, NaN or infinity never reach an int conversion.

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace ChartMath {

// Far outside any screen, far inside int.
constexpr double PixelLimit = 1.0e7;

// A coordinate truncated toward zero; NaN gives 0, infinities the limits.
inline int pixel(double value)
{
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, -PixelLimit, PixelLimit));
}

// Held between the limits; NaN gives `low`. The upper limit wins when the
// range is inverted.
inline double held(double value, double low, double high)
{
    if (std::isnan(value))
        value = low;
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return value;
}

// Pixels per value unit of a chart `plotHeight` high showing [minimum, maximum],
// at least 0.05. A zero or inverted range gives 0.05, so every value sits at
// the bottom.
inline double verticalScale(double plotHeight, double minimum, double maximum)
{
    const double range = maximum - minimum;
    if (!(range > 0.0) || !std::isfinite(range))
        return 0.05;
    const double scale = plotHeight / range;
    return std::isfinite(scale) ? std::max(scale, 0.05) : 0.05;
}

// Width and left gap of one bar in a column `step` pixels wide.
struct BarGeometry
{
    double width = 1.0;
    double gap = 0.0;
};

inline BarGeometry barGeometry(double step)
{
    BarGeometry geometry;
    if (step > 4.0) {
        geometry.width = step - 2.0;
        geometry.gap = 1.0;
    } else {
        geometry.width = step;
    }
    geometry.width = std::max(geometry.width, 1.0);
    return geometry;
}

// The gauge's arc in 1/16 degrees (negative: clockwise) for a shown value; a
// zero or inverted range and NaN give an empty arc, and the arc never goes
// beyond the 270 degrees of the ring.
inline int gaugeSpan(double shown, double minimum, double maximum)
{
    constexpr double fullSpan = -4320.0;
    const double range = maximum - minimum;
    if (!(range > 0.0) || !std::isfinite(range))
        return 0;
    const double fraction = (shown - minimum) / range;
    if (std::isnan(fraction))
        return 0;
    return int(std::clamp(fraction, 0.0, 1.0) * fullSpan);
}

// A bar chart bar's height in pixels: the value held in [minimum, maximum] as
// a part of the plot height, at least `minimumHeight`. A zero or inverted
// range draws the bar at the bottom (only the minimum height).
inline int barHeight(double value, double minimum, double maximum, int plotHeight, int minimumHeight)
{
    int height = 0;
    const double range = maximum - minimum;
    if (range > 0.0 && std::isfinite(range)) {
        const double fraction = (held(value, minimum, maximum) - minimum) / range;
        height = pixel(fraction * plotHeight);
    }
    return std::max(height, minimumHeight);
}

} // namespace ChartMath
