#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <functional>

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
// tried, top to bottom, where that one is taken. Only where no row of that
// grid has room (a plot hardly taller than two labels) is every row tried,
// top to bottom, so that two one-line labels stand one under the other
// rather than on each other.
QList<QRect> place(QSize plot, const QList<VerticalMarker>& markers, const Obstacles& obstacles);

// A horizontal marker (a level): its line's row and the boxes its label's
// text takes in each of its places, best first. No places: a line without
// a label.
struct LevelLabel
{
    int row = 0;
    QList<QRect> places;
};

// The texts a plot lays over its curves, each in the form of one step of
// giving way: the legend entries, the levels and the vertical markers, each
// in marker order.
struct PlotTexts
{
    QList<QRect> legends;
    QList<LevelLabel> levels;
    QList<VerticalMarker> verticals;
};

// What a plot too small for all its texts gives up, step by step, until
// every label is readable (inside the plot, on no other text). The results
// (SBP, DBP) matter most and the legends least, since the colours of the
// curves are the same on every plot and the axes are named: so first the
// labels stay on one line (a label that would wrap drops its unit, which
// its axis shows), then every label drops its unit, then the legends are
// left out, and last the levels' labels give way to the vertical markers'
// (a level's value stays readable on its axis; a marker's is nowhere else
// in the plot). Each step also gives up what the steps before it gave up.
enum class Giving { Nothing, Wrapping, Units, Legends, LevelLabels };

struct Arrangement
{
    Giving giving = Giving::Nothing;
    QList<QRect> levelBoxes;    // null: no label, or a label left out
    QList<QRect> verticalBoxes; // as place() gives them
    bool readable = false;

    bool showsLegends() const { return giving < Giving::Legends; }
};

// Levels first, since each has only its few places: the first place inside
// the plot, crossed by no other marker's line and clear of the legends and
// the levels' labels placed before it, else its first place. Then the
// vertical markers' labels by place(), clear of all those.
Arrangement arrange(QSize plot, const PlotTexts& texts);

// The first step whose arrangement is readable, the texts of each step
// from `textsAt`; where none is, the last step's.
Arrangement fit(QSize plot, const std::function<PlotTexts(Giving)>& textsAt);

// Whether a vertical line at `column`, or a horizontal one at `row`, runs
// through the rectangle or along its edge (lines are 2 pixels wide).
bool crossedByColumn(const QRect& rect, int column);
bool crossedByRow(const QRect& rect, int row);

} // namespace MarkerLabelLayout
