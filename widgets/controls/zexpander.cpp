/*
 * Implements a collapsible section and an accordion built from such sections. ZExpander's
 * changeState keeps m_expanded, the body's visibility and the title button's checked state in
 * step, and emits expanded or collapsed plus changedState on every call. ZAccordeonWidget listens
 * to each tab's changedState and enforces its mode. In CollapsibleOne and AlwaysOne, opening a tab
 * collapses the others; in AlwaysOne, closing the last open tab reopens it. checkMode reapplies
 * the mode after a tab is added or the mode changes, and keeps only the first open tab.
 */
#include "zexpander.h"

#include "core/helpers/apphelper.h"
#include "widgets/controls/uihelper.h"
#include "widgets/controls/zstackpanel.h"
#include "widgets/theme/stylehelper.h"

#include <QGridLayout>

#include <algorithm>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Makes the title button read as header text. setHeaderTextColor builds on this string and
// replaces the whole sheet.
const QString ButtonStyle = QStringLiteral("background: transparent; border: 0; padding: 1px;");

const QString& chevronPath(bool down)
{
    // Function-local statics: both resource lookups run once, on first use, and all expanders
    // share the results.
    static const QString downPath = AppHelper::findInResources(QStringLiteral("chevron-down.svg"));
    static const QString rightPath = AppHelper::findInResources(QStringLiteral("chevron-right.svg"));
    return down ? downPath : rightPath;
}

} // namespace

// ---- ZExpander -------------------------------------------------------------

ZExpander::ZExpander(QString header, QColor background, QColor headerBackground, QWidget* parent)
    : ZRectangle(background, parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    m_header = new ZRectangle(headerBackground);
    m_headerLayout = new QHBoxLayout(m_header);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);

    m_button = new QPushButton;
    m_button->setCheckable(true);
    m_button->setStyleSheet(ButtonStyle);
    m_button->setContentsMargins(0, 2, 0, 2);
    // Stretch 100 with left alignment keeps the title at the left, so widgets added later by
    // setExtraWidget sit to its right.
    m_headerLayout->addWidget(m_button, 100, Qt::AlignLeft);

    m_body = new QWidget;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout = new QGridLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(m_header, 0);
    // The header takes only its natural height; the body gets the rest.
    main->addWidget(m_body, 100);

    setHeader(header);
    // The header follows its button's state however it changed, the
    // accessibility bus's toggle (which is no click) too.
    connect(m_button, &QPushButton::toggled, this, [this](bool expanded) { changeState(expanded); });
    // m_expanded starts false, so this call really opens the section and sets the first chevron.
    // Its signals reach no outside receiver, since none can be connected yet.
    changeState(true);
}

bool ZExpander::isExpanded() const
{
    return m_expanded;
}

void ZExpander::setHeader(QString text)
{
    m_button->setText(text);
}

void ZExpander::setHeaderBackgroundColor(QColor colour)
{
    m_header->setBackground(colour);
}

void ZExpander::setHeaderStyle(QColor background, QColor border, float borderWidth)
{
    m_header->setBackground(background);
    // Negative widths become 0 and fractions are truncated: 1.7 gives 1, and -2.5 gives -2, which
    // is clamped to 0.
    m_header->setBorder(border, static_cast<unsigned short>(qMax(0, int(borderWidth))));
}

void ZExpander::setHeaderTextColor(QColor colour)
{
    // Produces, for red, ButtonStyle followed by " color:#ff0000"; any sheet set earlier is
    // dropped.
    m_button->setStyleSheet(ButtonStyle + QStringLiteral(" color:") + colour.name(QColor::HexRgb));
}

void ZExpander::setHeaderContentMargins(int margin)
{
    setHeaderContentMargins(margin, margin, margin, margin);
}

void ZExpander::setHeaderContentMargins(int left, int top, int right, int bottom)
{
    m_headerLayout->setContentsMargins(left, top, right, bottom);
}

void ZExpander::setInnerContentMargins(int margin)
{
    setInnerContentMargins(margin, margin, margin, margin);
}

void ZExpander::setInnerContentMargins(int left, int top, int right, int bottom)
{
    m_bodyLayout->setContentsMargins(left, top, right, bottom);
}

void ZExpander::setInnerWidget(QWidget* widget)
{
    // Each call places the widget in cell (0, 0); a widget placed earlier is not removed.
    m_bodyLayout->addWidget(widget, 0, 0, 1, 1);
}

void ZExpander::setExtraWidget(QWidget* widget)
{
    m_headerLayout->addWidget(widget, 0);
}

void ZExpander::setHeaderWidget(QWidget* widget)
{
    // The text is cleared so only the inserted widget shows inside the button.
    m_button->setText(QString());
    UIHelper::InsertToWidget(m_button, widget, 0, Qt::Alignment());
}

void ZExpander::expand()
{
    changeState(true);
}

void ZExpander::collapse()
{
    changeState(false);
}

void ZExpander::changeState(bool isExpanded)
{
    m_expanded = isExpanded;
    m_body->setVisible(isExpanded);
    {
        // Without the blocker, setChecked would emit toggled, and the constructor's connection
        // would call changeState again.
        const QSignalBlocker blocker(m_button);
        m_button->setChecked(isExpanded);
    }
    // These signals fire even when the state is unchanged. The accordion relies on that, and
    // blocks them where it must stay silent.
    if (isExpanded)
        emit expanded();
    else
        emit collapsed();
    emit changedState(isExpanded);
    // The chevron is coloured for the theme of the moment; a later theme
    // change does not recolour it.
    m_button->setIcon(StyleHelper::ColoredIcon(chevronPath(m_button->isChecked()), QStringLiteral("#FFF"),
                                               QStringLiteral("#303030")));
}

// ---- ZAccordeonWidget ------------------------------------------------------

ZAccordeonWidget::ZAccordeonWidget(QWidget* parent)
    : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    m_stack = new ZStackPanel(Qt::Vertical);
    UIHelper::InsertToWidget(this, m_stack, 0, Qt::Alignment());
}

int ZAccordeonWidget::count() const
{
    return int(m_tabs.size());
}

ZExpander* ZAccordeonWidget::tab(int index) const
{
    // Out-of-range indices give null, which openTab and closeTab test before acting.
    return index >= 0 && index < m_tabs.size() ? m_tabs.at(index) : nullptr;
}

ZAccordeonWidget::AccordeonTabMode ZAccordeonWidget::tabMode() const
{
    return m_mode;
}

void ZAccordeonWidget::setHeaderStyle(QColor background, QColor border, float borderWidth)
{
    // Clearing this flag stops every tab's theme hook, including those of tabs added later, from
    // resetting the header colour.
    m_themedHeaders = false;
    for (ZExpander* tab : std::as_const(m_tabs))
        tab->setHeaderStyle(background, border, borderWidth);
}

void ZAccordeonWidget::addTab(QWidget* widget, QString title)
{
    auto* tab = new ZExpander(title, Qt::white, QColor(0xcccccc));
    // The light theme's field and panel colours are this white and grey; the
    // dark theme's keep its white text readable. Headers stop following the
    // theme once a caller styles them.
    StyleHelper::Link(tab, [this, tab] {
        tab->setBackground(StyleHelper::ThemeColor(QStringLiteral("--z-field-bg"), Qt::white));
        // Read at each theme call, so a later setHeaderStyle takes effect here too.
        if (m_themedHeaders)
            tab->setHeaderBackgroundColor(StyleHelper::ThemeColor(QStringLiteral("--z-panel-bg"), QColor(0xcccccc)));
    });
    tab->setInnerWidget(widget);
    connect(tab, &ZExpander::changedState, this, [this, tab](bool open) { onTabChanged(tab, open); });
    m_tabs.append(tab);
    m_stack->add(tab);
    // A new expander starts open. With tab A already open, adding B makes checkMode keep A, the
    // first open tab, and collapse B in the single-open modes.
    checkMode();
}

void ZAccordeonWidget::openTab(int index)
{
    if (ZExpander* t = tab(index))
        t->expand();
}

void ZAccordeonWidget::closeTab(int index)
{
    if (ZExpander* t = tab(index))
        t->collapse();
}

void ZAccordeonWidget::setTabMode(AccordeonTabMode mode)
{
    // Only a real change triggers checkMode.
    if (mode == m_mode)
        return;
    m_mode = mode;
    checkMode();
}

void ZAccordeonWidget::onTabChanged(ZExpander* tab, bool open)
{
    if (open) {
        // In AnyOne, opening never affects the other tabs.
        if (m_mode == AnyOne)
            return;
        for (ZExpander* other : std::as_const(m_tabs)) {
            if (other == tab)
                continue;
            // Blocking keeps the other tab's changedState from re-entering onTabChanged. Outside
            // listeners on that tab do not hear this collapse either.
            const QSignalBlocker blocker(other);
            other->collapse();
        }
        return;
    }
    // Closing matters only in AlwaysOne; CollapsibleOne may end with every tab closed.
    if (m_mode != AlwaysOne)
        return;
    const auto openCount = std::count_if(m_tabs.cbegin(), m_tabs.cend(),
                                         [](const ZExpander* t) { return t->isExpanded(); });
    // Example: A is the only open tab and the user closes it; the count is 0, so A is reopened.
    // Its changedState(true) then passes through the opening branch, which has nothing to close.
    if (openCount == 0)
        tab->expand();
    else if (openCount >= 2)
        checkMode();
}

void ZAccordeonWidget::checkMode()
{
    if (m_mode == AnyOne)
        return;
    // Tabs are visited in insertion order, so the earliest open tab survives.
    bool seenOpen = false;
    for (ZExpander* tab : std::as_const(m_tabs)) {
        if (!tab->isExpanded())
            continue;
        if (!seenOpen) {
            seenOpen = true;
            continue;
        }
        // Blocked for the same reason as in onTabChanged.
        const QSignalBlocker blocker(tab);
        tab->collapse();
    }
    // Only AlwaysOne forces a tab open; with no tabs there is nothing to open.
    if (m_mode == AlwaysOne && !seenOpen && !m_tabs.isEmpty())
        m_tabs.first()->expand();
}
