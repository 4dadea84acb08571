#pragma once

#include "signal/abstractfilter.h"

#include <QList>

// Recursive filter in direct form, or a cascade of direct-form sections with
// one overall gain applied after the last section. Single precision; the sum
// order of InternalProcess is part of the filter's behaviour.
class IIRFilter : public AbstractFilter
{
    Q_OBJECT
public:
    // Direct form. The contents of both lists are taken over (the caller's
    // lists are left empty) and normalised by a[0]. Lists that cannot make a
    // filter (an empty list, a[0] of zero) give a filter that passes samples
    // unchanged.
    IIRFilter(QList<float>* b, QList<float>* a, QObject* parent = nullptr);
    // Cascade: each inner list of L values is split into b (first L/2) and
    // a (last L/2). The outer list is left unchanged.
    IIRFilter(QList<QList<float>>* sections, float gain, QObject* parent = nullptr);
    ~IIRFilter() override;

    void Reset() override;
    float InternalProcess(float x) final;

    QList<float> numerator() const { return m_b; }
    QList<float> denominator() const { return m_a; }
    float gain() const { return m_gain; }
    int sectionCount() const { return int(m_sections.size()); }
    const IIRFilter* section(int i) const { return m_sections.value(i); }

private:
    // Raw view of one direct-form section's coefficients and histories; the
    // lists behind it are sized once and never shared, so the pointers stay
    // valid for the filter's life.
    struct SectionView
    {
        const float* b = nullptr;
        const float* a = nullptr;
        float* xh = nullptr;
        float* yh = nullptr;
        int n = 0; // 0: passes samples unchanged
        int m = 0;
    };
    static float step(const SectionView& section, float x);

    QList<float> m_b;
    QList<float> m_a;
    QList<float> m_inputHistory;
    QList<float> m_outputHistory;
    float m_gain = 1.0f;
    QList<IIRFilter*> m_sections;
    bool m_cascade = false;
    SectionView m_view;
    QList<SectionView> m_run; // the sections' views, in order (cascade mode)
};
