#include "devices/peakfinder.h"
#include "devices/vasomeronlineexperiment.h"
#include "syntheticcuff.h"
#include "testsupport.h"

#include <QSignalSpy>

#include <memory>

namespace {

// A record holding the given samples, with nothing on disk.
std::unique_ptr<VasomerOnlineExperiment> recordOf(const QList<double>& pressure, const QList<double>& pulse,
                                                  double rate = 1000.0)
{
    auto record = std::make_unique<VasomerOnlineExperiment>();
    record->setSamplingRate(rate);
    record->setData({pressure, pulse});
    return record;
}

// Triangular beats of height 1 (40 samples up, 40 down) at the given indices.
QList<double> beatsAt(const QList<int>& peaks, qsizetype length)
{
    QList<double> pulse(length, 0.0);
    for (int p : peaks) {
        for (int d = -40; d <= 40; ++d) {
            const qsizetype i = p + d;
            if (i >= 0 && i < length)
                pulse[i] = qMax(pulse[i], 1.0 - std::abs(d) / 40.0);
        }
    }
    return pulse;
}

QList<int> evenly(int first, int step, int count)
{
    QList<int> peaks;
    for (int k = 0; k < count; ++k)
        peaks.append(first + k * step);
    return peaks;
}

QList<double> fallingPressure(qsizetype length, double from = 200.0, double perSample = 0.01)
{
    QList<double> pressure;
    for (qsizetype i = 0; i < length; ++i)
        pressure.append(from - perSample * double(i));
    return pressure;
}

} // namespace

class TestBloodPressure : public QObject
{
    Q_OBJECT

private slots:
    // The method on a signal whose answer is known: the pulse comes back at
    // the systolic pressure and reaches full strength at the diastolic one.
    void syntheticCuff_data()
    {
        QTest::addColumn<double>("systolic");
        QTest::addColumn<double>("diastolic");
        QTest::newRow("140/100") << 140.0 << 100.0;
        QTest::newRow("140/110") << 140.0 << 110.0;
        QTest::newRow("150/110") << 150.0 << 110.0;
        QTest::newRow("130/95") << 130.0 << 95.0;
    }

    void syntheticCuff()
    {
        QFETCH(double, systolic);
        QFETCH(double, diastolic);
        SyntheticCuff::Curve curve;
        curve.systolic = systolic;
        curve.diastolic = diastolic;
        auto record = recordOf(curve.pressure(), curve.pulse());
        record->recalculate(false);

        // Beats are 0.2 s apart and the cuff falls 10 mmHg/s: the method can
        // be no finer than one beat, 2 mmHg. The first beat that shows has no
        // interval before it, so the onset is the beat after it.
        QVERIFY2(record->getSBP() <= systolic && record->getSBP() >= systolic - 3.0,
                 qPrintable(QString::number(record->getSBP())));
        QCOMPARE(record->getSBP(), curve.pressureAt(record->getSBPTime()));
        QVERIFY2(std::fabs(record->getSBPTime() - curve.timeOfPressure(systolic)) <= 0.3,
                 qPrintable(QString::number(record->getSBPTime())));

        QVERIFY2(std::fabs(record->getDBP() - diastolic) <= 1.0, qPrintable(QString::number(record->getDBP())));
        QCOMPARE(record->getDBP(), curve.pressureAt(record->getDBPTime()));
        QVERIFY2(std::fabs(record->getDBPTime() - curve.timeOfPressure(diastolic)) <= 0.25,
                 qPrintable(QString::number(record->getDBPTime())));

        QVERIFY2(std::fabs(record->getBPM() - 300.0) < 1.0, qPrintable(QString::number(record->getBPM())));
        const QList<QPointF> rates = record->getHeartRatePoints();
        QVERIFY(!rates.isEmpty());
        // The first beats rise out of nothing, which shifts their sine peaks
        // a little later; from the second interval on the rate is steady.
        for (const QPointF& point : rates.mid(1))
            QVERIFY2(std::fabs(point.y() - 300.0) < 5.0, qPrintable(QStringLiteral("%1 %2").arg(point.x()).arg(point.y())));
        QCOMPARE(record->getPulseAmplitudePoints().size(), rates.size());
    }

    void movingTheKneeMovesDbp()
    {
        SyntheticCuff::Curve curve;
        curve.diastolic = 100.0;
        auto low = recordOf(curve.pressure(), curve.pulse());
        curve.diastolic = 112.0;
        auto high = recordOf(curve.pressure(), curve.pulse());
        low->recalculate(false);
        high->recalculate(false);
        QCOMPARE(low->getSBP(), high->getSBP());
        QVERIFY2(std::fabs((high->getDBP() - low->getDBP()) - 12.0) <= 2.5,
                 qPrintable(QStringLiteral("%1 %2").arg(low->getDBP()).arg(high->getDBP())));
    }

    void resetPlacesAllMarkersAgain()
    {
        SyntheticCuff::Curve curve;
        auto record = recordOf(curve.pressure(), curve.pulse());
        record->setSBPAtTime(12.0);
        record->setDBPAtTime(13.0);
        QCOMPARE(record->getSBP(), 80.0);

        record->recalculate(false); // both markers set: they stay
        QCOMPARE(record->getSBPTime(), 12.0);
        QCOMPARE(record->getDBPTime(), 13.0);

        QSignalSpy resetted(record.get(), &VasomerExperiment::bpResetted);
        QSignalSpy sbp(record.get(), &VasomerExperiment::changedSBP);
        record->recalculate(true);
        QCOMPARE(resetted.size(), 1);
        QVERIFY(record->getSBP() > 135.0);
        QCOMPARE(sbp.first().first().toDouble(), 0.0); // reset first, then placed
        QVERIFY(std::fabs(record->getDBP() - 100.0) <= 2.5);
    }

    void markerWithTimeZeroIsReplaced()
    {
        SyntheticCuff::Curve curve;
        auto record = recordOf(curve.pressure(), curve.pulse());
        record->setSBPTime(0.0);
        record->setSBP(120.0);
        record->setDBPTime(13.0);
        record->setDBP(70.0);
        record->recalculate(false);
        QVERIFY(record->getSBP() > 135.0);
        QVERIFY(record->getSBPTime() > 5.0);
        QCOMPARE(record->getDBP(), 70.0); // a set marker is left alone
    }

    void secondRunChangesNothing()
    {
        SyntheticCuff::Curve curve;
        auto record = recordOf(curve.pressure(), curve.pulse());
        record->recalculate(false);
        QSignalSpy changed(record.get(), &AbstractSettings::propertyChanged);
        const double sbp = record->getSBP();
        record->recalculate(false);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(record->getSBP(), sbp);
    }

    void twoPeaksOrFewerLeaveTheMarkers()
    {
        // Two beats 0.2 s apart: one interval, 300 bpm, but no marker search.
        const qsizetype n = 10000;
        auto record = recordOf(fallingPressure(n), beatsAt({5000, 5200}, n));
        record->recalculate(false);
        QCOMPARE(record->getPeaks().size(), 2);
        QCOMPARE(record->getBPM(), 300.0);
        QCOMPARE(record->getSBPTime(), -1.0); // as the reset left them
        QCOMPARE(record->getDBPTime(), -1.0);

        // No beat at all: BPM 0.
        auto flat = recordOf(fallingPressure(n), QList<double>(n, 0.0));
        flat->setBPM(250.0);
        flat->recalculate(false);
        QCOMPARE(flat->getBPM(), 0.0);
        QVERIFY(flat->getHeartRatePoints().isEmpty());
        QCOMPARE(flat->getSBPTime(), -1.0);
    }

    void onsetBefore4sPutsMarkersAtTheStart()
    {
        // Steady beats from 3.3 s: the onset (the second beat, 3.5 s) is too early.
        const qsizetype n = 20000;
        auto record = recordOf(fallingPressure(n), beatsAt(evenly(3300, 200, 80), n));
        QSignalSpy resetted(record.get(), &VasomerExperiment::bpResetted);
        record->recalculate(true);
        QCOMPARE(record->getSBPTime(), 0.0);
        QCOMPARE(record->getDBPTime(), 0.0);
        // Not found: no value either (the first sample would read as one).
        QCOMPARE(record->getSBP(), 0.0);
        QCOMPARE(record->getDBP(), 0.0);
        QCOMPARE(resetted.size(), 1);
    }

    void flatEnvelopeGivesNoDbp()
    {
        // Beats of equal height from 5.0 s: the onset is the first regular
        // beat at 5.2 s, and no candidate scores above 0.
        const qsizetype n = 20000;
        auto record = recordOf(fallingPressure(n), beatsAt(evenly(5000, 200, 70), n));
        record->recalculate(true);
        QCOMPARE(record->getSBPTime(), 5.2);
        QCOMPARE(record->getSBP(), 200.0 - 0.01 * 5200);
        QCOMPARE(record->getDBPTime(), 0.0);
        QCOMPARE(record->getDBP(), 0.0);
    }

    // Two beats of noise while the cuff holds the pulse back, then the pulse:
    // the interval across the silence is no heart rate (it would read about
    // 9 bpm), so it gives no point; every other beat gives one.
    void heartRateOnlyWhereMeasured()
    {
        const qsizetype n = 20000;
        QList<int> peaks{1000, 1200};
        peaks << evenly(8000, 200, 50);
        auto record = recordOf(fallingPressure(n), beatsAt(peaks, n));
        record->recalculate(true);
        const QList<QPointF> rates = record->getHeartRatePoints();
        QCOMPARE(rates.size(), peaks.size() - 2); // all but the first beat and the one after the silence
        for (const QPointF& point : rates)
            QVERIFY2(point.y() >= 180.0 && point.y() <= 900.0,
                     qPrintable(QStringLiteral("%1 s: %2 bpm").arg(point.x()).arg(point.y())));
        QCOMPARE(rates.first(), QPointF(1.2, 300.0));
        QCOMPARE(rates.at(1), QPointF(8.2, 300.0));
        QVERIFY(std::fabs(record->getBPM() - 300.0) < 1.0);
    }

    // What the analysis leaves when it finds nothing does not depend on the
    // first pressure sample, which a device reads as noise around 0.
    void notFoundHoldsNoValue_data()
    {
        QTest::addColumn<int>("firstBeat");
        QTest::addColumn<double>("firstSample");
        QTest::addColumn<bool>("sbpFound");
        QTest::addColumn<bool>("dbpFound");
        const struct
        {
            const char* name;
            int firstBeat;
            bool sbp, dbp;
        } outcomes[] = {{"neither found", 3300, false, false},
                        {"only SBP found", 5000, true, false},
                        {"both found", -1, true, true}};
        const struct
        {
            const char* name;
            double value;
        } samples[] = {{"0", 0.0}, {"+tiny", 0.000225}, {"-tiny", -0.000211}};
        for (const auto& outcome : outcomes)
            for (const auto& sample : samples)
                QTest::addRow("%s, first sample %s", outcome.name, sample.name)
                    << outcome.firstBeat << sample.value << outcome.sbp << outcome.dbp;
    }
    void notFoundHoldsNoValue()
    {
        QFETCH(int, firstBeat);
        QFETCH(double, firstSample);
        QFETCH(bool, sbpFound);
        QFETCH(bool, dbpFound);
        SyntheticCuff::Curve curve;
        const qsizetype n = 20000;
        QList<double> pressure = firstBeat < 0 ? curve.pressure() : fallingPressure(n);
        const QList<double> pulse = firstBeat < 0 ? curve.pulse() : beatsAt(evenly(firstBeat, 200, 70), n);
        pressure[0] = firstSample;
        auto record = recordOf(pressure, pulse);
        record->recalculate(true);

        QCOMPARE(record->getSBPTime() > 0, sbpFound);
        QCOMPARE(record->getDBPTime() > 0, dbpFound);
        QCOMPARE(record->isSBPFound(), sbpFound);
        QCOMPARE(record->isDBPFound(), dbpFound);
        if (!sbpFound)
            QCOMPARE(record->getSBP(), 0.0);
        if (!dbpFound)
            QCOMPARE(record->getDBP(), 0.0);
        const QString text = record->getPressureText();
        const QStringList parts = text.split(QLatin1Char('/'));
        if (!sbpFound && !dbpFound) {
            QCOMPARE(text, QStringLiteral("?"));
        } else {
            QCOMPARE(parts.size(), 2);
            QCOMPARE(parts[0] == QLatin1String("?"), !sbpFound);
            QCOMPARE(parts[1] == QLatin1String("?"), !dbpFound);
        }
        const QList<QList<QVariant>> rows = record->getExportData(true);
        QCOMPARE(rows[0][1].isValid(), sbpFound); // an empty cell when not found
        QCOMPARE(rows[1][1].isValid(), dbpFound);

        // The same record analysed again without reset keeps all of it.
        record->recalculate(false);
        QCOMPARE(record->getPressureText(), text);
    }

    void pulseLongerThanPressureIsSafe()
    {
        // An imported file may carry more pulse than pressure: every look-up
        // of the pressure stays inside its list.
        SyntheticCuff::Curve curve;
        QList<double> pressure = curve.pressure();
        pressure.resize(9000); // ends before the diastolic knee
        auto record = recordOf(pressure, curve.pulse());
        record->recalculate(true);
        QVERIFY(record->getSBPTime() > 5.0);
        QVERIFY(record->getSBP() > 135.0);
        QVERIFY(record->getDBPTime() < 9.0);
        QCOMPARE(record->getPressureAt(15.0), 0.0);
    }

    void withoutRateNothingIsFound()
    {
        SyntheticCuff::Curve curve;
        auto record = recordOf(curve.pressure(), curve.pulse(), 0.0);
        record->recalculate(true);
        QCOMPARE(record->getBPM(), 0.0);
        QVERIFY(record->getPeaks().isEmpty());
        QCOMPARE(record->getSBPTime(), 0.0);
        // Once the rate is known the record analyses with it.
        record->setSamplingRate(1000.0);
        record->recalculate(true);
        QVERIFY(std::fabs(record->getBPM() - 300.0) < 1.0);
    }

    // The three searches on their own.

    void regularBeats_data()
    {
        QTest::addColumn<QList<int>>("peaks");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("steady") << evenly(0, 200, 5) << QList<int>{200, 400, 600, 800};
        QTest::newRow("first retained beat always stays")
            << QList<int>{0, 300, 400, 500, 600, 700} << QList<int>{300, 400, 500, 600, 700};
        QTest::newRow("a long gap later is dropped")
            << QList<int>{0, 100, 200, 500, 600, 700} << QList<int>{100, 200, 600, 700};
        QTest::newRow("out of the heart-rate range")
            << QList<int>{0, 50, 150, 250, 650, 750} << QList<int>{150, 250, 750};
        QTest::newRow("limits inclusive") << QList<int>{0, 333, 400} << QList<int>{333};
        QTest::newRow("beyond the limits") << QList<int>{0, 334, 400} << QList<int>{};
        QTest::newRow("one peak") << QList<int>{100} << QList<int>{};
    }

    void regularBeats()
    {
        QFETCH(QList<int>, peaks);
        QFETCH(QList<int>, expected);
        PeakFinder finder(1000.0, 0.01, 0.05);
        QCOMPARE(finder.regularBeats(peaks), expected);
    }

    void findSbpOnset_data()
    {
        QTest::addColumn<QList<int>>("peaks");
        QTest::addColumn<int>("expected");
        QTest::newRow("at 2999 never") << (QList<int>{0} + evenly(2999, 200, 10)) << 0;
        QTest::newRow("at 3000 never") << (QList<int>{0} + evenly(3000, 200, 10)) << 0;
        QTest::newRow("at 3001") << (QList<int>{0} + evenly(3001, 200, 10)) << 1;
        QTest::newRow("nine counting itself") << (QList<int>{0} + evenly(4000, 200, 9)) << 0;
        QTest::newRow("ten counting itself") << (QList<int>{0} + evenly(4000, 200, 10)) << 1;
        QTest::newRow("equal ratios: the later wins")
            << (QList<int>{0} + evenly(4000, 200, 10) + evenly(10000, 200, 10)) << 11;
        QTest::newRow("more behind than ahead")
            << (QList<int>{0} + evenly(200, 100, 13) + evenly(3100, 100, 10)) << 0;
        QTest::newRow("fewest behind wins")
            << (QList<int>{0} + evenly(3500, 1000, 3) + evenly(6000, 200, 30)) << 2;
    }

    void findSbpOnset()
    {
        QFETCH(QList<int>, peaks);
        QFETCH(int, expected);
        PeakFinder finder(1000.0, 0.01, 0.05);
        QCOMPARE(finder.findSbpOnset(peaks), expected);
    }

    void findDbpTimeOutsideThePressure()
    {
        SyntheticCuff::Curve curve;
        PeakFinder finder(1000.0, 0.01, 0.05);
        finder.findPeaks(curve.pulse(), 0, -1);
        QVERIFY(!finder.getPulseAmplitudes().isEmpty());
        QCOMPARE(finder.findDbpTime(25.0, curve.pressure()), 0.0); // beyond the end
        QCOMPARE(finder.findDbpTime(-1.0, curve.pressure()), 0.0);
        QCOMPARE(finder.findDbpTime(6.2, {}), 0.0);
        const double t = finder.findDbpTime(6.2, curve.pressure());
        QVERIFY2(std::fabs(t - 10.0) <= 0.25, qPrintable(QString::number(t)));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestBloodPressure)
#include "tst_bloodpressure.moc"
