/*
 * Tests a peak search over a sampled signal and the beat figures it derives from the peaks. The
 * finder is built from a sampling rate in Hz, a least fall and a window in seconds; at 1000 Hz the
 * 0.05 s window is w = 50 samples. A candidate is rejected when a larger sample lies within the
 * window on either side, when the signal does not fall by the least fall within it, or when it
 * lies within w of either end of the data. Peaks too far from both neighbours for the slowest rate
 * are dropped. Each neighbouring pair left gives a beat interval, a pulse amplitude and a share of
 * the heart rate, and each search replaces them.
 */
#include "devices/peakfinder.h"
#include "testsupport.h"

#include <QRandomGenerator>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Narrow bumps on a zero line: one local maximum per bump, falling to almost
// nothing well within the 50-sample window, with a trough between any two.
QList<double> bumps(qsizetype length, const QList<int>& centres, const QList<double>& heights = {})
{
    // Each bump is height·exp(-d²/50): at d = 10 it is about 0.135 of its height, at d = 50 about
    // 2e-22, so bumps 60 samples apart keep a trough near exp(-18) between them and neither lifts
    // the other.
    QList<double> data(length, 0.0);
    for (qsizetype k = 0; k < centres.size(); ++k) {
        // Centres beyond the given heights get height 1.0.
        const double height = k < heights.size() ? heights[k] : 1.0;
        for (qsizetype i = 0; i < length; ++i) {
            const double d = double(i - centres[k]);
            // Bumps add, so overlapping ones would shift each other's tops; the spacings used here
            // keep that negligible.
            data[i] += height * std::exp(-d * d / 50.0);
        }
    }
    return data;
}

// Peak positions from a lead-in and the intervals between them.
QList<int> positions(int first, const QList<int>& intervals)
{
    // For example positions(200, {300, 350}) gives {200, 500, 850}.
    QList<int> result{first};
    for (int interval : intervals)
        result.append(result.last() + interval);
    return result;
}

// The y of an interval point is the interval in seconds; the y of an amplitude point is the rise
// above the trough.
QList<double> yValues(const QList<QPointF>& points)
{
    QList<double> result;
    for (const QPointF& point : points)
        result.append(point.y());
    return result;
}

// The x of both kinds of point is the time of the later peak of the pair, counted from the first
// sample of the data.
QList<double> xValues(const QList<QPointF>& points)
{
    QList<double> result;
    for (const QPointF& point : points)
        result.append(point.x());
    return result;
}

} // namespace

class TestPeakFinder : public QObject
{
    Q_OBJECT

private slots:
    void freshFinderIsEmpty()
    {
        PeakFinder finder(1000, 0.01, 0.05);
        QCOMPARE(finder.heartRate(), 0.0);
        QVERIFY(finder.getBeatIntervals().isEmpty());
        QVERIFY(finder.getPulseAmplitudes().isEmpty());
        // The default limits of 180 and 900 bpm allow intervals from 1/3 s down to 1/15 s.
        QCOMPARE(finder.minHeartRate(), 180);
        QCOMPARE(finder.maxHeartRate(), 900);
    }

    void sineOfFiveHertz()
    {
        QList<double> data;
        // Crests of +1 fall at samples 50 + 200k and troughs of -1 between them, so each amplitude
        // is 2.
        for (int i = 0; i < 3000; ++i)
            data.append(std::sin(2 * Pi * 5 * i / 1000.0));
        PeakFinder finder(1000, 0.01, 0.05);
        const QList<int> peaks = finder.findPeaks(data, 0, -1);
        // The crest at 50 lies on the margin and is never reported.
        QList<int> expected;
        // Samples 250 to 2850 give 14 peaks; 2850 lies below the far margin at 3000 - 50 = 2950.
        for (int p = 250; p < 2950; p += 200)
            expected.append(p);
        QCOMPARE(peaks, expected);
        QCOMPARE(finder.getBeatIntervals().size(), expected.size() - 1);
        for (double interval : yValues(finder.getBeatIntervals()))
            QCOMPARE(interval, 0.2);
        for (double amplitude : yValues(finder.getPulseAmplitudes()))
            QVERIFY(std::abs(amplitude - 2.0) < 1e-3);
        // 60 / 0.2 s = 300 bpm.
        QCOMPARE(finder.heartRate(), 300.0);
    }

    void heartRateFromIntervals_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QList<int>>("intervals"); // in samples
        QTest::addColumn<int>("peakCount");
        QTest::addColumn<int>("beatCount");
        QTest::addColumn<double>("bpm");

        const QList<int> every200(9, 200);
        QTest::newRow("0.2 s apart") << 1000.0 << every200 << 10 << 9 << 300.0;
        // At 900 Hz the limits fall on whole samples: 60 samples is 1/15 s,
        // 300 samples 1/3 s.
        QTest::newRow("900 bpm, inclusive") << 900.0 << QList<int>(10, 60) << 11 << 10 << 900.0;
        // 59 samples at 900 Hz is about 0.0656 s, shorter than 1/15 s: the ten beats are still
        // listed, but they give no rate.
        QTest::newRow("faster than 900") << 900.0 << QList<int>(10, 59) << 11 << 10 << 0.0;
        QTest::newRow("180 bpm, inclusive") << 900.0 << QList<int>(5, 300) << 6 << 5 << 180.0;
        // 301 samples is just over 1/3 s, so every gap is too wide and only one peak is left.
        QTest::newRow("slower than 180, all isolated") << 900.0 << QList<int>(5, 301) << 1 << 0 << 0.0;
        QTest::newRow("two peaks 0.5 s apart") << 1000.0 << QList<int>{500} << 1 << 0 << 0.0;
        // Both intervals lie within the limits (0.07 s is about 857 bpm), yet the expected rate is
        // zero while both beats stay listed.
        QTest::newRow("0.07 s and 0.3 s") << 1000.0 << QList<int>{70, 300} << 3 << 2 << 0.0;
        // The 0.35 s interval sits in the middle: at the end its peak would
        // be isolated.
        QTest::newRow("0.3, 0.35, 0.3 s") << 1000.0 << QList<int>{300, 350, 300} << 4 << 3
                                          << 60.0 / (0.95 / 3.0);
        // The 0.5 s gap lies between the third and fourth peaks, and each of them has a 0.2 s
        // neighbour on its other side, so all six stay. The expected 300 bpm rather than the
        // mean's 230.8 shows that the wide interval is left out of the rate.
        QTest::newRow("one wide gap keeps its neighbours")
            << 1000.0 << QList<int>{200, 200, 500, 200, 200} << 6 << 5 << 300.0;
    }

    void heartRateFromIntervals()
    {
        QFETCH(double, rate);
        QFETCH(QList<int>, intervals);
        QFETCH(int, peakCount);
        QFETCH(int, beatCount);
        QFETCH(double, bpm);

        const QList<int> centres = positions(200, intervals);
        // Ending 200 samples after the last centre keeps that bump well clear of the far margin.
        const QList<double> data = bumps(centres.last() + 200, centres);
        PeakFinder finder(rate, 0.01, 0.05);
        const QList<int> peaks = finder.findPeaks(data, 0, -1);
        QCOMPARE(peaks.size(), peakCount);
        QCOMPARE(finder.getBeatIntervals().size(), beatCount);
        QCOMPARE(finder.getPulseAmplitudes().size(), beatCount);
        QCOMPARE(finder.heartRate(), bpm);
        // Positions are compared only when no peak was removed.
        if (peakCount == centres.size())
            QCOMPARE(peaks, centres);
    }

    void beatPoints()
    {
        // Dips of their own between the bumps set the troughs.
        const QList<int> centres{200, 400, 600};
        QList<double> data = bumps(800, centres, {1.0, 1.5, 0.8});
        // The trough of a beat is the first lowest sample between its two peaks, so 300 rather
        // than 350 is used.
        data[300] = -0.25;
        data[350] = -0.25; // an equal minimum later on changes nothing
        data[500] = -0.5;
        PeakFinder finder(1000, 0.01, 0.05);
        QCOMPARE(finder.findPeaks(data, 0, -1), centres);
        QCOMPARE(xValues(finder.getBeatIntervals()), (QList<double>{0.4, 0.6}));
        QCOMPARE(yValues(finder.getBeatIntervals()), (QList<double>{0.2, 0.2}));
        QCOMPARE(xValues(finder.getPulseAmplitudes()), (QList<double>{0.4, 0.6}));
        // Each amplitude is the peak minus the trough before it, here data[400] - (-0.25).
        QCOMPARE(yValues(finder.getPulseAmplitudes()), (QList<double>{data[400] + 0.25, data[600] + 0.5}));
    }

    void rangeLimitsCandidatesButNotTimes()
    {
        const QList<int> centres = positions(200, QList<int>(6, 200));
        const QList<double> data = bumps(1600, centres);
        PeakFinder finder(1000, 0.01, 0.05);
        // Only candidates from 300 up to before 1000 are found, yet times still count from sample
        // 0 (600 gives 0.6 s), and intervals pair only the peaks found.
        QCOMPARE(finder.findPeaks(data, 300, 1000), (QList<int>{400, 600, 800}));
        QCOMPARE(xValues(finder.getBeatIntervals()), (QList<double>{0.6, 0.8}));
        // An end beyond the data is the end of the data.
        QCOMPARE(finder.findPeaks(data, 0, 100000), centres);
    }

    void margins_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("found");

        // With 101 samples, position 50 lies exactly w from both ends and is rejected; 103 samples
        // leave position 51 as the one possible place.
        QTest::newRow("2w+1 samples") << 101 << 50 << false;
        QTest::newRow("2w+3 samples") << 103 << 51 << true;
        QTest::newRow("at w") << 300 << 50 << false;
        QTest::newRow("at w+1") << 300 << 51 << true;
        QTest::newRow("at n-w-1") << 300 << 249 << true;
        QTest::newRow("at n-w") << 300 << 250 << false;
        QTest::newRow("second sample") << 300 << 1 << false;
        QTest::newRow("last sample") << 300 << 299 << false;
    }

    void margins()
    {
        QFETCH(int, length);
        QFETCH(int, position);
        QFETCH(bool, found);

        QList<double> data(length, 0.0);
        data[position] = 100.0;
        PeakFinder finder(1000, 0.01, 0.05);
        // A single peak has no neighbour, so there is no interval and no rate.
        QCOMPARE(finder.findPeaks(data, 0, -1), found ? QList<int>{position} : QList<int>{});
        QCOMPARE(finder.heartRate(), 0.0);
    }

    void largerSampleWithinWindowRejects_data()
    {
        QTest::addColumn<int>("distance");
        QTest::addColumn<QList<int>>("expected"); // as offsets from the first bump

        // A larger sample up to and including w = 50 samples away rejects the smaller one at 200;
        // at 51 both stand.
        QTest::newRow("40 samples after") << 40 << QList<int>{40};
        QTest::newRow("50 samples after") << 50 << QList<int>{50};
        QTest::newRow("51 samples after") << 51 << QList<int>{0, 51};
    }

    void largerSampleWithinWindowRejects()
    {
        QFETCH(int, distance);
        QFETCH(QList<int>, expected);

        // Single samples on a zero line: the window reaches exactly w = 50
        // samples to each side.
        QList<double> data(600, 0.0);
        data[200] = 1.0;
        data[200 + distance] = 1.5;
        PeakFinder finder(1000, 0.01, 0.05);
        QList<int> shifted;
        for (int offset : expected)
            shifted.append(200 + offset);
        QCOMPARE(finder.findPeaks(data, 0, -1), shifted);

        // Mirrored: a larger sample before the candidate rejects it alike.
        QList<double> mirrored(data.rbegin(), data.rend());
        QList<int> mirroredPeaks;
        for (int p : shifted)
            mirroredPeaks.prepend(599 - p);
        QCOMPARE(finder.findPeaks(mirrored, 0, -1), mirroredPeaks);
    }

    void fallEqualToMinRiseIsEnough_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("found");
        // A fall exactly equal to the least fall of 0.01 is enough.
        QTest::newRow("equal") << 0.01 << true;
        QTest::newRow("just below") << 0.0099 << false;
    }

    void fallEqualToMinRiseIsEnough()
    {
        QFETCH(double, height);
        QFETCH(bool, found);
        QList<double> data(300, 0.0);
        data[150] = height;
        PeakFinder finder(1000, 0.01, 0.05);
        QCOMPARE(finder.findPeaks(data, 0, -1).size(), found ? 1 : 0);
    }

    void flatTopReportsItsFirstSample()
    {
        QList<double> data(300, 0.0);
        // Six equal samples, 140 to 145, make one peak at the first of them.
        for (int i = 140; i < 146; ++i)
            data[i] = 1.0;
        PeakFinder finder(1000, 0.01, 0.05);
        QCOMPARE(finder.findPeaks(data, 0, -1), QList<int>{140});
    }

    void noiseAndFlatLinesFindNothing_data()
    {
        QTest::addColumn<QList<double>>("data");

        QTest::newRow("empty") << QList<double>{};
        QTest::newRow("zeros") << QList<double>(3000, 0.0);
        QTest::newRow("constant") << QList<double>(3000, 1.2);
        QList<double> ramp;
        for (int i = 0; i < 3000; ++i)
            ramp.append(i * 0.01);
        QTest::newRow("rising ramp") << ramp;
        // Noise below the least fall can never show a peak.
        QRandomGenerator random(1234);
        // bounded(0.0099) gives values in [0, 0.0099), so no fall can reach 0.01.
        QList<double> noise;
        for (int i = 0; i < 3000; ++i)
            noise.append(random.bounded(0.0099));
        QTest::newRow("small noise") << noise;
    }

    void noiseAndFlatLinesFindNothing()
    {
        QFETCH(QList<double>, data);
        PeakFinder finder(1000, 0.01, 0.05);
        QVERIFY(finder.findPeaks(data, 0, -1).isEmpty());
        QVERIFY(finder.getBeatIntervals().isEmpty());
        QVERIFY(finder.getPulseAmplitudes().isEmpty());
        QCOMPARE(finder.heartRate(), 0.0);
    }

    void eachSearchReplacesThePoints()
    {
        const QList<int> centres = positions(200, QList<int>(5, 200));
        PeakFinder finder(1000, 0.01, 0.05);
        finder.findPeaks(bumps(1400, centres), 0, -1);
        QCOMPARE(finder.getBeatIntervals().size(), 5);
        // A flat second search clears the points of the first.
        finder.findPeaks(QList<double>(1400, 0.0), 0, -1);
        QVERIFY(finder.getBeatIntervals().isEmpty());
        QVERIFY(finder.getPulseAmplitudes().isEmpty());
        QCOMPARE(finder.heartRate(), 0.0);
    }

    void beatsWithoutTroughGiveNoPoints()
    {
        // Without a window every rise of a staircase is a peak, but no sample
        // between two of them lies below the earlier one.
        QList<double> data;
        // Integer division gives 0, 1, 1, 2, 2, …, so each step is a flat pair whose first sample
        // is a peak, the first at index 1.
        for (int i = 0; i < 40; ++i)
            data.append(double((i + 1) / 2));
        // A window of 0 and a least fall of 0 leave every step a peak.
        PeakFinder finder(1000, 0.0, 0.0);
        const QList<int> peaks = finder.findPeaks(data, 0, -1);
        QVERIFY(peaks.size() > 10);
        QCOMPARE(peaks.first(), 1);
        QVERIFY(finder.getBeatIntervals().isEmpty());
        QVERIFY(finder.getPulseAmplitudes().isEmpty());
        QCOMPARE(finder.heartRate(), 0.0);
    }

    void unusableWindowDoesNotBreakTheSearch()
    {
        const QList<double> data = bumps(1400, positions(200, QList<int>(5, 200)));
        // A window of NaN samples compares false everywhere, so no candidate passes.
        PeakFinder nanWindow(1000, 0.01, std::nan(""));
        // No window: no fall can be seen, so nothing reaches the least fall.
        QVERIFY(nanWindow.findPeaks(data, 0, -1).isEmpty());
        // A window far larger than the data puts every sample within the margins, so none can be a
        // peak.
        PeakFinder hugeWindow(1000, 0.01, 1e300);
        QVERIFY(hugeWindow.findPeaks(data, 0, -1).isEmpty());
    }

    void removeIsolatedPeaks_data()
    {
        QTest::addColumn<QList<int>>("peaks");
        QTest::addColumn<QList<int>>("expected");

        QTest::newRow("empty") << QList<int>{} << QList<int>{};
        QTest::newRow("single") << QList<int>{5} << QList<int>{5};
        // 0.5 s is wider than 1/3 s, so the first peak goes and the second stays.
        QTest::newRow("two, 0.5 s apart") << QList<int>{0, 500} << QList<int>{500};
        // 333 samples is 0.333 s, just within 1/3 s.
        QTest::newRow("two, 1/3 s apart") << QList<int>{0, 333} << QList<int>{0, 333};
        QTest::newRow("lone first") << QList<int>{0, 500, 600} << QList<int>{500, 600};
        // 1000 is 0.4 s from 600 and goes; 600 is then 0.5 s from 100 and goes too.
        QTest::newRow("lone last, then its new neighbour")
            << QList<int>{0, 100, 600, 1000} << QList<int>{0, 100};
        QTest::newRow("all isolated") << QList<int>{0, 400, 800} << QList<int>{800};
        QTest::newRow("lone middle") << QList<int>{0, 100, 600, 1100, 1200} << QList<int>{0, 100, 1100, 1200};
        // Gaps far below 1/15 s remain, because removal looks only at gaps that are too wide.
        QTest::newRow("close beats stay") << QList<int>{0, 10, 20} << QList<int>{0, 10, 20};
    }

    void removeIsolatedPeaks()
    {
        QFETCH(QList<int>, peaks);
        QFETCH(QList<int>, expected);
        PeakFinder finder(1000, 0.01, 0.05);
        // The peaks are edited in place, with 180 and 900 bpm as the limits.
        finder.removeIsolatedPeaks(peaks, 180, 900);
        QCOMPARE(peaks, expected);
    }
};

VASOMER_TEST_GUILESS_MAIN(TestPeakFinder)
#include "tst_peakfinder.moc"
