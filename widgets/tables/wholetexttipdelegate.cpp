#include "widgets/tables/wholetexttipdelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

void WholeTextTipDelegate::setLeadDropped(int column, QChar separator)
{
    m_leadSeparators.insert(column, separator);
}

QString WholeTextTipDelegate::withoutLead(const QString& text, QChar separator, const QFontMetrics& metrics, int width)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0 || metrics.horizontalAdvance(text) <= width)
        return text;
    return QStringLiteral("\u2026") + text.mid(at + 1);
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
    const auto separator = m_leadSeparators.constFind(index.column());
    if (separator == m_leadSeparators.cend() || option->text.isEmpty() || !option->rect.isValid())
        return;
    option->text = withoutLead(option->text, *separator, option->fontMetrics, textRoom(*option));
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
