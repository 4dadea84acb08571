#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QTimer;

// What happens away from the keyboard focus (a measurement's end, a save),
// told to assistive technology where the person is. A window's announcer is
// a widget no one sees (no size, nothing drawn, never focused) that
// assistive technology meets as a notification named by its message: each
// message shows it anew, and a screen reader speaks a notification as it
// shows, without the focus moving. Qt's accessibility bridge of this
// generation sends no announcement of its own, nor an alert event.
//
// The messages given within a moment are told together, once, in the order
// given: after the focus changes that came with them, whose speech would
// otherwise cut them short, and so that none is lost under the next.
//
// GUI thread only.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    // Tells `message` through the announcer of `from`'s window.
    static void announce(QWidget* from, const QString& message);
    // The announcer of `from`'s window, made when the window has none.
    static Announcer* of(QWidget* from);

    // The message told last (the messages of one moment joined); empty
    // before the first.
    QString message() const;

signals:
    // A message was told (shown to assistive technology).
    void told(const QString& message);

private:
    explicit Announcer(QWidget* window);
    void add(const QString& message);
    void tell();

    QStringList m_pending;
    QString m_message;
    QTimer* m_timer = nullptr;
};
