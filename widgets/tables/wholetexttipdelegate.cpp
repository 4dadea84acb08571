#include "widgets/tables/wholetexttipdelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

// Where the time of a record's title starts, after the date's "-"; -1 for a
// title without a date.
qsizetype timeStart(const QString& title)
{
    const qsizetype dash = title.indexOf(QLatin1Char('-'));
    return dash < 0 ? -1 : dash + 1;
}

} // namespace

void WholeTextTipDelegate::setTitleColumn(int column)
{
    m_titleColumns.insert(column);
}

int WholeTextTipDelegate::keptTitleWidth(const QFontMetrics& metrics, const QString& title)
{
    // The time's hours and minutes ("02.07."), given up after the date; a
    // title that ends with its seconds ("2024.01.02-10.11.00") has no end
    // that tells it apart without them.
    constexpr int HoursAndMinutes = 6;
    constexpr int TimeLength = 8;
    const qsizetype time = timeStart(title);
    if (time < 0 || title.size() <= time + TimeLength)
        return metrics.horizontalAdvance(title);
    // No wider than its time between two ellipses ("…02.07.02.3…"): where a
    // long serial number makes the end wider, the room goes to the values,
    // and the title shows the end of its device.
    return std::min(metrics.horizontalAdvance(Ellipsis + title.mid(time + HoursAndMinutes)),
                    metrics.horizontalAdvance(Ellipsis + title.mid(time, TimeLength) + Ellipsis));
}

QString WholeTextTipDelegate::withoutDate(const QString& title, const QFontMetrics& metrics, int width)
{
    const qsizetype time = timeStart(title);
    if (time < 0 || metrics.horizontalAdvance(title) <= width)
        return title;
    return Ellipsis + title.mid(time);
}

int WholeTextTipDelegate::textRoom(const QStyleOptionViewItem& option)
{
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
    // As the view lays the text out: a margin on each side of it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return textRect.width() - 2 * margin;
}

void WholeTextTipDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_titleColumns.contains(index.column()) || option->text.isEmpty() || !option->rect.isValid())
        return;
    option->text = withoutDate(option->text, option->fontMetrics, textRoom(*option));
    option->textElideMode = Qt::ElideLeft;
}

QString WholeTextTipDelegate::shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    return item.fontMetrics.elidedText(item.text, item.textElideMode, std::max(0, textRoom(item)));
}

QSize WholeTextTipDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Without a cell to fit, a text is not cut (initStyleOption).
    QStyleOptionViewItem whole = option;
    whole.rect = QRect();
    return QStyledItemDelegate::sizeHint(whole, index);
}

bool WholeTextTipDelegate::isCut(const QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    item.widget = view;
    QStyledItemDelegate::initStyleOption(&item, index);
    if (item.text.isEmpty())
        return false;
    return item.fontMetrics.horizontalAdvance(item.text) > textRoom(item);
}

bool WholeTextTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid() || !isCut(view, option, index))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString tip = index.data(Qt::DisplayRole).toString();
    const QString own = index.data(Qt::ToolTipRole).toString();
    if (!own.isEmpty() && own != tip)
        tip += QLatin1Char('\n') + own;
    QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    return true;
}
