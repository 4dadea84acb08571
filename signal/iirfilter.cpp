#include "signal/iirfilter.h"

#include <QDebug>

IIRFilter::IIRFilter(QList<float>* b, QList<float>* a, QObject* parent)
    : AbstractFilter(IIR, QStringLiteral("IIRFilter"), parent)
{
    if (b)
        m_b.swap(*b);
    if (a)
        m_a.swap(*a);
    if (m_b.isEmpty() || m_a.isEmpty() || m_a.first() == 0.0f) {
        qDebug() << "IIRFilter: unusable coefficients, samples pass unchanged";
        m_passThrough = true;
    } else {
        const float a0 = m_a.first();
        // Each list is normalised over its own length, so lists of unequal
        // length still give the difference equation they describe.
        for (float& value : m_b)
            value = value / a0;
        for (float& value : m_a)
            value = value / a0;
    }
    m_inputHistory.fill(0.0f, m_b.size());
    m_outputHistory.fill(0.0f, m_a.size());
}

IIRFilter::IIRFilter(QList<QList<float>>* sections, float gain, QObject* parent)
    : AbstractFilter(IIR, QStringLiteral("IIRFilter"), parent), m_gain(gain), m_cascade(true)
{
    if (!sections)
        return;
    for (const QList<float>& row : *sections) {
        const qsizetype half = row.size() / 2;
        QList<float> b = row.mid(0, half);
        QList<float> a = row.mid(row.size() - half, half);
        m_sections.append(new IIRFilter(&b, &a));
    }
}

IIRFilter::~IIRFilter()
{
    for (IIRFilter* section : std::as_const(m_sections)) {
        section->Reset();
        delete section;
    }
}

void IIRFilter::Reset()
{
    m_inputHistory.fill(0.0f);
    m_outputHistory.fill(0.0f);
    for (IIRFilter* section : std::as_const(m_sections))
        section->Reset();
}

float IIRFilter::InternalProcess(float x)
{
    if (!m_cascade)
        return directStep(x);
    for (IIRFilter* section : std::as_const(m_sections))
        x = section->directStep(x);
    return x * m_gain;
}

float IIRFilter::directStep(float x)
{
    if (m_passThrough)
        return x;
    const float* b = m_b.constData();
    const float* a = m_a.constData();
    float* xh = m_inputHistory.data();
    float* yh = m_outputHistory.data();
    const qsizetype n = m_b.size();
    const qsizetype m = m_a.size();
    float acc = x * b[0];
    if (n == 3 && m == 3) {
        // The second-order section of every designed filter, unrolled; same
        // operations in the same order as the general loop below.
        xh[2] = xh[1];
        acc = acc + b[2] * xh[2];
        xh[1] = xh[0];
        acc = acc + b[1] * xh[1];
        xh[0] = x;
        yh[2] = yh[1];
        acc = acc - a[2] * yh[2];
        yh[1] = yh[0];
        acc = acc - a[1] * yh[1];
        yh[0] = acc;
        return acc;
    }
    for (qsizetype i = n - 1; i >= 1; --i) {
        xh[i] = xh[i - 1];
        acc = acc + b[i] * xh[i];
    }
    xh[0] = x;
    for (qsizetype i = m - 1; i >= 1; --i) {
        yh[i] = yh[i - 1];
        acc = acc - a[i] * yh[i];
    }
    yh[0] = acc;
    return acc;
}
