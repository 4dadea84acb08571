/*
 * Two small base widgets: ContextableWidget stores a context object and calls a subclass hook each
 * time one is set, and ClickableWidget turns mouse and close events into signals and shows a
 * highlight by changing its background. Click signals come from presses, not releases. The right
 * button never produces a click and only gives rightClicked on release. Closing can be vetoed
 * through the closing signal.
 */
#include "clickablewidgets.h"

#include "widgets/controls/uihelper.h"

#include <QCloseEvent>
#include <QMouseEvent>

// ---- ContextableWidget -----------------------------------------------------

ContextableWidget::ContextableWidget(QWidget* parent)
    : QWidget(parent)
{
}

void ContextableWidget::setContext(QObject* value)
{
    m_context = value;
    emit contextChanged(value);
    // The hook runs after the signal, so listeners have already seen the new context when the
    // subclass reacts.
    onContextChanged();
}

QObject* ContextableWidget::getContext() const
{
    return m_context;
}

// ---- ClickableWidget -------------------------------------------------------

const QColor ClickableWidget::HighlightColor = QColor(0x3399FF);

ClickableWidget::ClickableWidget(QWidget* parent)
    : QWidget(parent)
{
}

bool ClickableWidget::getIsHighlighted() const
{
    return m_highlighted;
}

void ClickableWidget::setIsHighlighted(bool value)
{
    if (value == m_highlighted)
        return;
    // Calling the highlight() or unhighlight() slots directly changes the background and the flag
    // but emits nothing; only this setter notifies.
    if (value)
        highlight();
    else
        unhighlight();
    emit changedIsHighlighted(value);
}

void ClickableWidget::highlight()
{
    UIHelper::ChangeBackground(this, HighlightColor);
    m_highlighted = true;
}

void ClickableWidget::unhighlight()
{
    UIHelper::ChangeBackground(this, Qt::transparent);
    m_highlighted = false;
}

void ClickableWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        return;
    const QPoint pos = event->position().toPoint();
    emit clicked(1);
    emit clickedWithPos(1, pos);
}

void ClickableWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Every release emits released, whichever button it was; a right release also emits
    // rightClicked, although the right press was ignored.
    const bool right = event->button() == Qt::RightButton;
    emit released();
    if (right)
        emit rightClicked();
}

void ClickableWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        return;
    const QPoint pos = event->position().toPoint();
    emit clicked(2);
    emit doubleClicked();
    emit clickedWithPos(2, pos);
}

void ClickableWidget::closeEvent(QCloseEvent* event)
{
    bool cancel = false;
    // cancel is read right after the emit, so only a receiver that runs inside it, through a
    // direct connection, can keep the widget open.
    emit closing(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    emit closed();
    QWidget::closeEvent(event);
}
