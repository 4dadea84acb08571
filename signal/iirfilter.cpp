/*
 * Runs samples through a recursive filter in direct form I, either as one section or as a cascade
 * of sections followed by one gain. Each constructor settles the coefficients once and records raw
 * pointers to them and to their histories in a SectionView. InternalProcess then only walks those
 * views through step. A cascade owns a child IIRFilter per section and keeps a copy of each
 * child's view in m_run.
 */
#include "signal/iirfilter.h"

#include "signal/logcategories.h"

#include <QDebug>

#include <algorithm>

IIRFilter::IIRFilter(QList<float>* b, QList<float>* a, QObject* parent)
    : AbstractFilter(IIR, QStringLiteral("IIRFilter"), parent)
{
    // Swapping with the still-empty members takes the values and leaves the caller's lists empty.
    if (b)
        m_b.swap(*b);
    if (a)
        m_a.swap(*a);
    const bool usable = !m_b.isEmpty() && !m_a.isEmpty() && m_a.first() != 0.0f;
    // Example: b = {2, 4}, a = {2, 1} become b = {1, 2}, a = {1, 0.5}, so a[0] is 1 and step never
    // reads it.
    if (usable) {
        const float a0 = m_a.first();
        // Each list is normalised over its own length, so lists of unequal
        // length still give the difference equation they describe.
        for (float& value : m_b)
            value = value / a0;
        for (float& value : m_a)
            value = value / a0;
    } else {
        qCDebug(lcFilters) << "unusable coefficients, samples pass unchanged";
    }
    m_inputHistory.fill(0.0f, m_b.size());
    m_outputHistory.fill(0.0f, m_a.size());
    // An unusable filter keeps n = 0 in its view, and step returns the input unchanged.
    if (usable) {
        m_view.b = m_b.constData();
        m_view.a = m_a.constData();
        m_view.xh = m_inputHistory.data();
        m_view.yh = m_outputHistory.data();
        m_view.n = int(m_b.size());
        m_view.m = int(m_a.size());
    }
}

IIRFilter::IIRFilter(QList<QList<float>>* sections, float gain, QObject* parent)
    : AbstractFilter(IIR, QStringLiteral("IIRFilter"), parent), m_gain(gain), m_cascade(true)
{
    if (!sections)
        return;
    for (const QList<float>& row : *sections) {
        // For a row of 6 values, b is values 0..2 and a is values 3..5.
        const qsizetype half = row.size() / 2;
        QList<float> b = row.mid(0, half);
        QList<float> a = row.mid(row.size() - half, half);
        // Sections get no parent, so this filter deletes them in its destructor.
        auto* section = new IIRFilter(&b, &a);
        m_sections.append(section);
        m_run.append(section->m_view);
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
    // Through the views: the history lists must never detach.
    std::fill_n(m_view.xh, m_view.n, 0.0f);
    std::fill_n(m_view.yh, m_view.m, 0.0f);
    for (IIRFilter* section : std::as_const(m_sections))
        section->Reset();
}

float IIRFilter::InternalProcess(float x)
{
    if (!m_cascade)
        return step(m_view, x);
    // A cascade's own view has n = 0, so only the sections run, and the gain is applied once,
    // after the last one.
    for (const SectionView& section : m_run)
        x = step(section, x);
    return x * m_gain;
}

inline float IIRFilter::step(const SectionView& s, float x)
{
    if (s.n == 0)
        return x;
    const float* b = s.b;
    const float* a = s.a;
    float* xh = s.xh;
    float* yh = s.yh;
    // After the shift, xh[i] holds the input from i samples back and yh[i] the output from i
    // samples back. This gives y = b0 x + sum b[i] x[-i] - sum a[i] y[-i].
    float acc = x * b[0];
    if (s.n == 3 && s.m == 3) {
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
    // The shift runs from the top down so that no history value is overwritten before it has
    // moved.
    for (int i = s.n - 1; i >= 1; --i) {
        xh[i] = xh[i - 1];
        acc = acc + b[i] * xh[i];
    }
    xh[0] = x;
    for (int i = s.m - 1; i >= 1; --i) {
        yh[i] = yh[i - 1];
        acc = acc - a[i] * yh[i];
    }
    yh[0] = acc;
    return acc;
}
