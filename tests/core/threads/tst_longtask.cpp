// A long task's progress, its cancel, its stages up to the commit, and work
// run aside while the calling thread's event loop goes on.

#include "core/threads/longtask.h"
#include "testsupport.h"

#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>

class TestLongTask : public QObject
{
    Q_OBJECT

private slots:
    void progressStopsAtTheTotal()
    {
        LongTask task;
        QList<int> told;
        task.setOnAdvance([&told](int done, int total) { told << done << total; });
        QCOMPARE(task.done(), 0);
        task.setTotal(3);
        task.advance();
        task.advance(5);
        QCOMPARE(task.done(), 3);
        QCOMPARE(told, (QList<int>{1, 3, 3, 3}));
        QVERIFY(!task.isCancelled());
        task.cancel();
        QVERIFY(task.isCancelled());
    }

    // Finishing comes once, after the steps; the commit is refused to a
    // cancelled task, and a cancel during the commit is kept for the
    // person's side to tell, without stopping it.
    void stagesUpToTheCommit_data()
    {
        QTest::addColumn<int>("cancelAt"); // -1: never; else the stage the cancel comes at
        QTest::addColumn<bool>("committed");
        QTest::newRow("never cancelled") << -1 << true;
        QTest::newRow("cancelled while counting") << int(LongTask::Stage::Steps) << false;
        QTest::newRow("cancelled while finishing") << int(LongTask::Stage::Finishing) << false;
        QTest::newRow("cancelled during the commit") << int(LongTask::Stage::Committing) << true;
    }
    void stagesUpToTheCommit()
    {
        QFETCH(int, cancelAt);
        QFETCH(bool, committed);
        LongTask task;
        QList<LongTask::Stage> told;
        task.setOnStage([&](LongTask::Stage stage) {
            told << stage;
            if (int(stage) == cancelAt)
                task.cancel();
        });
        QCOMPARE(task.stage(), LongTask::Stage::Steps);
        task.setTotal(2);
        task.advance();
        if (cancelAt == int(LongTask::Stage::Steps))
            task.cancel();
        task.advance();
        task.beginFinishing();
        task.beginFinishing();
        QCOMPARE(task.stage(), LongTask::Stage::Finishing);
        QCOMPARE(task.beginCommit(), committed);
        QCOMPARE(task.stage(), committed ? LongTask::Stage::Committing : LongTask::Stage::Finishing);
        QCOMPARE(task.isCancelled(), cancelAt >= 0);
        QList<LongTask::Stage> expected{LongTask::Stage::Finishing};
        if (committed)
            expected << LongTask::Stage::Committing;
        QCOMPARE(told, expected);
    }

    // The owner's events go on while the work runs: a timer of the owner
    // fires meanwhile, and what the work asks of the owner runs there.
    void ownerAnswersWhileTheWorkRuns()
    {
        LongTask task;
        std::atomic<int> beats{0};
        QTimer beat;
        beat.setInterval(1);
        connect(&beat, &QTimer::timeout, this, [&beats] { ++beats; });
        beat.start();
        QThread* owner = QThread::currentThread();
        QThread* ranOn = nullptr;
        QThread* workedOn = nullptr;
        bool answered = false;
        QThread* postedOn = nullptr;
        bool postedRan = false;
        task.runAside([&] {
            workedOn = QThread::currentThread();
            answered = task.inOwnerThread([&] { ranOn = QThread::currentThread(); });
            // Posted without waiting: it runs while the work goes on, and
            // wait() says that it ran.
            LongTask::Call later = task.post([&postedOn] { postedOn = QThread::currentThread(); });
            postedRan = later.wait();
            // Until the owner has beaten a few times: it answers meanwhile.
            while (beats.load() < 3)
                QThread::yieldCurrentThread();
        });
        QVERIFY(answered);
        QCOMPARE(ranOn, owner);
        QVERIFY(postedRan);
        QCOMPARE(postedOn, owner);
        QVERIFY(workedOn != owner);
        QVERIFY(beats.load() >= 3);
        // On the owner itself the call runs at once.
        bool here = false;
        QVERIFY(task.inOwnerThread([&here] { here = true; }));
        QVERIFY(here);
    }

    // A cancelled task gives up a call the owner has not begun, and the
    // owner never runs it later.
    void cancelledCallIsNeverRun()
    {
        LongTask task;
        bool ran = false;
        bool answered = true;
        task.runAside([&] {
            task.cancel();
            answered = task.inOwnerThread([&ran] { ran = true; });
        });
        QCoreApplication::sendPostedEvents();
        QVERIFY(!answered);
        QVERIFY(!ran);
    }
};

VASOMER_TEST_GUILESS_MAIN(TestLongTask)
#include "tst_longtask.moc"
