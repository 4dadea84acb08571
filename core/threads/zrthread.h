#pragma once

#include <QThread>

#include <atomic>

// A thread that runs a processing loop: while processing is on, the loop calls
// work() again and again (with a short pause after each step); while it is
// off, the loop idles. Either way it handles the thread's own events on every
// pass and then emits idle().
//
// A subclass supplies work(). Because the loop calls work() until the thread
// has ended, a subclass must end the thread in its own destructor (finish()
// and wait()): the base destructor runs too late for that.
class ZRThread : public QThread
{
    Q_OBJECT

public:
    explicit ZRThread(QObject* parent = nullptr);
    ~ZRThread() override;

    // Starts the loop; processing stays as it was.
    void init();
    // Starts the loop and switches processing on.
    void initAndStart();
    // Calls endwork() on the calling thread and lets the loop end after its
    // current pass; does not wait for the thread.
    void finish();

    void startProcessing();
    void stopProcessing();
    void setIsProcessing(bool processing);

    bool isProcessing() const;
    bool isWorking() const;
    bool isCurrentlyProcessing() const;

signals:
    // After every pass of the loop, busy or not.
    void idle();

protected:
    void run() override;

    // Called on the worker thread when the loop begins.
    virtual void startwork();
    // One work step, on the worker thread.
    virtual void work() = 0;
    // Called by finish(), on the thread that calls it.
    virtual void endwork();

    // Pause after each work step.
    std::atomic<bool> pauseAfterWork{true};
    // The pause after a work step and the time limit of event processing, ms.
    std::atomic<quint32> workSleep{10};
    // The pause of a pass while processing is off, ms.
    std::atomic<quint32> idleSleep{100};

private:
    std::atomic<bool> m_processing{false};
    std::atomic<bool> m_working{false};
    std::atomic<bool> m_currentlyProcessing{false};
};
