/*
 * Checks the IIR, notch, second notch and moving-average filters against hand-written arithmetic.
 * Covers reported names and kinds, how coefficients are normalised, the exact order of the
 * direct-form recursion, cascades with a trailing gain, Reset, every Process overload, and both
 * notch designs. Most checks feed seeded signals from randomSignal into a fresh filter and a
 * reference recursion, then compare the two bit for bit with COMPARE_EXACT. Filters keep history
 * between calls, so each test builds its own instances and never shares one.
 */
#include "signal/iirfilter.h"
#include "signal/movingaveragefilter.h"
#include "signal/notchfilter.h"
#include "filtertestsupport.h"
#include "testsupport.h"

#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <complex>
#include <functional>
#include <memory>

namespace {

using FilterTestSupport::Pi;
using FilterTestSupport::randomSignal;

// Floats compared bit for bit: QCOMPARE would allow a relative difference.
#define COMPARE_EXACT(actual, expected)                                                    \
    do {                                                                                   \
        const float actual_ = (actual);                                                    \
        const float expected_ = (expected);                                                \
        QVERIFY2(std::memcmp(&actual_, &expected_, sizeof(float)) == 0,                    \
                 qPrintable(QString("%1 instead of %2")                                    \
                                .arg(double(actual_), 0, 'g', 9)                           \
                                .arg(double(expected_), 0, 'g', 9)));                      \
    } while (false)

// Reaches the protected design of the notch.
class OpenNotch : public NotchFilter
{
public:
    using NotchFilter::Calculate;
};

// Returns a heap-allocated second-order filter that the caller owns; callers wrap it in
// unique_ptr. The coefficient lists are locals because the constructor empties the lists it is
// given.
IIRFilter* exampleIIR()
{
    QList<float> b{0.1f, 0.7f, 0.3f};
    QList<float> a{1.0f, 0.2f, -0.05f};
    return new IIRFilter(&b, &a);
}

// |H| of a second-order section list at a frequency given as a fraction of
// the sampling rate, evaluated in double.
double magnitude(const QList<float>& b, const QList<float>& a, double f)
{
    // Absolute value of the complex response, used for the gain checks in the notch tests.
    return std::abs(FilterTestSupport::sectionResponse(b, a, f));
}

} // namespace

// Each private slot is one QTest case; a slot ending in _data supplies the rows that the slot of
// the same name fetches with QFETCH.
class TestFilters : public QObject
{
    Q_OBJECT
private slots:
    void kindsAndNames()
    {
        std::unique_ptr<IIRFilter> iir(exampleIIR());
        NotchFilter notch(1000, 50, 1);
        NotchFilter2 notch2(1000, 50, 1);
        MovingAverageFilter average(AbstractFilter::HighPass, 1000, 3);
        QCOMPARE(iir->filterName(), QString("IIRFilter"));
        QCOMPARE(notch.filterName(), QString("NotchFilter"));
        // NotchFilter2 reports the short name "N2", unlike the other three filters, which report
        // their class names.
        QCOMPARE(notch2.filterName(), QString("N2"));
        QCOMPARE(average.filterName(), QString("MovingAverageFilter"));
        QCOMPARE(iir->impulseResponse(), AbstractFilter::IIR);
        QCOMPARE(notch2.impulseResponse(), AbstractFilter::IIR);
        QCOMPARE(average.impulseResponse(), AbstractFilter::FIR);
    }

    // Every row, including an empty numerator and a leading denominator coefficient of zero, must
    // give a filter that passes its input through unchanged.
    void identityAndNormalisation_data()
    {
        QTest::addColumn<QList<float>>("b");
        QTest::addColumn<QList<float>>("a");
        QTest::newRow("1 over 1") << QList<float>{1} << QList<float>{1};
        QTest::newRow("2 over 2") << QList<float>{2} << QList<float>{2};
        QTest::newRow("empty b") << QList<float>{} << QList<float>{1};
        QTest::newRow("a0 zero") << QList<float>{1, 1} << QList<float>{0, 1};
    }

    void identityAndNormalisation()
    {
        QFETCH(QList<float>, b);
        QFETCH(QList<float>, a);
        IIRFilter filter(&b, &a);
        // The constructor takes the contents of both lists, leaving the caller's lists empty.
        QVERIFY(b.isEmpty());
        QVERIFY(a.isEmpty());
        const QList<float> input = randomSignal(50, 1);
        // QCOMPARE on the lists allows a fuzzy float match; only the pass-through behaviour is
        // checked here, not the rounding.
        QCOMPARE(filter.Process(input), input);
    }

    // The direct form sums in a fixed order: b[0] first, the other inputs from
    // the highest index down, then the feedback from the highest index down.
    void directFormOrderIsExact()
    {
        std::unique_ptr<IIRFilter> filter(exampleIIR());
        const float b0 = 0.1f, b1 = 0.7f, b2 = 0.3f, a1 = 0.2f, a2 = -0.05f;
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float x : randomSignal(500, 2)) {
            // The history shifts after each sample: x2 takes the old x1 before x1 takes the
            // current input, and y1 stores this output.
            float acc = x * b0;
            acc = acc + b2 * x2;
            acc = acc + b1 * x1;
            acc = acc - a2 * y2;
            acc = acc - a1 * y1;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = acc;
            // Float addition is not associative, so any other summation order in Process would
            // round differently and fail this exact comparison.
            COMPARE_EXACT(filter->Process(x), acc);
        }
    }

    void unequalLengthsAndLongerSections()
    {
        // general path: four coefficients over two, normalised by a[0] = 2
        QList<float> b{2, 1, 0.5f, 0.25f};
        // Dividing by a[0] = 2 turns {2, 1, 0.5, 0.25} over {2, -1} into {1, 0.5, 0.25, 0.125}
        // over {1, -0.5}. The three-tap input history and one-tap feedback below follow from those
        // lengths.
        QList<float> a{2, -1};
        IIRFilter filter(&b, &a);
        QCOMPARE(filter.numerator(), (QList<float>{1, 0.5f, 0.25f, 0.125f}));
        QCOMPARE(filter.denominator(), (QList<float>{1, -0.5f}));
        float x1 = 0, x2 = 0, x3 = 0, y1 = 0;
        for (float x : randomSignal(200, 3)) {
            float acc = x * 1.0f;
            acc = acc + 0.125f * x3;
            acc = acc + 0.25f * x2;
            acc = acc + 0.5f * x1;
            // Subtracting a1 * y1 with a1 = -0.5 adds half the previous output, written the same
            // way as in the direct form so the rounding matches.
            acc = acc - -0.5f * y1;
            x3 = x2;
            x2 = x1;
            x1 = x;
            y1 = acc;
            COMPARE_EXACT(filter.Process(x), acc);
        }
    }

    void cascadeAppliesGainLast()
    {
        // Each section holds six numbers: three numerator coefficients followed by three
        // denominator coefficients.
        QList<QList<float>> sections{{0.1f, 0.7f, 0.3f, 1.0f, 0.2f, -0.05f},
                                     {1.0f, 2.0f, 1.0f, 1.0f, -1.5f, 0.6f}};
        const QList<QList<float>> kept = sections;
        IIRFilter cascade(&sections, 0.25f);
        QCOMPARE(sections, kept); // the outer list is left alone
        QCOMPARE(cascade.sectionCount(), 2);
        QList<float> b1{0.1f, 0.7f, 0.3f}, a1{1.0f, 0.2f, -0.05f};
        QList<float> b2{1.0f, 2.0f, 1.0f}, a2{1.0f, -1.5f, 0.6f};
        IIRFilter first(&b1, &a1), second(&b2, &a2);
        for (float x : randomSignal(300, 4))
            COMPARE_EXACT(cascade.Process(x), second.Process(first.Process(x)) * 0.25f);
    }

    void resetForgetsHistory()
    {
        QList<QList<float>> sections{{0.1f, 0.7f, 0.3f, 1.0f, 0.2f, -0.05f}};
        IIRFilter cascade(&sections, 2.0f);
        NotchFilter notch(1000, 50, 1);
        NotchFilter2 notch2(1000, 50, 1);
        std::unique_ptr<IIRFilter> direct(exampleIIR());
        const QList<float> input = randomSignal(100, 5);
        // All four filters are driven through AbstractFilter pointers. An identical second run
        // after Reset shows that every piece of delay state was cleared.
        for (AbstractFilter* filter : QList<AbstractFilter*>{&cascade, &notch, &notch2, direct.get()}) {
            const QList<float> first = filter->Process(input);
            filter->Reset();
            QCOMPARE(filter->Process(input), first);
        }
    }

    // Every overload filters the same samples in index order.
    void processOverloads_data()
    {
        QTest::addColumn<QString>("overload");
        QTest::addColumn<int>("count");
        // A negative count means the whole list for the list overloads, but nothing at all for the
        // raw-pointer source-to-destination overload. A count of 400 on a 40-sample list must stop
        // at the list's end.
        QTest::newRow("single values") << "single" << 40;
        QTest::newRow("const list") << "list" << 40;
        QTest::newRow("source to destination") << "src-dst" << 40;
        QTest::newRow("source to destination, count 0") << "src-dst" << 0;
        QTest::newRow("source to destination, negative") << "src-dst" << -3;
        QTest::newRow("array in place") << "in-place" << 40;
        QTest::newRow("array in place, part") << "in-place" << 17;
        QTest::newRow("array in place, count 0") << "in-place" << 0;
        QTest::newRow("stride 1") << "stride1" << 40;
        QTest::newRow("list to empty list, all") << "list-out" << -1;
        QTest::newRow("list to empty list, part") << "list-out" << 10;
        QTest::newRow("list to own list") << "list-same" << -1;
        QTest::newRow("list in place, all") << "list-in-place" << -1;
        QTest::newRow("list in place, part") << "list-in-place" << 25;
        QTest::newRow("list in place, count 0") << "list-in-place" << 0;
        QTest::newRow("list in place, count too high") << "list-in-place" << 400;
    }

    void processOverloads()
    {
        QFETCH(QString, overload);
        QFETCH(int, count);
        const QList<float> input = randomSignal(40, 6);
        std::unique_ptr<IIRFilter> reference(exampleIIR());
        // Clamping to [0, 40] gives the number of samples the pointer overloads are expected to
        // touch. For example, -3 gives 0 and 400 gives 40.
        const int used = std::clamp(count, 0, int(input.size()));
        QList<float> expected = input;
        // List overloads given a negative count filter all 40 samples. Every other case filters
        // the first used samples, and the unprocessed tail of expected keeps the raw input.
        for (int i = 0; i < (count < 0 && overload.startsWith("list") ? 40 : used); ++i)
            expected[i] = reference->Process(input[i]);

        std::unique_ptr<IIRFilter> filter(exampleIIR());
        QList<float> result = input;
        if (overload == "single") {
            for (float& sample : result)
                sample = filter->Process(sample);
        } else if (overload == "list") {
            result = filter->Process(input);
        } else if (overload == "src-dst") {
            QList<float> source = input;
            // The source buffer must come back unchanged, and with count 0 or a negative count
            // result must still equal the input.
            filter->Process(source.data(), result.data(), count);
            QCOMPARE(source, input);
        } else if (overload == "in-place") {
            filter->Process(result.data(), count);
        } else if (overload == "stride1") {
            filter->Process(result.data(), count, 1);
        } else if (overload == "list-out") {
            QList<float> source = input;
            QList<float> out;
            filter->Process(&source, &out, count);
            // The empty output list grows to exactly the processed count. The copy below lays it
            // over a copy of the input, so an unprocessed tail still matches expected.
            QCOMPARE(out.size(), count < 0 ? 40 : count);
            result = input;
            std::copy(out.begin(), out.end(), result.begin());
        } else if (overload == "list-same") {
            // Source and destination are the same list, so Process must give the right result even
            // when writing over its own input.
            filter->Process(&result, &result, count);
        } else if (overload == "list-in-place") {
            filter->Process(&result, count);
        }
        QCOMPARE(result, expected);
    }

    void strideCountsSamples()
    {
        QList<float> data = randomSignal(7, 7);
        const QList<float> original = data;
        std::unique_ptr<IIRFilter> filter(exampleIIR());
        std::unique_ptr<IIRFilter> reference(exampleIIR());
        // Count 3 with stride 2 filters indices 0, 2 and 4. The count is a number of samples, not
        // a span, and the filter state advances once per strided sample.
        filter->Process(data.data(), 3, 2);
        COMPARE_EXACT(data[0], reference->Process(original[0]));
        COMPARE_EXACT(data[2], reference->Process(original[2]));
        COMPARE_EXACT(data[4], reference->Process(original[4]));
        for (int i : {1, 3, 5, 6})
            QCOMPARE(data[i], original[i]);
    }

    void shortOutputListIsNotOverrun()
    {
        QList<float> in = randomSignal(10, 8);
        QList<float> out(4, 0.0f);
        std::unique_ptr<IIRFilter> filter(exampleIIR());
        // With count -1 and a 4-element output list, the list keeps its size and only the first
        // four inputs reach it. Element 3 must therefore equal the reference output after exactly
        // four samples.
        filter->Process(&in, &out, -1);
        QCOMPARE(out.size(), 4);
        std::unique_ptr<IIRFilter> reference(exampleIIR());
        COMPARE_EXACT(out[3], reference->Process(in.mid(0, 4)).last());
    }

    void movingAverageHighPass()
    {
        MovingAverageFilter filter(AbstractFilter::HighPass, 1000, 3);
        QCOMPARE(filter.windowLength(), 53);
        // The window starts as zeros, so the average of the first sample is 53 / 53 = 1. The
        // high-pass output is the input minus that average: 53 - 1 = 52.
        COMPARE_EXACT(filter.Process(53.0f), 52.0f);

        MovingAverageFilter constant(AbstractFilter::HighPass, 1000, 3);
        const float c = 7.5f;
        for (int k = 1; k <= 60; ++k) {
            // Before the window fills, it holds k copies of c, so the output is c - c * k / 53;
            // for k = 1 that is 7.5 - 7.5 / 53. From k = 53 on, the window is all c and the output
            // is exactly 0.
            const float expected = k < 53 ? float(double(c) - double(c) * k / 53.0) : 0.0f;
            COMPARE_EXACT(constant.Process(c), expected);
        }
    }

    void movingAverageLowPassAndReset()
    {
        MovingAverageFilter filter(AbstractFilter::LowPass, 1000, 3);
        COMPARE_EXACT(filter.Process(5.3f), float(double(5.3f) / 53.0)); // zeros before the first input
        filter.Process(randomSignal(100, 9));
        filter.Reset();
        // After Reset the average covers only the samples seen so far, not zero padding. The first
        // output therefore equals the input, unlike on a freshly built filter.
        COMPARE_EXACT(filter.Process(12.25f), 12.25f);

        MovingAverageFilter high(AbstractFilter::HighPass, 1000, 3);
        high.Process(randomSignal(100, 10));
        high.Reset();
        // The same rule in high-pass mode gives x minus the average of {x}, which is exactly 0.
        COMPARE_EXACT(high.Process(12.25f), 0.0f);
    }

    // After a Reset the sum is re-seeded from the newest sample on every step
    // until the window is full again.
    void movingAverageRefill()
    {
        MovingAverageFilter filter(AbstractFilter::LowPass, 1000, 80); // N = 2
        QCOMPARE(filter.windowLength(), 2);
        filter.Process(100.0f);
        filter.Reset();
        COMPARE_EXACT(filter.Process(4.0f), 4.0f);       // window {4}, sum 8
        COMPARE_EXACT(filter.Process(6.0f), 7.0f);       // sum 12 + (6 - 4) = 14
        // full again: the sum carries the re-seeding's excess (18, where the
        // window {6, 10} holds 16)
        COMPARE_EXACT(filter.Process(10.0f), 9.0f);
    }

    void movingAverageOutOfRange_data()
    {
        QTest::addColumn<float>("fs");
        QTest::addColumn<float>("fc");
        QTest::addColumn<int>("length");
        // A corner at or below zero, a zero rate and a corner above fs/pi all fall back to a
        // one-sample window. A tiny positive corner must give 1048576 samples rather than an
        // unbounded length.
        QTest::newRow("corner above fs/pi") << 1000.0f << 400.0f << 1;
        QTest::newRow("corner 0") << 1000.0f << 0.0f << 1;
        QTest::newRow("negative corner") << 1000.0f << -3.0f << 1;
        QTest::newRow("rate 0") << 0.0f << 3.0f << 1;
        QTest::newRow("corner tiny") << 1000.0f << 1e-12f << 1048576;
    }

    void movingAverageOutOfRange()
    {
        QFETCH(float, fs);
        QFETCH(float, fc);
        QFETCH(int, length);
        MovingAverageFilter filter(AbstractFilter::LowPass, fs, fc);
        QCOMPARE(filter.windowLength(), length);
        const float y = filter.Process(3.0f);
        // Even the degenerate settings must produce a finite first output.
        QVERIFY(std::isfinite(y));
    }

    void notchCoefficients()
    {
        NotchFilter notch(1000, 50, 1.0f);
        const IIRFilter* inner = notch.innerFilter();
        QVERIFY(inner);
        const QList<float> b = inner->numerator();
        const QList<float> a = inner->denominator();
        // The numerator is symmetric and the denominator has a[0] = 1. The three gain checks ask
        // for unity at DC and at half the rate, and near-zero gain at 0.05 = 50 / 1000, the notch
        // frequency.
        QCOMPARE(b, (QList<float>{0.99709195f, -1.8965815f, 0.99709195f}));
        QCOMPARE(a, (QList<float>{1.0f, -1.8964067f, 0.99400896f}));
        QVERIFY(std::fabs(magnitude(b, a, 0.0) - 1.0) < 1e-6);
        QVERIFY(magnitude(b, a, 0.05) < 1e-4);
        QVERIFY(std::fabs(magnitude(b, a, 0.5) - 1.0) < 1e-3);

        // A negative width gives the same design as its magnitude.
        NotchFilter negative(1000, 50, -1.0f);
        QCOMPARE(negative.innerFilter()->numerator(), b);
        QCOMPARE(negative.innerFilter()->denominator(), a);

        // a constant settles to itself
        float y = 0;
        // a2 is close to 1, so the poles sit near the unit circle and the response decays slowly;
        // thousands of samples are needed before the output settles.
        for (int i = 0; i < 5000; ++i)
            y = notch.Process(80.0f);
        QVERIFY(std::fabs(y - 80.0f) < 1e-3f);
    }

    void notchCalculateTypes()
    {
        // The -9 values act as sentinels. A LowPass request must leave both lists untouched.
        QList<float> b(3, -9.0f), a(3, -9.0f);
        OpenNotch::Calculate(&b, &a, AbstractFilter::LowPass, 1000, 50, 1);
        QCOMPARE(b, QList<float>(3, -9.0f));
        QCOMPARE(a, QList<float>(3, -9.0f));

        OpenNotch::Calculate(&b, &a, AbstractFilter::BandPass, 1000, 50, 1);
        // With width 1 and rate 1000, R = 1 - 3 / 1000 = 0.997.
        const float R = float(1.0 - 3.0 / 1000.0);
        const double c = std::cos(6.283185307179586 * double(50.0f / 1000.0f));
        // K and the coefficient checks below repeat the exact mix of float and double arithmetic,
        // so the expected values round the same way as Calculate's.
        const float K = float(((1.0 - (2.0 * R) * c) + double(R * R)) / (2.0 - (c + c)));
        COMPARE_EXACT(b[0], float(1.0 - K));
        COMPARE_EXACT(b[1], float(2.0 * double(K - R) * c));
        COMPARE_EXACT(b[2], R * R - K);
        COMPARE_EXACT(a[1], float(c * (R * -2.0)));
        COMPARE_EXACT(a[2], R * R);
        // the band-pass peaks at the centre
        QVERIFY(magnitude(b, a, 0.05) > 0.99);
        // Near-zero gain at DC confirms the band-pass response rather than a notch.
        QVERIFY(magnitude(b, a, 0.0) < 0.01);
    }

    void notch2()
    {
        NotchFilter2 notch(1000, 50, 1.0f);
        const double w = 50.0 * 6.283185307179586 / 1000.0;
        const double r = 1.0 - 3.0 / 1000.0;
        // The numerator 1, -2 cos w, 1 is not rescaled, so the steady response to a constant is
        // this ratio. It exceeds 1, unlike the first notch's unity DC gain.
        const double dcGain = (2.0 - 2.0 * std::cos(w)) / (1.0 - 2.0 * r * std::cos(w) + r * r);
        float y = 0;
        // A run of 20000 samples lets the slowly decaying transient vanish, so the output equals
        // the DC gain to float precision.
        for (int i = 0; i < 20000; ++i)
            y = notch.Process(1.0f);
        COMPARE_EXACT(y, float(dcGain));
        QVERIFY(dcGain > 1.0);

        // the recursion in double, rounded to single only at the output
        NotchFilter2 exact(1000, 50, 1.0f);
        const double b1 = std::cos(w) * -2.0, a1 = (r * -2.0) * std::cos(w), a2 = r * r;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float x : randomSignal(300, 11)) {
            // The terms are added in exactly this order in double, matching how NotchFilter2
            // evaluates its recursion before rounding the output to float.
            const double out = (((b1 * x1 + 1.0 * x) + 1.0 * x2) - a1 * y1) - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = out;
            COMPARE_EXACT(exact.Process(x), float(out));
        }

        // 50 Hz hum dies away
        NotchFilter2 hum(1000, 50, 1.0f);
        float peak = 0;
        for (int i = 0; i < 20000; ++i) {
            // A 50 Hz sine sampled at 1000 Hz sits at the notch frequency. Only the last 999
            // outputs count toward the peak, after the start-up transient has died away.
            const float y = hum.Process(float(std::sin(2 * Pi * 50 * i / 1000.0)));
            if (i > 19000)
                peak = std::max(peak, std::fabs(y));
        }
        QVERIFY2(peak < 1e-3f, qPrintable(QString::number(peak)));
    }

    // A negative width would put the poles outside the unit circle; it is read
    // as its magnitude.
    void notch2NegativeWidthStaysBounded()
    {
        NotchFilter2 positive(1000, 50, 2.0f);
        NotchFilter2 negative(1000, 50, -2.0f);
        // Over 20000 samples, a negative width must produce bit-identical output to the positive
        // one, so the output never diverges.
        for (float x : randomSignal(20000, 12))
            COMPARE_EXACT(negative.Process(x), positive.Process(x));
    }
};

// The moc include that follows is needed because TestFilters is declared with Q_OBJECT inside this
// source file.
VASOMER_TEST_GUILESS_MAIN(TestFilters)
#include "tst_filters.moc"
