#include "widgets/helpers/cursorhelper.h"

#include <QWidget>

bool CursorHelper::s_customEnabled = false;
QMap<Qt::CursorShape, QCursor> CursorHelper::s_cursors;
QMap<QWidget*, Qt::CursorShape> CursorHelper::s_widgets;

CursorHelper::CursorHelper(QObject* parent)
    : QObject(parent)
{
}

CursorHelper::~CursorHelper() = default;

void CursorHelper::setCursor(QWidget* widget, Qt::CursorShape shape)
{
    if (!widget)
        return;
    const auto custom = s_cursors.constFind(shape);
    if (s_customEnabled && custom != s_cursors.constEnd())
        widget->setCursor(custom.value());
    else
        widget->setCursor(QCursor(shape));

    const auto known = s_widgets.find(widget);
    if (known != s_widgets.end()) {
        // Already watched: one removal per widget is enough, however often
        // its cursor is set or re-applied.
        known.value() = shape;
        return;
    }
    s_widgets.insert(widget, shape);
    // The pointer is only a key here; the widget is half destroyed already
    // when destroyed() arrives.
    QObject::connect(widget, &QObject::destroyed, [widget]() { s_widgets.remove(widget); });
}

void CursorHelper::InstallCursor(Qt::CursorShape shape, QPixmap pixmap, int hotX, int hotY)
{
    s_cursors.insert(shape, QCursor(pixmap, hotX, hotY));
    reassign();
}

void CursorHelper::setIsCustomCursorEnabled(bool enabled)
{
    if (s_customEnabled == enabled)
        return;
    s_customEnabled = enabled;
    reassign();
}

bool CursorHelper::getIsCustomCursorEnabled()
{
    return s_customEnabled;
}

void CursorHelper::reassign()
{
    // A copy: setCursor writes into the registry while this walks it.
    const QMap<QWidget*, Qt::CursorShape> widgets = s_widgets;
    for (auto it = widgets.constBegin(); it != widgets.constEnd(); ++it)
        setCursor(it.key(), it.value());
}

Qt::CursorShape CursorHelper::registeredShape(const QWidget* widget)
{
    return s_widgets.value(const_cast<QWidget*>(widget), Qt::ArrowCursor);
}

bool CursorHelper::isRegistered(const QWidget* widget)
{
    return s_widgets.contains(const_cast<QWidget*>(widget));
}

int CursorHelper::registeredCount()
{
    return int(s_widgets.size());
}
