#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// The progress of one piece of long work and the wish to stop it, shared by
// the work and whoever shows it. The work sets its total and advances; the
// person's side reads done() of total() and may cancel(); the work looks at
// isCancelled() where stopping leaves nothing half done. Every member is safe
// from any thread.
//
// Work that ends in a result put in place (a file replacing the old one) goes
// through stages: its counted steps, then finishing (the result put together
// after the last step; a cancel still stops it, at the latest when the
// finishing step under way returns), then the commit, the one step that
// cannot be stopped. A cancel that comes during the commit comes too late:
// the result stands, and isCancelled() then tells the person's side that it
// stands although they asked to stop.
//
// The task belongs to the thread that made it (its owner, the GUI thread in
// the application). runAside() runs the work on a thread of its own while the
// owner's event loop goes on, so that the window paints and answers; what the
// work must read on the owner's side (objects that live there) it reads
// through inOwnerThread().
class LongTask
{
public:
    LongTask();
    ~LongTask();
    LongTask(const LongTask&) = delete;
    LongTask& operator=(const LongTask&) = delete;

    void setTotal(int total);
    int total() const;
    // Adds to done(), which never passes total() when a total is set.
    void advance(int steps = 1);
    int done() const;
    // Told each advance, on the thread that advances, before advance()
    // returns; set it before the work starts.
    void setOnAdvance(std::function<void(int done, int total)> onAdvance);

    // The work stops at its next safe point; cannot be taken back.
    void cancel();
    bool isCancelled() const;

    enum class Stage { Steps, Finishing, Committing };
    Stage stage() const;
    // From the counted steps to finishing; once only, later calls do nothing.
    void beginFinishing();
    // Enters the commit unless the task is cancelled: false when it is, and
    // the work then drops its result. Once it returned true, the commit goes
    // on whatever comes.
    bool beginCommit();
    // Told each change of stage, on the thread that makes it, before the
    // change returns: a cancel() from there comes exactly at that moment.
    // Set it before the work starts.
    void setOnStage(std::function<void(Stage stage)> onStage);

    // Runs `call` on the owner's thread and returns once it has run: at once
    // when called there, else between the owner's events. False, with `call`
    // not run, when the task is cancelled before the owner got to it.
    bool inOwnerThread(const std::function<void()>& call);

    // The same without waiting, so that the work can go on meanwhile (read
    // the next record while it writes this one): wait() returns what
    // inOwnerThread() would have. Wait for every call before what it
    // touches goes away; a call not waited for is waited for by the
    // destructor.
    class Call
    {
    public:
        Call();
        Call(Call&&) noexcept;
        Call& operator=(Call&&) noexcept;
        ~Call();
        bool wait();
        bool isValid() const;

    private:
        friend class LongTask;
        struct State;
        std::shared_ptr<State> m_state;
        const LongTask* m_task = nullptr;
    };
    Call post(std::function<void()> call);

    // Runs `work` on a thread of its own and returns when it has returned;
    // meanwhile the calling thread (the owner) handles its events in a local
    // event loop. When that loop is ended from outside (the application
    // quits), the task is cancelled and still waited for. Call on the owner.
    void runAside(const std::function<void()>& work);

private:
    std::atomic<int> m_total{0};
    std::atomic<int> m_done{0};
    std::atomic<bool> m_cancelled{false};
    std::atomic<Stage> m_stage{Stage::Steps};
    std::function<void(int, int)> m_onAdvance;
    std::function<void(Stage)> m_onStage;
    // Lives in the owner's thread: the work's calls are posted to it.
    QObject m_owner;
};
