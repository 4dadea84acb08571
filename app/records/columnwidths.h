#pragma once

#include <QList>
#include <QString>

class QFontMetrics;

// How the columns of a table share the room of its viewport when they do not
// all fit: plain arithmetic, so that the tables only apply it.
namespace ColumnWidths {

// The widths of columns that each want `wanted` pixels and may go down to
// `floors`, in `room` pixels. Where they all fit, each keeps what it wants.
// Else the columns of the first group of `cutOrder` are cut first, to an
// equal share of what the others leave (one that wants less than its share
// keeps its own width and leaves the rest to the others), none below its
// floor; where that is not enough, the next group, and so on. Columns in no
// group are never cut. Where even the floors do not fit, the sum exceeds the
// room (the table then scrolls sideways).
QList<int> shareOut(int room, const QList<int>& wanted, const QList<int>& floors, const QList<QList<int>>& cutOrder);

// The least a record's title is cut to, in pixels of text: its end, from
// the seconds of the time after the date's "-" on, behind the ellipsis of
// its cut start ("…02.303 (V1)" of "2026.12.15-02.07.02.303 (V1)"), so
// that records of one moment on several devices stay told apart by their
// devices; no wider than its time between two ellipses ("…02.07.02.3…"),
// where a long serial number then shows its end alone; the whole title
// where it has no "-" or ends with its seconds.
int keptTitleWidth(const QFontMetrics& metrics, const QString& title);

} // namespace ColumnWidths
