#include "signal/butterworthfilter.h"
#include "signal/iirfilter.h"
#include "signal/movingaveragefilter.h"
#include "signal/notchfilter.h"
#include "filtertestsupport.h"
#include "testsupport.h"

#include <QRandomGenerator>

#include <cmath>
#include <complex>
#include <memory>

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

using FilterTestSupport::Pi;
using FilterTestSupport::randomSignal;

// |H| of a designed stage at a frequency given as a fraction of the sampling
// rate, from its float coefficients, evaluated in double.
double stageMagnitude(const IIRFilter* stage, double f)
{
    std::complex<double> h = double(stage->gain());
    for (int k = 0; k < stage->sectionCount(); ++k)
        h *= FilterTestSupport::sectionResponse(stage->section(k)->numerator(), stage->section(k)->denominator(), f);
    return std::abs(h);
}

QList<QList<float>> stageSections(const IIRFilter* stage)
{
    QList<QList<float>> sections;
    for (int k = 0; stage && k < stage->sectionCount(); ++k)
        sections.append(sectionValues(stage->section(k)));
    return sections;
}

// A cuff deflation as the device sees it: a pressure falling from 100 mmHg,
// with 1.5 Hz pulses, 50 Hz mains hum and noise, 1000 samples per second.
QList<float> pressureLikeSignal(int count)
{
    QRandomGenerator random(42);
    QList<float> samples(count);
    for (int i = 0; i < count; ++i) {
        const double t = i / 1000.0;
        const double ramp = 100.0 * (1.0 - t / (count / 1000.0));
        const double pulse = std::pow(std::max(0.0, std::sin(2 * Pi * 1.5 * t)), 3.0) * 3.0;
        const double hum = 0.8 * std::sin(2 * Pi * 50.0 * t);
        const double noise = (random.generateDouble() - 0.5) * 0.4;
        samples[i] = float(ramp + pulse + hum + noise);
    }
    return samples;
}

// Double-precision run of float-designed sections, the reference for the
// single-precision filters.
struct DoubleSection
{
    double b[3], a[3];
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    explicit DoubleSection(const QList<float>& values)
    {
        for (int i = 0; i < 3; ++i) {
            b[i] = values[i];
            a[i] = values[3 + i];
        }
    }
    double step(double x)
    {
        const double y = b[0] * x + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct DoubleStage
{
    QList<DoubleSection> sections;
    double gain = 1.0;
    explicit DoubleStage(const IIRFilter* stage)
    {
        if (stage->sectionCount() == 0) {
            sections.append(DoubleSection(stage->numerator() + stage->denominator()));
            return;
        }
        gain = stage->gain();
        for (int k = 0; k < stage->sectionCount(); ++k)
            sections.append(DoubleSection(sectionValues(stage->section(k))));
    }
    double step(double x)
    {
        for (DoubleSection& section : sections)
            x = section.step(x);
        return x * gain;
    }
};

struct DoubleMovingAverage
{
    QList<double> window;
    double sum = 0;
    int position = 0;
    explicit DoubleMovingAverage(int n) : window(n, 0.0) {}
    double highPass(double x)
    {
        sum += x - window[position];
        window[position] = x;
        position = (position + 1) % window.size();
        return x - sum / window.size();
    }
};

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

    void frequencyResponse_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("order");
        QTest::addColumn<float>("fs");
        QTest::addColumn<float>("corner");
        QTest::newRow("pressure low-pass") << int(AbstractFilter::LowPass) << 4 << 1000.0f << 15.0f;
        QTest::newRow("pulse low-pass") << int(AbstractFilter::LowPass) << 4 << 1000.0f << 30.0f;
        QTest::newRow("low-pass order 2") << int(AbstractFilter::LowPass) << 2 << 250.0f << 30.0f;
        QTest::newRow("low-pass order 8") << int(AbstractFilter::LowPass) << 8 << 1000.0f << 100.0f;
        QTest::newRow("low-pass order 20") << int(AbstractFilter::LowPass) << 20 << 1000.0f << 200.0f;
        QTest::newRow("low-pass near Nyquist") << int(AbstractFilter::LowPass) << 4 << 1000.0f << 450.0f;
        QTest::newRow("high-pass 15 Hz") << int(AbstractFilter::HighPass) << 4 << 1000.0f << 15.0f;
        QTest::newRow("high-pass 0.5 Hz") << int(AbstractFilter::HighPass) << 4 << 250.0f << 0.5f;
        QTest::newRow("high-pass order 6") << int(AbstractFilter::HighPass) << 6 << 500.0f << 50.0f;
        QTest::newRow("high-pass near Nyquist") << int(AbstractFilter::HighPass) << 4 << 1000.0f << 400.0f;
    }

    void frequencyResponse()
    {
        QFETCH(int, type);
        QFETCH(int, order);
        QFETCH(float, fs);
        QFETCH(float, corner);
        ButterworthFilter filter(AbstractFilter::FilterTypeEnum(type), order, fs, corner, corner);
        const bool low = type == AbstractFilter::LowPass;
        const IIRFilter* stage = low ? filter.firstStage() : filter.secondStage();
        QVERIFY(stage);
        QCOMPARE(stage->sectionCount(), (order + 1) / 2);
        const double passBand = stageMagnitude(stage, low ? 0.0 : 0.5);
        QVERIFY2(std::fabs(passBand - 1.0) < 1e-6, qPrintable(QString::number(passBand, 'g', 12)));
        const double stopBand = stageMagnitude(stage, low ? 0.5 : 0.0);
        QVERIFY2(stopBand < 1e-6, qPrintable(QString::number(stopBand, 'g', 12)));
        const double atCorner = 20.0 * std::log10(stageMagnitude(stage, double(corner) / fs));
        QVERIFY2(std::fabs(atCorner + 3.0103) < 0.02, qPrintable(QString::number(atCorner, 'g', 8)));
    }

    void steadyState()
    {
        ButterworthFilter low(AbstractFilter::LowPass, 4, 1000, 15, 15);
        ButterworthFilter high(AbstractFilter::HighPass, 4, 1000, 15, 15);
        float yLow = 0, yHigh = 0;
        for (int i = 0; i < 5000; ++i) {
            yLow = low.Process(80.0f);
            yHigh = high.Process(80.0f);
        }
        QVERIFY2(std::fabs(yLow - 80.0f) < 1e-3f, qPrintable(QString::number(yLow)));
        QVERIFY2(std::fabs(yHigh) < 1e-4f, qPrintable(QString::number(yHigh)));
    }

    // Single precision against a double run of the same sections, on the
    // device's two chains.
    void singleAgainstDoubleReference()
    {
        const QList<float> input = pressureLikeSignal(30000);

        ButterworthFilter pressureLow(AbstractFilter::LowPass, 4, 1000, 15, 15);
        NotchFilter pressureNotch(1000, 50, 1.0f);
        MovingAverageFilter pulseHigh(AbstractFilter::HighPass, 1000, 3);
        ButterworthFilter pulseLow(AbstractFilter::LowPass, 4, 1000, 30, 30);
        NotchFilter pulseNotch(1000, 50, 1.0f);

        DoubleStage refPressureLow(pressureLow.firstStage());
        DoubleStage refPressureNotch(pressureNotch.innerFilter());
        DoubleMovingAverage refPulseHigh(pulseHigh.windowLength());
        DoubleStage refPulseLow(pulseLow.firstStage());
        DoubleStage refPulseNotch(pulseNotch.innerFilter());

        QList<float> pressure = input;
        pressureLow.Process(&pressure, -1);
        pressureNotch.Process(&pressure, -1);
        QList<float> pulse = input;
        pulseHigh.Process(&pulse, -1);
        pulseLow.Process(&pulse, -1);
        pulseNotch.Process(&pulse, -1);

        double pressurePeak = 0, pressureError = 0, pulsePeak = 0, pulseError = 0;
        for (int i = 0; i < input.size(); ++i) {
            const double p = refPressureNotch.step(refPressureLow.step(input[i]));
            const double q = refPulseNotch.step(refPulseLow.step(refPulseHigh.highPass(input[i])));
            pressurePeak = std::max(pressurePeak, std::fabs(p));
            pulsePeak = std::max(pulsePeak, std::fabs(q));
            pressureError = std::max(pressureError, std::fabs(p - pressure[i]));
            pulseError = std::max(pulseError, std::fabs(q - pulse[i]));
        }
        QVERIFY2(pressureError <= 2e-5 * pressurePeak,
                 qPrintable(QString("%1 of %2").arg(pressureError).arg(pressurePeak)));
        QVERIFY2(pulseError <= 2e-5 * pulsePeak,
                 qPrintable(QString("%1 of %2").arg(pulseError).arg(pulsePeak)));
        // and the chain did its work: the hum is gone from the pressure
        QVERIFY(pressurePeak > 90.0);
    }

    void orderRoundingAndCap_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("sameAs");
        QTest::addColumn<int>("sections");
        QTest::newRow("3 as 4") << 3 << 4 << 2;
        QTest::newRow("1 as 2") << 1 << 2 << 1;
        QTest::newRow("19 as 20") << 19 << 20 << 10;
        QTest::newRow("21 as 20") << 21 << 20 << 10;
        QTest::newRow("40 as 20") << 40 << 20 << 10;
    }

    void orderRoundingAndCap()
    {
        QFETCH(int, order);
        QFETCH(int, sameAs);
        QFETCH(int, sections);
        for (auto type : {AbstractFilter::LowPass, AbstractFilter::HighPass}) {
            ButterworthFilter filter(type, order, 1000, 40, 40);
            ButterworthFilter reference(type, sameAs, 1000, 40, 40);
            const IIRFilter* stage = type == AbstractFilter::LowPass ? filter.firstStage()
                                                                     : filter.secondStage();
            const IIRFilter* expected = type == AbstractFilter::LowPass ? reference.firstStage()
                                                                        : reference.secondStage();
            QCOMPARE(stage->sectionCount(), sections);
            QCOMPARE(stageSections(stage), stageSections(expected));
            QCOMPARE(stage->gain(), expected->gain());
        }
        QCOMPARE(ButterworthFilter(AbstractFilter::LowPass, 4, 1000, 4, 4).maximumOrder(), 20);
    }

    // Corners at or beyond 0 and half the rate (after clamping) build no
    // stage: the samples pass unchanged, never NaN or a drifting output.
    void cornersAtTheLimitsPassSamples_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<float>("f1");
        QTest::addColumn<float>("f2");
        QTest::newRow("low-pass at half the rate") << int(AbstractFilter::LowPass) << 500.0f << 0.0f;
        QTest::newRow("low-pass above half the rate") << int(AbstractFilter::LowPass) << 800.0f << 0.0f;
        QTest::newRow("low-pass at 0") << int(AbstractFilter::LowPass) << 0.0f << 0.0f;
        QTest::newRow("low-pass negative") << int(AbstractFilter::LowPass) << -5.0f << 0.0f;
        QTest::newRow("low-pass NaN") << int(AbstractFilter::LowPass) << float(NAN) << 0.0f;
        QTest::newRow("high-pass at 0") << int(AbstractFilter::HighPass) << 15.0f << 0.0f;
        QTest::newRow("high-pass at half the rate") << int(AbstractFilter::HighPass) << 0.0f << 500.0f;
        QTest::newRow("high-pass above") << int(AbstractFilter::HighPass) << 0.0f << 1e9f;
        QTest::newRow("band-pass both at limits") << int(AbstractFilter::BandPass) << 0.0f << 500.0f;
        // too close to a limit for the single-precision design: NaN sections
        // or a pole outside the unit circle
        QTest::newRow("low-pass at 0.01 Hz") << int(AbstractFilter::LowPass) << 0.01f << 0.0f;
        QTest::newRow("high-pass at 0.04 Hz") << int(AbstractFilter::HighPass) << 0.0f << 0.04f;
        QTest::newRow("high-pass just below half the rate") << int(AbstractFilter::HighPass) << 0.0f << 499.99f;
        QTest::newRow("high-pass closer still") << int(AbstractFilter::HighPass) << 0.0f << 499.999f;
        QTest::newRow("order 0") << -1 << 0.0f << 0.0f;
        QTest::newRow("unknown type 4") << 4 << 10.0f << 20.0f;
        QTest::newRow("unknown type -1") << -2 << 10.0f << 20.0f;
    }

    void cornersAtTheLimitsPassSamples()
    {
        QFETCH(int, type);
        QFETCH(float, f1);
        QFETCH(float, f2);
        const int order = type == -1 ? 0 : 4;
        if (type == -1)
            type = AbstractFilter::LowPass, f1 = 15, f2 = 15;
        ButterworthFilter filter(AbstractFilter::FilterTypeEnum(type), order, 1000, f1, f2);
        const QList<float> input = randomSignal(2000, 3);
        QCOMPARE(filter.Process(input), input);
    }

    void cornerClampedToHalfTheRateFromBelow()
    {
        // just inside the limit is a real, stable filter
        ButterworthFilter filter(AbstractFilter::LowPass, 4, 1000, 499.0f, 499.0f);
        QVERIFY(filter.firstStage());
        float peak = 0;
        for (float y : filter.Process(randomSignal(20000, 4)))
            peak = std::max(peak, std::fabs(y));
        QVERIFY(std::isfinite(peak) && peak < 1000.0f);
    }

    void highPassTakesCornerFromF2()
    {
        ButterworthFilter filter(AbstractFilter::HighPass, 4, 1000, 5, 15);
        ButterworthFilter reference(AbstractFilter::HighPass, 4, 1000, 15, 15);
        QCOMPARE(stageSections(filter.secondStage()), stageSections(reference.secondStage()));
        QVERIFY(!filter.firstStage());
    }

    void bandPassIsHighPassThenLowPass()
    {
        ButterworthFilter band(AbstractFilter::BandPass, 4, 1000, 1, 40);
        ButterworthFilter high(AbstractFilter::HighPass, 4, 1000, 1, 1);
        ButterworthFilter low(AbstractFilter::LowPass, 4, 1000, 40, 40);
        const QList<float> input = randomSignal(3000, 5);
        QCOMPARE(band.Process(input), low.Process(high.Process(input)));
        QCOMPARE(band.firstStage()->sectionCount(), 2);
        QCOMPARE(band.secondStage()->sectionCount(), 2);
    }

    void bandStopAddsLowAndHighPass()
    {
        ButterworthFilter stop(AbstractFilter::BandStop, 4, 1000, 10, 100);
        auto amplitude = [&](double f) {
            stop.Reset();
            float peak = 0;
            for (int i = 0; i < 6000; ++i) {
                const float y = stop.Process(float(std::sin(2 * Pi * f * i / 1000.0)));
                if (i >= 4000)
                    peak = std::max(peak, std::fabs(y));
            }
            return peak;
        };
        QVERIFY(std::fabs(amplitude(0.5) - 1.0f) < 0.02f);
        QVERIFY(amplitude(35) < 0.1f);
        QVERIFY(std::fabs(amplitude(400) - 1.0f) < 0.02f);

        // a stage at a limit adds what it would pass: nothing for a low-pass at 0
        ButterworthFilter onlyHigh(AbstractFilter::BandStop, 4, 1000, 0, 100);
        ButterworthFilter high(AbstractFilter::HighPass, 4, 1000, 100, 100);
        const QList<float> input = randomSignal(500, 6);
        QCOMPARE(onlyHigh.Process(input), high.Process(input));
        // the same for a low-pass too close to 0 to be designed
        ButterworthFilter nearlyOnlyHigh(AbstractFilter::BandStop, 4, 1000, 0.01f, 100);
        high.Reset();
        QCOMPARE(nearlyOnlyHigh.Process(input), high.Process(input));
    }

    void butterWithOtherTypesGivesIdentitySections()
    {
        ButterworthFilter filter(AbstractFilter::LowPass, 4, 1000, 15, 15);
        QList<QList<float>> sections;
        float gain = -1;
        filter.Butter(&sections, &gain, AbstractFilter::BandPass, 4, 1, 40, 1000);
        QCOMPARE(sections, (QList<QList<float>>(2, QList<float>{1, 0, 0, 1, 0, 0})));
        QCOMPARE(gain, 1.0f);
        sections.clear();
        filter.Butter(&sections, &gain, AbstractFilter::LowPass, 5, 15, 15, 1000);
        QCOMPARE(sections.size(), 3);
        QVERIFY(gain < 1e-5f);

        // sections already in the list stay; the design goes after them
        QList<QList<float>> twice;
        filter.Butter(&twice, &gain, AbstractFilter::LowPass, 4, 15, 15, 1000);
        filter.Butter(&twice, &gain, AbstractFilter::LowPass, 4, 15, 15, 1000);
        QCOMPARE(twice.size(), 4);
        QCOMPARE(twice.mid(2), twice.mid(0, 2));
    }

    void resetStartsAfresh()
    {
        for (auto type : {AbstractFilter::LowPass, AbstractFilter::HighPass, AbstractFilter::BandPass,
                          AbstractFilter::BandStop}) {
            ButterworthFilter filter(type, 4, 1000, 5, 40);
            const QList<float> input = randomSignal(400, 7);
            const QList<float> first = filter.Process(input);
            filter.Reset();
            QCOMPARE(filter.Process(input), first);
        }
    }
};

VASOMER_TEST_GUILESS_MAIN(TestButterworthFilter)
#include "tst_butterworthfilter.moc"
