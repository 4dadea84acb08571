/*
 * Tests SampleHistory, a history with a fixed capacity that keeps only the newest samples appended
 * to it, in batches of floats or doubles. Each test appends ramps of known values and compares
 * snapshot(), at() and size() against the expected newest window. Snapshots must stay as they were
 * when taken, whatever is appended or cleared later. Copies held by a reader must also be free to
 * change without touching the history.
 */
#include "devices/samplehistory.h"
#include "testsupport.h"

namespace {

// Consecutive values starting at first, so ramp(4, 8) gives 4 through 11.
QList<float> ramp(float first, int count)
{
    QList<float> values;
    for (int i = 0; i < count; ++i)
        values.append(first + float(i));
    return values;
}

} // namespace

class TestSampleHistory : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheNewestSamples()
    {
        SampleHistory history(10);
        history.append(ramp(0, 4));
        QCOMPARE(history.snapshot(), (QList<double>{0, 1, 2, 3}));
        history.append(ramp(4, 8));
        QCOMPARE(history.size(), 10);
        // 4 + 8 = 12 samples against a limit of 10, so the oldest two (0 and 1) drop and at(0) is
        // the oldest kept.
        QCOMPARE(history.snapshot(), (QList<double>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        QCOMPARE(history.at(0), 2.0);
        // More at once than the limit: only the newest stay.
        history.append(ramp(100, 25));
        // Of the 25 values 100..124, only the last 10, 115..124, remain.
        QCOMPARE(history.snapshot(), (QList<double>{115, 116, 117, 118, 119, 120, 121, 122, 123, 124}));
    }

    void snapshotsNeverChange()
    {
        SampleHistory history(1000);
        QList<QList<double>> kept;
        QList<QList<double>> expected;
        QList<double> reference;
        // Many times round the storage, so that it moves more than once.
        for (int frame = 0; frame < 500; ++frame) {
            const QList<float> values = ramp(float(frame * 31), 31);
            history.append(values);
            for (float v : values)
                reference.append(v);
            // Trimming the reference to its newest 1000 mirrors the history's limit; 500 frames of
            // 31 give 15500 samples in all.
            if (reference.size() > 1000)
                reference.remove(0, reference.size() - 1000);
            QCOMPARE(history.size(), reference.size());
            // Every 37th frame's snapshot is checked only after the loop, so no later append may
            // alter it.
            if (frame % 37 == 0) {
                kept.append(history.snapshot());
                expected.append(reference);
            }
        }
        QCOMPARE(history.snapshot(), reference);
        for (int i = 0; i < kept.size(); ++i)
            QCOMPARE(kept[i], expected[i]);
    }

    void readerChangesStayWithTheReader()
    {
        SampleHistory history(100);
        history.append(ramp(0, 50));
        QList<double> mine = history.snapshot();
        mine.append(-1);
        mine[0] = -2;
        history.append(ramp(50, 5));
        // 50 + 5 samples, with the reader's edits to its own copy absent from the history.
        QCOMPARE(history.size(), 55);
        QCOMPARE(history.at(0), 0.0);
        QCOMPARE(history.at(50), 50.0);
        QCOMPARE(mine.size(), 51);
        QCOMPARE(mine.last(), -1.0);

        // A snapshot that outlives its history's storage can still grow.
        QList<double> orphan = history.snapshot();
        history.clear();
        history.append(ramp(7, 1));
        orphan.append(99);
        QCOMPARE(orphan.size(), 56);
        QCOMPARE(orphan.last(), 99.0);
        QCOMPARE(history.snapshot(), QList<double>{7});
    }

    void clearAndMean()
    {
        SampleHistory history(200);
        QVERIFY(history.snapshot().isEmpty());
        // Empty history gives 0.0; asking for more samples than exist averages those present, so
        // 1..4 gives 2.5 and the last two give 3.5.
        QCOMPARE(history.meanOfLast(100), 0.0);
        history.append(ramp(1, 4));
        QCOMPARE(history.meanOfLast(100), 2.5);
        QCOMPARE(history.meanOfLast(2), 3.5);
        history.clear();
        QVERIFY(history.isEmpty());
        QVERIFY(history.snapshot().isEmpty());
    }

    void doubles()
    {
        // The double batch overflows a capacity of 3, dropping 0.1.
        SampleHistory history(3);
        const QList<double> values{0.1, 0.2, 0.3, 0.4};
        history.append(values);
        QCOMPARE(history.snapshot(), (QList<double>{0.2, 0.3, 0.4}));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestSampleHistory)
#include "tst_samplehistory.moc"
