#pragma once

// Checks that every property of a settings class starts at, and resets to,
// what its "Default" class-info entry says: the value a settings file holding
// that text would give. One table row per class:
//
//     void defaults_data() { SettingDefaults::addColumns(); VASOMER_SETTINGS_ROW(MySettings); }
//     void defaults() { SettingDefaults::verify(); }
//
// For test programs that link VasomerCore (the header is not part of the
// support library, which does not).

#include "core/settings/metadescription.h"
#include "core/settings/metadescriptor.h"
#include "core/settings/zrsettings.h"

#include <QColor>
#include <QMetaProperty>
#include <QPoint>
#include <QPointF>
#include <QSignalSpy>
#include <QSize>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

namespace SettingDefaults {
using Factory = std::function<ZRSettings*()>;
}
Q_DECLARE_METATYPE(SettingDefaults::Factory)

namespace SettingDefaults {

inline void addColumns()
{
    QTest::addColumn<Factory>("make");
}

// A value of the property's type other than `value`; invalid for a type the
// check does not know yet (add it here).
inline QVariant differentFrom(const QMetaProperty& property, const QVariant& value)
{
    const QMetaType type = property.metaType();
    if (property.isEnumType()) {
        const QMetaEnum enumerator = property.enumerator();
        const int current = value.toInt();
        for (int i = 0; i < enumerator.keyCount(); ++i) {
            if (enumerator.value(i) != current) {
                QVariant other(enumerator.value(i));
                return other.convert(type) ? other : QVariant();
            }
        }
        return QVariant();
    }
    switch (type.id()) {
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::Int:
        return value.toInt() == 0 ? 1 : 0;
    case QMetaType::Double:
        return value.toDouble() == 0 ? 1.5 : 0.0;
    case QMetaType::UChar:
        return QVariant::fromValue<uchar>(value.value<uchar>() == 0 ? 1 : 0);
    case QMetaType::Char:
        return QVariant::fromValue<char>(value.value<char>() == 0 ? 1 : 0);
    case QMetaType::QString:
        return value.toString() + QStringLiteral("x");
    case QMetaType::QStringList:
        return value.toStringList() + QStringList{QStringLiteral("x")};
    case QMetaType::QByteArray:
        return QByteArray(value.toByteArray() + "x");
    case QMetaType::QPoint:
        return value.toPoint() + QPoint(1, 1);
    case QMetaType::QPointF:
        return value.toPointF() + QPointF(1, 1);
    case QMetaType::QSize:
        return value.toSize() + QSize(1, 1);
    case QMetaType::QColor:
        return value.value<QColor>() == QColor(Qt::blue) ? QColor(Qt::green) : QColor(Qt::blue);
    default:
        break;
    }
    if (type == QMetaType::fromType<StringMap>()) {
        StringMap map = value.value<StringMap>();
        map.insert(QStringLiteral("Other"), QStringLiteral("x"));
        return QVariant::fromValue(map);
    }
    return QVariant();
}

#define CHECK_DEFAULT(condition, message) QVERIFY2(condition, QByteArray(message).constData())

// Runs the checks for the row's class. Every property declared below ZRSettings
// must be resettable; one with a "Default" entry must start at it and return
// to it on reset (announced once) and, when stored, with the other defaults.
inline void verify()
{
    QFETCH(Factory, make);
    std::unique_ptr<ZRSettings> fresh(make());
    std::unique_ptr<ZRSettings> changed(make());
    std::unique_ptr<ZRSettings> readBack(make());
    const QMetaObject* meta = fresh->metaObject();
    int checked = 0;
    for (int i = ZRSettings::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        const QByteArray where = QByteArray(meta->className()) + "::" + property.name();
        CHECK_DEFAULT(property.isResettable(), where + " has no reset");
        auto* description = static_cast<MetaDescription*>(fresh->metaDescriptor()->propertyByName(name));
        CHECK_DEFAULT(description, where);
        if (!description->hasDefault)
            continue;

        // What a file holding the default text gives.
        AbstractMetaDescription* reader = readBack->metaDescriptor()->propertyByName(name);
        const QVariant start = property.read(readBack.get());
        const QVariant other = differentFrom(property, start);
        CHECK_DEFAULT(other.isValid(), where + " has a type the check cannot change: " + property.typeName());
        CHECK_DEFAULT(property.write(readBack.get(), other), where);
        CHECK_DEFAULT(reader->setTextValue(description->defaultText),
                 where + " cannot read its default text \"" + description->defaultText.toUtf8() + '"');
        const QVariant expected = property.read(readBack.get());

        CHECK_DEFAULT(property.read(fresh.get()) == expected,
                 where + " does not start at its default \"" + description->defaultText.toUtf8() + '"');

        CHECK_DEFAULT(property.write(changed.get(), other), where);
        CHECK_DEFAULT(property.read(changed.get()) != expected, where + " kept its default after a write");
        QSignalSpy notified(changed.get(), property.notifySignal());
        QSignalSpy announced(changed.get(), &ZRSettings::propertyChanged);
        CHECK_DEFAULT(property.reset(changed.get()), where);
        CHECK_DEFAULT(property.read(changed.get()) == expected,
                 where + " does not reset to its default \"" + description->defaultText.toUtf8() + '"');
        CHECK_DEFAULT(notified.size() == 1, where + " announced its reset other than once");
        CHECK_DEFAULT(announced.size() == 1 && announced.first().first().toString() == name, where);

        // The defaults of a stored property, as loadDefaults restores them
        // (before the class's own reaction to the reload).
        if (description->editable) {
            CHECK_DEFAULT(property.write(changed.get(), other), where);
            changed->metaDescriptor()->defaults();
            CHECK_DEFAULT(property.read(changed.get()) == expected, where + " is not restored by the defaults");
        }
        ++checked;
    }
    CHECK_DEFAULT(checked > 0, QByteArray(meta->className()) + " has no property with a default");
}

#undef CHECK_DEFAULT

} // namespace SettingDefaults

#define VASOMER_SETTINGS_ROW(Class) \
    QTest::newRow(#Class) << SettingDefaults::Factory([] { return static_cast<ZRSettings*>(new Class); })
