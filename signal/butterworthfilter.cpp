#include "signal/butterworthfilter.h"

#include "signal/iirfilter.h"
#include "signal/logcategories.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <memory>

namespace {
constexpr double Pi = 3.141592653589793;
constexpr int MaxSections = 10;

// How far a designed stage may stray from the response asked for before it
// counts as too close to a limit: its gain where it should pass everything
// within 1 dB of one, and its gain at each corner within 3 dB of the -3 dB it
// should have there. Single precision holds a corner of 0.1 Hz at 1000 Hz to
// about 1 dB; a high-pass at 499.97 Hz at 1000 Hz had a gain of 8 at half the
// rate.
constexpr double PassToleranceDb = 1.0;
constexpr double CornerToleranceDb = 3.0;
constexpr double CornerDb = -3.010299956639812;

bool rateUsable(float fs)
{
    // Written so that NaN fails as well.
    return fs > 0.0f && std::isfinite(fs);
}

bool cornerUsable(float fc, float fs)
{
    return fc > 0.0f && fc < fs * 0.5f;
}

// |H| of sections {b0, b1, b2, a0, a1, a2} as stored (single precision),
// evaluated in double at a frequency given as a fraction of the rate.
double magnitude(const QList<QList<float>>& sections, float gain, double f)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * Pi * f);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = double(gain);
    for (const QList<float>& s : sections) {
        h *= (double(s[0]) + double(s[1]) * z1 + double(s[2]) * z2)
             / (double(s[3]) + double(s[4]) * z1 + double(s[5]) * z2);
    }
    return std::abs(h);
}

// Corners close to 0 or to half the rate lie beyond what the single-precision
// sections can resolve: the design comes out as NaN, with a pole outside the
// unit circle, or as a filter with little of the response asked for (a
// high-pass at 499.97 Hz at 1000 Hz had a gain of 1.6 at 0 and 8 at half the
// rate). A pole on the circle is kept: a low-pass close to half the rate has
// one at -1, cancelled by its zeros.
bool designUsable(const QList<QList<float>>& sections, float gain,
                  std::initializer_list<double> passFrequencies,
                  std::initializer_list<double> cornerFrequencies)
{
    if (!std::isfinite(gain))
        return false;
    for (const QList<float>& section : sections) {
        for (float value : section) {
            if (!std::isfinite(value))
                return false;
        }
        const double a1 = section.value(4);
        const double a2 = section.value(5);
        if (std::fabs(a2) > 1.0 || std::fabs(a1) > 1.0 + a2)
            return false;
    }
    for (double f : passFrequencies) {
        // Written so that NaN fails as well.
        const double db = 20.0 * std::log10(magnitude(sections, gain, f));
        if (!(std::fabs(db) <= PassToleranceDb))
            return false;
    }
    for (double f : cornerFrequencies) {
        const double db = 20.0 * std::log10(magnitude(sections, gain, f));
        if (!(std::fabs(db - CornerDb) <= CornerToleranceDb))
            return false;
    }
    return true;
}

// Band-stop from `n` / 2 analogue prototype pole pairs (n even) for the band
// from w1 to w2 (fractions of the rate): each prototype pole p gives the two
// poles of s^2 - (B / p) s + W0^2 (the band-stop transform s -> B s / (s^2 +
// W0^2) with pre-warped edges), and each of those with its conjugate one
// second-order section through the bilinear transform, its zeros on the unit
// circle at the centre of the band. The digital band-stop transform of
// FilterTransform gives the same filter as fourth-order sections, but single
// precision loses the notch of a narrow band there; second-order sections keep it.
void designBandStop(int n, double w1, double w2, QList<QList<float>>* sections, float* gain)
{
    const double W1 = std::tan(w1 * Pi);
    const double W2 = std::tan(w2 * Pi);
    const double B = W2 - W1;
    const double W0Squared = W1 * W2;
    const float b1 = float(-2.0 * ((1.0 - W0Squared) / (1.0 + W0Squared)));
    const bool atZero = W0Squared > 1.0; // the centre above a quarter of the rate
    double total = 1.0;
    for (int k = 0; k < n / 2; ++k) {
        const double theta = ((2.0 * k + 1.0) * Pi) / (2.0 * n);
        const std::complex<double> p(-std::cos(theta), std::sin(theta));
        const std::complex<double> h = B / (2.0 * p);
        const std::complex<double> root = std::sqrt(h * h - W0Squared);
        for (const std::complex<double>& s : {h + root, h - root}) {
            const std::complex<double> z = (1.0 + s) / (1.0 - s);
            const float a1 = float(-2.0 * z.real());
            const float a2 = float(std::norm(z));
            // Unit gain for the coefficients as stored, at the end of the rate's
            // range away from the band: there the rounding of the sections
            // moves the response least.
            total *= atZero ? (1.0 + double(a1) + double(a2)) / (2.0 + double(b1))
                            : (1.0 - double(a1) + double(a2)) / (2.0 - double(b1));
            sections->append(QList<float>{1.0f, b1, 1.0f, 1.0f, a1, a2});
        }
    }
    *gain = float(total);
}
} // namespace

ButterworthFilter::ButterworthFilter(AbstractFilter::FilterTypeEnum type, int order, float fs,
                                     float f1, float f2, QObject* parent)
    : AbstractFilter(IIR, QStringLiteral("ButterworthFilter"), parent)
{
    const float half = fs * 0.5f;
    const float fc1 = std::min(half, std::max(0.0f, f1));
    const float fc2 = std::min(half, std::max(0.0f, f2));
    switch (type) {
    case LowPass:
        m_first = makeStage(LowPass, order, fc1, fs, &m_firstPassesAll);
        m_mode = 0;
        break;
    case HighPass:
        m_second = makeStage(HighPass, order, fc2, fs, &m_secondPassesAll);
        m_mode = 1;
        break;
    case BandPass:
        m_first = makeStage(HighPass, order, fc1, fs, &m_firstPassesAll);
        m_second = makeStage(LowPass, order, fc2, fs, &m_secondPassesAll);
        m_mode = 2;
        break;
    case BandStop:
        makeBandStop(order, fc1, fc2, fs);
        m_mode = 3;
        break;
    default:
        m_mode = int(type);
        break;
    }
    m_hasFirst = m_first != nullptr;
    m_hasSecond = m_second != nullptr;
}

ButterworthFilter::~ButterworthFilter()
{
    if (m_first) {
        m_first->Reset();
        delete m_first;
    }
    if (m_second) {
        m_second->Reset();
        delete m_second;
    }
}

IIRFilter* ButterworthFilter::makeStage(AbstractFilter::FilterTypeEnum type, int order, float fc,
                                        float fs, bool* passesAll)
{
    *passesAll = true;
    if (!rateUsable(fs) || order < 1)
        return nullptr;
    // The limit the corner stands for when the stage cannot be built: 0 or
    // half the rate, whichever is nearer.
    const bool nearZero = fc < fs * 0.25f;
    *passesAll = (type == LowPass) != nearZero;
    if (!cornerUsable(fc, fs))
        return nullptr;
    QList<QList<float>> sections;
    float gain = 1.0f;
    Butter(&sections, &gain, type, order, fc, fc, fs);
    if (!designUsable(sections, gain, {type == LowPass ? 0.0 : 0.5}, {double(fc) / double(fs)})) {
        qCDebug(lcFilters) << "no usable design for a corner of" << fc << "Hz at" << fs
                           << "Hz, the stage passes" << (*passesAll ? "everything" : "nothing");
        return nullptr;
    }
    return new IIRFilter(&sections, gain);
}

void ButterworthFilter::makeBandStop(int order, float fc1, float fc2, float fs)
{
    m_firstPassesAll = true;
    if (!rateUsable(fs) || order < 1 || !(fc1 < fc2))
        return; // an empty band stops nothing
    // The band's edges as a low-pass below it and a high-pass above it would
    // have them: an edge at (or too close to) 0 or half the rate leaves
    // nothing on that side of the band.
    bool lowPassesAll = true;
    bool highPassesAll = true;
    std::unique_ptr<IIRFilter> low(makeStage(LowPass, order, fc1, fs, &lowPassesAll));
    std::unique_ptr<IIRFilter> high(makeStage(HighPass, order, fc2, fs, &highPassesAll));
    if (!low || !high) {
        if ((!low && lowPassesAll) || (!high && highPassesAll))
            return; // the band lies beyond the rate's range: nothing stopped
        m_firstPassesAll = false;
        m_first = low ? low.release() : high.release();
        return;
    }

    const int n = std::min(order + order % 2, m_maxOrder);
    QList<QList<float>> sections;
    float gain = 1.0f;
    const double w1 = double(fc1) / double(fs);
    const double w2 = double(fc2) / double(fs);
    designBandStop(n, w1, w2, &sections, &gain);
    if (designUsable(sections, gain, {0.0, 0.5}, {w1, w2})) {
        m_first = new IIRFilter(&sections, gain);
        return;
    }
    // An edge within reach of what single precision holds for one stage, but
    // not for the band-stop's sections: the sum of the two stages, which is
    // the band-stop for a wide band and has no notch in a narrow one.
    qCDebug(lcFilters) << "no usable band-stop design from" << fc1 << "to" << fc2
                       << "Hz at" << fs << "Hz, the sum of a low-pass and a high-pass stands in";
    m_first = low.release();
    m_second = high.release();
}

void ButterworthFilter::Reset()
{
    if (m_hasSecond)
        m_second->Reset();
    if (m_hasFirst)
        m_first->Reset();
}

float ButterworthFilter::InternalProcess(float x)
{
    switch (m_mode) {
    case 0:
        return m_first ? m_first->InternalProcess(x) : (m_firstPassesAll ? x : 0.0f);
    case 1:
        return m_second ? m_second->InternalProcess(x) : (m_secondPassesAll ? x : 0.0f);
    case 2: {
        const float y = m_first ? m_first->InternalProcess(x) : (m_firstPassesAll ? x : 0.0f);
        return m_second ? m_second->InternalProcess(y) : (m_secondPassesAll ? y : 0.0f);
    }
    case 3: {
        const float y = m_first ? m_first->InternalProcess(x) : (m_firstPassesAll ? x : 0.0f);
        return m_second ? y + m_second->InternalProcess(x) : y;
    }
    default:
        return x;
    }
}

void ButterworthFilter::Butter(QList<QList<float>>* sections, float* gain,
                               AbstractFilter::FilterTypeEnum type, int order, float f1, float f2,
                               float fs)
{
    if (!sections || !gain)
        return;
    int n = order;
    if (order % 2 != 0)
        n = order + 1;
    n = std::max(0, std::min(n, m_maxOrder));
    const int half = n / 2;

    *gain = 1.0f;
    // Sections already in the list are kept; the design fills only its own.
    const qsizetype base = sections->size();
    for (int k = 0; k < half; ++k)
        sections->append(QList<float>{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
    if (type != LowPass && type != HighPass)
        return;
    // No finite design exists at the limits; the identity sections stay.
    if (!cornerUsable(f1, fs))
        return;

    const float x = type == LowPass ? f1 / fs : (fs - f1) / fs;
    const float W = float(std::tan(double(x) * Pi));

    double b[MaxSections][5] = {};
    double a[MaxSections][5] = {};
    for (int k = 0; k < half; ++k) {
        const double theta = ((2.0 * k + 1.0) * Pi) / (2.0 * n);
        const float re = float(std::cos(theta) * double(-W));
        const float im = float(std::sin(theta) * double(W));

        const float im2 = im * im;
        const double oneMinusRe = 1.0 - double(re);
        const double d = oneMinusRe * oneMinusRe + double(im2);
        const float re2 = re * re;
        const float zRe = float(((1.0 - double(re2)) - double(im2)) / d);
        const float twoIm = im + im;
        const float zIm = float(double(twoIm) / d);

        a[k][0] = 1.0;
        a[k][1] = -2.0 * zRe;
        a[k][2] = double(zRe * zRe + zIm * zIm);
        const double S = (a[k][1] + a[k][0]) + a[k][2];
        const double g = 4.0 / S;
        b[k][0] = 1.0 / g;
        b[k][1] = 2.0 / g;
        b[k][2] = 1.0 / g;
    }

    int m = 3;
    if (type == HighPass)
        m = FilterTransform(half, double(x), double(f1 / fs), double(f2 / fs), HighPass, b, a);

    for (int k = 0; k < half; ++k) {
        *gain = *gain * float(b[k][0]);
        const double b0 = b[k][0];
        for (int j = 0; j < m; ++j)
            b[k][j] = b[k][j] / b0;
        (*sections)[base + k] = QList<float>{float(b[k][0]), float(b[k][1]), float(b[k][2]),
                                      float(a[k][0]), float(a[k][1]), float(a[k][2])};
    }
}

int ButterworthFilter::FilterTransform(int sectionCount, double wp, double w1, double w2,
                                       AbstractFilter::FilterTypeEnum type, double (*b)[5],
                                       double (*a)[5])
{
    double p0, p1, p2, q1, q2;
    int m;
    switch (type) {
    case LowPass: {
        const double alpha = std::sin((wp - w1) * Pi) / std::sin((wp + w1) * Pi);
        p0 = -alpha;
        p1 = 1.0;
        p2 = 0.0;
        q1 = -alpha;
        q2 = 0.0;
        m = 3;
        break;
    }
    case HighPass: {
        const double c = std::cos((wp + w1) * Pi) / std::cos((wp - w1) * Pi);
        p0 = c;
        p1 = -1.0;
        p2 = 0.0;
        q1 = -c;
        q2 = 0.0;
        m = 3;
        break;
    }
    case BandPass: {
        const double beta = std::cos((w1 + w2) * Pi) / std::cos((w2 - w1) * Pi);
        const double K = std::tan(wp * Pi) / std::tan((w2 - w1) * Pi);
        p0 = (1.0 - K) / (1.0 + K);
        p1 = ((2.0 * beta) * K) / (K + 1.0);
        p2 = -1.0;
        q1 = ((-2.0 * beta) * K) / (K + 1.0);
        q2 = (K - 1.0) / (K + 1.0);
        m = 5;
        break;
    }
    case BandStop: {
        const double beta = std::cos((w1 + w2) * Pi) / std::cos((w2 - w1) * Pi);
        const double L = std::tan(wp * Pi) * std::tan((w2 - w1) * Pi);
        p0 = (1.0 - L) / (1.0 + L);
        p1 = (-2.0 * beta) / (1.0 + L);
        p2 = 1.0;
        q1 = (-2.0 * beta) / (1.0 + L);
        q2 = (1.0 - L) / (1.0 + L);
        m = 5;
        break;
    }
    default:
        return -1;
    }

    const double row0[5] = {1.0, 2.0 * q1, 2.0 * q2 + q1 * q1, (2.0 * q1) * q2, q2 * q2};
    const double row1[5] = {p0, q1 * p0 + p1, (q1 * p1 + q2 * p0) + p2, q1 * p2 + q2 * p1,
                            q2 * p2};
    const double row2[5] = {p0 * p0, (2.0 * p0) * p1, (2.0 * p0) * p2 + p1 * p1, (2.0 * p1) * p2,
                            p2 * p2};

    for (int k = 0; k < sectionCount; ++k) {
        const double b0 = b[k][0], b1 = b[k][1], b2 = b[k][2];
        const double a0 = a[k][0], a1 = a[k][1], a2 = a[k][2];
        for (int j = 0; j < 5; ++j) {
            b[k][j] = (b0 * row0[j] + b1 * row1[j]) + b2 * row2[j];
            a[k][j] = (a0 * row0[j] + a1 * row1[j]) + a2 * row2[j];
        }
        for (int j = 1; j < m; ++j) {
            b[k][j] = b[k][j] / a[k][0];
            a[k][j] = a[k][j] / a[k][0];
        }
        b[k][0] = b[k][0] / a[k][0];
        a[k][0] = 1.0;
    }
    return m;
}

int ButterworthFilter::FilterTransform(int sectionCount, double wp, double w1, double w2,
                                       AbstractFilter::FilterTypeEnum type,
                                       QList<QList<double>>& b, QList<QList<double>>& a)
{
    const int count = std::max(0, std::min({sectionCount, int(b.size()), int(a.size())}));
    std::unique_ptr<double[][5]> rowsB(new double[std::max(count, 1)][5]());
    std::unique_ptr<double[][5]> rowsA(new double[std::max(count, 1)][5]());
    for (int k = 0; k < count; ++k) {
        for (int j = 0; j < 5; ++j) {
            rowsB[k][j] = b[k].value(j);
            rowsA[k][j] = a[k].value(j);
        }
    }
    const int m = FilterTransform(count, wp, w1, w2, type, rowsB.get(), rowsA.get());
    if (m < 0)
        return m;
    for (int k = 0; k < count; ++k) {
        QList<double>& rowB = b[k];
        QList<double>& rowA = a[k];
        if (rowB.size() < 5)
            rowB.resize(5);
        if (rowA.size() < 5)
            rowA.resize(5);
        for (int j = 0; j < 5; ++j) {
            rowB[j] = rowsB[k][j];
            rowA[j] = rowsA[k][j];
        }
    }
    return m;
}
