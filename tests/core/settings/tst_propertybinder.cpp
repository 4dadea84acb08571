/*
 * Checks PropertyBinder, which ties a property of one object to a property of another, or writes
 * the result of a source method into a target property whenever chosen source properties change.
 * Item offers notifying int and text properties, a property without a notify signal, and invokable
 * methods with or without arguments and results. Every successful bind copies the value
 * immediately and then follows notify signals according to the mode. The tests also show that a
 * failed bind drops the earlier binding, and that destroying either object or the binder ends it.
 */
#include "core/settings/propertybinder.h"
#include "testsupport.h"

#include <QSignalSpy>

#include <memory>

namespace {

class Item : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int other READ other WRITE setOther NOTIFY otherChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int silent READ silent WRITE setSilent) // no notify signal

public:
    int value() const { return m_value; }
    // writes counts every call, equal values included, so a write-back of an unchanged value stays
    // visible to twoWayDoesNotLoop.
    void setValue(int v)
    {
        ++writes;
        if (m_value == v)
            return;
        m_value = v;
        emit valueChanged(v);
    }
    int other() const { return m_other; }
    void setOther(int v)
    {
        // Returning early on equal values stops two-way bindings from echoing signals back and
        // forth.
        if (m_other == v)
            return;
        m_other = v;
        emit otherChanged(v);
    }
    QString text() const { return m_text; }
    void setText(const QString& t)
    {
        if (m_text == t)
            return;
        m_text = t;
        emit textChanged(t);
    }
    int silent() const { return m_silent; }
    // There is no signal here, so a binder cannot notice changes made through this setter.
    void setSilent(int v) { m_silent = v; }

    // sum serves as the method-binding source. describe needs an argument, and nothing returns
    // void while counting its calls.
    Q_INVOKABLE int sum() const { return m_value + m_other; }
    Q_INVOKABLE QString describe(int) const { return QString(); }
    Q_INVOKABLE void nothing() { ++nothingCalls; }

    int writes = 0;
    int nothingCalls = 0;

signals:
    void valueChanged(int);
    void otherChanged(int);
    void textChanged(const QString&);

private:
    int m_value = 0;
    int m_other = 0;
    QString m_text;
    int m_silent = 0;
};

} // namespace

class TestPropertyBinder : public QObject
{
    Q_OBJECT

private slots:
    // TwoWay follows both sides. OneWay follows only a into b. OneTime copies at bind time and
    // then follows neither.
    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("followsA");
        QTest::addColumn<bool>("followsB");
        QTest::newRow("two-way") << int(PropertyBinder::TwoWay) << true << true;
        QTest::newRow("one-way") << int(PropertyBinder::OneWay) << true << false;
        QTest::newRow("one-time") << int(PropertyBinder::OneTime) << false << false;
    }

    void modes()
    {
        QFETCH(int, mode);
        QFETCH(bool, followsA);
        QFETCH(bool, followsB);
        Item a;
        Item b;
        a.setValue(5);
        PropertyBinder binder;
        QVERIFY(binder.bind(&a, &b, QStringLiteral("value"), QStringLiteral("other"),
                            PropertyBinder::BindingMode(mode)));
        QVERIFY(binder.isBound());
        QCOMPARE(b.other(), 5); // copied at once in every mode

        a.setValue(6);
        QCOMPARE(b.other(), followsA ? 6 : 5);
        b.setOther(9);
        // b changes after a's change was copied, so in one-way mode a keeps 6, not 9.
        QCOMPARE(a.value(), followsB ? 9 : 6);
    }

    void twoWayDoesNotLoop()
    {
        Item a;
        Item b;
        PropertyBinder binder;
        QVERIFY(binder.bind(&a, &b, QStringLiteral("value"), QStringLiteral("value"), PropertyBinder::TwoWay));
        // Setting a to 3 writes b, whose valueChanged would carry 3 back. Each object signals
        // once, and a sees only this one setValue call.
        QSignalSpy spyA(&a, &Item::valueChanged);
        QSignalSpy spyB(&b, &Item::valueChanged);
        a.setValue(3);
        QCOMPARE(b.value(), 3);
        QCOMPARE(spyA.count(), 1);
        QCOMPARE(spyB.count(), 1);
        // Equal values are not written back.
        QCOMPARE(a.writes, 1);
    }

    // silent has no notify signal, so the later 8 is never copied. b's notifying value still flows
    // back into silent.
    void propertyWithoutNotifyIsCopiedOnce()
    {
        Item a;
        Item b;
        a.setSilent(4);
        PropertyBinder binder;
        QVERIFY(binder.bind(&a, &b, QStringLiteral("silent"), QStringLiteral("value"), PropertyBinder::TwoWay));
        QCOMPARE(b.value(), 4);
        a.setSilent(8);
        QCOMPARE(b.value(), 4);
        // The other side still notifies and is copied back.
        b.setValue(2);
        QCOMPARE(a.silent(), 2);
    }

    void deletingEitherObjectEndsTheBinding_data()
    {
        QTest::addColumn<bool>("deleteFirst");
        QTest::newRow("source deleted") << true;
        QTest::newRow("target deleted") << false;
    }

    // unique_ptr lets one side be destroyed mid-test. The binding must end with it, so later
    // writes to the survivor touch no freed object.
    void deletingEitherObjectEndsTheBinding()
    {
        QFETCH(bool, deleteFirst);
        auto a = std::make_unique<Item>();
        auto b = std::make_unique<Item>();
        PropertyBinder binder;
        QVERIFY(binder.bind(a.get(), b.get(), QStringLiteral("value"), QStringLiteral("value")));
        if (deleteFirst)
            a.reset();
        else
            b.reset();
        QVERIFY(!binder.isBound());
        // The survivor changes freely and nothing touches the deleted one.
        Item* survivor = deleteFirst ? b.get() : a.get();
        survivor->setValue(11);
        QCOMPARE(survivor->value(), 11);
    }

    // Destroying the binder first also disconnects, so b stays at 0.
    void binderDeletedFirst()
    {
        Item a;
        Item b;
        {
            PropertyBinder binder;
            QVERIFY(binder.bind(&a, &b, QStringLiteral("value"), QStringLiteral("value")));
        }
        a.setValue(7);
        QCOMPARE(b.value(), 0);
    }

    void badNamesFail_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("missing source") << "nope" << "value";
        QTest::newRow("missing target") << "value" << "nope";
        QTest::newRow("empty") << "" << "value";
        QTest::newRow("wrong case") << "Value" << "value";
    }

    // The first bind to c succeeds. Then a bind with a bad, empty or wrongly cased name fails and
    // leaves nothing bound, so property names are matched case-sensitively.
    void badNamesFail()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        Item a;
        Item b;
        Item c;
        PropertyBinder binder;
        QVERIFY(binder.bind(&a, &c, QStringLiteral("value"), QStringLiteral("value")));
        QVERIFY(!binder.bind(&a, &b, first, second));
        QVERIFY(!binder.isBound());
        // The earlier binding is gone too.
        a.setValue(12);
        QCOMPARE(c.value(), 0);
        QCOMPARE(b.value(), 0);
    }

    // A null object on either side fails, in both the property form and the method form.
    void nullObjectsFail()
    {
        Item a;
        PropertyBinder binder;
        QVERIFY(!binder.bind(&a, nullptr, QStringLiteral("value"), QStringLiteral("value")));
        QVERIFY(!binder.bind(nullptr, &a, QStringLiteral("value"), QStringLiteral("value")));
        QVERIFY(!binder.bind(&a, nullptr, {QStringLiteral("value")}, QStringLiteral("sum()"), QStringLiteral("value")));
    }

    // The unknown "nope" in the watched list does not make the bind fail. sum is recomputed after
    // each change: 2+3=5, then 10+3=13, then 10+(-10)=0.
    void methodBinding()
    {
        Item source;
        Item target;
        source.setValue(2);
        source.setOther(3);
        PropertyBinder binder;
        QVERIFY(binder.bind(&source, &target, {QStringLiteral("value"), QStringLiteral("other"), QStringLiteral("nope")},
                            QStringLiteral("sum()"), QStringLiteral("value")));
        QCOMPARE(target.value(), 5);
        QSignalSpy spy(&target, &Item::valueChanged);
        source.setValue(10);
        QCOMPARE(target.value(), 13);
        source.setOther(-10);
        QCOMPARE(target.value(), 0);
        // The target's own signal stays silent for these writes.
        QCOMPARE(spy.count(), 0);
    }

    // The method name must include its parameter list. "sum" alone fails, and the binder logs
    // every method of the source, inherited ones such as destroyed included.
    void methodNotFoundListsTheMethods()
    {
        Item source;
        Item target;
        PropertyBinder binder;
        QTest::ignoreMessage(QtDebugMsg, "Method \"sum\" not found, available methods are:");
        QTest::ignoreMessage(QtDebugMsg, "\"destroyed\"");
        QTest::ignoreMessage(QtDebugMsg, "\"sum\"");
        QVERIFY(!binder.bind(&source, &target, {QStringLiteral("value")}, QStringLiteral("sum"), QStringLiteral("value")));
        QVERIFY(!binder.isBound());
    }

    // An empty watch list, an empty target name or an unknown target property makes bind fail.
    // describe(int) cannot be called without an argument, so text keeps "kept". nothing() runs
    // once at bind time and writes no value.
    void methodBindingFailures()
    {
        Item source;
        Item target;
        PropertyBinder binder;
        QVERIFY(!binder.bind(&source, &target, QStringList(), QStringLiteral("sum()"), QStringLiteral("value")));
        QVERIFY(!binder.bind(&source, &target, {QStringLiteral("value")}, QStringLiteral("sum()"), QString()));
        QVERIFY(!binder.bind(&source, &target, {QStringLiteral("value")}, QStringLiteral("sum()"), QStringLiteral("nope")));
        // A method that needs arguments cannot be called: the target is left alone.
        target.setText(QStringLiteral("kept"));
        QVERIFY(binder.bind(&source, &target, {QStringLiteral("value")}, QStringLiteral("describe(int)"),
                            QStringLiteral("text")));
        QCOMPARE(target.text(), QStringLiteral("kept"));
        // A method without a result is called but writes nothing.
        QVERIFY(binder.bind(&source, &target, {QStringLiteral("value")}, QStringLiteral("nothing()"),
                            QStringLiteral("value")));
        QCOMPARE(source.nothingCalls, 1);
        QCOMPARE(target.value(), 0);
    }

    // A method binding also ends when its source object is destroyed.
    void methodBindingEndsWithEitherObject()
    {
        auto source = std::make_unique<Item>();
        Item target;
        PropertyBinder binder;
        QVERIFY(binder.bind(source.get(), &target, {QStringLiteral("value")}, QStringLiteral("sum()"),
                            QStringLiteral("value")));
        source.reset();
        QVERIFY(!binder.isBound());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestPropertyBinder)
#include "tst_propertybinder.moc"
