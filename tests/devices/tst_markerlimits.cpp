// Where a moved SBP or DBP marker stops: before the other marker, and before
// the cuff reads 0 mmHg, whatever the size of the step; a marker that stands
// where it may not (an older record) moves out of there.

#include "devices/markerlimits.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// 10 samples a second: 0 mmHg for 1 s, 100 mmHg falling by 10 a second to
// 0.4 mmHg (reads 0) at 10.96 s, then 0.
QList<double> cuff()
{
    QList<double> pressure(10, 0.0);
    for (int i = 0; i < 100; ++i)
        pressure.append(100.0 - i);
    pressure.append(0.4);
    pressure.append(QList<double>(9, 0.0));
    return pressure;
}

} // namespace

class TestMarkerLimits : public QObject
{
    Q_OBJECT

private slots:
    void moves_data()
    {
        QTest::addColumn<bool>("sbp");
        QTest::addColumn<double>("sbpAt");
        QTest::addColumn<double>("dbpAt");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("ends");
        QTest::addColumn<int>("limit");
        const int none = int(MarkerLimits::Limit::None);
        const int other = int(MarkerLimits::Limit::OtherMarker);
        const int empty = int(MarkerLimits::Limit::NoPressure);
        QTest::newRow("SBP within") << true << 3.0 << 6.0 << 4.25 << 4.25 << none;
        QTest::newRow("SBP onto DBP") << true << 3.0 << 6.0 << 6.0 << 5.9 << other;
        QTest::newRow("SBP over DBP in one jump") << true << 3.0 << 6.0 << 9.0 << 5.9 << other;
        QTest::newRow("SBP between DBP's samples") << true << 3.0 << 6.05 << 6.07 << 6.0 << other;
        QTest::newRow("SBP into the empty cuff before") << true << 3.0 << 6.0 << 0.5 << 1.0 << empty;
        QTest::newRow("DBP within") << false << 3.0 << 6.0 << 8.0 << 8.0 << none;
        QTest::newRow("DBP onto SBP") << false << 3.0 << 6.0 << 3.0 << 3.1 << other;
        QTest::newRow("DBP to the empty cuff") << false << 3.0 << 6.0 << 15.0 << 10.9 << empty;
        QTest::newRow("DBP stays") << false << 3.0 << 6.0 << 6.0 << 6.0 << none;
        // Stored the wrong way round: free until in order, held from there.
        QTest::newRow("SBP after DBP moves back") << true << 8.0 << 6.0 << 4.0 << 4.0 << none;
        QTest::newRow("SBP after DBP crosses back") << true << 8.0 << 6.0 << 5.0 << 5.0 << none;
        QTest::newRow("SBP in the empty cuff comes out") << true << 0.5 << 6.0 << 2.0 << 2.0 << none;
        QTest::newRow("DBP in the empty cuff comes back") << false << 3.0 << 12.0 << 9.0 << 9.0 << none;
    }
    void moves()
    {
        QFETCH(bool, sbp);
        QFETCH(double, sbpAt);
        QFETCH(double, dbpAt);
        QFETCH(double, to);
        QFETCH(double, ends);
        QFETCH(int, limit);
        const MarkerLimits limits(cuff(), 10.0, sbpAt, true, dbpAt, true);
        const MarkerLimits::Marker marker = sbp ? MarkerLimits::Marker::SBP : MarkerLimits::Marker::DBP;
        const MarkerLimits::Move move = limits.move(marker, sbp ? sbpAt : dbpAt, to);
        QVERIFY2(qAbs(move.seconds - ends) < 1e-9, qPrintable(QString::number(move.seconds, 'f', 6)));
        QCOMPARE(int(move.limit), limit);
    }

    // The other marker limits only once it holds a result; without samples
    // nothing has a pressure.
    void withoutResultsOrSamples()
    {
        const MarkerLimits noDBP(cuff(), 10.0, 3.0, true, 0.0, false);
        QCOMPARE(noDBP.move(MarkerLimits::Marker::SBP, 3.0, 9.0).seconds, 9.0);
        QVERIFY(noDBP.allows(MarkerLimits::Marker::SBP, 9.0));
        QVERIFY(!noDBP.allows(MarkerLimits::Marker::SBP, 0.5));
        QVERIFY(!noDBP.allows(MarkerLimits::Marker::SBP, 11.0));
        const MarkerLimits empty({}, 0.0, 3.0, true, 6.0, true);
        const MarkerLimits::Move move = empty.move(MarkerLimits::Marker::DBP, 6.0, 7.0);
        QCOMPARE(move.seconds, 6.0);
        QCOMPARE(int(move.limit), int(MarkerLimits::Limit::NoPressure));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestMarkerLimits)
#include "tst_markerlimits.moc"
