#include "widgets/tables/wholetextheader.h"

#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>

namespace {

// The text a section shows in `option`'s rectangle: whole where it fits,
// else cut at its end.
QString shownText(const QHeaderView* header, const QStyleOptionHeader& option)
{
    if (option.text.isEmpty())
        return option.text;
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    QFont font = header->font();
    // As the style paints a highlighted section.
    if (option.state & QStyle::State_On)
        font.setBold(true);
    const QFontMetrics metrics(font);
    const int room = header->orientation() == Qt::Horizontal ? label.width() : label.height();
    if (header->orientation() != Qt::Horizontal || metrics.horizontalAdvance(option.text) <= room)
        return option.text;
    return metrics.elidedText(option.text, Qt::ElideRight, std::max(room, 0));
}

} // namespace

WholeTextHeader::WholeTextHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
}

bool WholeTextHeader::isCut(int logicalIndex) const
{
    if (!model() || logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex))
        return false;
    QStyleOptionHeader option;
    initStyleOption(&option);
    QHeaderView::initStyleOptionForIndex(&option, logicalIndex);
    option.rect = orientation() == Qt::Horizontal ? QRect(0, 0, sectionSize(logicalIndex), height())
                                                  : QRect(0, 0, width(), sectionSize(logicalIndex));
    return shownText(this, option) != option.text;
}

void WholeTextHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The section's rectangle is set after this, as it is painted.
    QStyleOptionHeader sized = *option;
    sized.rect = orientation() == Qt::Horizontal ? QRect(0, 0, sectionSize(logicalIndex), height())
                                                 : QRect(0, 0, width(), sectionSize(logicalIndex));
    option->text = shownText(this, sized);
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
    const int position = sectionViewportPosition(logical);
    const int size = sectionSize(logical);
    const QRect section = orientation() == Qt::Horizontal ? QRect(position, 0, size, height())
                                                          : QRect(0, position, width(), size);
    QToolTip::showText(help->globalPos(), tip, viewport(), section);
    return true;
}
