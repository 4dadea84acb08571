#include "core/threads/updatetimer.h"

#include <QTimer>

UpdateTimer::UpdateTimer(uchar timeout, uchar maxUpdates, QObject* parent)
    : QObject(parent)
    , m_maxUpdates(maxUpdates)
    , m_updateCount(0)
    , m_timeout(timeout)
{
    init();
}

UpdateTimer::~UpdateTimer() = default;

void UpdateTimer::init()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        // Queued, so that update() never runs inside the code that made the
        // last request.
        connect(m_timer, &QTimer::timeout, this, &UpdateTimer::timerTimeout, Qt::QueuedConnection);
    }
    m_timer->stop();
    m_timer->setInterval(m_timeout);
}

void UpdateTimer::setTimeout(uchar timeout)
{
    m_timeout = timeout;
    init();
}

void UpdateTimer::setMaxUpdates(uchar maxUpdates)
{
    m_maxUpdates = maxUpdates;
}

void UpdateTimer::start()
{
    ++m_updateCount; // 8-bit, wraps from 255 to 0
    if (m_updateCount >= m_maxUpdates)
        return;
    restartTimer();
}

void UpdateTimer::cancel()
{
    m_timer->stop();
}

void UpdateTimer::timerTimeout()
{
    // A timeout already queued when the countdown was cancelled (or its
    // timeout changed) must not turn into an update.
    if (!m_timer->isActive())
        return;
    m_timer->stop();
    m_updateCount = 0;
    emit update();
}

void UpdateTimer::restartTimer()
{
    m_timer->stop();
    m_timer->start();
}
