#pragma once

#include "signal/abstractfilter.h"

class IIRFilter;

// Digital Butterworth filter built from second-order sections. Low-pass and
// high-pass are one designed cascade each; band-pass runs a high-pass at f1
// and then a low-pass at f2; band-stop is one cascade designed from the
// analogue prototype for the band from f1 to f2 (its first stage), or, where
// single precision holds both edges but not that design (an edge within a
// few ten-thousandths of the rate from 0 or half the rate), the sum of a
// low-pass at f1 and a high-pass at f2. A high-pass takes its corner from f2.
//
// A stage acts as its limit does when its corner lies at or beyond 0 or half
// the sampling rate, or so close to one that single precision cannot hold the
// design: a low-pass at 0 and a high-pass at half the rate pass nothing, a
// high-pass at 0 and a low-pass at half the rate pass everything. A band-stop
// follows from its two edges by the same rule: with its lower edge at 0 it is
// the high-pass at f2, with its upper edge at half the rate the low-pass at
// f1, with both nothing passes; an empty band (f1 at or above f2) passes
// everything. An order below 1, a sampling rate that is not a positive number
// and an unknown type leave the samples unchanged.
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
    // A designed stage, or null with *passesAll telling what stands in its place.
    IIRFilter* makeStage(AbstractFilter::FilterTypeEnum type, int order, float fc, float fs,
                         bool* passesAll);
    void makeBandStop(int order, float fc1, float fc2, float fs);

    IIRFilter* m_second = nullptr;
    IIRFilter* m_first = nullptr;
    bool m_hasSecond = false;
    bool m_hasFirst = false;
    int m_mode = -1;
    int m_maxOrder = 20;
    // What a missing stage puts out: its input (a corner that makes it pass
    // everything) or nothing.
    bool m_firstPassesAll = true;
    bool m_secondPassesAll = true;
};
