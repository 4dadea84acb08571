#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where the labels of a plot's vertical markers go, worked out from sizes and
// positions alone, in plot coordinates: the plot area runs from (0, 0) to its
// size.
//
// A label is read as belonging to the line it stands next to, so each label
// stands beside its own line, nearer to it than to any other marker's line,
// inside the plot, crossed by no marker line or level line, and clear of the
// legends, the level labels and the labels placed before it. Right of its line
// and in its own row is the first choice; a label that another line would
// cross there, or pass within Clearance of (two markers a few seconds apart),
// goes to the left of its line. So of two close markers the earlier one's
// label stands left of its line and the later one's right of its own,
// whichever of SBP and DBP comes first. A label keeps its own row while
// either side of its line is free there, and moves to another row before it
// settles for less room.
//
// Only where the plot's edge and a neighbouring line leave no room beside
// its line does a label slide back into the plot over its own line: its plate
// then hides a stretch of that line and of no other. Where even that has no
// room (the gap to the plot's edge and the gap between the lines are both
// narrower than the label), the label still starts beside its own line and
// the neighbouring line runs under its plate: a label is never moved past
// another marker's line, where it would be read as that marker's.
namespace MarkerLabelLayout {

// The label starts this far right of its line, or ends this far left of it.
constexpr int RightGap = 2;
constexpr int LeftGap = 4;
// The first vertical marker's label row, and the next one's this much lower.
constexpr int FirstRow = 2;
constexpr int RowHeight = 20;
// A label whose far end comes closer than this to another marker's line sits
// between the two lines: it goes to the line's other side when that is free.
constexpr int Clearance = 12;

// One vertical marker: its line's column in the plot and the size of its
// label's text box. A column outside the plot: not drawn, no line and no
// label. An empty size: a line without a label.
struct VerticalMarker
{
    int column = 0;
    QSize labelSize;
};

// What the labels must leave readable besides the markers' lines.
struct Obstacles
{
    QList<int> levelRows;   // the rows of the horizontal markers' lines
    QList<QRect> keepClear; // the legends and the level labels
};

// The label rectangles, one for each marker in the same order: a null
// rectangle for a marker outside the plot or without a label. The n-th marker
// inside the plot has its own row at FirstRow + n × RowHeight; other rows are
// tried, top to bottom, where that one is taken.
QList<QRect> place(QSize plot, const QList<VerticalMarker>& markers, const Obstacles& obstacles);

// Whether a vertical line at `column`, or a horizontal one at `row`, runs
// through the rectangle or along its edge (lines are 2 pixels wide).
bool crossedByColumn(const QRect& rect, int column);
bool crossedByRow(const QRect& rect, int row);

} // namespace MarkerLabelLayout
