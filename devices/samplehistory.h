#pragma once

#include <QArrayDataPointer>
#include <QList>

// One channel of a device's history: the newest `limit` samples, as doubles.
//
// The history is handed to readers on every frame, and readers keep it (a
// live record holds the whole 120 s). With a plain QList the next append
// would find the list shared and copy all of it, every frame. Here samples are
// appended into spare room of one allocation that is never rewritten below
// its fill mark, and a snapshot is a QList viewing a range of it that holds a
// reference to the allocation. So a snapshot costs nothing, an append costs
// only its own samples, and a reader's list never changes under it. When the
// room is used up, the live samples move to a new allocation (once per
// `limit` samples); old snapshots keep the old one alive.
class SampleHistory
{
public:
    explicit SampleHistory(qsizetype limit = 0);

    qsizetype limit() const { return m_limit; }
    void setLimit(qsizetype limit);

    template <typename T>
    void append(const T* values, qsizetype count);
    void append(const QList<float>& values) { append(values.constData(), values.size()); }
    void append(const QList<double>& values) { append(values.constData(), values.size()); }

    void clear();
    qsizetype size() const { return m_store.size - m_begin; }
    bool isEmpty() const { return size() == 0; }
    double at(qsizetype i) const { return m_store.data()[m_begin + i]; }

    // The current samples as a list that shares this history's storage.
    QList<double> snapshot() const;

    // Mean of the newest min(n, size) samples; 0 for an empty history.
    double meanOfLast(qsizetype n) const;

private:
    using Store = QArrayDataPointer<double>;

    double* reserveRoom(qsizetype count);
    void trim();

    Store m_store;          // samples [m_begin, m_store.size) are the history
    qsizetype m_begin = 0;
    qsizetype m_limit = 0;
};

template <typename T>
void SampleHistory::append(const T* values, qsizetype count)
{
    if (count <= 0)
        return;
    if (m_limit > 0 && count > m_limit) {
        values += count - m_limit;
        count = m_limit;
    }
    double* out = reserveRoom(count);
    for (qsizetype i = 0; i < count; ++i)
        out[i] = double(values[i]);
    m_store.size += count;
    trim();
}
