#pragma once

#include <QHash>
#include <QStyledItemDelegate>

// An item delegate whose tooltip gives a cell's whole text where the cell
// shows it cut short, followed on a line of its own by the model's own
// tooltip for the cell when there is one; a cell shown whole keeps the
// model's tooltip alone. A screen reader hears the whole text anyway: a
// cell's name is its data.
//
// GUI thread only; owned by its view or another parent.
class WholeTextTipDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // The size of the whole text, however narrow the cell is now.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The text the cell shows in `option`'s rectangle, cut as it is drawn.
    QString shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Whether the view shows the cell's text cut short in `option`'s
    // rectangle.
    bool isCut(const QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // Where a text of the column does not fit its cell, it first gives up
    // its start up to the first `separator` (an ellipsis shows where), and
    // then more of its start, so that its end stays in view: a record's
    // title ("2026.12.15-02.07.02.303 (V1)") gives up its date, then its
    // hours ("…07.02.303 (V1)"), and keeps the device and the time that
    // tell the records of one moment apart.
    void setLeadDropped(int column, QChar separator);
    // The text a cell of `width` pixels shows as the first step of cutting
    // `text` so (before the view cuts its start): the text itself where it
    // fits or has no separator.
    static QString withoutLead(const QString& text, QChar separator, const QFontMetrics& metrics, int width);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // The text's room in the cell of `option`, as the view lays it out.
    static int textRoom(const QStyleOptionViewItem& option);

    QHash<int, QChar> m_leadSeparators;
};
