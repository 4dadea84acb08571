#pragma once

#include <QCursor>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <Qt>

class QWidget;

// The process-wide cursor registry. Widgets set their cursor through
// setCursor() instead of QWidget::setCursor(), so that the application can
// replace standard shapes by cursors of its own, and switch them on and off,
// while the widgets live: the registry remembers which shape each widget asked
// for and applies it again.
//
// GUI thread only (the registry is unguarded static state).
class CursorHelper : public QObject
{
    Q_OBJECT

public:
    explicit CursorHelper(QObject* parent = nullptr);
    ~CursorHelper() override;

    // Gives the widget the custom cursor of the shape when custom cursors are
    // on and one is installed, else the standard cursor of the shape, and
    // registers the widget with the shape (a later call replaces the shape).
    // The widget leaves the registry when it is destroyed. Null is ignored.
    static void setCursor(QWidget* widget, Qt::CursorShape shape);

    // The custom cursor for a shape; every registered widget is re-applied.
    static void InstallCursor(Qt::CursorShape shape, QPixmap pixmap, int hotX, int hotY);

    static void setIsCustomCursorEnabled(bool enabled);
    static bool getIsCustomCursorEnabled();

    // Applies every registered widget's shape again.
    static void reassign();

    // The shape a widget asked for, or Qt::ArrowCursor when it is not
    // registered (for tests and diagnostics).
    static Qt::CursorShape registeredShape(const QWidget* widget);
    static bool isRegistered(const QWidget* widget);
    static int registeredCount();

private:
    static bool s_customEnabled;
    static QMap<Qt::CursorShape, QCursor> s_cursors;
    static QMap<QWidget*, Qt::CursorShape> s_widgets;
};
