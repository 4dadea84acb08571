/*
 * Wraps a ZStackPanel in a resizable scroll area and keeps an optional placeholder in the same
 * grid cell as the area, so the placeholder lies over the area rather than beside it. Every call
 * that adds or removes items goes on to checkPlaceholder(), which shows the placeholder exactly
 * while the panel is empty. The other item calls hand straight on to the panel. The background
 * calls build one style sheet that covers both the area and the panel inside it.
 */
#include "widgets/controls/zscrollviewer.h"

#include "widgets/controls/uihelper.h"
#include "widgets/controls/zstackpanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>

ZScrollViewer::ZScrollViewer(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
{
    UIHelper::ChangeBackground(this, Qt::transparent);
    setContentsMargins(0, 0, 0, 0);

    // A single cell: the scroll area and any placeholder both go to row 0, column 0.
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);

    // Made in place, the area's style sheet first: a widget moved to a new
    // parent, or given a style sheet, is styled again with all it holds.
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    // Like the viewer itself, the list shows what lies behind it (a themed
    // page) until a background is set; the platform's base colour would stay
    // light in a dark theme.
    setTransparentBackground(false);
    // The panel becomes the area's widget, so the selector QScrollArea > QWidget > QWidget (area,
    // viewport, panel) in the style sheet reaches it.
    m_panel = new ZStackPanel(orientation, m_scrollArea->viewport());
    m_scrollArea->setWidget(m_panel);
    m_grid->addWidget(m_scrollArea, 0, 0);
}

ZScrollViewer::~ZScrollViewer() = default;

void ZScrollViewer::add(QWidget* widget)
{
    m_panel->add(widget);
    checkPlaceholder();
}

void ZScrollViewer::insert(int index, QWidget* widget)
{
    m_panel->insert(index, widget);
    checkPlaceholder();
}

void ZScrollViewer::remove(QWidget* widget)
{
    m_panel->remove(widget);
    checkPlaceholder();
}

void ZScrollViewer::clear()
{
    m_panel->clear();
    checkPlaceholder();
}

int ZScrollViewer::count() const
{
    return m_panel->count();
}

QWidget* ZScrollViewer::itemAt(int index) const
{
    return m_panel->at(index);
}

void ZScrollViewer::setItemAlignment(QWidget* widget, Qt::Alignment alignment)
{
    m_panel->setItemAlignment(widget, alignment);
}

void ZScrollViewer::setItemAlignmentByIndex(int index, Qt::Alignment alignment)
{
    m_panel->setItemAlignmentByIndex(index, alignment);
}

void ZScrollViewer::setItemPadding(int padding)
{
    m_panel->setItemPadding(padding);
}

void ZScrollViewer::setItemPadding(int left, int top, int right, int bottom)
{
    m_panel->setItemPadding(left, top, right, bottom);
}

void ZScrollViewer::setSpacing(int spacing)
{
    m_panel->setSpacing(spacing);
}

void ZScrollViewer::setItemVisible(int index, bool visible)
{
    // Only visibility changes; the widget stays listed and counted, so a panel of hidden items
    // still keeps the placeholder hidden.
    if (QWidget* widget = m_panel->at(index))
        widget->setVisible(visible);
}

void ZScrollViewer::checkPlaceholder()
{
    if (m_placeholder)
        m_placeholder->setVisible(m_panel->count() == 0);
}

void ZScrollViewer::setPlaceholderWidget(QWidget* widget, Qt::Alignment alignment)
{
    // Passing the current placeholder again keeps it alive; only a different widget deletes the
    // old one. Because m_placeholder is a QPointer, a placeholder deleted elsewhere reads as null
    // here and is not deleted twice.
    if (m_placeholder && m_placeholder != widget) {
        m_grid->removeWidget(m_placeholder);
        delete m_placeholder;
    }
    m_placeholder = widget;
    // Aligned inside the shared cell, so with AlignCenter the placeholder sits in the middle of
    // the empty view.
    if (widget)
        m_grid->addWidget(widget, 0, 0, 1, 1, alignment);
    checkPlaceholder();
}

QLabel* ZScrollViewer::setPlaceholderText(const QString& text, Qt::Alignment cellAlignment,
                                          Qt::Alignment textAlignment, QString objectName, int margin)
{
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setContentsMargins(margin, margin, margin, margin);
    label->setAlignment(textAlignment);
    setPlaceholderWidget(label, cellAlignment);
    return label;
}

QWidget* ZScrollViewer::placeholder() const
{
    return m_placeholder;
}

void ZScrollViewer::setBackgroundAndBorder(QColor background, unsigned char borderWidth, QColor borderColor,
                                           bool blackContent)
{
    UIHelper::ChangeBackground(m_scrollArea, background);
    // Transparent is written as the keyword because name() drops the alpha; any other colour
    // becomes #rrggbb, also without its alpha.
    const QString name = background == QColor(Qt::transparent) ? QStringLiteral("transparent")
                                                               : background.name(QColor::HexRgb);
    // Without a border of its own the area keeps the theme's, which shows the
    // keyboard focus.
    const QString border = borderWidth == 0
        ? QString()
        : QStringLiteral(" border: ") + QString::number(borderWidth) + QStringLiteral("px solid ")
            + borderColor.name(QColor::HexRgb) + QLatin1Char(';');
    // A transparent background with no border gives "QScrollArea { background: transparent; }
    // QScrollArea > QWidget > QWidget { background: transparent; } ". A border of width 2 in red
    // adds " border: 2px solid #ff0000;" inside the first block.
    QString sheet = QStringLiteral("QScrollArea { background: ") + name + QLatin1Char(';') + border
        + QStringLiteral(" } QScrollArea > QWidget > QWidget { background: ") + name + QStringLiteral("; } ");
    // This rule has the same selector and comes later in the sheet, so it wins over the panel
    // colour set above.
    if (blackContent)
        sheet += QStringLiteral("QScrollArea > QWidget > QWidget { background: #000}");
    m_scrollArea->setStyleSheet(sheet);
}

void ZScrollViewer::setBackground(QColor background, bool blackContent)
{
    setBackgroundAndBorder(background, 0, Qt::black, blackContent);
}

void ZScrollViewer::setTransparentBackground(bool blackContent)
{
    setBackgroundAndBorder(Qt::transparent, 0, Qt::black, blackContent);
}

QScrollArea* ZScrollViewer::getScrollArea() const
{
    return m_scrollArea;
}

ZStackPanel* ZScrollViewer::getStackPanel() const
{
    return m_panel;
}
