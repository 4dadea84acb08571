/*
 * Two second-order notch designs that share a pole radius R = 1 - 3|bandwidth|/fs and a pole angle
 * of 2π f0/fs. NotchFilter computes single-precision coefficients in Calculate, hands them to an
 * inner IIRFilter it owns, and forwards Reset and processing to it. NotchFilter2 keeps
 * double-precision coefficients and its own two-sample histories.
 */
#include "signal/notchfilter.h"

#include "signal/iirfilter.h"

#include <cmath>

NotchFilter::NotchFilter(float fs, float f0, float bandwidth, QObject* parent)
    : AbstractFilter(IIR, QStringLiteral("NotchFilter"), parent)
{
    QList<float> b(3, 0.0f);
    QList<float> a(3, 0.0f);
    // m_type is initialised to BandStop, so this always designs the stop form.
    Calculate(&b, &a, m_type, fs, f0, bandwidth);
    m_inner = new IIRFilter(&b, &a);
    m_hasInner = true;
}

NotchFilter::~NotchFilter()
{
    delete m_inner;
}

void NotchFilter::Reset()
{
    if (m_hasInner)
        m_inner->Reset();
}

float NotchFilter::InternalProcess(float x)
{
    return m_inner->InternalProcess(x);
}

void NotchFilter::Calculate(QList<float>* b, QList<float>* a, FilterTypeEnum type, float fs,
                            float f0, float bandwidth)
{
    if (type != BandPass && type != BandStop)
        return;
    if (!b || !a || b->size() < 3 || a->size() < 3)
        return;
    // Example: fs = 250, f0 = 50, bandwidth = 1 gives R = 0.988, c = cos(0.4π) ≈ 0.309, RR ≈
    // 0.9761 and K ≈ 0.9881.
    const float R = float(1.0 - (3.0 * double(std::fabs(bandwidth))) / double(fs));
    const float ratio = f0 / fs;
    const double c = std::cos(TwoPi * double(ratio));
    const float RR = R * R;
    // K equals a(1) / (2 - 2c), which makes the BandStop gain at zero frequency exactly 1.
    const float K = float(((1.0 - (2.0 * R) * c) + double(RR)) / (2.0 - (c + c)));
    if (type == BandStop) {
        (*b)[0] = K;
        (*b)[1] = float(K * -2.0 * c);
        (*b)[2] = K;
    } else {
        (*b)[0] = float(1.0 - K);
        (*b)[1] = float(2.0 * double(K - R) * c);
        (*b)[2] = RR - K;
    }
    (*a)[0] = 1.0f;
    (*a)[1] = float(c * (R * -2.0));
    (*a)[2] = RR;
}

NotchFilter2::NotchFilter2(float fs, float f0, float bandwidth, QObject* parent)
    : AbstractFilter(IIR, QStringLiteral("N2"), parent), m_fs(fs), m_f0(f0)
{
    const double w = double(f0) * TwoPi / double(fs);
    // A negative width would put the poles outside the unit circle and the
    // output would grow without bound; it is read as its magnitude, as
    // NotchFilter does.
    const float width3 = std::fabs(bandwidth) * 3.0f;
    // With fs = 250 and bandwidth 1, r = 1 - 3/250 = 0.988.
    m_r = 1.0 - double(width3) / double(fs);
    m_b0 = 1.0;
    m_b1 = std::cos(w) * -2.0;
    m_b2 = 1.0;
    m_a1 = (m_r * -2.0) * std::cos(w);
    m_a2 = m_r * m_r;
}

void NotchFilter2::Reset()
{
    m_x1 = m_x2 = m_y1 = m_y2 = 0.0;
}

float NotchFilter2::InternalProcess(float x)
{
    // y = b0 x + b1 x[-1] + b2 x[-2] - a1 y[-1] - a2 y[-2]; the histories shift only after y is
    // formed.
    const double y = (((m_b1 * m_x1 + m_b0 * x) + m_b2 * m_x2) - m_a1 * m_y1) - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return float(y);
}
