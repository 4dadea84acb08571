/*
 * Checks the signals and edge cases of ObservableCollection, then two small helpers: NotifyString
 * with MetaDescriptor, and CollectionNotifier. Each change is expected to emit collectionChanged
 * with the added and removed lists, then countChanged with the new count. Most cases attach a Log
 * after their setup adds, so it records only the calls under test. The collection keeps
 * duplicates, and keeps null entries in list adds. It ignores invalid single requests without a
 * signal, and it neither owns nor watches its items.
 */
#include "core/observable/collectionnotifier.h"
#include "core/observable/notifystring.h"
#include "core/observable/observablecollection.h"
#include "core/settings/metadescriptor.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

using ObjectList = QList<QObject*>;

// The items a, b and c belong to the fixture and not to any collection, so they outlive each
// case's local collection.
class TestObservableCollection : public QObject
{
    Q_OBJECT

    QObject a;
    QObject b;
    QObject c;

    // Every change emits collectionChanged then countChanged; this keeps both
    // in one ordered log.
    struct Log
    {
        // The lambdas capture this, so the Log must stay at its address while the collection
        // lives; with the collection as context, the connections end when it is destroyed.
        explicit Log(ObservableCollection* collection)
        {
            QObject::connect(collection, &ObservableCollection::collectionChanged, collection,
                             [this](const ObjectList& added, const ObjectList& removed) {
                                 entries.append(QStringLiteral("changed"));
                                 newItems.append(added);
                                 oldItems.append(removed);
                             });
            QObject::connect(collection, &ObservableCollection::countChanged, collection,
                             [this](int count) { entries.append(QStringLiteral("count:%1").arg(count)); });
        }
        // One entry per signal, e.g. "changed" then "count:2" for an add that leaves two items.
        QStringList entries;
        // One list per collectionChanged in each of these, so newItems and oldItems line up by
        // index.
        QList<ObjectList> newItems;
        QList<ObjectList> oldItems;
    };

private slots:
    void addAndRemoveDuplicates()
    {
        ObservableCollection collection;
        Log log(&collection);
        collection.add(&a);
        // The same object added twice is kept twice, giving a count of 2.
        collection.add(&a);
        QCOMPARE(collection.count(), 2);
        // remove drops one occurrence only, leaving a count of 1; it reports a once as removed,
        // with an empty added list.
        collection.remove(&a);
        QCOMPARE(collection.count(), 1);
        QCOMPARE(log.entries, (QStringList{"changed", "count:1", "changed", "count:2", "changed", "count:1"}));
        QCOMPARE(log.oldItems.last(), ObjectList{&a});
        QCOMPARE(log.newItems.first(), ObjectList{&a});
        QVERIFY(log.newItems.last().isEmpty());
    }

    void insertAt()
    {
        ObservableCollection collection;
        collection.add(&a);
        Log log(&collection);
        // The Log started after a was added, so newItems holds only the insert of b.
        collection.insertAt(&b, 0);
        QCOMPARE(collection.at(0), &b);
        QCOMPARE(collection.at(1), &a);
        QCOMPARE(log.newItems, QList<ObjectList>{ObjectList{&b}});
        // An index past the end appends: [b,a] becomes [b,a,c].
        collection.insertAt(&c, 99);
        QCOMPARE(collection.at(2), &c);
        // A negative index inserts at the front: [c,b,a,c], a count of 4, with c there twice.
        collection.insertAt(&c, -4);
        QCOMPARE(collection.at(0), &c);
        QCOMPARE(collection.count(), 4);
    }

    void nothingHappensForInvalidRequests()
    {
        ObservableCollection collection;
        collection.add(&a);
        collection.add(&b);
        Log log(&collection);
        // Out-of-range indices, an absent object and nulls all emit nothing, and at() answers null
        // outside 0..count-1.
        collection.removeAt(5);
        collection.removeAt(-1);
        collection.remove(&c);
        collection.add(static_cast<QObject*>(nullptr));
        collection.insertAt(nullptr, 0);
        QVERIFY(log.entries.isEmpty());
        QVERIFY(!collection.at(-1));
        QVERIFY(!collection.at(collection.count()));
        QCOMPARE(collection.indexOf(&c), -1);
        QVERIFY(!collection.contains(&c));
        QVERIFY(collection.contains(&b));
        QCOMPARE(collection.indexOf(&b), 1);
    }

    void removeAtReportsTheItem()
    {
        ObservableCollection collection;
        collection.add(ObjectList{&a, &b});
        Log log(&collection);
        // removeAt reports exactly the object it took, b, in a single change.
        collection.removeAt(1);
        QCOMPARE(log.oldItems, QList<ObjectList>{ObjectList{&b}});
        QCOMPARE(log.entries, (QStringList{"changed", "count:1"}));
    }

    void addListsIncludingNull()
    {
        ObservableCollection collection;
        Log log(&collection);
        // Unlike a single add, a list add keeps its null entry and reports the list as given.
        collection.add(ObjectList{&a, nullptr, &c});
        QCOMPARE(collection.count(), 3);
        QCOMPARE(log.newItems.last(), (ObjectList{&a, nullptr, &c}));
        // The ZList overload appends after the three items, so b lands at index 3.
        collection.add(ZList<QObject*>(ObjectList{&b}));
        QCOMPARE(collection.at(3), &b);
        // Even an empty list signals, with the count unchanged at 4.
        collection.add(ObjectList{});
        QCOMPARE(log.entries, (QStringList{"changed", "count:3", "changed", "count:4", "changed", "count:4"}));
    }

    void clearAlwaysSignals()
    {
        ObservableCollection collection;
        Log log(&collection);
        // clear signals even when the collection is already empty.
        collection.clear();
        QCOMPARE(log.entries, (QStringList{"changed", "count:0"}));
        collection.add(&a);
        log.entries.clear();
        collection.clear();
        QCOMPARE(log.entries, (QStringList{"changed", "count:0"}));
        // After a is cleared, the removed list is still empty: clear does not report what it
        // dropped.
        QVERIFY(log.oldItems.last().isEmpty());
    }

    void destroyingNeitherSideDeletesTheOther()
    {
        // The collection's end leaves its items alive and unparented.
        QPointer<QObject> item = new QObject;
        {
            ObservableCollection collection;
            collection.add(item.data());
        }
        // Runs any deferred deletes now, so a queued deleteLater of the item would already have
        // taken effect.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!item.isNull());
        QCOMPARE(item->parent(), nullptr);

        // An item's end leaves the collection alive, and as it was: it does
        // not watch its items.
        QPointer<ObservableCollection> collection = new ObservableCollection;
        collection->add(item.data());
        QSignalSpy changed(collection.data(), &ObservableCollection::collectionChanged);
        // Deleting the item leaves the entry counted and emits no change.
        delete item.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!collection.isNull());
        QCOMPARE(collection->count(), 1);
        QCOMPARE(changed.count(), 0);
        delete collection.data();
    }

    void notifyStringAlwaysSignals()
    {
        NotifyString text(QStringLiteral("x"));
        QSignalSpy spy(&text, &NotifyString::changedValue);
        // Setting the same value still emits, so two calls give two emissions, the second carrying
        // y.
        text.setValue(QStringLiteral("x"));
        text.setValue(QStringLiteral("y"));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("y"));
        QCOMPARE(text.getValue(), QStringLiteral("y"));
        QCOMPARE(NotifyString().getValue(), QString(""));

        MetaDescriptor descriptor;
        // The descriptor lists text as one editable entry and writes into it through the name
        // value.
        descriptor.set(&text);
        QCOMPARE(descriptor.count(), 1);
        QVERIFY(descriptor.at(0)->editable);
        QVERIFY(descriptor.setTextValue(QStringLiteral("value"), QStringLiteral("z")));
        QCOMPARE(text.getValue(), QStringLiteral("z"));
    }

    void collectionNotifierRelaysItemChanges()
    {
        CollectionNotifier notifier;
        QVERIFY(!notifier.parent());
        QSignalSpy spy(&notifier, &CollectionNotifier::itemAnyPropertyChanged);
        // Calling the slot directly emits itemAnyPropertyChanged once.
        notifier.onItemChangedProperty();
        QCOMPARE(spy.count(), 1);
        QSignalSpy moved(&notifier, &CollectionNotifier::itemMoved);
        // itemMoved carries its arguments through unchanged; the second one is 2.
        emit notifier.itemMoved(1, 2);
        QCOMPARE(moved.at(0).at(1).toInt(), 2);
    }
};

VASOMER_TEST_GUILESS_MAIN(TestObservableCollection)
#include "tst_observablecollection.moc"
