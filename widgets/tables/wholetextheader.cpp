#include "widgets/tables/wholetextheader.h"

#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>

WholeTextHeader::WholeTextHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
}

QRect WholeTextHeader::sectionRect(int logicalIndex) const
{
    return orientation() == Qt::Horizontal
               ? QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height())
               : QRect(0, sectionViewportPosition(logicalIndex), width(), sectionSize(logicalIndex));
}

QString WholeTextHeader::shownText(const QStyleOptionHeader& option) const
{
    // A vertical header's sections are cut in their height, where an
    // ellipsis says nothing.
    if (option.text.isEmpty() || orientation() != Qt::Horizontal)
        return option.text;
    int room = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this).width();
    // A style sheet that draws sort arrows takes their room from the text
    // of every section, the sorted one or not.
    if (style()->inherits("QStyleSheetStyle"))
        room -= style()->subElementRect(QStyle::SE_HeaderArrow, &option, this).width();
    QFont font = this->font();
    // As the style paints a highlighted section.
    if (option.state & QStyle::State_On)
        font.setBold(true);
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(option.text) <= room)
        return option.text;
    return metrics.elidedText(option.text, Qt::ElideRight, std::max(room, 0));
}

bool WholeTextHeader::isCut(int logicalIndex) const
{
    if (!model() || logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex))
        return false;
    QStyleOptionHeader option;
    initStyleOption(&option);
    QHeaderView::initStyleOptionForIndex(&option, logicalIndex);
    option.rect = sectionRect(logicalIndex);
    return shownText(option) != option.text;
}

void WholeTextHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The section's rectangle is set after this, as it is painted.
    QStyleOptionHeader sized = *option;
    sized.rect = sectionRect(logicalIndex);
    option->text = shownText(sized);
}

bool WholeTextHeader::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !model())
        return QHeaderView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int logical = logicalIndexAt(help->pos());
    if (!isCut(logical))
        return QHeaderView::viewportEvent(event);
    QString tip = model()->headerData(logical, orientation(), Qt::DisplayRole).toString();
    const QString own = model()->headerData(logical, orientation(), Qt::ToolTipRole).toString();
    if (!own.isEmpty() && own != tip)
        tip += QLatin1Char('\n') + own;
    QToolTip::showText(help->globalPos(), tip, viewport(), sectionRect(logical));
    return true;
}
