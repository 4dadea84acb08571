#pragma once

#include <QString>

#include <cmath>

// Whether the analysis found the blood pressure and heart rate that a
// simulated tail was given (by the simulated device or the device emulator).
// The analysis reads the systolic point at the beat from which the beats stay
// dense, a few mmHg after the pulse returned, and the diastolic point on the
// peak of the beats' envelope, 10 to 16 mmHg below the given pressure
// depending on where the beats fall: each is looked for in a band below the
// given value. Empty when all three lie in their bands, else what was found.
inline QString analysedPressureMisses(double sbp, double dbp, double bpm, double systolic, double diastolic,
                                      double heartRate)
{
    const bool found = sbp <= systolic && sbp >= systolic - 10.0 && dbp <= diastolic && dbp >= diastolic - 20.0
                       && std::fabs(bpm - heartRate) < 5.0;
    if (found)
        return QString();
    return QStringLiteral("%1/%2 mmHg at %3 BPM for %4/%5 mmHg at %6 BPM")
        .arg(sbp)
        .arg(dbp)
        .arg(bpm)
        .arg(systolic)
        .arg(diastolic)
        .arg(heartRate);
}
