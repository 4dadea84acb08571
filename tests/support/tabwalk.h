#pragma once

// The keyboard's way through a window: the controls Tab should stop at, and
// the way Tab and Shift+Tab actually go, pressed as a person presses them.

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>

namespace TabWalk {

// The widgets of `window` that Tab should stop at: shown, enabled, taking
// the focus by Tab, and keeping it (a widget that hands its focus to a proxy
// is reached through the proxy).
inline QList<QWidget*> stops(QWidget* window)
{
    QList<QWidget*> result;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()
            && !widget->focusProxy() && widget->window() == window)
            result << widget;
    }
    return result;
}

// The widgets the focus meets, in order, pressing Tab (or Shift+Tab) from
// the focused widget until the focus is back where it started, or at most
// `limit` times. The start is the last one met when the walk went round.
inline QList<QWidget*> walk(bool forwards, int limit)
{
    QWidget* start = QApplication::focusWidget();
    QList<QWidget*> met;
    for (int i = 0; i < limit; ++i) {
        QWidget* from = QApplication::focusWidget();
        if (!from)
            break;
        QTest::keyClick(from, Qt::Key_Tab, forwards ? Qt::NoModifier : Qt::ShiftModifier);
        met << QApplication::focusWidget();
        if (met.last() == start)
            break;
    }
    return met;
}

// A widget as a failing test names it: its class, object name and what
// assistive technology calls it.
inline QString describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    QString name = widget->accessibleName();
    if (name.isEmpty())
        name = widget->toolTip();
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName()
           + QLatin1Char('"') + name + QLatin1Char('"');
}

inline QString describe(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << describe(widget);
    return names.join(QStringLiteral(" > "));
}

} // namespace TabWalk
