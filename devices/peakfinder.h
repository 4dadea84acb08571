#pragma once

#include <QList>
#include <QObject>
#include <QPointF>

// Finds the pulse beats of a PPG signal: the index of every beat's peak, the
// interval to the previous beat and the beat's height above the trough before
// it, and from the intervals the heart rate. The constants suit rodent hearts
// (180 to 900 beats per minute).
//
// Call findPeaks first; heartRate and the two point lists then describe its
// result until the next findPeaks.
class PeakFinder : public QObject
{
    Q_OBJECT
public:
    // minRise: the least fall (in the units of the data) a peak must show on
    // each side within windowSeconds.
    PeakFinder(double samplingRate, double minRise, double windowSeconds, QObject* parent = nullptr);

    // Sample indices of the accepted peaks, ascending. to < 0 means the end of
    // the data. Times in the point lists count from data[0], not from `from`.
    QList<int> findPeaks(const QList<double>& data, int from = 0, int to = -1);

    // Drops every peak that lies farther than 60 / minHeartRate seconds from
    // each of its neighbours; maxHeartRate is not used here (beats that follow
    // too closely are left to heartRate).
    void removeIsolatedPeaks(QList<int>& peaks, double minHeartRate, double maxHeartRate) const;

    // Beats per minute from the last findPeaks, 0 when no interval qualifies.
    double heartRate() const;

    // (peak time in s, interval to the previous peak in s), one per beat.
    QList<QPointF> getBeatIntervals() const;
    // (peak time in s, peak value minus the trough before it), one per beat.
    QList<QPointF> getPulseAmplitudes() const;

    double samplingRate() const { return m_samplingRate; }
    double minRise() const { return m_minRise; }
    double windowSeconds() const { return m_windowSeconds; }
    int minHeartRate() const { return m_minHeartRate; }
    int maxHeartRate() const { return m_maxHeartRate; }

private:
    double m_samplingRate;
    double m_minRise;
    double m_windowSeconds;
    int m_minHeartRate = 180;
    int m_maxHeartRate = 900;
    QList<QPointF> m_beatIntervals;
    QList<QPointF> m_pulseAmplitudes;
};
