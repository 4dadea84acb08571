#pragma once

#include <QList>
#include <QString>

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

} // namespace ColumnWidths
