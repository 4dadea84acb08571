// The searches of the blood-pressure analysis: regular beats, the systolic
// onset and the diastolic knee. They live apart from the peak detection
// because they read the detection's results rather than the signal.

#include "devices/peakfinder.h"
#include "devices/sampletime.h"

#include <QtGlobal>

#include <cmath>

namespace {

// Onset look-ahead and look-back in samples. Kept in samples (3 s at the
// devices' 1000 Hz) because stored records depend on where it put the onset.
constexpr int OnsetWindowSamples = 3000;
// A beat needs more than this many beats (itself included) within the
// look-ahead to count as the start of a steady pulse.
constexpr int OnsetLeastBeatsAhead = 9;

constexpr double RegularLow = 0.66;
constexpr double RegularHigh = 1.33;

constexpr double DbpWindowFar = 50.0;  // mmHg below the systolic pressure
constexpr double DbpWindowNear = 15.0;
constexpr double EnvelopeBand = 10.0;  // mmHg around a candidate

} // namespace

QList<int> PeakFinder::regularBeats(const QList<int>& peaks) const
{
    struct Beat
    {
        double interval;
        int peak;
    };
    QList<Beat> beats;
    if (peaks.size() < 2 || !(m_samplingRate > 0))
        return {};
    const double shortest = 60.0 / m_maxHeartRate;
    const double longest = 60.0 / m_minHeartRate;
    for (qsizetype k = 1; k < peaks.size(); ++k) {
        const double v = double(peaks.at(k) - peaks.at(k - 1)) / m_samplingRate;
        if (v >= shortest && v <= longest)
            beats.append({v, peaks.at(k)});
    }
    if (beats.isEmpty())
        return {};

    double sum = 0.0;
    for (const Beat& beat : std::as_const(beats))
        sum += beat.interval;
    const double mean = sum / double(beats.size());

    // The first retained beat is kept as it is: it has nothing before it to
    // be judged against, and the onset search may need it.
    for (qsizetype k = beats.size() - 1; k >= 1; --k) {
        const double v = beats.at(k).interval;
        if (v < RegularLow * mean || v > RegularHigh * mean)
            beats.removeAt(k);
    }

    QList<int> result;
    result.reserve(beats.size());
    for (const Beat& beat : std::as_const(beats))
        result.append(beat.peak);
    return result;
}

int PeakFinder::findSbpOnset(const QList<int>& peaks) const
{
    double best = 1.0;
    int result = 0;
    const qsizetype n = peaks.size();
    for (qsizetype k = 0; k < n; ++k) {
        const int pk = peaks.at(k);
        if (pk <= OnsetWindowSamples)
            continue;
        int ahead = 0;
        for (qsizetype j = k; j < n && peaks.at(j) - pk < OnsetWindowSamples; ++j)
            ++ahead;
        int behind = 0;
        for (qsizetype j = k; j >= 1 && pk - peaks.at(j) < OnsetWindowSamples; --j)
            ++behind;
        if (ahead <= OnsetLeastBeatsAhead)
            continue;
        const double ratio = double(behind) / double(ahead);
        // <= so that among equal ratios the later beat wins.
        if (ratio <= best) {
            best = ratio;
            result = int(k);
        }
    }
    return result;
}

double PeakFinder::findDbpTime(double sbpTime, const QList<double>& pressure) const
{
    // Pressure at a time; false when the time falls outside the pressure list
    // (an imported file may hold a longer pulse than pressure signal).
    auto pressureAt = [&](double t, double* value) {
        const double position = SampleTime::truncated(t * m_samplingRate);
        if (!(position >= 0) || position >= double(pressure.size()))
            return false;
        *value = pressure.at(qsizetype(position));
        return true;
    };

    double ps = 0.0;
    if (!pressureAt(sbpTime, &ps))
        return 0.0;

    const QList<QPointF>& a = m_pulseAmplitudes;
    const qsizetype n = a.size();
    double best = 0.0;
    double result = 0.0;
    for (qsizetype k = 0; k + 1 < n; ++k) {
        const double tk = a.at(k).x();
        double pk = 0.0;
        if (tk <= sbpTime || !pressureAt(tk, &pk))
            continue;
        if (pk < ps - DbpWindowFar || pk > ps - DbpWindowNear)
            continue;

        // Half the change of the amplitude times the time step, segment by
        // segment: above the candidate walking back in time ...
        double upper = 0.0;
        for (qsizetype j = k + 1; j >= 1; --j) {
            double pj = 0.0;
            if (!pressureAt(a.at(j).x(), &pj) || pj > pk + EnvelopeBand)
                break;
            upper += (a.at(j).y() - a.at(j - 1).y()) * 0.5 * (a.at(j).x() - a.at(j - 1).x());
        }
        // ... and below it walking forward.
        double lower = 0.0;
        for (qsizetype j = k > 0 ? k - 1 : 0; j + 1 < n; ++j) {
            double pj = 0.0;
            if (!pressureAt(a.at(j).x(), &pj) || pj < pk - EnvelopeBand)
                break;
            lower += (a.at(j + 1).y() - a.at(j).y()) * 0.5 * (a.at(j + 1).x() - a.at(j).x());
        }

        const double score = std::fabs(upper - lower);
        if (score > best) {
            best = score;
            result = tk;
        }
    }
    return result;
}
