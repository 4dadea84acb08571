#include "devices/peakfinder.h"

#include <QtGlobal>

#include <cmath>

namespace {

// The window in samples, truncated toward zero. A window that is not a
// sensible number must not reach the integer conversion (undefined for NaN or
// out-of-range values): NaN and negatives give no window, anything at least
// as long as the data leaves no room for a candidate.
qsizetype windowSamples(double seconds, double rate, qsizetype n)
{
    const double w = seconds * rate;
    if (!(w > 0))
        return 0;
    if (w >= double(n))
        return n;
    return qsizetype(w);
}

} // namespace

PeakFinder::PeakFinder(double samplingRate, double minRise, double windowSeconds, QObject* parent)
    : QObject(parent)
    , m_samplingRate(samplingRate)
    , m_minRise(minRise)
    , m_windowSeconds(windowSeconds)
{
}

QList<int> PeakFinder::findPeaks(const QList<double>& data, int from, int to)
{
    const qsizetype n = data.size();
    qsizetype last = to < 0 ? n : qsizetype(to); // exclusive
    const qsizetype w = windowSamples(m_windowSeconds, m_samplingRate, n);

    // Candidates need w samples on either side (one more at the start) and,
    // whatever w is, a neighbour on either side.
    qsizetype first = qMax<qsizetype>(qMax<qsizetype>(from, w + 1), 1);
    last = qMin(last, qMin(n - w, n - 1));

    const double* x = data.constData();
    QList<int> peaks;
    for (qsizetype i = first; i < last; ++i) {
        if (!(x[i] > x[i - 1] && x[i] >= x[i + 1]))
            continue;
        // Running sums, stopped by the first addition that leaves them below
        // zero: a larger sample within the window on that side.
        double right = 0.0;
        for (qsizetype j = i; j < i + w; ++j) {
            right += x[j] - x[j + 1];
            if (right < 0)
                break;
        }
        double left = 0.0;
        for (qsizetype j = i; j > i - w; --j) {
            left += x[j] - x[j - 1];
            if (left < 0)
                break;
        }
        if (right >= m_minRise && left >= m_minRise)
            peaks.append(int(i));
    }

    removeIsolatedPeaks(peaks, double(m_minHeartRate), double(m_maxHeartRate));

    m_beatIntervals.clear();
    m_pulseAmplitudes.clear();
    for (qsizetype k = 1; k < peaks.size(); ++k) {
        const int p = peaks[k];
        const int q = peaks[k - 1];
        double lowest = x[q];
        int trough = -1;
        for (int m = q + 1; m < p; ++m) {
            if (x[m] < lowest) {
                lowest = x[m];
                trough = m;
            }
        }
        if (trough < 0)
            continue;
        const double t = p / m_samplingRate;
        m_pulseAmplitudes.append(QPointF(t, x[p] - x[trough]));
        m_beatIntervals.append(QPointF(t, (p - q) / m_samplingRate));
    }
    return peaks;
}

void PeakFinder::removeIsolatedPeaks(QList<int>& peaks, double minHeartRate, double maxHeartRate) const
{
    Q_UNUSED(maxHeartRate)
    const double longest = 60.0 / minHeartRate;
    qsizetype i = 0;
    while (i < peaks.size() && peaks.size() >= 2) {
        double previous;
        double next;
        if (i == 0) {
            previous = next = (peaks[1] - peaks[0]) / m_samplingRate;
        } else if (i == peaks.size() - 1) {
            previous = next = (peaks[i] - peaks[i - 1]) / m_samplingRate;
        } else {
            previous = (peaks[i] - peaks[i - 1]) / m_samplingRate;
            next = (peaks[i + 1] - peaks[i]) / m_samplingRate;
        }
        if (previous > longest && next > longest) {
            peaks.removeAt(i);
            // The earlier neighbour has a new neighbour now: judge it again.
            i = qMax<qsizetype>(i - 1, 0);
        } else {
            ++i;
        }
    }
}

double PeakFinder::heartRate() const
{
    const double shortest = 60.0 / m_maxHeartRate;
    const double longest = 60.0 / m_minHeartRate;

    double sum = 0.0;
    int count = 0;
    for (const QPointF& point : m_beatIntervals) {
        const double y = point.y();
        if (y >= shortest && y <= longest) {
            sum += y;
            ++count;
        }
    }
    if (count == 0)
        return 0.0;
    const double mean = sum / count;

    // Second pass over every interval, the ones outside the first range
    // included, in a band around the first mean.
    sum = 0.0;
    count = 0;
    for (const QPointF& point : m_beatIntervals) {
        const double y = point.y();
        if (y >= 0.69 * mean && y <= 1.44 * mean) {
            sum += y;
            ++count;
        }
    }
    if (count == 0)
        return 0.0;
    return 60.0 / (sum / count);
}

QList<QPointF> PeakFinder::getBeatIntervals() const
{
    return m_beatIntervals;
}

QList<QPointF> PeakFinder::getPulseAmplitudes() const
{
    return m_pulseAmplitudes;
}
