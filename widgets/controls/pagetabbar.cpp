/*
 * Makes a QTabBar's tabs readable to assistive technology and keeps it told of changes.
 * PageTabBarAccessible is the bar's interface. Its children are the tabs first, then the scroll
 * buttons that are visible. Each tab is a BarTabAccessible, made on first request in child(),
 * registered with QAccessible and cached by index until the bar's interface is destroyed.
 * PageTabBar announces the selection moving from the old front tab to the new one, and after
 * gaining focus it posts a deferred focus event for the front tab. PageTabWidget puts such a bar
 * in a QTabWidget and can lower Qt's minimum width to what the pages and tab bar need.
 */
#include "widgets/controls/pagetabbar.h"

#include "core/text/texthelper.h"
#include "widgets/helpers/accessiblefactory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace {

// One tab of a PageTabBar, by its place in the bar: it has no object of its
// own, as a tab is no widget.
class BarTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The bar is held through a guarded pointer and the index never changes, so the tab at that
    // index can change or disappear later; isValid() checks again against the live bar on every
    // query.
    BarTabAccessible(QTabBar* bar, int index) : m_bar(bar), m_index(index) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; a request for any other interface type gets null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // A deleted bar, or one with no tab at this index any more, makes the tab invalid; every
    // reader below then returns an empty value.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_bar && m_bar->window() ? m_bar->window()->windowHandle() : nullptr;
    }
    // Looked up each time rather than stored, so it is whatever interface QAccessible currently
    // holds for the bar.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_bar.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // The front tab is the bar's current index. Selection follows it, and focus follows it
        // only while the bar itself has focus.
        const bool front = m_index == m_bar->currentIndex();
        state.selectable = true;
        state.selected = front;
        state.focusable = m_bar->focusPolicy() != Qt::NoFocus;
        state.focused = front && m_bar->hasFocus();
        state.disabled = !m_bar->isEnabled() || !m_bar->isTabEnabled(m_index);
        state.invisible = !m_bar->isVisible() || !m_bar->isTabVisible(m_index);
        // A tab scrolled out of the bar's visible area has a tabRect outside rect(), so it reads
        // as offscreen.
        state.offscreen = !m_bar->rect().intersects(m_bar->tabRect(m_index));
        return state;
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect tab = m_bar->tabRect(m_index);
        // tabRect is in the bar's coordinates. Mapping its top-left corner gives screen
        // coordinates, and the size stays the same.
        return QRect(m_bar->mapToGlobal(tab.topLeft()), tab.size());
    }

    QString text(QAccessible::Text which) const override
    {
        if (!isValid())
            return QString();
        switch (which) {
        case QAccessible::Name: {
            const QString name = m_bar->accessibleTabName(m_index);
            // The accessible tab name wins; otherwise the tab's text is passed through
            // TextHelper::withoutMnemonic.
            return name.isEmpty() ? TextHelper::withoutMnemonic(m_bar->tabText(m_index)) : name;
        }
        case QAccessible::Description:
            return m_bar->tabToolTip(m_index);
        case QAccessible::Help:
            return m_bar->tabWhatsThis(m_index);
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QStringList actionNames() const override { return QStringList{pressAction()}; }
    void doAction(const QString& action) override
    {
        // Any other action, an invalid tab or a disabled tab does nothing. setCurrentIndex emits
        // currentChanged, and the constructor's handler announces the new selection.
        if (action == pressAction() && isValid() && m_bar->isTabEnabled(m_index))
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return QStringList(); }

private:
    QPointer<QTabBar> m_bar;
    const int m_index;
};

// The bar: its tabs, then its scroll buttons.
class PageTabBarAccessible : public QAccessibleWidget
{
public:
    explicit PageTabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}

    ~PageTabBarAccessible() override
    {
        // Each tab interface is registered by its own id, so the bar's interface unregisters every
        // cached one when it is destroyed.
        for (QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Tabs take indices 0 to count-1 and the visible arrows follow. For example, 5 tabs and 2
    // shown arrows give 7 children, with the arrows at 5 and 6.
    int childCount() const override { return bar()->count() + int(scrollButtons().size()); }

    // While a tab is in front, the keyboard focus is its: the bar itself
    // does not read as focused, so that a screen reader, which speaks only
    // an object that reads focused, speaks the tab alone and not the bar
    // too.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (bar()->currentIndex() >= 0)
            state.focused = false;
        return state;
    }

    QAccessibleInterface* focusChild() const override
    {
        // Nothing has focus unless the bar has it; with no current tab, index -1 makes child()
        // return null.
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        if (index < bar()->count()) {
            // A second query for the same index returns the cached interface, so events and
            // readers see one object per tab position.
            if (const auto found = m_tabs.constFind(index); found != m_tabs.cend())
                return QAccessible::accessibleInterface(*found);
            auto* tab = new BarTabAccessible(bar(), index);
            // Registration gives QAccessible ownership of the interface under an id, and that id
            // is what the cache keeps.
            m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
            return tab;
        }
        const QList<QToolButton*> buttons = scrollButtons();
        // Continuing the example above, index 6 with 5 tabs is arrow 1.
        const int button = index - bar()->count();
        return button < buttons.size() ? QAccessible::queryAccessibleInterface(buttons.at(button)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < bar()->count() ? it.key() : -1;
        const QList<QToolButton*> buttons = scrollButtons();
        // Tabs have no object, so only a visible scroll button can match here.
        const int button = int(buttons.indexOf(qobject_cast<QToolButton*>(child->object())));
        return button < 0 ? -1 : bar()->count() + button;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Children are tried in index order, so a tab is found before an arrow; invisible children
        // are passed over.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y) && !c->state().invisible)
                return c;
        return nullptr;
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

    // The arrows a bar shows when its tabs do not fit.
    QList<QToolButton*> scrollButtons() const
    {
        QList<QToolButton*> shown;
        // Only direct child tool buttons are considered, and hidden ones are left out, so the
        // count follows whether the arrows are showing.
        for (QToolButton* button : bar()->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (button->isVisible())
                shown << button;
        return shown;
    }

    // Mutable because the const child() fills it. The key is the tab index, and the value is the
    // id registered with QAccessible.
    mutable QHash<int, QAccessible::Id> m_tabs;
};

QAccessibleInterface* pageTabBarAccessible(QWidget* widget)
{
    return new PageTabBarAccessible(static_cast<QTabBar*>(widget));
}

// Tells assistive technology that tab `index` of `bar` changed `states`.
void announceTab(QTabBar* bar, int index, QAccessible::State states)
{
    // With no assistive technology listening, or an index out of range (such as the initial -1),
    // nothing is sent.
    if (!QAccessible::isActive() || index < 0 || index >= bar->count())
        return;
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(bar);
    QAccessibleInterface* tab = access ? access->child(index) : nullptr;
    if (!tab)
        return;
    QAccessibleStateChangeEvent event(tab, states);
    QAccessible::updateAccessibility(&event);
}

} // namespace

PageTabBar::PageTabBar(QWidget* parent) : QTabBar(parent)
{
    AccessibleFactory::install<PageTabBar>(pageTabBarAccessible);
    // m_shown starts at -1 and remembers the previous front tab. The first change therefore
    // announces only the new tab, and later changes announce both the old and the new one.
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        QAccessible::State selected;
        selected.selected = true;
        // The tab that was in front may have gone with the change.
        if (m_shown != index)
            announceTab(this, m_shown, selected);
        m_shown = index;
        announceTab(this, index, selected);
    });
}

PageTabBar::~PageTabBar() = default;

void PageTabBar::focusInEvent(QFocusEvent* event)
{
    QTabBar::focusInEvent(event);
    if (!QAccessible::isActive() || currentIndex() < 0)
        return;
    // Qt tells of the bar's own focus once this handler has returned: the
    // tab's comes after it, so that the last focus told is the tab's.
    QTimer::singleShot(0, this, [this] {
        // Checked again when the timer fires, because the focus or the tabs may have changed in
        // between.
        if (!hasFocus() || currentIndex() < 0)
            return;
        QAccessibleEvent focus(this, QAccessible::Focus);
        // The event targets the bar with the tab's child index, which
        // PageTabBarAccessible::child() resolves to the tab's interface.
        focus.setChild(currentIndex());
        QAccessible::updateAccessibility(&focus);
    });
}

void PageTabBar::setTabDescription(int index, const QString& description)
{
    // An out-of-range index or an unchanged text returns early, so no event is sent when nothing
    // changed.
    if (index < 0 || index >= count() || tabToolTip(index) == description)
        return;
    setTabToolTip(index, description);
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(this);
    if (QAccessibleInterface* tab = access ? access->child(index) : nullptr) {
        QAccessibleEvent event(tab, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

PageTabWidget::PageTabWidget(QWidget* parent) : QTabWidget(parent)
{
    // Set in the constructor, before any tab is added, so pageTabBar() can rely on the bar's type.
    setTabBar(new PageTabBar(this));
}

PageTabBar* PageTabWidget::pageTabBar() const
{
    return static_cast<PageTabBar*>(tabBar());
}

QSize PageTabWidget::minimumSizeHint() const
{
    QSize hint = QTabWidget::minimumSizeHint();
    // The pages lie in the style's contents rectangle, as Qt lays them out;
    // what the widget needs beside them is the rest of its width.
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    // Only for tabs above or below the pages; side tabs or an invalid contents rectangle keep Qt's
    // hint.
    if (!contents.isValid() || (tabPosition() != North && tabPosition() != South))
        return hint;
    // The stack of pages, Qt's own child, whose least size Qt starts from.
    const auto* pages = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (!pages)
        return hint;
    // For example, pages needing 300, a widget rectangle 320 wide and contents 316 wide give 304.
    // The tab bar's own minimum width raises this number if it is larger.
    int needed = pages->minimumSizeHint().width() + option.rect.width() - contents.width();
    if (!tabBar()->isHidden())
        needed = std::max(needed, tabBar()->minimumSizeHint().width());
    // Taking the smaller value means Qt's hint is only ever lowered, never raised.
    hint.setWidth(std::min(hint.width(), needed));
    return hint;
}
