/*
 * Checks a Butterworth filter designer against fixed coefficient tables, against frequency
 * responses worked out in double from its own float sections, and against double-precision reruns
 * of those sections. Helpers in the anonymous namespace turn a designed stage into a complex
 * response (stageResponse), a measured sine amplitude (sineAmplitude) or a double replica
 * (DoubleSection, DoubleStage, DoubleMovingAverage) that is stepped sample by sample next to the
 * real filter. The tests read a low-pass design from firstStage and a high-pass design from
 * secondStage. For those single designs, a null stage means the corner fell to a limit, where the
 * filter copies its input or outputs zeros. Many limit tests compare outputs exactly, so they rely
 * on Process giving the same floats for the same input after Reset.
 */
#include "signal/butterworthfilter.h"
#include "signal/iirfilter.h"
#include "signal/movingaveragefilter.h"
#include "signal/notchfilter.h"
#include "filtertestsupport.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QSet>

#include <cmath>
#include <complex>
#include <memory>

namespace {

// Flattens one section into numerator then denominator, the order in which DoubleSection and the
// expected tables in workedExamples read the values.
QList<float> sectionValues(const IIRFilter* section)
{
    return section->numerator() + section->denominator();
}

// Relative comparison at the printed precision of a float literal.
bool closeTo(float actual, float expected, float relative = 2e-7f)
{
    // The floor of 1 on the scale makes small expected values an absolute comparison. For the
    // low-pass gain 4.37e-6 with relative 5e-7, the allowed difference is 5e-7 itself, not 5e-7 of
    // the value.
    return std::fabs(actual - expected) <= relative * std::max(1.0f, std::fabs(expected));
}

using FilterTestSupport::Pi;
using FilterTestSupport::randomSignal;

// H of a designed stage at a frequency given as a fraction of the sampling
// rate, from its float coefficients, evaluated in double.
std::complex<double> stageResponse(const IIRFilter* stage, double f)
{
    // Starts from the stage gain and multiplies in each section's response, because sections in
    // series multiply. Here f = 0 is DC and f = 0.5 is half the sampling rate.
    std::complex<double> h = double(stage->gain());
    for (int k = 0; k < stage->sectionCount(); ++k)
        h *= FilterTestSupport::sectionResponse(stage->section(k)->numerator(), stage->section(k)->denominator(), f);
    return h;
}

double stageMagnitude(const IIRFilter* stage, double f)
{
    // Only the magnitude is kept; the phase is discarded.
    return std::abs(stageResponse(stage, f));
}

// Steady-state amplitude of a filter's answer to a unit sine: two seconds to
// settle, then a least-squares fit of a sine and a cosine over two more.
double sineAmplitude(AbstractFilter& filter, double f, double fs)
{
    // Clears any state left by an earlier measurement on the same filter object.
    filter.Reset();
    // Two seconds of samples, e.g. 2000 at fs = 1000. The same count is used for the fit window.
    const int settle = int(2 * fs);
    const int count = int(2 * fs);
    // Accumulators for the normal equations of the fit y ≈ a·sin + b·cos.
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (int i = 0; i < settle + count; ++i) {
        // The phase is computed from the sample index each time, so no phase error builds up over
        // the run.
        const double phase = 2 * Pi * f * i / fs;
        const double y = filter.Process(float(std::sin(phase)));
        // Settling samples only drive the filter and are left out of the fit.
        if (i < settle)
            continue;
        const double s = std::sin(phase), c = std::cos(phase);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y * s;
        yc += y * c;
    }
    // Determinant of the 2×2 matrix [[ss, sc], [sc, cc]]. It is zero when the sampled sine and
    // cosine cannot be told apart, as at exactly half the rate, where every sin sample is 0.
    const double det = ss * cc - sc * sc;
    // Cramer's rule gives the sine and cosine weights a and b.
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    // sqrt(a² + b²) is the amplitude whatever phase shift the filter added.
    return std::hypot(a, b);
}

QList<QList<float>> stageSections(const IIRFilter* stage)
{
    QList<QList<float>> sections;
    // A null stage yields an empty list, so two missing stages compare equal.
    for (int k = 0; stage && k < stage->sectionCount(); ++k)
        sections.append(sectionValues(stage->section(k)));
    return sections;
}

// A cuff deflation as the device sees it: a pressure falling from 100 mmHg,
// with 1.5 Hz pulses, 50 Hz mains hum and noise, 1000 samples per second.
QList<float> pressureLikeSignal(int count)
{
    // A fixed seed makes the signal identical on every run, which the peak-relative tolerances
    // depend on.
    QRandomGenerator random(42);
    QList<float> samples(count);
    for (int i = 0; i < count; ++i) {
        const double t = i / 1000.0;
        // Falls linearly from 100 toward 0 over the whole signal. For 30000 samples (30 s), t = 15
        // s gives 50.
        const double ramp = 100.0 * (1.0 - t / (count / 1000.0));
        // A half-wave rectified sine, cubed and scaled, gives narrow positive peaks of height 3.
        // It is zero for the second half of each 1/1.5 s period.
        const double pulse = std::pow(std::max(0.0, std::sin(2 * Pi * 1.5 * t)), 3.0) * 3.0;
        const double hum = 0.8 * std::sin(2 * Pi * 50.0 * t);
        // Uniform noise in [-0.2, 0.2).
        const double noise = (random.generateDouble() - 0.5) * 0.4;
        samples[i] = float(ramp + pulse + hum + noise);
    }
    return samples;
}

// Double-precision run of float-designed sections, the reference for the
// single-precision filters.
struct DoubleSection
{
    // b is the numerator and a the denominator. step never reads a[0]; the sections in this file's
    // tables have a0 = 1.
    double b[3], a[3];
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    explicit DoubleSection(const QList<float>& values)
    {
        for (int i = 0; i < 3; ++i) {
            // values needs at least six entries, three numerator then three denominator, as
            // produced by sectionValues.
            b[i] = values[i];
            a[i] = values[3 + i];
        }
    }
    double step(double x)
    {
        // Difference equation y = b0·x + b1·x[n-1] + b2·x[n-2] − a1·y[n-1] − a2·y[n-2].
        const double y = b[0] * x + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2;
        // The older slot is shifted first; reversing the two assignments would copy the new x into
        // both x1 and x2.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct DoubleStage
{
    // Run in series. The gain is applied once, after the last section.
    QList<DoubleSection> sections;
    double gain = 1.0;
    explicit DoubleStage(const IIRFilter* stage)
    {
        // A stage without sections is read as a single section built from its own numerator and
        // denominator. Gain is then left at 1.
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
        // Applying the gain after the sections gives the same result as applying it before in
        // exact arithmetic. The two orders differ only in rounding.
        return x * gain;
    }
};

struct DoubleMovingAverage
{
    // Ring buffer of the last n inputs. It starts zero-filled, so the first n-1 averages include
    // zeros.
    QList<double> window;
    double sum = 0;
    int position = 0;
    explicit DoubleMovingAverage(int n) : window(n, 0.0) {}
    double highPass(double x)
    {
        // The value leaving the window is subtracted before it is overwritten, keeping sum equal
        // to the buffer's total.
        sum += x - window[position];
        window[position] = x;
        position = (position + 1) % window.size();
        // Input minus the mean of the window, which includes the current sample. With n = 3 and a
        // constant input of 3, the outputs are 2, 1, 0, 0, …
        return x - sum / window.size();
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot named X_data supplies the rows that X fetches
// with QFETCH.
class TestButterworthFilter : public QObject
{
    Q_OBJECT
private slots:
    // Expected designs for order 4 at fs = 1000 with a 15 Hz corner: two sections plus an overall
    // gain. The low-pass numerators 1, 2, 1 put a double zero at half the rate; the high-pass
    // numerators 1, -2, 1 put it at DC.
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
        // Both edge frequencies are 15 Hz, so the outcome does not depend on which one each type
        // reads.
        ButterworthFilter filter(AbstractFilter::FilterTypeEnum(type), 4, 1000, 15, 15);
        // The low-pass design is read from the first stage and the high-pass design from the
        // second.
        const IIRFilter* stage = type == AbstractFilter::LowPass ? filter.firstStage()
                                                                 : filter.secondStage();
        // A null stage would fail here, before the dereferences below.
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
        // A looser 5e-7 for the gain. Because of closeTo's floor of 1, this is an absolute bound
        // for the tiny low-pass gain.
        QVERIFY2(closeTo(stage->gain(), gain, 5e-7f),
                 qPrintable(QString::number(stage->gain(), 'g', 9)));
    }

    void frequencyResponse_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("order");
        QTest::addColumn<float>("fs");
        QTest::addColumn<float>("corner");
        // Rows cover orders 2 to 20, several rates, and corners from 0.5 Hz to near half the rate.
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
        // (order + 1) / 2 sections: order 2 gives 1, order 20 gives 10.
        QCOMPARE(stage->sectionCount(), (order + 1) / 2);
        // The pass end is DC for a low-pass and half the rate for a high-pass. Matching 1 to 1e-6
        // checks how the gain is normalised.
        const double passBand = stageMagnitude(stage, low ? 0.0 : 0.5);
        QVERIFY2(std::fabs(passBand - 1.0) < 1e-6, qPrintable(QString::number(passBand, 'g', 12)));
        const double stopBand = stageMagnitude(stage, low ? 0.5 : 0.0);
        QVERIFY2(stopBand < 1e-6, qPrintable(QString::number(stopBand, 'g', 12)));
        // -3.0103 dB is 20·log10(1/√2), the half-power point a Butterworth design has at its
        // corner. The corner is given as a fraction of fs, matching stageResponse.
        const double atCorner = 20.0 * std::log10(stageMagnitude(stage, double(corner) / fs));
        QVERIFY2(std::fabs(atCorner + 3.0103) < 0.02, qPrintable(QString::number(atCorner, 'g', 8)));
    }

    void steadyState()
    {
        // A constant 80 held for 5 s: the low-pass must settle to 80 (DC gain 1) and the high-pass
        // to 0.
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
        // 30 s at 1000 samples per second, so the ramp runs from 100 down toward 0.
        const QList<float> input = pressureLikeSignal(30000);

        // Two chains: pressure is a 15 Hz low-pass, then a notch; pulse is a moving-average
        // high-pass, a 30 Hz low-pass, then a notch.
        ButterworthFilter pressureLow(AbstractFilter::LowPass, 4, 1000, 15, 15);
        NotchFilter pressureNotch(1000, 50, 1.0f);
        MovingAverageFilter pulseHigh(AbstractFilter::HighPass, 1000, 3);
        ButterworthFilter pulseLow(AbstractFilter::LowPass, 4, 1000, 30, 30);
        NotchFilter pulseNotch(1000, 50, 1.0f);

        // Each reference is built from the float coefficients the real filter uses. Any difference
        // therefore comes from arithmetic precision, not from the design.
        DoubleStage refPressureLow(pressureLow.firstStage());
        DoubleStage refPressureNotch(pressureNotch.innerFilter());
        DoubleMovingAverage refPulseHigh(pulseHigh.windowLength());
        DoubleStage refPulseLow(pulseLow.firstStage());
        DoubleStage refPulseNotch(pulseNotch.innerFilter());

        QList<float> pressure = input;
        // Filters the copy in place, so the input stays available for the references.
        pressureLow.Process(&pressure, -1);
        pressureNotch.Process(&pressure, -1);
        QList<float> pulse = input;
        pulseHigh.Process(&pulse, -1);
        pulseLow.Process(&pulse, -1);
        pulseNotch.Process(&pulse, -1);

        double pressurePeak = 0, pressureError = 0, pulsePeak = 0, pulseError = 0;
        for (int i = 0; i < input.size(); ++i) {
            const double p = refPressureNotch.step(refPressureLow.step(input[i]));
            // The references are stepped in the same order as the float chain above.
            const double q = refPulseNotch.step(refPulseLow.step(refPulseHigh.highPass(input[i])));
            pressurePeak = std::max(pressurePeak, std::fabs(p));
            pulsePeak = std::max(pulsePeak, std::fabs(q));
            pressureError = std::max(pressureError, std::fabs(p - pressure[i]));
            pulseError = std::max(pulseError, std::fabs(q - pulse[i]));
        }
        // The error bound scales with the peak: with a peak near 100, it allows about 2e-3.
        QVERIFY2(pressureError <= 2e-5 * pressurePeak,
                 qPrintable(QString("%1 of %2").arg(pressureError).arg(pressurePeak)));
        QVERIFY2(pulseError <= 2e-5 * pulsePeak,
                 qPrintable(QString("%1 of %2").arg(pulseError).arg(pulsePeak)));
        // and the chain did its work: the hum is gone from the pressure
        QVERIFY(pressurePeak > 90.0);
    }

    // Each row is an order, the order it must design identically to, and that design's section
    // count. Odd orders round up; orders above 20 become 20.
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
            // Exact equality: the rounded or capped design must reproduce the reference
            // coefficients bit for bit.
            QCOMPARE(stageSections(stage), stageSections(expected));
            QCOMPARE(stage->gain(), expected->gain());
        }
        QCOMPARE(ButterworthFilter(AbstractFilter::LowPass, 4, 1000, 4, 4).maximumOrder(), 20);
    }

    // A stage at, beyond or too close to a limit acts as that limit does: a
    // low-pass at 0 and a high-pass at half the rate pass nothing, a
    // high-pass at 0 and a low-pass at half the rate pass everything; never
    // NaN, a drifting output or a response far from the one asked for.
    void limitCases_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<float>("fs");
        QTest::addColumn<float>("f1");
        QTest::addColumn<float>("f2");
        QTest::addColumn<bool>("passesAll");
        // passesAll true means the output must equal the input exactly; false means it must be all
        // zeros.
        const int low = AbstractFilter::LowPass, high = AbstractFilter::HighPass;
        const int pass = AbstractFilter::BandPass, stop = AbstractFilter::BandStop;
        // Low-pass rows put the corner in f1 and high-pass rows put it in f2, matching
        // highPassTakesCornerFromF2.
        QTest::newRow("low-pass at half the rate") << low << 1000.0f << 500.0f << 0.0f << true;
        QTest::newRow("low-pass above half the rate") << low << 1000.0f << 800.0f << 0.0f << true;
        QTest::newRow("low-pass just below half the rate") << low << 1000.0f << 499.999f << 0.0f << true;
        QTest::newRow("low-pass at 0") << low << 1000.0f << 0.0f << 0.0f << false;
        QTest::newRow("low-pass negative") << low << 1000.0f << -5.0f << 0.0f << false;
        QTest::newRow("low-pass NaN, clamped to 0") << low << 1000.0f << float(NAN) << 0.0f << false;
        QTest::newRow("low-pass at 0.01 Hz") << low << 1000.0f << 0.01f << 0.0f << false;
        // f1 = 15 is ignored for a high-pass, so the corner here is f2 = 0.
        QTest::newRow("high-pass at 0") << high << 1000.0f << 15.0f << 0.0f << true;
        QTest::newRow("high-pass at 0.04 Hz") << high << 1000.0f << 0.0f << 0.04f << true;
        QTest::newRow("high-pass at half the rate") << high << 1000.0f << 0.0f << 500.0f << false;
        QTest::newRow("high-pass above") << high << 1000.0f << 0.0f << 1e9f << false;
        QTest::newRow("high-pass at 499.97 Hz") << high << 1000.0f << 0.0f << 499.97f << false;
        QTest::newRow("high-pass at 499.99 Hz") << high << 1000.0f << 0.0f << 499.99f << false;
        QTest::newRow("high-pass at 499.999 Hz") << high << 1000.0f << 0.0f << 499.999f << false;
        QTest::newRow("high-pass at 124.99 of 250 Hz") << high << 250.0f << 0.0f << 124.99f << false;
        QTest::newRow("band-pass from 0 to half the rate") << pass << 1000.0f << 0.0f << 500.0f << true;
        QTest::newRow("band-pass above half the rate") << pass << 1000.0f << 500.0f << 500.0f << false;
        QTest::newRow("band-pass up to 0") << pass << 1000.0f << 0.0f << 0.0f << false;
        QTest::newRow("band-pass from 499.97 Hz") << pass << 1000.0f << 499.97f << 500.0f << false;
        QTest::newRow("band-stop from 0 to half the rate") << stop << 1000.0f << 0.0f << 500.0f << false;
        QTest::newRow("band-stop from 0.01 to 499.99 Hz") << stop << 1000.0f << 0.01f << 499.99f << false;
        // f1 above f2 leaves no band to stop, so everything passes.
        QTest::newRow("band-stop of an empty band") << stop << 1000.0f << 55.0f << 45.0f << true;
        QTest::newRow("band-stop of no width") << stop << 1000.0f << 50.0f << 50.0f << true;
        QTest::newRow("band-stop above half the rate") << stop << 1000.0f << 500.0f << 800.0f << true;
        QTest::newRow("band-stop below 0") << stop << 1000.0f << -5.0f << 0.0f << true;
        QTest::newRow("band-stop from 499.99 Hz") << stop << 1000.0f << 499.99f << 500.0f << true;
        QTest::newRow("band-stop up to 0.01 Hz") << stop << 1000.0f << 0.0f << 0.01f << true;
        // nothing to design from
        QTest::newRow("order 0") << -1 << 1000.0f << 15.0f << 15.0f << true;
        QTest::newRow("rate 0") << low << 0.0f << 15.0f << 15.0f << true;
        QTest::newRow("rate NaN") << high << float(NAN) << 15.0f << 15.0f << true;
        // Types outside the enum; -2 is used because -1 already marks the order-0 row.
        QTest::newRow("unknown type 4") << 4 << 1000.0f << 10.0f << 20.0f << true;
        QTest::newRow("unknown type -1") << -2 << 1000.0f << 10.0f << 20.0f << true;
    }

    void limitCases()
    {
        QFETCH(int, type);
        QFETCH(float, fs);
        QFETCH(float, f1);
        QFETCH(float, f2);
        QFETCH(bool, passesAll);
        // Every row except the order-0 marker is designed at order 4.
        const int order = type == -1 ? 0 : 4;
        if (type == -1)
            type = AbstractFilter::LowPass;
        ButterworthFilter filter(AbstractFilter::FilterTypeEnum(type), order, fs, f1, f2);
        const QList<float> input = randomSignal(2000, 3);
        // Exact comparison: a limit must copy the input bit for bit or give exact zeros, not just
        // a close approximation.
        QCOMPARE(filter.Process(input), passesAll ? input : QList<float>(input.size(), 0.0f));
    }

    // A band-pass or band-stop with an edge at or too close to a limit is
    // what the stages at its edges make of it.
    void limitEdgesOfBands_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<float>("f1");
        QTest::addColumn<float>("f2");
        QTest::addColumn<int>("sameType");
        QTest::addColumn<float>("sameCorner");
        const int low = AbstractFilter::LowPass, high = AbstractFilter::HighPass;
        const int pass = AbstractFilter::BandPass, stop = AbstractFilter::BandStop;
        // Each row names the single filter the band must equal. A band-stop from 0 is a high-pass
        // at f2, and a band-stop reaching half the rate or beyond is a low-pass at f1. A band-pass
        // from 0 is a low-pass at f2, and one reaching half the rate is a high-pass at f1.
        QTest::newRow("band-stop from 0") << stop << 0.0f << 100.0f << high << 100.0f;
        QTest::newRow("band-stop from 0.01 Hz") << stop << 0.01f << 100.0f << high << 100.0f;
        QTest::newRow("band-stop to half the rate") << stop << 10.0f << 500.0f << low << 10.0f;
        QTest::newRow("band-stop to 499.97 Hz") << stop << 10.0f << 499.97f << low << 10.0f;
        QTest::newRow("band-stop beyond half the rate") << stop << 10.0f << 900.0f << low << 10.0f;
        QTest::newRow("band-pass from 0") << pass << 0.0f << 40.0f << low << 40.0f;
        QTest::newRow("band-pass from 0.04 Hz") << pass << 0.04f << 40.0f << low << 40.0f;
        QTest::newRow("band-pass to half the rate") << pass << 1.0f << 500.0f << high << 1.0f;
        QTest::newRow("band-pass to 499.999 Hz") << pass << 1.0f << 499.999f << high << 1.0f;
    }

    void limitEdgesOfBands()
    {
        QFETCH(int, type);
        QFETCH(float, f1);
        QFETCH(float, f2);
        QFETCH(int, sameType);
        QFETCH(float, sameCorner);
        ButterworthFilter band(AbstractFilter::FilterTypeEnum(type), 4, 1000, f1, f2);
        ButterworthFilter same(AbstractFilter::FilterTypeEnum(sameType), 4, 1000, sameCorner, sameCorner);
        const QList<float> input = randomSignal(3000, 6);
        const QList<float> expected = same.Process(input);
        // Keeps the test from passing vacuously, as it would if both filters just copied the
        // input.
        QVERIFY(expected != input);
        // Exact equality requires the band filter to run the same coefficients as the single
        // filter.
        QCOMPARE(band.Process(input), expected);
    }

    // Corners swept towards both limits: every stage that is built has the
    // response asked for at its ends; every other one is the nearer limit.
    void cornersNearTheLimits()
    {
        const QList<float> input = randomSignal(400, 9);
        const QList<float> zeros(input.size(), 0.0f);
        QList<float> corners;
        // Corners grow by 10% per step from 0.005 Hz to below 3 Hz. Each is paired with its mirror
        // below 500 Hz, half the rate of 1000.
        for (float f = 0.005f; f < 3.0f; f *= 1.1f)
            corners << f << 500.0f - f;
        int built = 0, limits = 0;
        for (float corner : corners) {
            for (auto type : {AbstractFilter::LowPass, AbstractFilter::HighPass}) {
                const QString what = QString("%1 at %2 Hz").arg(type == AbstractFilter::LowPass ? "low-pass" : "high-pass")
                                         .arg(corner, 0, 'g', 7);
                ButterworthFilter filter(type, 4, 1000, corner, corner);
                const bool low = type == AbstractFilter::LowPass;
                const IIRFilter* stage = low ? filter.firstStage() : filter.secondStage();
                if (!stage) {
                    ++limits;
                    // With no stage, a corner above 250 Hz has fallen to half the rate: a low-pass
                    // there passes everything and a high-pass nothing. Near 0 it is the other way
                    // round.
                    const bool passesAll = low == (corner > 250.0f);
                    QVERIFY2(filter.Process(input) == (passesAll ? input : zeros), qPrintable(what));
                    continue;
                }
                ++built;
                // A built stage must stay within 1 dB at its pass end and below 1e-3 at its stop
                // end, even this close to a limit.
                const double passEnd = 20.0 * std::log10(stageMagnitude(stage, low ? 0.0 : 0.5));
                const double stopEnd = stageMagnitude(stage, low ? 0.5 : 0.0);
                QVERIFY2(std::fabs(passEnd) <= 1.0, qPrintable(what + QString(": %1 dB").arg(passEnd)));
                QVERIFY2(stopEnd < 1e-3, qPrintable(what + QString(": %1").arg(stopEnd)));
                float peak = 0;
                // 20000 random samples test stability: the output must stay finite and below 1000.
                for (float y : filter.Process(randomSignal(20000, 10)))
                    peak = std::max(peak, std::fabs(y));
                QVERIFY2(std::isfinite(peak) && peak < 1000.0f, qPrintable(what));
            }
        }
        // both outcomes occur in the sweep
        QVERIFY(built > 0 && limits > 0);
    }

    void cornerClampedToHalfTheRateFromBelow()
    {
        // just inside the limit is a real, stable filter
        ButterworthFilter filter(AbstractFilter::LowPass, 4, 1000, 499.0f, 499.0f);
        // 499 Hz is 1 Hz below half the rate, yet a stage must still be built.
        QVERIFY(filter.firstStage());
        float peak = 0;
        for (float y : filter.Process(randomSignal(20000, 4)))
            peak = std::max(peak, std::fabs(y));
        QVERIFY(std::isfinite(peak) && peak < 1000.0f);
    }

    void highPassTakesCornerFromF2()
    {
        // The second stage must match a 15 Hz high-pass, so f1 = 5 plays no part. No first stage
        // is built.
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
        // Exact equality needs the same order of stages: high-pass at f1 first, then low-pass at
        // f2.
        QCOMPARE(band.Process(input), low.Process(high.Process(input)));
        // Order 4 gives two sections in each stage.
        QCOMPARE(band.firstStage()->sectionCount(), 2);
        QCOMPARE(band.secondStage()->sectionCount(), 2);
    }

    // A real notch: deep at the centre of the band, -3 dB at its edges, flat
    // from 0 to a decade below the band (f1 / 10) and from a decade above it
    // (10 f2) to half the rate; where 10 f2 lies beyond half the rate, from
    // 0.45 fs, or only at half the rate for a band that reaches past 0.45 fs.
    void bandStopNotch_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<float>("fs");
        QTest::addColumn<float>("f1");
        QTest::addColumn<float>("f2");
        QTest::addColumn<double>("centre");
        QTest::addColumn<double>("above");
        // centre is where depth is checked; wide bands use the geometric mean, e.g. √(10·100) ≈
        // 31.6 Hz. above starts the upper flat range: 10·f2 when that lies below half the rate (20
        // Hz for 0.5-2 Hz), otherwise 0.45·fs (450 at 1000 Hz, 112.5 at 250 Hz), or fs/2 for
        // 400-450 Hz.
        QTest::newRow("mains 45-55 Hz") << 4 << 1000.0f << 45.0f << 55.0f << 50.0 << 450.0;
        QTest::newRow("mains, order 2") << 2 << 1000.0f << 45.0f << 55.0f << 50.0 << 450.0;
        QTest::newRow("mains, order 3") << 3 << 1000.0f << 45.0f << 55.0f << 50.0 << 450.0;
        QTest::newRow("mains, order 20") << 20 << 1000.0f << 45.0f << 55.0f << 50.0 << 450.0;
        QTest::newRow("mains at 250 Hz") << 4 << 250.0f << 45.0f << 55.0f << 50.0 << 112.5;
        QTest::newRow("60 Hz mains") << 4 << 1000.0f << 55.0f << 65.0f << 60.0 << 450.0;
        QTest::newRow("narrow 49-51 Hz") << 4 << 1000.0f << 49.0f << 51.0f << 50.0 << 450.0;
        QTest::newRow("wide 10-100 Hz") << 4 << 1000.0f << 10.0f << 100.0f << std::sqrt(1000.0) << 450.0;
        QTest::newRow("low 0.5-2 Hz") << 4 << 1000.0f << 0.5f << 2.0f << 1.0 << 20.0;
        QTest::newRow("high 400-450 Hz") << 4 << 1000.0f << 400.0f << 450.0f << std::sqrt(400.0 * 450.0) << 500.0;
    }

    void bandStopNotch()
    {
        QFETCH(int, order);
        QFETCH(float, fs);
        QFETCH(float, f1);
        QFETCH(float, f2);
        QFETCH(double, centre);
        QFETCH(double, above);
        ButterworthFilter stop(AbstractFilter::BandStop, order, fs, f1, f2);
        const IIRFilter* stage = stop.firstStage();
        QVERIFY(stage);
        // A true notch is a single stage, with no second one.
        QVERIFY(!stop.secondStage());
        // order + order % 2 equals twice the low-pass count (order + 1) / 2: order 3 gives 4 and
        // order 20 gives 20.
        QCOMPARE(stage->sectionCount(), order + order % 2);

        auto db = [&](double f) { return 20.0 * std::log10(stageMagnitude(stage, f / fs)); };
        QVERIFY2(db(centre) < -40.0, qPrintable(QString::number(db(centre))));
        QVERIFY2(std::fabs(db(f1) + 3.0103) < 0.05, qPrintable(QString::number(db(f1))));
        QVERIFY2(std::fabs(db(f2) + 3.0103) < 0.05, qPrintable(QString::number(db(f2))));
        const double below = f1 / 10.0;
        // 201 points across each flat range: 0 to f1/10, and above to fs/2.
        for (int i = 0; i <= 200; ++i) {
            for (double f : {below * i / 200.0, above + (fs / 2.0 - above) * i / 200.0}) {
                QVERIFY2(std::fabs(db(f)) < 0.1, qPrintable(QString("%1 dB at %2 Hz").arg(db(f)).arg(f)));
            }
        }

        // and the single-precision filter does what its sections promise
        if (f1 < 10.0f)
            return; // settles too slowly for a quick test
        const double atCentre = 20.0 * std::log10(sineAmplitude(stop, centre, fs));
        QVERIFY2(atCentre < -40.0, qPrintable(QString::number(atCentre)));
        // (a sine at exactly half the rate samples as zeros)
        for (double f : {below, std::min(above, 0.49 * fs)}) {
            const double gain = 20.0 * std::log10(sineAmplitude(stop, f, fs));
            QVERIFY2(std::fabs(gain) < 0.1, qPrintable(QString("%1 dB at %2 Hz").arg(gain).arg(f)));
        }
    }

    // For wide bands the designed band-stop keeps the response of the sum of
    // a low-pass at f1 and a high-pass at f2 that it replaced: the same on
    // both sides of the band (within 0.3 dB in the octave next to it), and
    // at least as deep inside it.
    void wideBandStopKeepsItsResponse_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<float>("fs");
        QTest::addColumn<float>("f1");
        QTest::addColumn<float>("f2");
        // Wide bands only, from 10:1 up to 150:1, at orders 2 to 8.
        QTest::newRow("10-100 Hz") << 4 << 1000.0f << 10.0f << 100.0f;
        QTest::newRow("1-40 Hz at 250 Hz") << 4 << 250.0f << 1.0f << 40.0f;
        QTest::newRow("0.5-30 Hz") << 4 << 1000.0f << 0.5f << 30.0f;
        QTest::newRow("2-300 Hz") << 4 << 1000.0f << 2.0f << 300.0f;
        QTest::newRow("10-100 Hz, order 2") << 2 << 1000.0f << 10.0f << 100.0f;
        QTest::newRow("10-100 Hz, order 8") << 8 << 1000.0f << 10.0f << 100.0f;
    }

    void wideBandStopKeepsItsResponse()
    {
        QFETCH(int, order);
        QFETCH(float, fs);
        QFETCH(float, f1);
        QFETCH(float, f2);
        ButterworthFilter stop(AbstractFilter::BandStop, order, fs, f1, f2);
        ButterworthFilter low(AbstractFilter::LowPass, order, fs, f1, f1);
        ButterworthFilter high(AbstractFilter::HighPass, order, fs, f2, f2);
        QVERIFY(stop.firstStage() && low.firstStage() && high.secondStage());
        // 1999 frequencies in steps of fs/4000 (0.25 Hz at 1000 Hz). Both ends are left out.
        for (int i = 1; i < 2000; ++i) {
            const double f = fs / 2.0 * i / 2000.0;
            const double now = 20.0 * std::log10(stageMagnitude(stop.firstStage(), f / fs));
            // The reference is the magnitude of the complex sum, so phase differences between the
            // two stages count.
            const double before = 20.0 * std::log10(std::abs(stageResponse(low.firstStage(), f / fs)
                                                             + stageResponse(high.secondStage(), f / fs)));
            const QString where = QString("%1 dB against %2 dB at %3 Hz").arg(now).arg(before).arg(f);
            // Beyond an octave outside the band the responses must agree within 0.1 dB. Within
            // that octave they may differ by 0.3 dB. Inside the band the new design may not be
            // more than 0.1 dB shallower.
            if (f <= f1 / 2.0 || f >= 2.0 * f2)
                QVERIFY2(std::fabs(now - before) < 0.1, qPrintable(where));
            else if (f < f1 || f > f2)
                QVERIFY2(std::fabs(now - before) < 0.3, qPrintable(where));
            else
                QVERIFY2(now < before + 0.1, qPrintable(where));
        }
    }

    // Edges swept towards 0: the band-stop is the designed cascade, or where
    // single precision holds the low-pass edge but not the band-stop's
    // sections, the sum of the two stages, or the high-pass alone where it
    // does not hold the edge either.
    void bandStopNearZero()
    {
        const QList<float> input = randomSignal(1000, 11);
        QSet<int> seen;
        // f1 grows by 7% per step from 0.01 Hz to below 1 Hz. The upper edge is fixed at 30 Hz.
        for (float f1 = 0.01f; f1 < 1.0f; f1 *= 1.07f) {
            ButterworthFilter stop(AbstractFilter::BandStop, 4, 1000, f1, 30);
            ButterworthFilter low(AbstractFilter::LowPass, 4, 1000, f1, f1);
            ButterworthFilter high(AbstractFilter::HighPass, 4, 1000, 30, 30);
            const QString what = QString("from %1 Hz").arg(f1);
            const QList<float> highOnly = high.Process(input);
            // Reset so the same high-pass object starts fresh when it is reused for the sum below.
            high.Reset();
            // The three outcomes are recorded as 0, 1 and 2. The final check needs all three to
            // occur in the sweep.
            if (!low.firstStage()) {
                seen << 0;
                QVERIFY2(stop.Process(input) == highOnly, qPrintable(what));
            } else if (stop.secondStage()) {
                seen << 1;
                QList<float> sum = low.Process(input);
                const QList<float> upper = high.Process(input);
                for (int i = 0; i < sum.size(); ++i)
                    sum[i] += upper[i];
                QVERIFY2(stop.Process(input) == sum, qPrintable(what));
            } else {
                seen << 2;
                const IIRFilter* stage = stop.firstStage();
                QVERIFY2(stage && stage->sectionCount() == 4, qPrintable(what));
                for (double f : {0.0, 0.5})
                    QVERIFY2(std::fabs(20.0 * std::log10(stageMagnitude(stage, f))) <= 1.0, qPrintable(what));
                // At the geometric centre √(f1·30) Hz, as a fraction of the rate, the designed
                // cascade must attenuate below 1e-2 (-40 dB).
                QVERIFY2(stageMagnitude(stage, std::sqrt(f1 * 30.0) / 1000.0) < 1e-2, qPrintable(what));
            }
        }
        QCOMPARE(seen.size(), 3);
    }

    void bandStopPassesBothSidesOfTheBand()
    {
        ButterworthFilter stop(AbstractFilter::BandStop, 4, 1000, 10, 100);
        auto amplitude = [&](double f) {
            stop.Reset();
            float peak = 0;
            // 6 s of a unit sine. Only the last 2 s count toward the peak, after 4 s to settle.
            for (int i = 0; i < 6000; ++i) {
                const float y = stop.Process(float(std::sin(2 * Pi * f * i / 1000.0)));
                if (i >= 4000)
                    peak = std::max(peak, std::fabs(y));
            }
            return peak;
        };
        // 0.5 Hz lies below the band and 400 Hz above it; both must pass within 2%. 35 Hz lies
        // inside the band, close to its geometric centre of about 31.6 Hz.
        QVERIFY(std::fabs(amplitude(0.5) - 1.0f) < 0.02f);
        QVERIFY(amplitude(35) < 0.1f);
        QVERIFY(std::fabs(amplitude(400) - 1.0f) < 0.02f);
    }

    void butterWithOtherTypesGivesIdentitySections()
    {
        ButterworthFilter filter(AbstractFilter::LowPass, 4, 1000, 15, 15);
        QList<QList<float>> sections;
        float gain = -1;
        // For a band type, Butter gives order/2 identity sections (b = a = 1, 0, 0) and sets the
        // gain to 1.
        filter.Butter(&sections, &gain, AbstractFilter::BandPass, 4, 1, 40, 1000);
        QCOMPARE(sections, (QList<QList<float>>(2, QList<float>{1, 0, 0, 1, 0, 0})));
        QCOMPARE(gain, 1.0f);
        sections.clear();
        // Order 5 gives 3 sections, the count for order 6, consistent with odd orders rounding up.
        filter.Butter(&sections, &gain, AbstractFilter::LowPass, 5, 15, 15, 1000);
        QCOMPARE(sections.size(), 3);
        QVERIFY(gain < 1e-5f);

        // sections already in the list stay; the design goes after them
        QList<QList<float>> twice;
        filter.Butter(&twice, &gain, AbstractFilter::LowPass, 4, 15, 15, 1000);
        filter.Butter(&twice, &gain, AbstractFilter::LowPass, 4, 15, 15, 1000);
        QCOMPARE(twice.size(), 4);
        // Both appended designs must be identical.
        QCOMPARE(twice.mid(2), twice.mid(0, 2));
    }

    void resetStartsAfresh()
    {
        // All four types, with edges at 5 and 40 Hz. The second run after Reset must match the
        // first exactly.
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
