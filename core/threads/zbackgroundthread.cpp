#include "core/threads/zbackgroundthread.h"

#include <QDateTime>

ZBackgroundThread::ZBackgroundThread(uint period, bool start) : QThread(nullptr), m_period(period)
{
    if (start)
        startWorking();
}

ZBackgroundThread::~ZBackgroundThread()
{
    {
        QMutexLocker lock(&m_startMutex);
        m_working = false;
    }
    wait();
}

void ZBackgroundThread::startWorking()
{
    {
        QMutexLocker lock(&m_startMutex);
        m_working = true;
        if (m_running)
            return; // the loop sees the request before it decides to end
        m_running = true; // this call starts the next run; any other one returns above
    }
    if (QThread::currentThread() == this) {
        // Only the thread's own wind-down (a direct receiver of finished())
        // gets here; it cannot start itself, so the object's thread does.
        QMetaObject::invokeMethod(
            this,
            [this] {
                wait();
                start(QThread::InheritPriority);
            },
            Qt::QueuedConnection);
        return;
    }
    // A run that has just decided to end may still be leaving the thread, and
    // start() would do nothing then.
    wait();
    start(QThread::InheritPriority);
}

void ZBackgroundThread::stopWorking()
{
    m_working = false;
}

void ZBackgroundThread::trigger()
{
    // Any time at least a period ago; 0 would mean "start counting".
    m_lastWork = 1;
}

void ZBackgroundThread::restart()
{
    m_lastWork = 0;
}

void ZBackgroundThread::setSleep(uint ms)
{
    m_period = ms;
}

void ZBackgroundThread::setSmallSleep(uint ms)
{
    const quint32 limited = qMin<quint32>(ms, m_period);
    m_smallSleep = limited == 0 ? 1 : limited;
}

uint ZBackgroundThread::period() const
{
    return m_period;
}

uint ZBackgroundThread::smallSleep() const
{
    return m_smallSleep;
}

bool ZBackgroundThread::isWorking() const
{
    return m_working;
}

bool ZBackgroundThread::isRunning() const
{
    return m_running;
}

bool ZBackgroundThread::isCurrentlyProcessing() const
{
    return m_currentlyProcessing;
}

void ZBackgroundThread::run()
{
    m_running = true;
    for (;;) {
        while (m_working) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            qint64 expected = 0;
            m_lastWork.compare_exchange_strong(expected, now);
            if (now - m_lastWork >= qint64(m_period)) {
                m_lastWork = now;
                m_currentlyProcessing = true;
                emit doWork();
                m_currentlyProcessing = false;
            }
            if (m_period != 0)
                QThread::msleep(m_smallSleep);
        }
        // Decide to end under the lock, so that a start request made meanwhile
        // either keeps this run going or finds the loop stopped.
        QMutexLocker lock(&m_startMutex);
        if (m_working)
            continue;
        m_running = false;
        m_currentlyProcessing = false;
        return;
    }
}
