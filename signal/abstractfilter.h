#pragma once

#include <QList>
#include <QObject>
#include <QString>

// Base of the stateful sample filters. A filter handles one single-precision
// sample at a time through InternalProcess; the Process overloads only walk
// the samples in index order, so every overload gives the same output for the
// same input sequence.
class AbstractFilter : public QObject
{
    Q_OBJECT
public:
    enum ImpulseResponseEnum { FIR = 0, IIR = 1 };
    Q_ENUM(ImpulseResponseEnum)
    enum FilterTypeEnum { LowPass = 0, HighPass = 1, BandPass = 2, BandStop = 3 };
    Q_ENUM(FilterTypeEnum)

    AbstractFilter(ImpulseResponseEnum kind, QString name, QObject* parent = nullptr);

    ImpulseResponseEnum impulseResponse() const { return m_kind; }
    QString filterName() const { return m_name; }

    // Forgets all signal history.
    virtual void Reset() = 0;

    float Process(float x);
    QList<float> Process(const QList<float>& in);
    // dst[i] = filtered src[i]; nothing for a count of 0 or below.
    void Process(float* src, float* dst, int count);
    // In place over data[0 .. count-1].
    void Process(float* data, int count);
    // In place over data[0], data[stride], ...; the stride counts samples.
    void Process(float* data, int count, int stride);
    // A negative count means the whole of `in`; an empty `out` first becomes
    // count zeros. The count is cut to what both lists hold.
    void Process(QList<float>* in, QList<float>* out, int count);
    // In place over the first count samples; a negative count means all.
    void Process(QList<float>* data, int count);

protected:
    // The filters turn frequencies into angles with it.
    static constexpr double TwoPi = 6.283185307179586;

    // Filters one sample, updates the state and returns the output sample.
    virtual float InternalProcess(float x) = 0;

private:
    ImpulseResponseEnum m_kind;
    QString m_name;
};
