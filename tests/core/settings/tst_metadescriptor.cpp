/*
 * Checks MetaDescriptor, which builds one MetaDescription child per writable property of an object
 * and offers name lookup, per-name writes, bulk maps, defaults and JSON/XML output over them.
 * Amplifier mixes editable, non-editable, read-only and case-clashing properties, and each test
 * describes a fresh instance with set(). The expectations show a split: every listed property can
 * be looked up and written by name, but the value map, loading, defaults and saving touch only
 * properties whose Editable entry is "true".
 */
#include "core/settings/metadescriptor.h"
#include "testsupport.h"

#include <QSignalSpy>

namespace {

// Neither Serial, which has no writer, nor objectname appears in the descriptor's list. ABC and
// abc differ only in case, which exercises lookup collisions.
class Amplifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Gain MEMBER m_gain)
    Q_CLASSINFO("GainEditable", "true")
    Q_CLASSINFO("GainDefault", "10")
    Q_PROPERTY(QString Serial READ serial)
    Q_PROPERTY(int Offset MEMBER m_offset)
    Q_CLASSINFO("OffsetEditable", "true")
    Q_PROPERTY(int Internal MEMBER m_internal)
    Q_CLASSINFO("InternalDefault", "4")
    Q_PROPERTY(QString objectname MEMBER m_text)
    Q_PROPERTY(int ABC MEMBER m_upper)
    Q_PROPERTY(int abc MEMBER m_lower)

public:
    QString serial() const { return QStringLiteral("S1"); }
    int m_gain = 1;
    int m_offset = 2;
    int m_internal = 3;
    QString m_text;
    int m_upper = 0;
    int m_lower = 0;
};

// Keeps the getProperties order, so comparisons check order as well as membership.
QStringList names(const AbstractMetaDescriptor& descriptor)
{
    QStringList list;
    for (AbstractMetaDescription* description : descriptor.getProperties())
        list.append(description->name);
    return list;
}

} // namespace

class TestMetaDescriptor : public QObject
{
    Q_OBJECT

private slots:
    // The list follows declaration order. at() returns null for -1 and for count(). Each
    // description is parented to the descriptor.
    void describesWritablePropertiesInOrder()
    {
        Amplifier amplifier;
        MetaDescriptor descriptor;
        descriptor.set(&amplifier);
        QCOMPARE(names(descriptor), (QStringList{"Gain", "Offset", "Internal", "ABC", "abc"}));
        QCOMPARE(descriptor.count(), 5);
        QCOMPARE(descriptor.getClassName(), QStringLiteral("Amplifier"));
        QVERIFY(!descriptor.at(-1));
        QVERIFY(!descriptor.at(descriptor.count()));
        QCOMPARE(descriptor.at(0)->name, QStringLiteral("Gain"));
        QCOMPARE(descriptor.at(0)->parent(), &descriptor);
    }

    // propertyByName ignores case, but Serial cannot be found because it was never described.
    // Per-name writes skip the Editable check. Text that does not convert ("abc" for an int) is
    // refused and leaves the value unchanged.
    void lookupIgnoresCase()
    {
        Amplifier amplifier;
        MetaDescriptor descriptor;
        descriptor.set(&amplifier);
        QCOMPARE(descriptor.propertyByName(QStringLiteral("gAIN"))->name, QStringLiteral("Gain"));
        QCOMPARE(descriptor.propertyByName(QStringLiteral("internal"))->name, QStringLiteral("Internal"));
        // Of two names that differ only in case, the one sorting first is found.
        QCOMPARE(descriptor.propertyByName(QStringLiteral("abc"))->name, QStringLiteral("ABC"));
        QVERIFY(!descriptor.propertyByName(QStringLiteral("Serial")));
        QVERIFY(!descriptor.propertyByName(QStringLiteral("nothing")));

        QVERIFY(descriptor.setValue(QStringLiteral("gain"), 7));
        QCOMPARE(amplifier.m_gain, 7);
        QVERIFY(descriptor.setTextValue(QStringLiteral("OFFSET"), QStringLiteral("9")));
        QCOMPARE(amplifier.m_offset, 9);
        QVERIFY(descriptor.setValue(QStringLiteral("internal"), 8)); // not editable, still set
        QCOMPARE(amplifier.m_internal, 8);
        QVERIFY(!descriptor.setValue(QStringLiteral("nothing"), 1));
        QVERIFY(!descriptor.setTextValue(QStringLiteral("nothing"), QStringLiteral("1")));
        QVERIFY(!descriptor.setTextValue(QStringLiteral("gain"), QStringLiteral("abc")));
        QCOMPARE(amplifier.m_gain, 7);
    }

    // getQVariantMap holds only Gain and Offset. getPropertiesNameAndType holds all five, and
    // QMap's case-sensitive order puts "ABC" first and "abc" last. loadFromQVariantMap returns
    // true while skipping the unknown key and non-editable Internal. "gain" did not reach Gain, so
    // its key matching depends on case, unlike propertyByName.
    void mapsHoldEditablePropertiesOnly()
    {
        Amplifier amplifier;
        MetaDescriptor descriptor;
        descriptor.set(&amplifier);
        const QMap<QString, QVariant> values = descriptor.getQVariantMap();
        QCOMPARE(values.keys(), (QStringList{"Gain", "Offset"}));
        QCOMPARE(values.value(QStringLiteral("Gain")).toInt(), 1);
        const QMap<QString, QString> types = descriptor.getPropertiesNameAndType();
        QCOMPARE(types.keys(), (QStringList{"ABC", "Gain", "Internal", "Offset", "abc"}));
        QCOMPARE(types.value(QStringLiteral("Gain")), QStringLiteral("int"));

        QVERIFY(descriptor.loadFromQVariantMap({{QStringLiteral("gain"), 5},
                                                {QStringLiteral("Offset"), 6},
                                                {QStringLiteral("Internal"), 7},
                                                {QStringLiteral("Unknown"), 8}}));
        QCOMPARE(amplifier.m_gain, 1);
        QCOMPARE(amplifier.m_offset, 6);
        QCOMPARE(amplifier.m_internal, 3);
    }

    // Only Gain is both editable and has a default, so it alone becomes 10. Offset has no default,
    // and Internal is not editable.
    void defaultsTouchEditablePropertiesWithADefault()
    {
        Amplifier amplifier;
        amplifier.m_gain = 99;
        amplifier.m_offset = 98;
        amplifier.m_internal = 97;
        MetaDescriptor descriptor;
        descriptor.set(&amplifier);
        descriptor.defaults();
        QCOMPARE(amplifier.m_gain, 10);
        QCOMPARE(amplifier.m_offset, 98);
        QCOMPARE(amplifier.m_internal, 97);
    }

    // A second set() yields the same names, while the first round's descriptions remain children,
    // doubling the findChildren count. clear() empties both the list and the propertiesByName map.
    void describingAgainRebuildsTheList()
    {
        Amplifier amplifier;
        MetaDescriptor descriptor;
        descriptor.set(&amplifier);
        const QStringList first = names(descriptor);
        descriptor.set(&amplifier);
        QCOMPARE(names(descriptor), first);
        QCOMPARE(descriptor.findChildren<MetaDescription*>().size(), 2 * first.size());
        descriptor.clear();
        QCOMPARE(descriptor.count(), 0);
        QVERIFY(descriptor.propertiesByName.isEmpty());
        QVERIFY(!descriptor.propertyByName(QStringLiteral("Gain")));
    }

    // setItem emits itemChanged on every call, even with the same pointer, and the value is also
    // readable as the "item" property.
    void itemSignalsEveryTime()
    {
        MetaDescriptor descriptor;
        QSignalSpy spy(&descriptor, &MetaDescriptor::itemChanged);
        QMetaProperty property;
        descriptor.setItem(&property);
        descriptor.setItem(&property);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(descriptor.getItem(), &property);
        QCOMPARE(descriptor.property("item").value<QMetaProperty*>(), &property);
    }

    // The exact, ordered signature list starts at methodOffset, so any added, removed or reordered
    // invokable in AbstractMetaDescriptor changes it. Overloads without the format argument appear
    // as separate entries. Both outputs contain only the editable Gain and Offset; JSON is
    // compact, and the XML root is named after the class with four-space indentation.
    void invokableForms()
    {
        QStringList methods;
        const QMetaObject& meta = AbstractMetaDescriptor::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            methods.append(QString::fromLatin1(meta.method(i).methodSignature()));
        QCOMPARE(methods, (QStringList{QStringLiteral("set(QObject*)"), QStringLiteral("clear()"),
                                       QStringLiteral("save(QString)"), QStringLiteral("saveAsXmlString()"),
                                       QStringLiteral("saveToJson()"),
                                       QStringLiteral("saveToJsonString(QJsonDocument::JsonFormat)"),
                                       QStringLiteral("saveToJsonString()"),
                                       QStringLiteral("saveToJsonByteArray(QJsonDocument::JsonFormat)"),
                                       QStringLiteral("saveToJsonByteArray()"), QStringLiteral("load(QString)")}));

        Amplifier amplifier;
        MetaDescriptor descriptor;
        descriptor.set(&amplifier);
        QString json;
        QVERIFY(QMetaObject::invokeMethod(&descriptor, "saveToJsonString", Q_RETURN_ARG(QString, json)));
        QCOMPARE(json, QStringLiteral("{\"Gain\":1,\"Offset\":2}"));
        QString xml;
        QVERIFY(QMetaObject::invokeMethod(&descriptor, "saveAsXmlString", Q_RETURN_ARG(QString, xml)));
        QCOMPARE(xml, QStringLiteral("<?xml version=\"1.0\"?>\n<Amplifier>\n    <Gain>1</Gain>\n"
                                     "    <Offset>2</Offset>\n</Amplifier>\n"));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestMetaDescriptor)
#include "tst_metadescriptor.moc"
