#pragma once

#include <QSet>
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

    // The cells of `column` hold records' titles: a date and time as
    // TextHelper::DateTimeFileString writes them, and what follows
    // ("2026.12.15-02.07.02.303 (V1)"). Titles of one day differ only at
    // their time and device, so where one does not fit its cell it first
    // gives up its date (an ellipsis shows where), then more of its start
    // ("…07.02.303 (V1)"), and keeps the device and the time that tell the
    // records of one moment apart.
    void setTitleColumn(int column);
    // The least a record's title is cut to, in pixels of text: its end, from
    // the seconds of the time after the date's "-" on, behind the ellipsis
    // of its cut start ("…02.303 (V1)" of "2026.12.15-02.07.02.303 (V1)"),
    // so that records of one moment on several devices stay told apart by
    // their devices; no wider than its time between two ellipses
    // ("…02.07.02.3…"), where a long serial number then shows its end
    // alone; the whole title where it has no "-" or ends with its seconds.
    static int keptTitleWidth(const QFontMetrics& metrics, const QString& title);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // The text's room in the cell of `option`, as the view lays it out.
    static int textRoom(const QStyleOptionViewItem& option);
    // The title a cell of `width` pixels shows as the first step of its cut
    // (before the view cuts its start): the title itself where it fits or
    // has no date.
    static QString withoutDate(const QString& title, const QFontMetrics& metrics, int width);

    QSet<int> m_titleColumns;
};
