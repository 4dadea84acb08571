#include "core/numbers/numerichelpers.h"
#include "testsupport.h"

#include <cmath>
#include <functional>
#include <limits>

class TestNumericHelpers : public QObject
{
    Q_OBJECT

private slots:
    // One table of the documented examples; each row computes a double.
    void examples_data()
    {
        QTest::addColumn<std::function<double()>>("compute");
        QTest::addColumn<double>("expected");
        using F = std::function<double()>;
        auto row = [](const char* name, F f, double expected) { QTest::newRow(name) << f << expected; };

        row("average int truncates", [] { return double(average(QList<int>{1, 2})); }, 1);
        row("average int negative", [] { return double(average(QList<int>{-1, -2})); }, -1);
        row("average empty", [] { return average(QList<double>{}); }, 0);
        row("average one", [] { return double(average(QList<float>{7.5f})); }, 7.5);
        row("average std float", [] { return double(average(std::vector<float>{1.f, 2.f})); }, 1.5);
        row("sum", [] { return sum(QList<double>{1.5, 2.5, -1}); }, 3);
        row("sum empty", [] { return sum(QList<double>{}); }, 0);
        row("median odd", [] { return median(QList<double>{3, 1, 2}); }, 2);
        row("median even", [] { return double(median(QList<float>{4, 1, 3, 2})); }, 2.5);
        row("median empty list", [] { return median(QList<double>{}); }, 0);
        row("median empty vector", [] { return double(median(std::vector<float>{})); }, 0);
        row("medianParams centre", [] { return medianParams({5, 1, 4, 2, 3}, 2, 2); }, 3);
        row("medianParams before start", [] { return medianParams({5, 1, 4, 2, 3}, 1, 2); }, 0);
        row("medianParams past end", [] { return medianParams({5, 1, 4, 2, 3}, 3, 2); }, 0);
        row("medianParams zero width", [] { return medianParams({5, 1, 4, 2, 3}, 3, 0); }, 2);
        row("medianParams huge width", [] { return medianParams({5, 1, 4}, 4000000000u, 4000000000u); }, 0);
        row("limit above", [] { return double(limit(5, 0, 3)); }, 3);
        row("limit below", [] { return double(limit(-1, 0, 3)); }, 0);
        row("limit crossed bounds low", [] { return double(limit(2, 3, 1)); }, 3);
        row("limit crossed bounds high", [] { return double(limit(5, 3, 1)); }, 1);
        row("limit double", [] { return limit(2.5, 0.0, 2.0); }, 2);
        row("cropToMinMax", [] { return cropToMinMax(-4.0, -3.0, 3.0); }, -3);
        row("roundTo down", [] { return roundTo(2.349, 2); }, 2.34);
        row("roundTo negative", [] { return roundTo(-1.234, 1); }, -1.3);
        row("roundTo 12 acts as 10", [] { return roundTo(1.123456789012, 12); }, 1.1234567890);
        row("roundTo -2 acts as 0", [] { return roundTo(7.9, -2); }, 7);
        row("roundTo float", [] { return double(roundTo(2.349f, 2)); }, double(float(2.34)));
        row("roundTo beyond 32 bits", [] { return roundTo(1e12 + 0.75, 1); }, 1e12 + 0.7);
        row("powerInt 0", [] { return powerInt(2, 0); }, 2);
        row("powerInt 1", [] { return powerInt(2, 1); }, 2);
        row("powerInt 10", [] { return powerInt(2, 10); }, 1024);
        row("limitAngle180 190", [] { return limitAngle180(190); }, -170);
        row("limitAngle180 -540", [] { return limitAngle180(-540); }, -180);
        row("limitAngle180 180 stays", [] { return limitAngle180(180); }, 180);
        row("limitAngle360 -30", [] { return limitAngle360(-30); }, 330);
        row("limitAngle360 720", [] { return limitAngle360(720); }, 360);
        row("limitAngle narrow", [] { return limitAngle(350, 0, 180); }, -10);
        row("limitAngle360 far away", [] { return limitAngle360(1e15 + 30); }, std::fmod(1e15 + 30, 360.0));
        row("distance", [] { return distance(QPoint(0, 0), QPoint(3, 4)); }, 5);
        row("distance far", [] { return distance(QPoint(-2000000000, 0), QPoint(2000000000, 0)); }, 4e9);
        row("distanceX", [] { return distanceX(QPoint(1, 5), QPoint(4, 0)); }, 3);
        row("distanceY", [] { return distanceY(QPoint(1, 5), QPoint(4, 0)); }, 5);
    }

    void examples()
    {
        QFETCH(std::function<double()>, compute);
        QFETCH(double, expected);
        const double value = compute();
        QVERIFY2(std::abs(value - expected) <= 1e-12 * std::max(1.0, std::abs(expected)),
                 qPrintable(QStringLiteral("%1 != %2").arg(value, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }

    // A single-precision result as a double with the seven digits a float
    // carries, not the eight or nine of its shortest form.
    void floatDigitsOfAFloat_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("variance of 1, 2, 3, 3.5") << 0.9166667f << "0.9166667";
        QTest::newRow("deviation") << std::sqrt(32.0f) << "5.656854";
        QTest::newRow("mean of 120, 125, 131") << 376.0f / 3 << "125.3333";
        QTest::newRow("a third") << 1.0f / 3 << "0.3333333";
        QTest::newRow("variance of 114.67") << 344.0f / 3 << "114.6667";
        QTest::newRow("shortest form of eight digits") << 0.95742714f << "0.9574271";
        QTest::newRow("rounds up") << 1244.0f / 3 << "414.6667";
        QTest::newRow("small") << 1.0f / 3000000 << "3.333333e-07";
        QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << "nan";
        QTest::newRow("tenth") << 0.1f << "0.1";
        QTest::newRow("whole") << 406.0f << "406";
        QTest::newRow("negative") << -121.3f << "-121.3";
        QTest::newRow("large") << 3.4e38f << "3.4e+38";
        QTest::newRow("zero") << 0.0f << "0";
        QTest::newRow("infinity") << std::numeric_limits<float>::infinity() << "inf";
    }
    void floatDigitsOfAFloat()
    {
        QFETCH(float, value);
        QFETCH(QString, written);
        const double rounded = floatDigits(value);
        QCOMPARE(QString::number(rounded, 'g', QLocale::FloatingPointShortest), written);
        // Never further from the float than half a unit of its seventh digit.
        if (std::isfinite(value) && value != 0)
            QVERIFY(std::abs(rounded - double(value)) <= 5e-7 * std::abs(double(value)));
    }

    void medianKeepsTheCallersOrder()
    {
        QList<double> list{3, 1, 2};
        QCOMPARE(median(list), 2.0);
        QCOMPARE(list, (QList<double>{3, 1, 2}));
    }

    void minmaxBehaviour()
    {
        int low = 42, high = 43;
        minmax(QList<int>{}, low, high);
        QCOMPARE(low, 42);
        QCOMPARE(high, 43);
        minmax(QList<int>{3, -1, 7}, low, high);
        QCOMPARE(low, -1);
        QCOMPARE(high, 7);
        double dl = 0, dh = 0;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        minmax(std::vector<double>{2.0, nan, -1.0, 5.0}, dl, dh);
        QCOMPARE(dl, -1.0);
        QCOMPARE(dh, 5.0);
    }

    void meanVarianceDeviation_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("variance");
        QTest::newRow("example") << QList<double>{2, 4, 4, 4, 5, 5, 7, 9} << 5.0 << 32.0 / 7.0;
        QTest::newRow("single value") << QList<double>{5} << 5.0 << 0.0;
        QTest::newRow("single zero") << QList<double>{0} << 0.0 << 0.0;
        QTest::newRow("empty") << QList<double>{} << 0.0 << 0.0;
    }

    void meanVarianceDeviation()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, mean);
        QFETCH(double, variance);
        double m = -1, d = -1, s = -1;
        m_d_cko(values, &m, &d, &s);
        QCOMPARE(m, mean);
        QVERIFY(qFuzzyCompare(1.0 + d, 1.0 + variance));
        QVERIFY(qFuzzyCompare(1.0 + s, 1.0 + std::sqrt(variance)));

        QList<float> floats;
        for (const double value : values)
            floats.append(float(value));
        float fm = -1, fd = -1, fs = -1;
        m_d_cko(floats, &fm, &fd, &fs);
        QCOMPARE(fm, float(mean));
        QVERIFY(qFuzzyCompare(1.0f + fd, 1.0f + float(variance)));
        QVERIFY(qFuzzyCompare(1.0f + fs, 1.0f + std::sqrt(float(variance))));

        // Null pointers are passed over.
        m_d_cko(values, nullptr, &d, nullptr);
        m_d_cko(floats, nullptr, nullptr, nullptr);
    }

    void meanVarianceDeviationWithNaN()
    {
        float m = 0, d = 0, s = 0;
        m_d_cko(QList<float>{1.f, std::numeric_limits<float>::quiet_NaN()}, &m, &d, &s);
        QVERIFY(std::isnan(m));
        QVERIFY(std::isnan(d));
        QVERIFY(std::isnan(s));
    }

    void floatFormsComputeInSinglePrecision()
    {
        // 0.1f summed ten times in float is not what the double sum gives.
        const QList<float> values(10, 0.1f);
        float total = 0.f;
        for (float v : values)
            total += v;
        QCOMPARE(average(values), total / 10.f);
    }

    void smoothing_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QList<int>>("expected");
        const QList<int> same{1, 2, 3, 4, 5};
        QTest::newRow("window 2") << 2 << QList<int>{1, 2, 3, 4, 4};
        QTest::newRow("window 3") << 3 << QList<int>{2, 3, 4, 4, 4};
        QTest::newRow("window 5") << 5 << same;
        QTest::newRow("window 9") << 9 << same;
        QTest::newRow("window 1") << 1 << same;
        QTest::newRow("window -3") << -3 << same;
    }

    void smoothing()
    {
        QFETCH(int, window);
        QFETCH(QList<int>, expected);
        QCOMPARE(smoothenVector(QList<int>{1, 2, 3, 4, 5}, window), expected);
    }

    void smoothingReal()
    {
        QCOMPARE(smoothenVector(QList<double>{1, 2, 3, 4}, 2), (QList<double>{1.5, 2.5, 3.5, 3.5}));
        QCOMPARE(smoothenVector(QList<float>{}, 2), QList<float>{});
    }

    void listConversions()
    {
        QList<double> doubles{0.1, 2.0};
        QCOMPARE(convertVectorDoubleToFloat(doubles), (QList<float>{0.1f, 2.0f}));
        QCOMPARE(convertVectorFloatToDouble(QList<float>{0.5f}), QList<double>{0.5});
        QCOMPARE(stdVectorDoubleToFloat(std::vector<double>{0.25}), std::vector<float>{0.25f});
        QCOMPARE(multiplyVector(doubles, 2.0), (QList<double>{0.2, 4.0}));
        QCOMPARE(doubles, (QList<double>{0.1, 2.0}));
        multiplyVectorInplace(doubles, -1.0);
        QCOMPARE(doubles, (QList<double>{-0.1, -2.0}));
        QList<float> floats{1.5f};
        QCOMPARE(multiplyVector(floats, 2.f), QList<float>{3.f});
        multiplyVectorInplace(floats, 2.f);
        QCOMPARE(floats, QList<float>{3.f});
    }

    void nanStaysAndNonFiniteAnglesEnd()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QVERIFY(std::isnan(limit(nan, 0.0, 1.0)));
        QVERIFY(std::isnan(limitAngle180(nan)));
        QCOMPARE(limitAngle360(inf), inf);
        QCOMPARE(limitAngle(-inf, 0, 180), -inf);
    }

    void points()
    {
        QCOMPARE(deltaPoint(QPoint(5, 1), QPoint(2, 3)), QPoint(3, -2));
        QCOMPARE(middlePoint(QPoint(1, 1), QPoint(2, 4)), QPoint(1, 2));
        QCOMPARE(middlePoint(QPoint(-1, -1), QPoint(-2, -2)), QPoint(-1, -1));
        QCOMPARE(middlePoint(QList<QPoint>{{1, 1}, {2, 2}}), QPoint(1, 1));
        QCOMPARE(middlePoint(ZList<QPoint>{{-1, 0}, {-2, 0}}), QPoint(-1, 0));
        QCOMPARE(middlePoint(QList<QPoint>{}), QPoint(0, 0));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestNumericHelpers)
#include "tst_numerichelpers.moc"
