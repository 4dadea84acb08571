#pragma once

#include "signal/abstractfilter.h"

class IIRFilter;

// Digital Butterworth filter built from second-order sections. Low-pass and
// high-pass are one designed cascade each; band-pass runs a high-pass at f1
// and then a low-pass at f2; band-stop adds the outputs of a low-pass at f1
// and a high-pass at f2. A high-pass takes its corner from f2.
//
// A stage whose corner lies at or beyond 0 or half the sampling rate is not
// built: at those limits the design has no finite solution, and the stage
// passes samples unchanged instead of producing NaN. The same holds for a
// corner so close to a limit that the design gives NaN or an unstable section.
class ButterworthFilter : public AbstractFilter
{
    Q_OBJECT
public:
    ButterworthFilter(AbstractFilter::FilterTypeEnum type, int order, float fs, float f1, float f2,
                      QObject* parent = nullptr);
    ~ButterworthFilter() override;

    void Reset() override;

    // Appends the sections {b0, b1, b2, a0, a1, a2} of one LowPass or HighPass
    // design to `sections` and writes the overall gain. The order is made even
    // and capped at the maximum order; other types give identity sections.
    void Butter(QList<QList<float>>* sections, float* gain, AbstractFilter::FilterTypeEnum type,
                int order, float f1, float f2, float fs);

    int maximumOrder() const { return m_maxOrder; }
    const IIRFilter* firstStage() const { return m_first; }
    const IIRFilter* secondStage() const { return m_second; }

protected:
    float InternalProcess(float x) override;

private:
    // Frequency transformation of low-pass prototype sections, in place; rows
    // of five coefficients of which the first three are read. Returns the
    // number of valid coefficients per row, -1 for an unknown type.
    int FilterTransform(int sectionCount, double wp, double w1, double w2,
                        AbstractFilter::FilterTypeEnum type, double (*b)[5], double (*a)[5]);
    int FilterTransform(int sectionCount, double wp, double w1, double w2,
                        AbstractFilter::FilterTypeEnum type, QList<QList<double>>& b,
                        QList<QList<double>>& a);
    IIRFilter* makeStage(AbstractFilter::FilterTypeEnum type, int order, float fc, float fs);

    IIRFilter* m_second = nullptr;
    IIRFilter* m_first = nullptr;
    bool m_hasSecond = false;
    bool m_hasFirst = false;
    int m_mode = -1;
    int m_maxOrder = 20;
    // What a missing band-stop stage contributes: the input (its corner made
    // it pass everything) or nothing.
    bool m_firstPassesAll = true;
    bool m_secondPassesAll = true;
};
