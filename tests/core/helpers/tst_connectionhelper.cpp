/*
 * Tests ConnectionHelper, which keeps Qt connection handles either bare, through operator<<, or
 * through append() together with objects whose destruction ends that entry. Each test wires an
 * Emitter's ping to a Counter's count, then checks the call count and the helper's tallies after
 * clear(), after the helper is destroyed, after a watched object is deleted, or after copying. The
 * tests expect copies to share one set of connections: a dying copy leaves them in place, while
 * clearing through any copy breaks them for all. Global() and the static clear over a plain list
 * are checked on their own.
 */
#include "core/helpers/connectionhelper.h"
#include "testsupport.h"

#include <QObject>
#include <QPointer>
#include <QSignalSpy>

#include <memory>

namespace {

// A sender with a signal and a receiver that counts calls.
class Emitter : public QObject
{
    Q_OBJECT
signals:
    void ping();
};

class Counter : public QObject
{
    Q_OBJECT
public:
    // Raised once per slot call, so three identical connections add 3 per emit.
    int calls = 0;
    void count() { ++calls; }
};

} // namespace

class TestConnectionHelper : public QObject
{
    Q_OBJECT

private slots:
    void clearBreaksPlainConnections()
    {
        Emitter emitter;
        Counter counter;
        ConnectionHelper helper(QStringLiteral("owner"));
        // Qt keeps duplicate connections unless Qt::UniqueConnection is asked for, so one emit
        // reaches count three times.
        for (int i = 0; i < 3; ++i)
            helper << connect(&emitter, &Emitter::ping, &counter, &Counter::count);
        emit emitter.ping();
        QCOMPARE(counter.calls, 3);
        // Disconnects every held handle and empties the list, so the next emit adds nothing and
        // connectionCount() is 0.
        helper.clear();
        emit emitter.ping();
        QCOMPARE(counter.calls, 3);
        QCOMPARE(helper.connectionCount(), 0);
        // A second clear() runs over an empty list and must not change the name.
        helper.clear(); // twice is harmless
        QCOMPARE(helper.name(), QStringLiteral("owner"));
    }

    void destructionBreaksBothKinds()
    {
        Emitter emitter;
        Counter counter;
        {
            ConnectionHelper helper;
            helper << connect(&emitter, &Emitter::ping, &counter, &Counter::count);
            // The same connection kept with its sender and receiver watched, next to a bare one:
            // two calls per emit.
            helper.append(connect(&emitter, &Emitter::ping, &counter, &Counter::count), &emitter, &counter);
            emit emitter.ping();
            QCOMPARE(counter.calls, 2);
        }
        // Leaving the scope destroyed the helper, which broke both the bare and the watched
        // connection, so the count stays at 2.
        emit emitter.ping();
        QCOMPARE(counter.calls, 2);
    }

    void deletingEitherSideBreaksTheConnection_data()
    {
        QTest::addColumn<bool>("deleteSender");
        QTest::newRow("receiver deleted") << false;
        QTest::newRow("sender deleted") << true;
    }

    void deletingEitherSideBreaksTheConnection()
    {
        QFETCH(bool, deleteSender);
        auto a = std::make_unique<Emitter>();
        auto b = std::make_unique<Emitter>();
        Counter counter;
        ConnectionHelper helper;
        // The lambda's context is the counter, which lives on: only the watch can end it.
        const auto connection = connect(a.get(), &Emitter::ping, &counter, [&counter] { counter.count(); });
        // Forwards b's ping into a's ping, so b takes part although the tracked connection runs
        // from a to the counter.
        connect(b.get(), &Emitter::ping, a.get(), &Emitter::ping);
        helper.append(connection, a.get(), b.get());
        QCOMPARE(helper.trackedObjects(), (QList<QObject*>{a.get(), b.get()}));

        // Picked before the reset, while both pointers are still valid.
        QObject* survivor = deleteSender ? static_cast<QObject*>(b.get()) : a.get();
        if (deleteSender)
            a.reset();
        else
            b.reset();
        // Whichever watched object dies, its entry is dropped, leaving no watched entry and only
        // the other object tracked.
        QCOMPARE(helper.objectConnectionCount(), 0);
        QCOMPARE(helper.trackedObjects(), QList<QObject*>{survivor});
        // Only a surviving a can still emit; the watch on b disconnected the lambda, so the
        // counter stays at 0.
        if (!deleteSender) {
            emit a->ping();
            QCOMPARE(counter.calls, 0);
        }
    }

    void onlyTheDeletedObjectsEntriesEnd()
    {
        Emitter a;
        auto b = std::make_unique<Counter>();
        Counter c;
        ConnectionHelper helper;
        helper.append(connect(&a, &Emitter::ping, &c, &Counter::count), &a, b.get());
        helper.append(connect(&a, &Emitter::ping, &c, &Counter::count), &a, &c);
        b.reset();
        emit a.ping();
        // Deleting b ended only the first entry; the second, watching a and c, still delivers
        // exactly one call.
        QCOMPARE(c.calls, 1);
        QCOMPARE(helper.objectConnectionCount(), 1);
        QCOMPARE(helper.trackedObjects(), (QList<QObject*>{&a, &c}));
    }

    void sameSenderAndReceiverWatchedOnce()
    {
        Counter self;
        ConnectionHelper helper;
        // Sender and receiver are the same object, so it appears once in trackedObjects().
        helper.append(connect(&self, &QObject::objectNameChanged, &self, &Counter::count), &self, &self);
        QCOMPARE(helper.trackedObjects().size(), 1);
        helper.removeObjectConnections(&self);
        QVERIFY(helper.trackedObjects().isEmpty());
        // setObjectName emits objectNameChanged, which would call count had the connection
        // survived removeObjectConnections.
        self.setObjectName(QStringLiteral("x"));
        QCOMPARE(self.calls, 0);
    }

    void unknownObjectAndNullAreHarmless()
    {
        Emitter a;
        Counter counter;
        Counter stranger;
        ConnectionHelper helper;
        // A null receiver is not tracked; only a appears.
        helper.append(connect(&a, &Emitter::ping, &counter, &Counter::count), &a, nullptr);
        // An untracked object matches no entry, so nothing is removed.
        helper.removeObjectConnections(&stranger);
        QCOMPARE(helper.trackedObjects(), QList<QObject*>{&a});
        emit a.ping();
        QCOMPARE(counter.calls, 1);
        helper << QMetaObject::Connection(); // an invalid handle from a failed connect
        // clear() also ends watched entries and accepts the invalid handle, so the next emit adds
        // nothing.
        helper.clear();
        emit a.ping();
        QCOMPARE(counter.calls, 1);
    }

    void noWatchCallsAClearedOrDestroyedHelper()
    {
        auto object = std::make_unique<Counter>();
        Counter receiver;
        ConnectionHelper cleared;
        cleared.append(connect(object.get(), &QObject::objectNameChanged, &receiver, &Counter::count),
                       object.get(), &receiver);
        cleared.clear();
        {
            auto destroyed = std::make_unique<ConnectionHelper>();
            destroyed->append(connect(object.get(), &QObject::objectNameChanged, &receiver, &Counter::count),
                              object.get(), &receiver);
        }
        // Under the sanitizer build a stale watch shows up as use after free.
        object.reset();
        // Deleting the object must not reach a watch left by the cleared or the destroyed helper.
        QVERIFY(cleared.trackedObjects().isEmpty());
    }

    void copyDyingKeepsTheOriginalsConnections()
    {
        Emitter emitter;
        Counter counter;
        ConnectionHelper original(QStringLiteral("original"));
        original << connect(&emitter, &Emitter::ping, &counter, &Counter::count);
        original.append(connect(&emitter, &Emitter::ping, &counter, &Counter::count), &emitter, &counter);
        {
            // The copy reports the original's name and its one bare and one watched connection.
            ConnectionHelper copy = original;
            QCOMPARE(copy.name(), QStringLiteral("original"));
            QCOMPARE(copy.connectionCount(), 1);
            QCOMPARE(copy.objectConnectionCount(), 1);
        }
        // The copy's destruction left both connections working.
        emit emitter.ping();
        QCOMPARE(counter.calls, 2);

        // Clearing through a copy breaks the connections for both.
        ConnectionHelper assigned;
        assigned = original;
        assigned.clear();
        emit emitter.ping();
        QCOMPARE(counter.calls, 2);
        // The original now counts no connections, although only the assigned copy was cleared.
        QCOMPARE(original.connectionCount(), 0);
    }

    void watchedObjectDiesAfterCopiesAreGone()
    {
        auto emitter = std::make_unique<Emitter>();
        Counter counter;
        auto helper = std::make_unique<ConnectionHelper>();
        helper->append(connect(emitter.get(), &Emitter::ping, &counter, &Counter::count), emitter.get(),
                       &counter);
        auto copy = std::make_unique<ConnectionHelper>(*helper);
        helper.reset();
        copy.reset();
        // Neither the original nor the copy may leave a watch on the emitter once both are gone.
        emitter.reset(); // no watch may remain
        QCOMPARE(counter.calls, 0);
    }

    void globalIsOneInstance()
    {
        // Each call returns the same pointer.
        QCOMPARE(ConnectionHelper::Global(), ConnectionHelper::Global());
        QCOMPARE(ConnectionHelper::Global()->name(), QStringLiteral("Global"));
    }

    void staticClearEmptiesTheList()
    {
        Emitter emitter;
        Counter counter;
        QList<QMetaObject::Connection> list{connect(&emitter, &Emitter::ping, &counter, &Counter::count)};
        // The static overload disconnects each handle in the given list and empties it.
        ConnectionHelper::clear(list);
        QVERIFY(list.isEmpty());
        emit emitter.ping();
        QCOMPARE(counter.calls, 0);
    }
};

VASOMER_TEST_GUILESS_MAIN(TestConnectionHelper)
#include "tst_connectionhelper.moc"
