#include "signal/butterworthfilter.h"
#include "signal/iirfilter.h"
#include "testsupport.h"

#include <cmath>

namespace {

QList<float> sectionValues(const IIRFilter* section)
{
    return section->numerator() + section->denominator();
}

// Relative comparison at the printed precision of a float literal.
bool closeTo(float actual, float expected, float relative = 2e-7f)
{
    return std::fabs(actual - expected) <= relative * std::max(1.0f, std::fabs(expected));
}

} // namespace

class TestButterworthFilter : public QObject
{
    Q_OBJECT
private slots:
    void workedExamples_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<float>>("first");
        QTest::addColumn<QList<float>>("second");
        QTest::addColumn<float>("gain");
        QTest::newRow("low-pass 15 Hz")
            << int(AbstractFilter::LowPass)
            << QList<float>{1, 2, 1, 1, -1.8318539f, 0.84001994f}
            << QList<float>{1, 2, 1, 1, -1.9219089f, 0.93047637f} << 4.3726841e-06f;
        QTest::newRow("high-pass 15 Hz")
            << int(AbstractFilter::HighPass)
            << QList<float>{1, -2, 1, 1, -1.831854f, 0.84002006f}
            << QList<float>{1, -2, 1, 1, -1.9219086f, 0.93047613f} << 0.88409197f;
    }

    void workedExamples()
    {
        QFETCH(int, type);
        QFETCH(QList<float>, first);
        QFETCH(QList<float>, second);
        QFETCH(float, gain);
        ButterworthFilter filter(AbstractFilter::FilterTypeEnum(type), 4, 1000, 15, 15);
        const IIRFilter* stage = type == AbstractFilter::LowPass ? filter.firstStage()
                                                                 : filter.secondStage();
        QVERIFY(stage);
        QCOMPARE(stage->sectionCount(), 2);
        const QList<QList<float>> expected{first, second};
        for (int k = 0; k < 2; ++k) {
            const QList<float> actual = sectionValues(stage->section(k));
            QCOMPARE(actual.size(), 6);
            for (int j = 0; j < 6; ++j)
                QVERIFY2(closeTo(actual[j], expected[k][j]),
                         qPrintable(QString("section %1 value %2: %3 instead of %4")
                                        .arg(k).arg(j).arg(actual[j], 0, 'g', 9)
                                        .arg(expected[k][j], 0, 'g', 9)));
        }
        QVERIFY2(closeTo(stage->gain(), gain, 5e-7f),
                 qPrintable(QString::number(stage->gain(), 'g', 9)));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestButterworthFilter)
#include "tst_butterworthfilter.moc"
