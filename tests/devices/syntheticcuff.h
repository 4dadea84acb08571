#pragma once

// A tail-cuff measurement with a known answer: the cuff pressure falls
// linearly, and the pulse is a sine whose amplitude is 0 while the cuff is
// above the systolic pressure, rises linearly while it falls to the diastolic
// pressure, and stays full below it.

#include <QList>

#include <cmath>

namespace SyntheticCuff {

struct Curve
{
    double rate = 1000.0;      // samples per second
    double seconds = 20.0;     // length
    double startPressure = 200.0;
    double fallPerSecond = 10.0; // mmHg per second
    double systolic = 140.0;   // the pulse is absent above it
    double diastolic = 100.0;  // ... and full below it
    double heartHz = 5.0;      // 300 beats per minute
    double amplitude = 1.0;

    qsizetype samples() const { return qsizetype(std::llround(seconds * rate)); }
    double pressureAt(double t) const { return std::fmax(0.0, startPressure - fallPerSecond * t); }
    double timeOfPressure(double p) const { return (startPressure - p) / fallPerSecond; }
    double amplitudeAt(double p) const
    {
        if (p >= systolic)
            return 0.0;
        if (p <= diastolic)
            return amplitude;
        return amplitude * (systolic - p) / (systolic - diastolic);
    }

    QList<double> pressure() const
    {
        QList<double> values;
        values.reserve(samples());
        for (qsizetype i = 0; i < samples(); ++i)
            values.append(pressureAt(double(i) / rate));
        return values;
    }

    QList<double> pulse() const
    {
        const double pi = std::acos(-1.0);
        QList<double> values;
        values.reserve(samples());
        for (qsizetype i = 0; i < samples(); ++i) {
            const double t = double(i) / rate;
            values.append(amplitudeAt(pressureAt(t)) * std::sin(2 * pi * heartHz * t));
        }
        return values;
    }
};

} // namespace SyntheticCuff
