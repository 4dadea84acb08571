#pragma once

#include "signal/abstractfilter.h"

class IIRFilter;

// Second-order notch in single precision, run by an inner IIRFilter.
class NotchFilter : public AbstractFilter
{
    Q_OBJECT
public:
    NotchFilter(float fs, float f0, float bandwidth, QObject* parent = nullptr);
    ~NotchFilter() override;

    void Reset() override;

    const IIRFilter* innerFilter() const { return m_inner; }

protected:
    float InternalProcess(float x) override;

    // Writes b[0..2] and a[0..2] (both at least three long) for BandPass or
    // BandStop; any other type writes nothing.
    static void Calculate(QList<float>* b, QList<float>* a, FilterTypeEnum type, float fs,
                          float f0, float bandwidth);

private:
    IIRFilter* m_inner = nullptr;
    FilterTypeEnum m_type = BandStop;
    bool m_hasInner = false;
};

// The same kind of notch, designed and run in double precision. The numerator
// is not scaled, so its gain at zero frequency is slightly above 1.
class NotchFilter2 : public AbstractFilter
{
    Q_OBJECT
public:
    NotchFilter2(float fs, float f0, float bandwidth, QObject* parent = nullptr);

    void Reset() override;

protected:
    float InternalProcess(float x) override;

private:
    double m_fs;
    double m_f0;
    double m_r;
    double m_b0, m_b1, m_b2, m_a1, m_a2;
    double m_x1 = 0.0, m_x2 = 0.0, m_y1 = 0.0, m_y2 = 0.0;
};
