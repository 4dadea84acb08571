/*
 * Places the text boxes of a plot's marker labels so that each reads as belonging to its own line
 * and none covers another text. arrange() first seats the level labels, each at its first
 * acceptable place, and adds them to the obstacles; place() then walks the vertical markers in
 * order. Placing collects their boxes in `placed`, so each later label avoids the earlier ones.
 * fit() reruns arrange() for each Giving step until one is readable. For one label, firstFitting
 * tries every candidate row at the strictest Fit before relaxing it, so a stricter fit in another
 * row beats a looser fit in the label's own row.
 */
#include "markerlabellayout.h"

#include <algorithm>
#include <limits>

namespace MarkerLabelLayout {
namespace {

// How strictly a place keeps to the rule, best first.
enum class Fit {
    Clear,     // beside its line, with room to spare towards any other line
    Nearer,    // beside its line, nearer to it than to any other line
    OverOwn,   // slid over its own line, clear of every other line
    Beside,    // beside its line, whatever other lines run under it
};

struct Placing
{
    QSize plot;
    const QList<VerticalMarker>* markers;
    const Obstacles* obstacles;
    QList<QRect> placed; // labels so far, in marker order

    bool inside(int column) const { return column >= 0 && column < plot.width(); }

    bool clearOfTheRest(const QRect& box) const
    {
        // Keeps a one-pixel margin: in a plot 100 wide, a box reaching column 100 fails, while one
        // ending at 99 passes.
        if (box.left() < 1 || box.right() > plot.width() - 1 || box.top() < 1 || box.bottom() > plot.height() - 1)
            return false;
        for (int row : obstacles->levelRows)
            if (crossedByRow(box, row))
                return false;
        for (const QRect& rect : obstacles->keepClear)
            if (rect.intersects(box))
                return false;
        for (const QRect& rect : placed)
            if (!rect.isNull() && rect.intersects(box))
                return false;
        return true;
    }

    // The distance from the box to the nearest other marker's line, 0 when
    // one runs through it.
    int clearance(const QRect& box, int own) const
    {
        // With no other marker's line inside the plot, this maximum stays, so Clear and Nearer
        // hold for any box standing beside its line.
        int nearest = std::numeric_limits<int>::max();
        for (int i = 0; i < markers->size(); ++i) {
            const int column = markers->at(i).column;
            if (i == own || !inside(column))
                continue;
            if (crossedByColumn(box, column))
                return 0;
            // Gap to the other line: a line at column 80 and a box ending at 70 give 10, which is
            // under Clearance (12), so Clear fails there but Nearer can still hold.
            nearest = std::min(nearest, column > box.right() ? column - box.right() : box.left() - column);
        }
        return nearest;
    }

    bool keeps(Fit fit, const QRect& box, int own) const
    {
        const int column = markers->at(own).column;
        // 0 when the box lies over its own line.
        const int distance = crossedByColumn(box, column) ? 0
                             : column < box.left()       ? box.left() - column
                                                         : column - box.right();
        const int others = clearance(box, own);
        switch (fit) {
        case Fit::Clear:
            return distance > 0 && others >= Clearance && others > distance;
        case Fit::Nearer:
            return distance > 0 && others > distance;
        case Fit::OverOwn:
            // Here the distance may be 0: the box may lie over its own line, as long as no other
            // line crosses it and any other line is farther than its own.
            return others > distance;
        case Fit::Beside:
            return distance > 0;
        }
        return false;
    }

    // Right of the line and left of it; for a place over its own line both
    // are pushed back into the plot.
    QList<QRect> sides(int own, int row, bool intoThePlot) const
    {
        const int column = markers->at(own).column;
        const QSize size = markers->at(own).labelSize;
        // For a line at column 50 and a label 30 wide, the right box starts at 52, and the left
        // box spans 17 to 46, ending 4 pixels short of the line.
        int right = column + RightGap;
        int left = column - LeftGap - size.width() + 1;
        if (intoThePlot) {
            // Only the OverOwn places are clamped: for a plot 100 wide, a label 30 wide and a line
            // at 90, the right box moves from 92 back to 70, over its own line.
            right = std::max(1, std::min(right, plot.width() - size.width()));
            left = std::max(1, std::min(left, plot.width() - size.width()));
        }
        return {QRect(QPoint(right, row), size), QRect(QPoint(left, row), size)};
    }

    QRect label(int own, int ownRow) const
    {
        QList<int> rows{ownRow};
        const int height = markers->at(own).labelSize.height();
        // The grid rows, own row first, then the others from the top; a row counts only if the
        // label ends above the plot's bottom edge.
        for (int row = FirstRow; row + height < plot.height(); row += RowHeight)
            if (row != ownRow)
                rows << row;
        QRect box;
        if (firstFitting(own, rows, &box))
            return box;
        QList<int> everyRow;
        for (int row = 1; row + height <= plot.height(); ++row)
            everyRow << row;
        if (firstFitting(own, everyRow, &box))
            return box;
        // Last resort: the right box in the label's own row, clamped into the plot. It may overlap
        // other text, which arrange() then reports as unreadable.
        return sides(own, ownRow, true).first();
    }

    bool firstFitting(int own, const QList<int>& rows, QRect* found) const
    {
        for (Fit fit : {Fit::Clear, Fit::Nearer, Fit::OverOwn, Fit::Beside}) {
            for (int row : rows) {
                for (const QRect& box : sides(own, row, fit == Fit::OverOwn))
                    if (clearOfTheRest(box) && keeps(fit, box, own)) {
                        *found = box;
                        return true;
                    }
            }
        }
        return false;
    }
};

bool inside(QSize plot, const QRect& box)
{
    return box.left() >= 1 && box.right() <= plot.width() - 1 && box.top() >= 1 && box.bottom() <= plot.height() - 1;
}

bool anyIntersects(const QList<QRect>& rects, const QRect& box)
{
    return std::any_of(rects.begin(), rects.end(),
                       [&](const QRect& rect) { return !rect.isNull() && rect.intersects(box); });
}

} // namespace

QList<QRect> place(QSize plot, const QList<VerticalMarker>& markers, const Obstacles& obstacles)
{
    Placing placing{plot, &markers, &obstacles, {}};
    int row = FirstRow;
    for (int i = 0; i < markers.size(); ++i) {
        const VerticalMarker& marker = markers.at(i);
        QRect box;
        // A marker outside the plot gets a null box and takes no row; a marker inside the plot
        // with no label still uses up a row.
        if (placing.inside(marker.column)) {
            if (!marker.labelSize.isEmpty())
                box = placing.label(i, row);
            row += RowHeight;
        }
        placing.placed << box;
    }
    return placing.placed;
}

Arrangement arrange(QSize plot, const PlotTexts& texts)
{
    Arrangement arrangement;
    Obstacles obstacles{{}, texts.legends};
    for (const LevelLabel& level : texts.levels)
        obstacles.levelRows << level.row;
    const auto crossedByAnotherLine = [&](const QRect& box, int own) {
        for (int i = 0; i < texts.levels.size(); ++i)
            if (i != own && crossedByRow(box, texts.levels.at(i).row))
                return true;
        for (const VerticalMarker& marker : texts.verticals)
            if (marker.column >= 0 && marker.column < plot.width() && crossedByColumn(box, marker.column))
                return true;
        return false;
    };
    for (int i = 0; i < texts.levels.size(); ++i) {
        const QList<QRect>& places = texts.levels.at(i).places;
        // A level with no places gets a null box here and adds nothing to keepClear below.
        QRect chosen = places.value(0);
        for (const QRect& box : places)
            if (inside(plot, box) && !crossedByAnotherLine(box, i) && !anyIntersects(obstacles.keepClear, box)) {
                chosen = box;
                break;
            }
        arrangement.levelBoxes << chosen;
        if (!chosen.isNull())
            obstacles.keepClear << chosen;
    }
    arrangement.verticalBoxes = place(plot, texts.verticals, obstacles);

    // Readable: each label inside the plot and on no other text. Where a
    // line runs under a plate the layout's own rules have judged it.
    QList<QRect> taken = texts.legends;
    arrangement.readable = true;
    // Level boxes are checked before vertical ones, each against the legends and every earlier
    // box; one failure makes the whole arrangement unreadable.
    for (const QRect& box : arrangement.levelBoxes + arrangement.verticalBoxes) {
        if (box.isNull())
            continue;
        if (!inside(plot, box) || anyIntersects(taken, box))
            arrangement.readable = false;
        taken << box;
    }
    return arrangement;
}

Arrangement fit(QSize plot, const std::function<PlotTexts(Giving)>& textsAt)
{
    Arrangement arrangement;
    // textsAt is called once per step tried, in this order, and the loop stops right after a
    // readable step. So the texts from the caller's last call belong to the step returned.
    for (Giving giving : {Giving::Nothing, Giving::Wrapping, Giving::Units, Giving::Legends, Giving::LevelLabels}) {
        arrangement = arrange(plot, textsAt(giving));
        arrangement.giving = giving;
        if (arrangement.readable)
            break;
    }
    return arrangement;
}

bool crossedByColumn(const QRect& rect, int column)
{
    // A line one pixel outside the box still counts, because lines are 2 pixels wide: for a box
    // spanning columns 10 to 20, a line at 9 or 21 crosses it, and a line at 8 does not.
    return column + 1 >= rect.left() && column - 1 <= rect.right();
}

bool crossedByRow(const QRect& rect, int row)
{
    return row + 1 >= rect.top() && row - 1 <= rect.bottom();
}

} // namespace MarkerLabelLayout
