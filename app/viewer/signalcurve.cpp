#include "signalcurve.h"

#include <QLineF>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

// Bins of half a pixel: the 2-px antialiased pen spreads a steep stroke over
// the neighbouring columns, and whole-pixel bins move the extremes of a sharp
// PPG upstroke by up to 5 px there.
constexpr double BinsPerPixel = 2.0;

double rowOf(const SignalCurveGeometry& g, double value)
{
    const double row = g.plotHeight - (g.scale * value - g.minimum) * g.pixelsPerUnit;
    return std::clamp(row, 1.0, std::max(1.0, g.plotHeight));
}

} // namespace

void SignalCurve::drawPerSample(QPainter& painter, const QList<double>& samples, const SignalCurveGeometry& g)
{
    const qsizetype count = samples.size();
    if (g.firstIndex < 0 || g.firstIndex >= count)
        return;
    const double* data = samples.constData();
    QPointF previous(0.0, rowOf(g, data[g.firstIndex]));
    for (qsizetype i = g.firstIndex + 1; i < count; ++i) {
        const QPointF point((i - g.firstIndex) * g.pixelsPerSample, rowOf(g, data[i]));
        painter.drawLine(previous, point);
        if (point.x() >= g.plotWidth)
            break;
        previous = point;
    }
}

void SignalCurve::drawDecimated(QPainter& painter, const QList<double>& samples, const SignalCurveGeometry& g)
{
    // With a sample or less per pixel there is nothing to reduce.
    if (g.pixelsPerSample * BinsPerPixel >= 1.0) {
        drawPerSample(painter, samples, g);
        return;
    }
    const qsizetype count = samples.size();
    if (g.firstIndex < 0 || g.firstIndex >= count)
        return;
    const double* data = samples.constData();

    QVarLengthArray<QLineF, 8192> lines;
    QPointF last(0.0, rowOf(g, data[g.firstIndex]));
    qsizetype i = g.firstIndex + 1;
    bool reachedEnd = false;
    while (i < count && !reachedEnd) {
        double x = (i - g.firstIndex) * g.pixelsPerSample;
        const double column = std::floor(x * BinsPerPixel);
        const QPointF first(x, rowOf(g, data[i]));
        QPointF top = first, bottom = first, end = first;
        qsizetype topIndex = i, bottomIndex = i;
        reachedEnd = x >= g.plotWidth;
        ++i;
        while (!reachedEnd && i < count) {
            x = (i - g.firstIndex) * g.pixelsPerSample;
            if (std::floor(x * BinsPerPixel) != column)
                break;
            const QPointF point(x, rowOf(g, data[i]));
            if (point.y() < top.y()) {
                top = point;
                topIndex = i;
            }
            if (point.y() > bottom.y()) {
                bottom = point;
                bottomIndex = i;
            }
            end = point;
            reachedEnd = x >= g.plotWidth;
            ++i;
        }
        // The column's points in the order the curve passes them, so that the
        // segments keep the slopes of the strokes they stand for.
        const bool topFirst = topIndex <= bottomIndex;
        const QPointF& extremeA = topFirst ? top : bottom;
        const QPointF& extremeB = topFirst ? bottom : top;
        QPointF previous = last;
        const QPointF* order[] = {&first, &extremeA, &extremeB, &end};
        for (const QPointF* point : order) {
            if (*point != previous || point == &first)
                lines.append(QLineF(previous, *point));
            previous = *point;
        }
        last = end;
    }
    for (const QLineF& line : lines)
        painter.drawLine(line);
}
