// FrameRateCounter: rates from frame times given as a table, the two
// windows (frame count and watch time), restart.

#include "testsupport.h"

#include "core/numbers/frameratecounter.h"

#include <QSignalSpy>

class TestFrameRateCounter : public QObject
{
    Q_OBJECT

private slots:
    void rate_data()
    {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<int>("accumulator");
        QTest::addColumn<qint64>("watch");
        QTest::addColumn<double>("expected");

        QTest::newRow("two frames 50 ms apart") << QList<qint64>{1000, 1050} << 10 << qint64(0) << 20.0;
        QTest::newRow("equal times count as 1 ms") << QList<qint64>{5, 5} << 10 << qint64(0) << 1000.0;
        // Accumulator 2: the last three times (2000, 2100, 2200).
        QTest::newRow("accumulator window") << QList<qint64>{0, 1000, 2000, 2100, 2200} << 2 << qint64(0) << 10.0;
        // Accumulator 0 counts as 1: the last two times.
        QTest::newRow("accumulator at least 1") << QList<qint64>{0, 100, 300} << 0 << qint64(0) << 5.0;
        // Watch time 1000 ms: 0 and 500 are older than 2000 - 1000.
        QTest::newRow("watch time drops old frames") << QList<qint64>{0, 500, 1500, 1600, 2000} << 10 << qint64(1000)
                                                     << 4.0;
        // Without a watch time the default accumulator of 10 takes 11 times.
        QList<qint64> twelve;
        for (int i = 0; i < 12; ++i)
            twelve << (i == 0 ? -10000 : i * 100);
        QTest::newRow("default over eleven frames") << twelve << 10 << qint64(0) << 10.0;
    }

    void rate()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(int, accumulator);
        QFETCH(qint64, watch);
        QFETCH(double, expected);

        FrameRateCounter counter;
        counter.setAccumulator(accumulator);
        counter.setMaxWatchTime(watch);
        QSignalSpy spy(&counter, &FrameRateCounter::frameRateChanged);
        for (qint64 time : times)
            counter.nextFrameAt(time);
        QCOMPARE(counter.getFrameRate(), expected);
        QCOMPARE(spy.count(), times.size() - 1);
        QCOMPARE(spy.last().at(0).toDouble(), expected);
    }

    void singleFrameChangesNothing()
    {
        FrameRateCounter counter;
        QSignalSpy spy(&counter, &FrameRateCounter::frameRateChanged);
        counter.nextFrame();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(counter.getFrameRate(), 0.0);
    }

    void restartStartsOver()
    {
        FrameRateCounter counter;
        counter.nextFrameAt(0);
        counter.nextFrameAt(100);
        QSignalSpy spy(&counter, &FrameRateCounter::frameRateChanged);
        counter.restart();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), 0.0);
        counter.nextFrameAt(10000); // alone again: no rate
        QCOMPARE(spy.count(), 1);
        counter.nextFrameAt(10250);
        QCOMPARE(counter.getFrameRate(), 4.0);

        counter.setFrameRate(12.5);
        QCOMPARE(spy.last().at(0).toDouble(), 12.5);
        QCOMPARE(counter.property("frameRate").toDouble(), 12.5);
    }
};

VASOMER_TEST_GUILESS_MAIN(TestFrameRateCounter)
#include "tst_frameratecounter.moc"
