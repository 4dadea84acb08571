#include "devices/samplehistory.h"

#include <QtGlobal>

#include <cstring>

namespace {
// Room for this many frames beyond the limit before the samples move.
constexpr qsizetype MinimumSlack = 4096;
} // namespace

SampleHistory::SampleHistory(qsizetype limit)
    : m_limit(qMax<qsizetype>(0, limit))
{
}

void SampleHistory::setLimit(qsizetype limit)
{
    m_limit = qMax<qsizetype>(0, limit);
    trim();
}

void SampleHistory::clear()
{
    // Readers may still hold views of the old samples: start a new allocation
    // rather than write over them.
    m_store = Store();
    m_begin = 0;
}

double* SampleHistory::reserveRoom(qsizetype count)
{
    const qsizetype used = m_store.size;
    const qsizetype capacity = m_store.constAllocatedCapacity();
    if (m_store.d_ptr() && capacity - used >= count)
        return m_store.data() + used;

    const qsizetype live = size();
    const qsizetype wanted = qMax(live + count, m_limit) * 2 + MinimumSlack;
    Store fresh(QTypedArrayData<double>::allocate(wanted));
    Q_CHECK_PTR(fresh.data());
    if (live > 0)
        std::memcpy(fresh.data(), m_store.data() + m_begin, size_t(live) * sizeof(double));
    fresh.size = live;
    m_store = fresh; // the old allocation lives on while snapshots refer to it
    m_begin = 0;
    return m_store.data() + live;
}

void SampleHistory::trim()
{
    if (m_limit > 0 && size() > m_limit)
        m_begin = m_store.size - m_limit;
}

QList<double> SampleHistory::snapshot() const
{
    if (isEmpty())
        return QList<double>();
    Store view(m_store); // takes a reference to the allocation
    view.setBegin(view.data() + m_begin);
    view.size = size();
    return QList<double>(view);
}

double SampleHistory::meanOfLast(qsizetype n) const
{
    const qsizetype count = qMin(n, size());
    if (count <= 0)
        return 0.0;
    const double* values = m_store.data() + m_store.size - count;
    double sum = 0.0;
    for (qsizetype i = 0; i < count; ++i)
        sum += values[i];
    return sum / double(count);
}
