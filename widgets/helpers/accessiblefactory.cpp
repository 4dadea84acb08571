/*
 * Keeps a table from class name to builder, and hands Qt a single factory function that looks a
 * widget's class name up in it.
 */
#include "widgets/helpers/accessiblefactory.h"

#include <QAccessible>
#include <QHash>
#include <QString>
#include <QWidget>

namespace AccessibleFactory {

namespace {

QHash<QString, Make>& makers()
{
    static QHash<QString, Make> installed;
    return installed;
}

QAccessibleInterface* interfaceFor(const QString& className, QObject* object)
{
    // Non-widget objects and class names without a builder give null, so Qt falls back as for any
    // class without a factory.
    if (!object || !object->isWidgetType())
        return nullptr;
    const Make make = makers().value(className);
    return make ? make(static_cast<QWidget*>(object)) : nullptr;
}

} // namespace

void install(const char* className, Make make)
{
    QHash<QString, Make>& installed = makers();
    // Qt is given the factory once, with the first class.
    if (installed.isEmpty())
        QAccessible::installFactory(interfaceFor);
    const QString name = QString::fromLatin1(className);
    if (!installed.contains(name))
        installed.insert(name, make);
}

} // namespace AccessibleFactory
