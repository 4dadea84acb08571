/*
 * Keeps a property of one object in step with a property of another, or with the result of a
 * method called on the source. bind looks up the properties, connects their notify signals to
 * private slots, watches both objects' destroyed signal, stores the pair and copies once. Each
 * bind starts with destroyBinding, so a binder holds one binding at a time, and the slots do
 * nothing once the object pointers are cleared.
 */
#include "core/settings/propertybinder.h"

#include "core/logcategories.h"

#include <QMetaObject>
#include <QVariant>
#include <QtDebug>

PropertyBinder::PropertyBinder(QObject* parent)
    : QObject(parent)
{
}

PropertyBinder::~PropertyBinder()
{
    destroyBinding();
}

bool PropertyBinder::isBound() const
{
    // destroyBinding clears both pointers together, so this is false before any bind, after a
    // failed bind and once either object is destroyed.
    return object1 && object2;
}

QMetaMethod PropertyBinder::slotMethod(const char* signature) const
{
    // Looks the slot up by its exact signature string, because connect needs a QMetaMethod on this
    // side when the signal comes from notifySignal.
    return metaObject()->method(metaObject()->indexOfSlot(signature));
}

bool PropertyBinder::bind(QObject* source, QObject* target, const QString& sourceName, const QString& targetName,
                          BindingMode mode)
{
    // Any earlier binding is dropped first, so a bind that fails leaves the binder unbound.
    destroyBinding();
    if (!source || !target || sourceName.isEmpty() || targetName.isEmpty())
        return false;
    const int index1 = source->metaObject()->indexOfProperty(sourceName.toLatin1().constData());
    const int index2 = target->metaObject()->indexOfProperty(targetName.toLatin1().constData());
    if (index1 < 0 || index2 < 0)
        return false;
    const QMetaProperty first = source->metaObject()->property(index1);
    const QMetaProperty second = target->metaObject()->property(index2);

    // OneTime skips the source's notify signal, so only the copy at the end of bind happens; a
    // property without a notify signal behaves the same way.
    if (mode != OneTime && first.hasNotifySignal())
        connections << connect(source, first.notifySignal(), this, slotMethod("onValueChanged1()"));
    connections << connect(source, &QObject::destroyed, this, &PropertyBinder::destroyBinding);
    // Only TwoWay listens to the target, so changes there are copied back.
    if (mode == TwoWay && second.hasNotifySignal())
        connections << connect(target, second.notifySignal(), this, slotMethod("onValueChanged2()"));
    connections << connect(target, &QObject::destroyed, this, &PropertyBinder::destroyBinding);

    object1 = source;
    object2 = target;
    property1 = first;
    property2 = second;
    // The target takes the source's value at once, before any signal fires.
    onValueChanged1();
    return true;
}

bool PropertyBinder::bind(QObject* source, QObject* target, QStringList inputProperties, QString methodSignature,
                          const QString& targetProperty)
{
    destroyBinding();
    if (!source || !target || inputProperties.isEmpty() || targetProperty.isEmpty())
        return false;
    const int targetIndex = target->metaObject()->indexOfProperty(targetProperty.toLatin1().constData());
    if (targetIndex < 0)
        return false;
    // Normalised so that spacing in the caller's signature still finds the method: "sum( int )"
    // becomes "sum(int)".
    const QByteArray signature = QMetaObject::normalizedSignature(methodSignature.toLatin1().constData());
    const int methodIndex = source->metaObject()->indexOfMethod(signature.constData());
    if (methodIndex < 0) {
        qCDebug(lcCore) << "Method" << methodSignature << "not found, available methods are:";
        for (int i = 0; i < source->metaObject()->methodCount(); ++i)
            qCDebug(lcCore) << QString::fromLatin1(source->metaObject()->method(i).name());
        return false;
    }

    // Names that are no property of the source are skipped silently, as are properties without a
    // notify signal; such inputs affect only the first call.
    for (const QString& name : std::as_const(inputProperties)) {
        const int index = source->metaObject()->indexOfProperty(name.toLatin1().constData());
        if (index < 0)
            continue;
        const QMetaProperty input = source->metaObject()->property(index);
        if (input.hasNotifySignal())
            connections << connect(source, input.notifySignal(), this, slotMethod("onValueChangedForMethod()"));
    }
    connections << connect(source, &QObject::destroyed, this, &PropertyBinder::destroyBinding);
    connections << connect(target, &QObject::destroyed, this, &PropertyBinder::destroyBinding);

    object1 = source;
    object2 = target;
    method = source->metaObject()->method(methodIndex);
    property2 = target->metaObject()->property(targetIndex);
    onValueChangedForMethod();
    return true;
}

void PropertyBinder::writeProperty(QObject* source, QObject* destination, const QMetaProperty& sourceProperty,
                                   const QMetaProperty& destinationProperty)
{
    const QVariant value = sourceProperty.read(source);
    // Equal values stop the echo of a two-way binding.
    if (value != destinationProperty.read(destination))
        destinationProperty.write(destination, value);
}

void PropertyBinder::onValueChanged1()
{
    if (!object1 || !object2 || !property1.isValid())
        return;
    writeProperty(object1, object2, property1, property2);
}

void PropertyBinder::onValueChanged2()
{
    if (!object1 || !object2 || !property1.isValid())
        return;
    // The reverse copy, target to source, reached only through the TwoWay connection.
    writeProperty(object2, object1, property2, property1);
}

void PropertyBinder::onValueChangedForMethod()
{
    if (!object1 || !object2 || !method.isValid())
        return;
    if (method.returnMetaType().id() == QMetaType::Void) {
        // Nothing to write; the call is still made for its effect.
        method.invoke(object1, Qt::DirectConnection);
        return;
    }
    // A default value of the return type gives invoke a buffer of the right type to fill; a failed
    // call writes nothing.
    QVariant result(method.returnMetaType());
    if (!method.invoke(object1, Qt::DirectConnection, QGenericReturnArgument(method.typeName(), result.data())))
        return;
    // The target's signals are blocked during the write, so its listeners, notify signals
    // included, see no change from this copy; the earlier blocking state is then restored.
    const bool wasBlocked = object2->blockSignals(true);
    property2.write(object2, result);
    object2->blockSignals(wasBlocked);
}

void PropertyBinder::destroyBinding()
{
    // The slots test these fields and return early once they are cleared.
    connections.clear();
    object1 = nullptr;
    object2 = nullptr;
    property1 = QMetaProperty();
    property2 = QMetaProperty();
    method = QMetaMethod();
}
