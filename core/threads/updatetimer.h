#pragma once

#include <QObject>

class QTimer;

// Debounce timer: callers ask for an update with start() as often as they like
// and get one update() after a quiet time of `timeout` ms. Each request restarts
// the quiet time, but only while fewer than `maxUpdates` requests have come
// since the last update(), so a steady stream of requests still yields updates.
class UpdateTimer : public QObject
{
    Q_OBJECT
public:
    UpdateTimer(uchar timeout, uchar maxUpdates, QObject* parent = nullptr);
    ~UpdateTimer() override;

    // Stops a running countdown without an update() and uses the new quiet time
    // from the next admitted request on.
    void setTimeout(uchar timeout);
    void setMaxUpdates(uchar maxUpdates);
    uchar timeout() const { return m_timeout; }
    uchar maxUpdates() const { return m_maxUpdates; }

    // Kept for the caller; the timer never reads them. The object is not owned.
    void setInfoValue(int value) { m_infoValue = value; }
    int getInfoValue() const { return m_infoValue; }
    void setInfoObject(QObject* object) { m_infoObject = object; }
    QObject* getInfoObject() const { return m_infoObject; }

signals:
    void update();

public slots:
    void start();
    // Stops the countdown; the request count is kept, so a burst that reached
    // the maximum stays unable to restart it until the 8-bit count wraps.
    void cancel();

private slots:
    void timerTimeout();
    void restartTimer();

private:
    void init();

    // The countdown is our child: it dies with us, and its queued timeouts are
    // dropped with the receiver.
    QTimer* m_timer = nullptr;
    uchar m_maxUpdates = 0;
    uchar m_updateCount = 0;
    uchar m_timeout = 0;
    int m_infoValue = 0;
    QObject* m_infoObject = nullptr;
};
