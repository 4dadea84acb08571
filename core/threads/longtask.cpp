#include "core/threads/longtask.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// How often a worker waiting for the owner looks whether the task was
// cancelled: the owner may be ending its loop and no longer answer.
constexpr std::chrono::milliseconds CancelPoll(10);

} // namespace

LongTask::LongTask() = default;

LongTask::~LongTask() = default;

void LongTask::setTotal(int total)
{
    m_total.store(qMax(0, total));
}

int LongTask::total() const
{
    return m_total.load();
}

void LongTask::advance(int steps)
{
    const int total = m_total.load();
    int done = m_done.load();
    int next;
    do {
        next = total > 0 ? qMin(total, done + steps) : done + steps;
    } while (!m_done.compare_exchange_weak(done, next));
    if (m_onAdvance)
        m_onAdvance(next, total);
}

void LongTask::setOnAdvance(std::function<void(int, int)> onAdvance)
{
    m_onAdvance = std::move(onAdvance);
}

int LongTask::done() const
{
    return m_done.load();
}

void LongTask::cancel()
{
    m_cancelled.store(true);
}

bool LongTask::isCancelled() const
{
    return m_cancelled.load();
}

LongTask::Stage LongTask::stage() const
{
    return m_stage.load();
}

void LongTask::beginFinishing()
{
    Stage steps = Stage::Steps;
    if (m_stage.compare_exchange_strong(steps, Stage::Finishing) && m_onStage)
        m_onStage(Stage::Finishing);
}

bool LongTask::beginCommit()
{
    // A cancel before this look stops the work; one after it comes too late
    // and stays for the person's side to tell: never both, never neither.
    if (isCancelled())
        return false;
    m_stage.store(Stage::Committing);
    if (m_onStage)
        m_onStage(Stage::Committing);
    return true;
}

void LongTask::setOnStage(std::function<void(Stage)> onStage)
{
    m_onStage = std::move(onStage);
}

// One call handed to the owner's thread. The worker may give up waiting
// (cancelled) only before the call has begun; the owner then skips it.
struct LongTask::Call::State
{
    std::function<void()> call;
    std::mutex mutex;
    std::condition_variable finished;
    bool begun = false;
    bool done = false;
    bool abandoned = false;
};

LongTask::Call::Call() = default;
LongTask::Call::Call(Call&&) noexcept = default;

LongTask::Call& LongTask::Call::operator=(Call&& other) noexcept
{
    if (this != &other) {
        wait();
        m_state = std::move(other.m_state);
        m_task = other.m_task;
    }
    return *this;
}

LongTask::Call::~Call()
{
    wait();
}

bool LongTask::Call::isValid() const
{
    return m_state != nullptr;
}

bool LongTask::Call::wait()
{
    if (!m_state)
        return false;
    const std::shared_ptr<State> state = std::move(m_state);
    std::unique_lock<std::mutex> lock(state->mutex);
    while (!state->done && !state->abandoned) {
        if (!state->begun && m_task->isCancelled()) {
            state->abandoned = true;
            break;
        }
        state->finished.wait_for(lock, CancelPoll);
    }
    return state->done;
}

LongTask::Call LongTask::post(std::function<void()> call)
{
    Call posted;
    posted.m_task = this;
    posted.m_state = std::make_shared<Call::State>();
    const std::shared_ptr<Call::State> state = posted.m_state;
    if (isCancelled()) {
        state->abandoned = true;
        return posted;
    }
    if (QThread::currentThread() == m_owner.thread()) {
        call();
        state->done = true;
        return posted;
    }
    state->call = std::move(call);
    QMetaObject::invokeMethod(
        &m_owner,
        [this, state] {
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                if (state->abandoned)
                    return;
                // Cancelled while the call waited: the worker hears of it
                // here rather than at its next look.
                if (isCancelled()) {
                    state->abandoned = true;
                    state->finished.notify_all();
                    return;
                }
                state->begun = true;
            }
            state->call();
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->done = true;
            state->finished.notify_all();
        },
        Qt::QueuedConnection);
    return posted;
}

bool LongTask::inOwnerThread(const std::function<void()>& call)
{
    return post(call).wait();
}

void LongTask::runAside(const std::function<void()>& work)
{
    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work();
        finished.store(true);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (!finished.load())
        loop.exec();
    // Ended from outside (the application quits): the work stops at its next
    // safe point. It no longer waits for this thread, whose calls a
    // cancelled task gives up.
    if (!finished.load())
        cancel();
    worker.join();
}
