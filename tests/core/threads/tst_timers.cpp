/*
 * Tests two timers. ZTimer is used as a QTimer whose own stop() writes a debug line with the
 * timer's name, and whose destruction writes another. UpdateTimer turns a run of start() requests
 * into one update signal after a quiet time. A request count that wraps after 255 is compared
 * against a maximum, and that decides whether a request may start the countdown. DebugCapture
 * swaps in a message handler for the length of a test, so the lines ZTimer writes can be compared.
 */
#include "core/threads/updatetimer.h"
#include "core/threads/ztimer.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

namespace {

// Collects debug lines while it lives.
class DebugCapture
{
public:
    DebugCapture()
    {
        // The list is static and shared by every capture, so lines left by an earlier test are
        // dropped here.
        s_lines.clear();
        // The handler this replaces is kept, so the destructor can put it back.
        m_previous = qInstallMessageHandler(&DebugCapture::handler);
    }
    ~DebugCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    // Static, because qInstallMessageHandler takes a plain function pointer. Only debug messages
    // are kept; other message types are dropped.
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtDebugMsg)
            s_lines << text;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class TestTimers : public QObject
{
    Q_OBJECT

private slots:
    void zTimerStopWithNameWritesLine()
    {
        DebugCapture capture;
        {
            // The inner block ends the timer's life before the last check, so the destruction line
            // comes after the stop line.
            ZTimer timer;
            timer.setObjectName(QStringLiteral("ticker"));
            timer.start(1000);
            timer.stop();
            QVERIFY(!timer.isActive());
            QCOMPARE(capture.lines(), QStringList{QStringLiteral("\"ticker\" stopped")});
        }
        QCOMPARE(capture.lines().last(), QStringLiteral("Destroy ztimer"));
    }

    void zTimerStopWithoutNameIsSilent()
    {
        DebugCapture capture;
        // Held by pointer so reset() destroys it between the two checks on the captured lines.
        auto timer = std::make_unique<ZTimer>();
        timer->start(1000);
        QVERIFY(timer->isActive());
        timer->stop();
        QVERIFY(!timer->isActive());
        QVERIFY(capture.lines().isEmpty());
        timer.reset();
        QCOMPARE(capture.lines(), QStringList{QStringLiteral("Destroy ztimer")});
    }

    void zTimerStopThroughMetaObjectAndThroughBase()
    {
        DebugCapture capture;
        ZTimer timer;
        timer.setObjectName(QStringLiteral("meta"));
        timer.start(1000);
        // Calling by name goes through the meta-object and reaches ZTimer's stop, which writes the
        // line.
        QVERIFY(QMetaObject::invokeMethod(&timer, "stop"));
        QCOMPARE(capture.lines(), QStringList{QStringLiteral("\"meta\" stopped")});
        timer.start();
        QTimer* base = &timer;
        base->stop(); // QTimer's own stop: no line
        QVERIFY(!timer.isActive());
        // Still only the line from the meta-object call.
        QCOMPARE(capture.lines().size(), 1);
    }

    void zTimerTimesOut()
    {
        ZTimer timer;
        timer.setSingleShot(true);
        QSignalSpy spy(&timer, &QTimer::timeout);
        timer.start(5);
        QVERIFY(spy.wait(5000));
    }

    void oneRequestGivesOneUpdate()
    {
        // A quiet time of 50 ms, with at most 4 requests counted before the countdown is held.
        UpdateTimer timer(50, 4, this);
        QSignalSpy spy(&timer, &UpdateTimer::update);
        QElapsedTimer clock;
        clock.start();
        timer.start();
        QVERIFY(spy.wait(5000));
        QVERIFY(clock.elapsed() >= 40); // coarse timers may fire slightly early
        // Another 200 ms without a signal shows that one request gives exactly one update.
        QVERIFY(!spy.wait(200));
        QCOMPARE(spy.count(), 1);

        // A new request after the update starts a new countdown.
        timer.start();
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), 2);
    }

    void burstGivesOneUpdate()
    {
        UpdateTimer timer(10, 4, this);
        QSignalSpy spy(&timer, &UpdateTimer::update);
        // The ten requests come well within 10 ms of each other, so they share one countdown.
        for (int i = 0; i < 10; ++i)
            timer.start();
        QVERIFY(spy.wait(5000));
        QVERIFY(!spy.wait(150));
        QCOMPARE(spy.count(), 1);
    }

    void steadyStreamStillUpdates_data()
    {
        QTest::addColumn<int>("maxUpdates");
        QTest::addColumn<bool>("updates");
        QTest::newRow("bounded") << 4 << true;
        QTest::newRow("never starts") << 0 << false;
    }

    // Requests every 10 ms against a quiet time of 60 ms: only the bound on
    // postponing lets an update through.
    void steadyStreamStillUpdates()
    {
        QFETCH(int, maxUpdates);
        QFETCH(bool, updates);
        // With a maximum of 0 no count is below it, so no request starts the countdown. That row
        // waits only 400 ms for a signal that never comes.
        UpdateTimer timer(60, uchar(maxUpdates), this);
        QSignalSpy spy(&timer, &UpdateTimer::update);
        QTimer stream;
        connect(&stream, &QTimer::timeout, &timer, &UpdateTimer::start);
        stream.start(10);
        timer.start();
        QCOMPARE(spy.wait(updates ? 5000 : 400), updates);
        stream.stop();
    }

    void cancelStopsWithoutUpdate()
    {
        UpdateTimer timer(20, 4, this);
        QSignalSpy spy(&timer, &UpdateTimer::update);
        timer.start();
        // The countdown stops without an update, and the count of 1 is kept.
        timer.cancel();
        QVERIFY(!spy.wait(150));
        // The count (now 2) is still below the maximum: the countdown starts.
        timer.start();
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), 1);
    }

    void cancelAtMaximumBlocksUntilCountWraps()
    {
        UpdateTimer timer(5, 4, this);
        QSignalSpy spy(&timer, &UpdateTimer::update);
        // Four requests bring the count to 4, the maximum; cancel() leaves it there.
        for (int i = 0; i < 4; ++i)
            timer.start();
        timer.cancel();
        // Counts 5 to 255 are all at or above the maximum.
        for (int i = 5; i <= 255; ++i)
            timer.start();
        QVERIFY(!spy.wait(100));
        timer.start(); // wraps to 0
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), 1);
    }

    void maximumOfOneAdmitsEvery256thRequest()
    {
        // With a maximum of 1, counts 1 to 255 are all at or above it. Only the wrap back to 0
        // lets a request through.
        UpdateTimer timer(5, 1, this);
        QSignalSpy spy(&timer, &UpdateTimer::update);
        for (int i = 1; i <= 255; ++i)
            timer.start();
        QVERIFY(!spy.wait(100));
        timer.start();
        QVERIFY(spy.wait(5000));
    }

    void changingTimeoutCancelsCountdown()
    {
        UpdateTimer timer(20, 4, this);
        QSignalSpy spy(&timer, &UpdateTimer::update);
        timer.start();
        // The new timeout stops the running countdown. timeout() returns a uchar, so it holds
        // values up to 255.
        timer.setTimeout(120);
        QCOMPARE(timer.timeout(), uchar(120));
        QVERIFY(!spy.wait(200));
        QElapsedTimer clock;
        clock.start();
        timer.start();
        QVERIFY(spy.wait(5000));
        // 100 rather than 120 leaves room for a timer that fires slightly early.
        QVERIFY(clock.elapsed() >= 100);
        QCOMPARE(spy.count(), 1);
    }

    void destroyedDuringCountdownStaysQuiet()
    {
        // No parent, so reset() really destroys it while the countdown runs.
        auto timer = std::make_unique<UpdateTimer>(uchar(10), uchar(4));
        int updates = 0;
        connect(timer.get(), &UpdateTimer::update, this, [&updates] { ++updates; });
        timer->start();
        timer.reset();
        // Let any timer event that might still be pending come through.
        QTimer later;
        later.setSingleShot(true);
        QSignalSpy laterSpy(&later, &QTimer::timeout);
        later.start(100);
        QVERIFY(laterSpy.wait(5000));
        QCOMPARE(updates, 0);
    }

    void infoIsKeptForTheCaller()
    {
        UpdateTimer timer(10, 4, this);
        // Both start at 0 and null until the caller sets them.
        QCOMPARE(timer.getInfoValue(), 0);
        QCOMPARE(timer.getInfoObject(), nullptr);
        timer.setInfoValue(42);
        timer.setInfoObject(this);
        timer.setMaxUpdates(7);
        QCOMPARE(timer.getInfoValue(), 42);
        QCOMPARE(timer.getInfoObject(), this);
        QCOMPARE(timer.maxUpdates(), uchar(7));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestTimers)
#include "tst_timers.moc"
