#include "signal/movingaveragefilter.h"

#include "signal/logcategories.h"

#include <QDebug>

#include <cmath>

namespace {
// Keeps the window allocation sane when a corner frequency near zero is given.
constexpr double MaximumWindow = 1048576.0;
}

MovingAverageFilter::MovingAverageFilter(FilterTypeEnum type, float fs, float fc, QObject* parent)
    : AbstractFilter(FIR, QStringLiteral("MovingAverageFilter"), parent), m_type(type)
{
    const double length = double(fs) / (double(fc) * TwoPi) + 0.5;
    if (length >= 1.0 && length <= MaximumWindow) {
        m_length = int(length);
    } else {
        // Out of the usable range: fc above fs / pi, or a rate or corner that
        // is zero, negative or not finite, give a window of one sample; a
        // corner so low that the window would not fit is capped.
        qCDebug(lcFilters) << "window length out of range for fs" << fs << "fc" << fc;
        m_length = std::isfinite(length) && length > MaximumWindow ? int(MaximumWindow) : 1;
    }
    m_window.fill(0.0f, m_length);
    m_count = m_length;
}

void MovingAverageFilter::Reset()
{
    // The sum is left alone: the next sample re-seeds it.
    m_oldest = 0;
    m_count = 0;
}

float MovingAverageFilter::InternalProcess(float x)
{
    float* window = m_window.data();
    if (m_count < m_length) {
        int slot = m_oldest + m_count;
        if (slot >= m_length)
            slot -= m_length;
        window[slot] = x;
        ++m_count;
        m_sum = double(float(m_length) * x);
    }
    // Remove the oldest sample and append x: the window keeps its length.
    const float oldest = window[m_oldest];
    int slot = m_oldest + m_count;
    if (slot >= m_length)
        slot -= m_length;
    window[slot] = x;
    if (++m_oldest == m_length)
        m_oldest = 0;
    m_sum = m_sum + double(x - oldest);
    const double mean = m_sum / double(m_length);
    if (m_type == HighPass)
        return float(double(x) - mean);
    return float(mean);
}
