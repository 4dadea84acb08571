#include "widgets/controls/zpushbutton.h"

#include "widgets/helpers/cursorhelper.h"
#include "widgets/theme/stylehelper.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

ZPushButton::ZPushButton(const QIcon& icon, const QString& text, const QString& objectName, QWidget* parent)
    : QPushButton(icon, text, parent)
{
    CursorHelper::setCursor(this, Qt::PointingHandCursor);
    if (!objectName.isEmpty())
        setObjectName(objectName);
}

ZPushButton::ZPushButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent)
{
    CursorHelper::setCursor(this, Qt::PointingHandCursor);
}

ZPushButton::ZPushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    CursorHelper::setCursor(this, Qt::PointingHandCursor);
}

ZPushButton::ZPushButton(QWidget* parent)
    : QPushButton(parent)
{
    CursorHelper::setCursor(this, Qt::PointingHandCursor);
}

ZPushButton::~ZPushButton() = default;

bool ZPushButton::isHovered() const
{
    return m_hovered;
}

void ZPushButton::enable()
{
    // The button's own state, not the one inherited from a disabled parent:
    // a button inside a disabled panel that was never disabled itself is
    // already "enabled" as far as its owner is concerned.
    if (!testAttribute(Qt::WA_ForceDisabled))
        return;
    setEnabled(true);
    emit enabled();
    emit enabledStateChanged(true);
}

void ZPushButton::disable()
{
    if (testAttribute(Qt::WA_ForceDisabled))
        return;
    setEnabled(false);
    emit disabled();
    emit enabledStateChanged(false);
}

void ZPushButton::setEnabledState(bool enabled)
{
    if (enabled)
        enable();
    else
        disable();
}

void ZPushButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Not handed on: the push button would take the second press of a double
    // click for one more press and click a second time.
    event->accept();
    emit doubleClicked();
}

void ZPushButton::showEvent(QShowEvent* event)
{
    QPushButton::showEvent(event);
    emit onShown();
    emit onVisibleChanged(true);
}

void ZPushButton::hideEvent(QHideEvent* event)
{
    QPushButton::hideEvent(event);
    // A hidden button gets no leave event; the pointer is not over it anymore.
    setHovered(false);
    emit onHidden();
    emit onVisibleChanged(false);
}

void ZPushButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    setHovered(true);
}

void ZPushButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    setHovered(false);
}

void ZPushButton::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    if (hovered)
        emit mouseHover();
    else
        emit mouseLeft();
    emit mouseHoverChanged(hovered);
}

QPushButton* ZPushButton::DoubleIconButton(QString iconPath, QString secondIconPath, QSize size)
{
    auto* button = new QPushButton;
    CursorHelper::setCursor(button, Qt::PointingHandCursor);
    button->setIconSize(size);
    button->setContentsMargins(0, 0, 0, 0);
    StyleHelper::SetButtonIcon(button, iconPath, QStringLiteral("#FFF"));

    auto* layout = new QVBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel;
    label->setFixedSize(size);
    // Clicks go through the overlay to the button underneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centred, so that the second drawing lies on the first one.
    layout->addWidget(label, 0, Qt::AlignCenter);
    StyleHelper::SetLabelIcon(label, secondIconPath, QStringLiteral("#FFF"));
    return button;
}

QPushButton* ZPushButton::ToggleButton(QString uncheckedIconPath, QString checkedIconPath, bool flat)
{
    auto* button = new QPushButton;
    CursorHelper::setCursor(button, Qt::PointingHandCursor);
    button->setCheckable(true);
    button->setFlat(flat);
    auto pick = [button, uncheckedIconPath, checkedIconPath]() {
        button->setIcon(StyleHelper::ColoredIcon(button->isChecked() ? checkedIconPath : uncheckedIconPath,
                                                 QStringLiteral("#FFF"), QStringLiteral("#303030")));
    };
    pick();
    QObject::connect(button, &QPushButton::toggled, button, pick);
    return button;
}

DoubleClickButton::DoubleClickButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent)
{
}

DoubleClickButton::DoubleClickButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
}

DoubleClickButton::DoubleClickButton(QWidget* parent)
    : QPushButton(parent)
{
}

void DoubleClickButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // As in ZPushButton, the second press is not a press of its own.
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
