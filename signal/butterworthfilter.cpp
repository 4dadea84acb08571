#include "signal/butterworthfilter.h"

#include "signal/iirfilter.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr double Pi = 3.141592653589793;
constexpr int MaxSections = 10;

bool cornerUsable(float fc, float fs)
{
    // Written so that NaN fails as well.
    return fc > 0.0f && fc < fs * 0.5f;
}

// Corners within a few hundred-thousandths of the rate from 0 or from half the
// rate lie beyond what the single-precision design can resolve: the sections
// come out as NaN or with a pole outside the unit circle. Such a design is as
// unusable as one at the limit itself. A pole on the circle is kept: a
// low-pass close to half the rate has one at -1, cancelled by its zeros.
bool designUsable(const QList<QList<float>>& sections, float gain)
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
    return true;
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
        m_first = makeStage(LowPass, order, fc1, fs);
        m_mode = 0;
        break;
    case HighPass:
        m_second = makeStage(HighPass, order, fc2, fs);
        m_mode = 1;
        break;
    case BandPass:
        m_first = makeStage(HighPass, order, fc1, fs);
        m_second = makeStage(LowPass, order, fc2, fs);
        m_mode = 2;
        break;
    case BandStop:
        m_first = makeStage(LowPass, order, fc1, fs);
        m_second = makeStage(HighPass, order, fc2, fs);
        // A missing stage stands for a corner at (or too close to) a limit:
        // a low-pass near half the rate passes everything, near 0 nothing; a
        // high-pass the other way round.
        m_firstPassesAll = fc1 > fs * 0.25f;
        m_secondPassesAll = !(fc2 > fs * 0.25f);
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
                                        float fs)
{
    if (!cornerUsable(fc, fs))
        return nullptr;
    QList<QList<float>> sections;
    float gain = 1.0f;
    Butter(&sections, &gain, type, order, fc, fc, fs);
    if (sections.isEmpty())
        return nullptr;
    if (!designUsable(sections, gain)) {
        qDebug() << "ButterworthFilter: no usable design for a corner of" << fc << "Hz at" << fs
                 << "Hz, samples pass unchanged";
        return nullptr;
    }
    return new IIRFilter(&sections, gain);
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
        return m_first ? m_first->InternalProcess(x) : x;
    case 1:
        return m_second ? m_second->InternalProcess(x) : x;
    case 2: {
        const float y = m_first ? m_first->InternalProcess(x) : x;
        return m_second ? m_second->InternalProcess(y) : y;
    }
    case 3: {
        const float low = m_first ? m_first->InternalProcess(x) : (m_firstPassesAll ? x : 0.0f);
        const float high = m_second ? m_second->InternalProcess(x) : (m_secondPassesAll ? x : 0.0f);
        return low + high;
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
