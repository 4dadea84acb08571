/*
 * Shows the objects of an ObservableCollection as a scrollable column or row of ClickableWidget
 * wrappers. Each wrapper holds a widget returned by whoever answers itemCreateDelegate. Every
 * countChanged rebuilds all wrappers and resets the selection to -1, and a queued second
 * connection updates the empty-list label afterwards. The selection is an index into the wrappers,
 * mirrored in their highlight; clicks reach it through itemClicked. The collection comes from
 * setItems or from a widget context that is an ObservableCollection, and the box deletes only its
 * own initial m_ownItems.
 */
#include "zlistbox.h"

#include "core/observable/observablecollection.h"
#include "widgets/controls/uihelper.h"
#include "widgets/theme/stylehelper.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>

ZListBox::ZListBox(QWidget* parent)
    : ContextableWidget(parent)
{
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_scrollArea = new QScrollArea(this);
    // The content widget follows the area's size, so the filler's stretch can take the spare
    // space.
    m_scrollArea->setWidgetResizable(true);
    auto* content = new QWidget;
    m_grid = new QGridLayout(content);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(0);
    m_scrollArea->setWidget(content);
    // Until a caller chooses a background the list takes the theme's field
    // colour (white in the light theme), so the theme's text stays readable.
    StyleHelper::Link(this, [this] {
        // setBackgroundAndBorder clears the flag, so theme changes no longer override a colour the
        // caller chose.
        if (!m_themedBackground)
            return;
        const QColor colour = StyleHelper::ThemeColor(QStringLiteral("--z-field-bg"), Qt::white);
        UIHelper::ChangeBackground(m_scrollArea, colour);
        // The application's style sheet would otherwise paint the list's page.
        m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea > QWidget > QWidget { background: ")
                                    + colour.name(QColor::HexRgb) + QStringLiteral("; }"));
    });
    outer->addWidget(m_scrollArea, 0, 0);

    m_emptyLabel = new QLabel(this);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setContentsMargins(10, 10, 10, 10);
    m_emptyLabel->setStyleSheet(QStringLiteral("QLabel { color : #999}"));
    // The label shares the scroll area's grid cell and sits centred on top of it.
    outer->addWidget(m_emptyLabel, 0, 0, Qt::AlignCenter);

    // The list box's own collection, used until a caller gives another; it
    // has no parent so that it outlives nothing it should not.
    m_ownItems = new ObservableCollection;
    setItems(m_ownItems);
}

ZListBox::~ZListBox()
{
    // The collection connections are cut before m_ownItems is deleted. Otherwise its destroyed
    // signal would run the lambda, which calls rebuild on a list box already being torn down.
    m_connections.clear();
    for (const QMetaObject::Connection& connection : std::as_const(m_collectionConnections))
        disconnect(connection);
    delete m_ownItems;
}

void ZListBox::setItems(ObservableCollection* items)
{
    // The previous collection must no longer rebuild this box or clear its pointer.
    for (const QMetaObject::Connection& connection : std::as_const(m_collectionConnections))
        disconnect(connection);
    m_collectionConnections.clear();

    m_items = items;
    emit itemsChanged(items);

    if (items) {
        // The rebuild runs directly, within the same event as the count change.
        m_collectionConnections.append(connect(items, &ObservableCollection::countChanged, this, &ZListBox::rebuild));
        // Queued: the label follows once the current event is over.
        m_collectionConnections.append(connect(items, &ObservableCollection::countChanged, this,
                                               &ZListBox::onItemsCountChanged, Qt::QueuedConnection));
        // A collection destroyed under us must not leave a dangling pointer.
        m_collectionConnections.append(connect(items, &QObject::destroyed, this, [this] {
            m_items = nullptr;
            rebuild();
            m_emptyLabel->setVisible(true);
        }));
        // Set now, because the queued connection only reacts to later count changes.
        m_emptyLabel->setVisible(items->count() == 0);
    } else {
        m_emptyLabel->setVisible(true);
    }
    // The rebuild resets the selection and emits only changedSelectedIndex(-1);
    // changedSelectedItem and anythingSelected are not emitted for that reset.
    rebuild();
}

ObservableCollection* ZListBox::getItems() const
{
    return m_items;
}

QObject* ZListBox::at(int index) const
{
    if (!m_items || index < 0 || index >= m_items->count())
        return nullptr;
    return m_items->at(index);
}

int ZListBox::count() const
{
    return m_items ? m_items->count() : 0;
}

void ZListBox::clear()
{
    if (m_items)
        m_items->clear();
}

void ZListBox::setSelectedItem(QObject* item)
{
    // An item that is not in the collection leaves the selection unchanged.
    if (!m_items || !item || !m_items->contains(item))
        return;
    setSelectedIndex(m_items->indexOf(item));
}

QObject* ZListBox::getSelectedItem() const
{
    return at(m_selectedIndex);
}

void ZListBox::setSelectedIndex(int value)
{
    // Out-of-range values clear the selection: setSelectedIndex(5) with three items gives -1. If
    // the selection is already -1, nothing is emitted.
    if (value < 0 || value >= count())
        value = -1;
    if (value == m_selectedIndex)
        return;
    m_selectedIndex = value;
    QPointer<ZListBox> alive(this);
    emit changedSelectedIndex(value);
    emit changedSelectedItem(at(value));
    emit anythingSelected(value >= 0);
    // A receiver may have changed the collection (and so the wrappers) or
    // deleted the list box.
    if (!alive)
        return;
    // Compares against m_selectedIndex as it is now. A rebuild inside a receiver will have reset
    // it to -1 and replaced the wrappers.
    for (int i = 0; i < m_wrappers.size(); ++i)
        m_wrappers.at(i)->setIsHighlighted(i == m_selectedIndex);
}

int ZListBox::getSelectedIndex() const
{
    return m_selectedIndex;
}

void ZListBox::setOrientation(Qt::Orientation value)
{
    if (value == m_orientation)
        return;
    m_orientation = value;
    emit changedOrientation(value);
    rebuild();
}

Qt::Orientation ZListBox::getOrientation() const
{
    return m_orientation;
}

void ZListBox::setEmptyListText(QString text)
{
    m_emptyLabel->setText(text);
}

void ZListBox::setBackgroundAndBorder(QColor background, unsigned char borderWidth, QColor borderColor)
{
    m_themedBackground = false;
    UIHelper::ChangeBackground(m_scrollArea, background);
    // name(QColor::HexRgb) drops alpha and would turn transparent into #000000, so transparent is
    // written out by name.
    const QString name = background == QColor(Qt::transparent) ? QStringLiteral("transparent")
                                                                : background.name(QColor::HexRgb);
    // Without a border of its own the area keeps the theme's, which shows the
    // keyboard focus.
    const QString border = borderWidth == 0
        ? QString()
        : QStringLiteral(" border: ") + QString::number(borderWidth) + QStringLiteral("px solid ")
            + borderColor.name(QColor::HexRgb) + QLatin1Char(';');
    // The rule sets the area's background and optional border, the scrolled page's background, and
    // a palette(base) background for the scroll bars.
    m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea { background: ") + name + QLatin1Char(';') + border
                                + QStringLiteral(" } QScrollArea > QWidget > QWidget { background: ") + name
                                + QStringLiteral("; }") + QString(29, QLatin1Char(' '))
                                + QStringLiteral("QScrollArea > QWidget > QScrollBar { background: palette(base)}"));
}

void ZListBox::setBackground(QColor background)
{
    // Width 0 means no border rule, so the colour passed here is not used.
    setBackgroundAndBorder(background, 0, Qt::black);
}

void ZListBox::setTransparentBackground()
{
    setBackgroundAndBorder(Qt::transparent, 0, Qt::black);
}

void ZListBox::releaseWrappers()
{
    // Deferred deletion: the rebuild may run inside a wrapper's or an item's
    // own click handler (an item that removes itself from the collection).
    for (ClickableWidget* wrapper : std::as_const(m_wrappers)) {
        // Each wrapper is removed from the grid and hidden at once, so it vanishes before its
        // deferred deletion runs.
        m_grid->removeWidget(wrapper);
        wrapper->hide();
        wrapper->deleteLater();
    }
    m_wrappers.clear();
    if (m_filler) {
        m_grid->removeWidget(m_filler);
        m_filler->deleteLater();
        m_filler = nullptr;
    }
    // Stretches of the previous layout must not linger on rows or columns.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowStretch(r, 0);
    // Columns are reset the same way, so changing orientation leaves no stretch from the previous
    // layout.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, 0);
}

void ZListBox::rebuild()
{
    m_connections.clear();
    emit internalRebuildStart();
    m_selectedIndex = -1;
    releaseWrappers();

    // With no collection there is no filler either, and the grid stays empty.
    if (!m_items) {
        emit internalRebuildEnd();
        emit changedSelectedIndex(-1);
        return;
    }

    const bool vertical = m_orientation == Qt::Vertical;
    const int n = m_items->count();
    for (int i = 0; i < n; ++i) {
        QObject* entry = m_items->at(i);
        // A null entry gets no wrapper.
        if (!entry)
            continue;
        QWidget* widget = createItemWidget(entry);
        auto* wrapper = new ClickableWidget;
        UIHelper::InsertToWidget(wrapper, widget, 1, Qt::Alignment());
        // The lambda captures the wrapper itself; itemClicked finds its position by looking it up.
        m_connections.append(connect(wrapper, &ClickableWidget::clicked, this,
                                     [this, wrapper](int clicks) { itemClicked(wrapper, clicks); }),
                             wrapper, this);
        m_wrappers.append(wrapper);
        if (vertical) {
            m_grid->addWidget(wrapper, i, 0);
            m_grid->setRowStretch(i, 0);
        } else {
            m_grid->addWidget(wrapper, 0, i);
            m_grid->setColumnStretch(i, 0);
        }
    }
    // The filler takes the cell after the last item, with stretch 100, so the items keep their
    // natural size and pack at the start. With three vertical items, rows 0 to 2 have stretch 0
    // and the filler sits in row 3.
    m_filler = new QWidget;
    if (vertical) {
        m_grid->addWidget(m_filler, n, 0);
        m_grid->setRowStretch(n, 100);
    } else {
        m_grid->addWidget(m_filler, 0, n);
        m_grid->setColumnStretch(n, 100);
    }
    emit internalRebuildEnd();
    emit changedSelectedIndex(-1);
}

void ZListBox::onItemsCountChanged(int count)
{
    // Uses the count passed at emission, which may be older than the collection's current count.
    m_emptyLabel->setVisible(count == 0);
}

void ZListBox::onContextChanged()
{
    // A context that is not an ObservableCollection is ignored, and the current items stay.
    auto* collection = qobject_cast<ObservableCollection*>(getContext());
    if (!collection)
        return;
    // Listeners see the selection cleared before the collection changes.
    setSelectedIndex(-1);
    setItems(collection);
}

QWidget* ZListBox::createItemWidget(QObject* data)
{
    // Without a receiver the emitted result is the default: null.
    return emit itemCreateDelegate(data);
}

void ZListBox::itemClicked(ClickableWidget* wrapper, int clicks)
{
    // A wrapper no longer in the list gives -1 and the click is ignored.
    const int position = int(m_wrappers.indexOf(wrapper));
    if (position < 0)
        return;
    // Highlighting is also set here because setSelectedIndex returns early when the clicked item
    // is already selected.
    for (ClickableWidget* w : std::as_const(m_wrappers))
        w->unhighlight();
    wrapper->highlight();
    QPointer<ZListBox> alive(this);
    setSelectedIndex(position);
    // The double-click signal follows the selection change, and only if no receiver deleted the
    // box.
    if (alive && clicks >= 2)
        emit selectedItemDoubleClicked(getSelectedItem());
}
