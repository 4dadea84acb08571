/*
 * Feeds samples one at a time to the subclass's InternalProcess; the overloads differ only in
 * where samples are read and written. The filter state is never reset here, so a signal split over
 * several calls gives the same output as one call.
 */
#include "signal/abstractfilter.h"

#include <algorithm>

AbstractFilter::AbstractFilter(ImpulseResponseEnum kind, QString name, QObject* parent)
    : QObject(parent), m_kind(kind), m_name(std::move(name))
{
}

float AbstractFilter::Process(float x)
{
    return InternalProcess(x);
}

QList<float> AbstractFilter::Process(const QList<float>& in)
{
    QList<float> out(in.size());
    const float* src = in.constData();
    float* dst = out.data();
    for (qsizetype i = 0; i < in.size(); ++i)
        dst[i] = InternalProcess(src[i]);
    return out;
}

void AbstractFilter::Process(float* src, float* dst, int count)
{
    if (!src || !dst)
        return;
    for (int i = 0; i < count; ++i)
        dst[i] = InternalProcess(src[i]);
}

void AbstractFilter::Process(float* data, int count)
{
    if (!data)
        return;
    for (int i = 0; i < count; ++i)
        data[i] = InternalProcess(data[i]);
}

void AbstractFilter::Process(float* data, int count, int stride)
{
    if (!data)
        return;
    for (int i = 0; i < count; ++i) {
        // The offset is computed in qsizetype so that count times stride can pass the int range;
        // count 3 with stride 4 filters data[0], data[4] and data[8].
        float& sample = data[qsizetype(i) * stride];
        sample = InternalProcess(sample);
    }
}

void AbstractFilter::Process(QList<float>* in, QList<float>* out, int count)
{
    if (!in || !out)
        return;
    // Example: in holds 10 samples, count is -1, out holds 4: n starts at 10 and is cut to 4
    // below, so only in[0..3] pass through the filter.
    qsizetype n = count < 0 ? in->size() : std::min<qsizetype>(count, in->size());
    if (out->isEmpty())
        out->fill(0.0f, n);
    // A too short output list is not grown behind the caller's back: only
    // what both lists hold is filtered.
    n = std::min(n, out->size());
    // data() may detach a shared list, which would leave a pointer taken earlier with constData()
    // on the old buffer, so one list is walked through a single pointer.
    if (in == out) {
        float* data = out->data();
        for (qsizetype i = 0; i < n; ++i)
            data[i] = InternalProcess(data[i]);
        return;
    }
    const float* src = in->constData();
    float* dst = out->data();
    for (qsizetype i = 0; i < n; ++i)
        dst[i] = InternalProcess(src[i]);
}

void AbstractFilter::Process(QList<float>* data, int count)
{
    if (!data)
        return;
    const qsizetype n = count < 0 ? data->size() : std::min<qsizetype>(count, data->size());
    if (n <= 0)
        return;
    float* samples = data->data();
    for (qsizetype i = 0; i < n; ++i)
        samples[i] = InternalProcess(samples[i]);
}
