/*
 * Keeps a list of widgets in step with an inner box layout; that layout sits in an outer box of
 * the same direction, followed by a stretch. add() and operator<< go through insert(). For each
 * new widget, insert() makes a connection that drops the widget from the list when it is
 * destroyed. clear(), remove() and the destructor cut that connection before the panel lets go of
 * the widgets. setOrientation turns both layouts together.
 */
#include "widgets/controls/zstackpanel.h"

#include <algorithm>

ZStackPanel::ZStackPanel(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    m_outer = new QBoxLayout(boxOrientation(), this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    m_items = new QBoxLayout(boxOrientation());
    // The inner layout carries the panel padding; the outer one keeps zero margins and spacing.
    m_items->setContentsMargins(m_padding);
    m_outer->addLayout(m_items, 0);
    m_outer->addStretch(100);
    setContentsMargins(0, 0, 0, 0);
}

ZStackPanel::~ZStackPanel()
{
    // The children are deleted after this destructor, while the list is gone.
    for (QWidget* widget : std::as_const(m_list))
        disconnect(widget, &QObject::destroyed, this, nullptr);
}

void ZStackPanel::add(QWidget* widget)
{
    insert(count(), widget);
}

ZStackPanel& ZStackPanel::operator<<(QWidget* widget)
{
    add(widget);
    return *this;
}

void ZStackPanel::insert(int index, QWidget* widget)
{
    if (!widget)
        return;
    if (m_list.contains(widget)) {
        // Listed already: it moves, it is never listed twice.
        m_items->removeWidget(widget);
        m_list.removeAll(widget);
    } else {
        // A listed widget deleted by its owner leaves the list, so that
        // count(), at() and clear() never meet a dangling pointer.
        connect(widget, &QObject::destroyed, this, [this, widget]() { m_list.removeAll(widget); });
    }
    // The clamp uses the list after a moving widget was taken out. With [A, B, C], insert(3, A)
    // leaves [B, C] and appends, giving [B, C, A]. insert(-2, X) puts X first.
    index = std::clamp(index, 0, int(m_list.size()));
    // Both lists hold the same widgets in the same order, so a list index is
    // a layout index.
    m_items->insertWidget(index, widget, 0);
    m_list.insert(index, widget);
}

QWidget* ZStackPanel::at(int index) const
{
    if (index < 0 || index >= m_list.size())
        return nullptr;
    return m_list.at(index);
}

int ZStackPanel::count() const
{
    return int(m_list.size());
}

int ZStackPanel::indexOf(QWidget* widget) const
{
    return int(m_list.indexOf(widget));
}

void ZStackPanel::clear()
{
    for (QWidget* widget : std::as_const(m_list)) {
        // Cut first, so that the later deletion does not run the removal lambda against the
        // emptied list.
        disconnect(widget, &QObject::destroyed, this, nullptr);
        widget->hide();
        // Taking the parent away takes the widget out of the layout at once. deleteLater() lets
        // clear() run from inside a slot of one of the listed widgets.
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    m_list.clear();
}

void ZStackPanel::remove(QWidget* widget)
{
    if (!widget || !m_list.contains(widget))
        return;
    disconnect(widget, &QObject::destroyed, this, nullptr);
    // A layout drops a child widget that is reparented away, so the widget leaves m_items here. It
    // is left parentless and hidden until the caller places it again.
    widget->setParent(nullptr);
    m_list.removeAll(widget);
}

void ZStackPanel::setItemAlignment(QWidget* widget, Qt::Alignment alignment)
{
    if (!widget)
        return;
    // A widget not found in the item layout is left as it is.
    m_items->setAlignment(widget, alignment);
}

void ZStackPanel::setItemAlignmentByIndex(int index, Qt::Alignment alignment)
{
    if (QWidget* widget = at(index))
        setItemAlignment(widget, alignment);
}

void ZStackPanel::setItemPadding(int padding)
{
    setItemPadding(padding, padding, padding, padding);
}

void ZStackPanel::setItemPadding(int left, int top, int right, int bottom)
{
    for (QWidget* widget : std::as_const(m_list))
        widget->setContentsMargins(left, top, right, bottom);
}

void ZStackPanel::setPadding(int padding)
{
    setPadding(padding, padding, padding, padding);
}

void ZStackPanel::setPadding(int left, int top, int right, int bottom)
{
    m_padding = QMargins(left, top, right, bottom);
    m_items->setContentsMargins(m_padding);
}

QMargins ZStackPanel::padding() const
{
    return m_padding;
}

void ZStackPanel::setSpacing(int spacing)
{
    m_items->setSpacing(spacing);
}

int ZStackPanel::spacing() const
{
    return m_items->spacing();
}

void ZStackPanel::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    // The direction of the outer layout also moves the trailing stretch, below the items or to
    // their right.
    m_outer->setDirection(boxOrientation());
    m_items->setDirection(boxOrientation());
}

Qt::Orientation ZStackPanel::orientation() const
{
    return m_orientation;
}

QBoxLayout::Direction ZStackPanel::boxOrientation() const
{
    return m_orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
}

void ZStackPanel::realign()
{
}
