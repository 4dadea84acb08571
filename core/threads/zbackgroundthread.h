#pragma once

#include <QMutex>
#include <QThread>

#include <atomic>

// A thread that emits doWork() once per period from its own thread; the
// receivers decide what the work is. The loop polls every smallSleep ms, so a
// period is kept to within one poll plus the time the receivers take when they
// are connected directly.
class ZBackgroundThread : public QThread
{
    Q_OBJECT

public:
    // With start set the periodic work begins at once, as startWorking() would.
    explicit ZBackgroundThread(uint period = 1000, bool start = true);
    ~ZBackgroundThread() override;

    // Starts the loop unless it is running. Safe from any thread, also while
    // a previous run is just ending: the request is never lost.
    void startWorking();
    // The loop ends after its current poll.
    void stopWorking();
    // The next poll emits doWork at once.
    void trigger();
    // The next doWork comes a full period after the next poll.
    void restart();
    void setSleep(uint ms);
    // Limited to the period, and at least 1.
    void setSmallSleep(uint ms);

    uint period() const;
    uint smallSleep() const;
    bool isWorking() const;
    // Whether the loop is running (hides QThread::isRunning, which tells
    // whether the thread is).
    bool isRunning() const;
    bool isCurrentlyProcessing() const;

signals:
    void doWork();

protected:
    void run() override;

private:
    std::atomic<quint32> m_period;
    std::atomic<quint32> m_smallSleep{10};
    std::atomic<bool> m_working{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_currentlyProcessing{false};
    std::atomic<qint64> m_lastWork{0};
    // Orders a start request against the loop's decision to end.
    QMutex m_startMutex;
};
