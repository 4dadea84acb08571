#pragma once

// What assistive technology is told of a widget, read through Qt's
// accessibility interfaces as the platform's bridge reads them.

#include <QAccessible>
#include <QString>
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

// Flips a checkable control as assistive technology does: by its toggle
// action, which is no click. False when the control offers no such action.
inline bool toggleByBus(QWidget* widget)
{
    QAccessibleInterface* told = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    QAccessibleActionInterface* actions = told ? told->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::toggleAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::toggleAction());
    return true;
}

} // namespace AccessibleTesting
