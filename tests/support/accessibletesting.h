#pragma once

// What assistive technology is told of a widget, read through Qt's
// accessibility interfaces as the platform's bridge reads them.

#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace AccessibleTesting {

// The names of the labels the widget is labelled by: the relation through
// which AT-SPI says what a control is for (on Linux a combo box's own name
// is the entry it shows).
inline QStringList labelNames(QWidget* widget)
{
    QStringList names;
    QAccessibleInterface* told = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    if (!told)
        return names;
    const auto relations = told->relations(QAccessible::Label);
    for (const auto& relation : relations) {
        if (relation.first)
            names << relation.first->text(QAccessible::Name);
    }
    return names;
}

inline QString name(QWidget* widget)
{
    QAccessibleInterface* told = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return told ? told->text(QAccessible::Name) : QString();
}

} // namespace AccessibleTesting
