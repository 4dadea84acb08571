#include "core/threads/syncinvoke.h"
#include "core/threads/zbackgroundthread.h"
#include "core/threads/zrthread.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>

#include <atomic>
#include <memory>

namespace {

// Times noted on the worker thread, read on the test thread.
class TimeLog
{
public:
    TimeLog() { m_clock.start(); }

    qint64 now() const { return m_clock.elapsed(); }

    void note(qint64 extra = 0)
    {
        QMutexLocker lock(&m_mutex);
        m_times.append(m_clock.elapsed());
        m_extras.append(extra);
    }

    QList<qint64> times() const
    {
        QMutexLocker lock(&m_mutex);
        return m_times;
    }

    QList<qint64> extras() const
    {
        QMutexLocker lock(&m_mutex);
        return m_extras;
    }

    int count() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_times.size());
    }

private:
    QElapsedTimer m_clock;
    mutable QMutex m_mutex;
    QList<qint64> m_times;
    QList<qint64> m_extras;
};

class CountingThread : public ZRThread
{
    Q_OBJECT

public:
    std::atomic<int> works{0};
    std::atomic<int> endworks{0};
    std::atomic<QThread*> startworkThread{nullptr};
    std::atomic<QThread*> workThread{nullptr};
    std::atomic<QThread*> endworkThread{nullptr};
    TimeLog workLog;

    ~CountingThread() override
    {
        finish();
        wait();
    }

protected:
    void startwork() override { startworkThread = QThread::currentThread(); }

    void work() override
    {
        workThread = QThread::currentThread();
        ++works;
        workLog.note();
    }

    void endwork() override
    {
        endworkThread = QThread::currentThread();
        ++endworks;
    }
};

// Lower bounds only: a loaded machine makes every pause longer, never shorter.
// One millisecond is allowed for the clocks' rounding.
constexpr qint64 slack = 2;

} // namespace

class TestWorkerThreads : public QObject
{
    Q_OBJECT

private slots:
    void loopWorksWhileProcessing()
    {
        TimeLog idles; // outlives the thread that writes to it
        CountingThread thread;
        connect(&thread, &ZRThread::idle, &thread, [&] { idles.note(thread.works); }, Qt::DirectConnection);
        QVERIFY(!thread.isWorking());
        thread.initAndStart();
        QVERIFY(thread.isWorking());
        QVERIFY(thread.isProcessing());
        QTRY_VERIFY_WITH_TIMEOUT(thread.works >= 5 && idles.count() >= 5, 20000);
        QCOMPARE(thread.startworkThread.load(), &thread);
        QCOMPARE(thread.workThread.load(), &thread);

        // A pause of workSleep (10 ms) follows every step.
        const QList<qint64> times = thread.workLog.times();
        for (int i = 1; i < times.size(); ++i)
            QVERIFY2(times[i] - times[i - 1] >= 10 - slack, qPrintable(QString::number(times[i] - times[i - 1])));
        // idle() comes after each step: once the work has begun, every pass
        // makes one step. (A first pass may idle: processing is switched on
        // just after the thread starts.)
        const QList<qint64> seen = idles.extras();
        QVERIFY(seen.first() <= 1);
        for (int i = 1; i < seen.size(); ++i)
            QCOMPARE(seen[i] - seen[i - 1], seen[i - 1] >= 1 ? 1 : seen[i]);
    }

    void stoppedProcessingOnlyIdles()
    {
        TimeLog idles; // outlives the thread that writes to it
        CountingThread thread;
        connect(&thread, &ZRThread::idle, &thread, [&] { idles.note(thread.works); }, Qt::DirectConnection);
        thread.initAndStart();
        QTRY_VERIFY_WITH_TIMEOUT(thread.works >= 1, 20000);
        thread.stopProcessing();
        QVERIFY(!thread.isProcessing());
        const int before = idles.count();
        // The pass under way may still work; the ones after it only idle.
        QTRY_VERIFY_WITH_TIMEOUT(idles.count() >= before + 5, 20000);
        const QList<qint64> times = idles.times();
        const QList<qint64> works = idles.extras();
        for (int i = before + 2; i < times.size(); ++i) {
            QCOMPARE(works[i], works[before + 1]);
            QVERIFY2(times[i] - times[i - 1] >= 100 - slack, qPrintable(QString::number(times[i] - times[i - 1])));
        }
        QVERIFY(!thread.isCurrentlyProcessing());
    }

    void initWithoutProcessingOnlyIdles()
    {
        TimeLog idles; // outlives the thread that writes to it
        CountingThread thread;
        connect(&thread, &ZRThread::idle, &thread, [&] { idles.note(); }, Qt::DirectConnection);
        thread.init();
        QVERIFY(thread.isWorking());
        QVERIFY(!thread.isProcessing());
        QTRY_VERIFY_WITH_TIMEOUT(idles.count() >= 2, 20000);
        QCOMPARE(thread.works.load(), 0);

        // Switching processing on later starts the work.
        thread.setIsProcessing(true);
        QTRY_VERIFY_WITH_TIMEOUT(thread.works >= 1, 20000);
    }

    void finishEndsTheLoop()
    {
        CountingThread thread;
        thread.initAndStart();
        QTRY_VERIFY_WITH_TIMEOUT(thread.works >= 1, 20000);
        thread.finish();
        QCOMPARE(thread.endworks.load(), 1);
        QCOMPARE(thread.endworkThread.load(), QThread::currentThread());
        QVERIFY(!thread.isWorking());
        QVERIFY(thread.wait(20000));
        QVERIFY(thread.isFinished());
    }

    void idleReachesReceiversOfOtherThreads()
    {
        QObject receiver; // lives on the test thread: the signal is queued to it
        std::atomic<int> calls{0};
        QThread* seenOn = nullptr;
        CountingThread thread;
        connect(&thread, &ZRThread::idle, &receiver, [&] {
            seenOn = QThread::currentThread();
            ++calls;
        });
        thread.init();
        QTRY_VERIFY_WITH_TIMEOUT(calls >= 1, 20000);
        QCOMPARE(seenOn, QThread::currentThread());
    }

    void deletingARunningLoop()
    {
        auto thread = std::make_unique<CountingThread>();
        thread->initAndStart();
        QTRY_VERIFY_WITH_TIMEOUT(thread->works >= 1, 20000);
        thread.reset(); // waits for the thread; the sanitizer build sees any use after free
    }

    void backgroundConstructorStartArgument()
    {
        ZBackgroundThread idle(50, false);
        QVERIFY(!idle.isWorking());
        QVERIFY(!idle.isRunning());
        QVERIFY(!idle.QThread::isRunning());
        QCOMPARE(idle.period(), 50u);
        QCOMPARE(idle.smallSleep(), 10u);

        std::atomic<int> works{0};
        ZBackgroundThread started(50);
        connect(&started, &ZBackgroundThread::doWork, &started, [&] { ++works; }, Qt::DirectConnection);
        QVERIFY(started.isWorking());
        QTRY_VERIFY_WITH_TIMEOUT(works >= 1, 20000);
        started.stopWorking();
        QVERIFY(!started.isWorking());
        QTRY_VERIFY_WITH_TIMEOUT(!started.isRunning(), 20000);
        QVERIFY(!started.isCurrentlyProcessing());
    }

    void backgroundPeriod()
    {
        TimeLog log;
        std::atomic<QThread*> emittedOn{nullptr};
        std::atomic<bool> processingSeen{false};
        ZBackgroundThread thread(200, false);
        connect(&thread, &ZBackgroundThread::doWork, &thread, [&] {
            emittedOn = QThread::currentThread();
            processingSeen = thread.isCurrentlyProcessing();
            log.note();
        }, Qt::DirectConnection);
        const qint64 start = log.now();
        thread.startWorking();
        QVERIFY(thread.isWorking());
        QVERIFY(thread.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(log.count() >= 3, 30000);
        QCOMPARE(emittedOn.load(), &thread);
        QVERIFY(processingSeen);

        // The k-th doWork comes a period after the poll of the one before it,
        // and that poll came after the previous receiver returned; so it is
        // at least k+1 periods after the start, however late the receivers ran.
        const QList<qint64> times = log.times();
        for (int k = 0; k < times.size(); ++k)
            QVERIFY2(times[k] - start >= (k + 1) * 200 - slack, qPrintable(QString::number(times[k] - start)));
    }

    void triggerEmitsAtOnce()
    {
        std::atomic<int> works{0};
        ZBackgroundThread thread(3600 * 1000, false);
        connect(&thread, &ZBackgroundThread::doWork, &thread, [&] { ++works; }, Qt::DirectConnection);
        thread.startWorking();
        thread.trigger();
        QTRY_VERIFY_WITH_TIMEOUT(works == 1, 20000);
        thread.trigger();
        QTRY_VERIFY_WITH_TIMEOUT(works == 2, 20000);
    }

    void restartPostponesByAFullPeriod()
    {
        TimeLog log;
        ZBackgroundThread thread(500, false);
        connect(&thread, &ZBackgroundThread::doWork, &thread, [&] { log.note(); }, Qt::DirectConnection);
        thread.startWorking();
        QTRY_VERIFY_WITH_TIMEOUT(log.count() >= 1, 20000);

        // restart() right after trigger() takes the trigger back: the next
        // doWork comes a full period later instead of at once. Should the loop
        // poll between the two calls, the trigger fires and the try is repeated.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int before = log.count();
            const qint64 restartedAt = log.now();
            thread.trigger();
            thread.restart();
            const qint64 restartedBy = log.now();
            QTRY_VERIFY_WITH_TIMEOUT(log.count() > before, 20000);
            const qint64 next = log.times().at(before);
            if (next <= restartedBy)
                continue;
            // A poll that read the clock just before restart() may still count
            // from then; allow for that, which is far from an immediate doWork.
            QVERIFY2(next - restartedAt >= 450, qPrintable(QString::number(next - restartedAt)));
            return;
        }
        QFAIL("the loop polled between trigger() and restart() every time");
    }

    void sleepSettings()
    {
        ZBackgroundThread thread(20, false);
        thread.setSmallSleep(50);
        QCOMPARE(thread.smallSleep(), 20u);
        thread.setSmallSleep(0);
        QCOMPARE(thread.smallSleep(), 1u);
        thread.setSmallSleep(15);
        QCOMPARE(thread.smallSleep(), 15u);
        thread.setSleep(0);
        QCOMPARE(thread.period(), 0u);
        thread.setSmallSleep(5);
        QCOMPARE(thread.smallSleep(), 1u);
    }

    void periodZeroEmitsOnEveryPass()
    {
        std::atomic<int> works{0};
        ZBackgroundThread thread(0, false);
        connect(&thread, &ZBackgroundThread::doWork, &thread, [&] { ++works; }, Qt::DirectConnection);
        thread.startWorking();
        QTRY_VERIFY_WITH_TIMEOUT(works >= 100, 20000);
        thread.stopWorking();
        QTRY_VERIFY_WITH_TIMEOUT(!thread.isRunning(), 20000);
    }

    // A start request made while a run is ending either keeps that run going
    // or starts a new one; it is never dropped.
    void startRequestsAreNeverLost()
    {
        QSemaphore works;
        ZBackgroundThread thread(1, false);
        thread.setSmallSleep(1);
        connect(&thread, &ZBackgroundThread::doWork, &thread, [&] { works.release(); }, Qt::DirectConnection);
        thread.startWorking();
        for (int round = 0; round < 300; ++round) {
            thread.stopWorking();
            if (round % 3 == 2)
                QVERIFY(thread.wait(20000)); // the run has ended completely
            thread.startWorking();
            QVERIFY(thread.isRunning());
            works.acquire(works.available()); // what came before the request
            // Two, so that one last doWork of a run that was ending cannot pass for it.
            QVERIFY2(works.tryAcquire(2, 20000), qPrintable(QString::number(round)));
        }
    }

    void startRequestsFromSeveralThreads()
    {
        QSemaphore works;
        ZBackgroundThread thread(1, false);
        thread.setSmallSleep(1);
        connect(&thread, &ZBackgroundThread::doWork, &thread, [&] { works.release(); }, Qt::DirectConnection);
        std::unique_ptr<QThread> controllers[2];
        for (auto& controller : controllers) {
            controller.reset(QThread::create([&thread] {
                for (int i = 0; i < 200; ++i) {
                    thread.stopWorking();
                    thread.startWorking();
                }
            }));
            controller->start();
        }
        for (auto& controller : controllers)
            QVERIFY(controller->wait(60000));
        // Every controller ended with a start request.
        QVERIFY(thread.isWorking());
        works.acquire(works.available());
        QVERIFY(works.tryAcquire(1, 20000));
    }

    void deletingAWorkingBackgroundThread()
    {
        std::atomic<int> works{0};
        auto thread = std::make_unique<ZBackgroundThread>(5);
        connect(thread.get(), &ZBackgroundThread::doWork, thread.get(), [&] { ++works; }, Qt::DirectConnection);
        QTRY_VERIFY_WITH_TIMEOUT(works >= 1, 20000);
        thread.reset();
    }

    void syncInvokeCopies()
    {
        SyncInvoke empty;
        QVERIFY(!empty.value.isValid());
        QVERIFY(!empty.flag);
        SyncInvoke original{QVariant(QStringLiteral("text")), true};
        const SyncInvoke copy = original;
        QCOMPARE(copy.value, QVariant(QStringLiteral("text")));
        QVERIFY(copy.flag);
        SyncInvoke moved = std::move(original);
        QCOMPARE(moved.value, copy.value);
        QCOMPARE(moved.flag, copy.flag);
    }
};

VASOMER_TEST_GUILESS_MAIN(TestWorkerThreads)
#include "tst_workerthreads.moc"
