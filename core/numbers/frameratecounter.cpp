/*
 * Derives frames per second from the times of recent frames, held oldest first. Each frame trims
 * the list to at most accumulator earlier times, or to those inside the watch window, then appends
 * its own time. With two or more times held it recomputes and emits the rate; a single time leaves
 * the rate as it was and emits nothing.
 */
#include "core/numbers/frameratecounter.h"

#include <QDateTime>

FrameRateCounter::FrameRateCounter(QObject* parent)
    : QObject(parent)
{
}

FrameRateCounter::~FrameRateCounter() = default;

void FrameRateCounter::restart()
{
    m_times.clear();
    m_frameRate = 0.0;
    emit frameRateChanged(0.0);
}

void FrameRateCounter::nextFrame()
{
    nextFrameAt(QDateTime::currentMSecsSinceEpoch());
}

void FrameRateCounter::nextFrameAt(qint64 now)
{
    if (m_maxWatchTime < 1) {
        while (m_times.size() > m_accumulator)
            m_times.removeFirst();
    } else {
        while (!m_times.isEmpty() && m_times.first() < now - m_maxWatchTime)
            m_times.removeFirst();
    }
    m_times.append(now);
    if (m_times.size() < 2)
        return;
    qint64 span = m_times.last() - m_times.first();
    if (span == 0)
        span = 1;
    // n times span n - 1 intervals, so 11 times over 1000 ms give 10; a zero span counts as 1 ms.
    m_frameRate = double(m_times.size() - 1) * 1000.0 / double(span);
    emit frameRateChanged(m_frameRate);
}

double FrameRateCounter::getFrameRate() const
{
    return m_frameRate;
}

void FrameRateCounter::setFrameRate(double rate)
{
    m_frameRate = rate;
    emit frameRateChanged(rate);
}

void FrameRateCounter::setAccumulator(int frames)
{
    m_accumulator = qMax(frames, 1);
}

int FrameRateCounter::accumulator() const
{
    return m_accumulator;
}

void FrameRateCounter::setMaxWatchTime(qint64 msecs)
{
    m_maxWatchTime = msecs;
}

qint64 FrameRateCounter::maxWatchTime() const
{
    return m_maxWatchTime;
}
