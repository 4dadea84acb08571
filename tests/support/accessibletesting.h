#pragma once

// What assistive technology is told of a widget, read through Qt's
// accessibility interfaces as the platform's bridge reads them.

#include <QAccessible>
#include <QList>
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

// One event as the platform's bridge would get it: its kind, and the role
// and name of its object as they read when it was sent.
struct Event
{
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
};

// The accessibility events sent while it lives, in order; accessibility is
// on meanwhile, as a screen reader turns it on. One at a time.
class EventLog
{
public:
    EventLog()
    {
        events().clear();
        m_wasActive = QAccessible::isActive();
        m_previous = QAccessible::installUpdateHandler(&EventLog::keep);
        QAccessible::setActive(true);
    }
    ~EventLog()
    {
        QAccessible::installUpdateHandler(m_previous);
        QAccessible::setActive(m_wasActive);
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    const QList<Event>& all() const { return events(); }
    void clear() { events().clear(); }

    // The names of the objects of role `role` that were shown (which a
    // screen reader speaks for a notification), in order.
    QStringList shown(QAccessible::Role role) const
    {
        QStringList names;
        for (const Event& event : events())
            if (event.type == QAccessible::ObjectShow && event.role == role)
                names << event.name;
        return names;
    }

private:
    static QList<Event>& events()
    {
        static QList<Event> kept;
        return kept;
    }
    static void keep(QAccessibleEvent* event)
    {
        QAccessibleInterface* told = event->accessibleInterface();
        events().append({event->type(), told ? told->role() : QAccessible::NoRole,
                         told ? told->text(QAccessible::Name) : QString()});
    }

    QAccessible::UpdateHandler m_previous = nullptr;
    bool m_wasActive = false;
};

} // namespace AccessibleTesting
