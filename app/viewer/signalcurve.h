#pragma once

#include <QList>

class QPainter;

// How a run of equally spaced samples lands in the plot image: sample
// `firstIndex` at x 0, then `pixelsPerSample` further per sample; a value v
// goes to the row plotHeight - (scale * v - minimum) * pixelsPerUnit, held
// between 1 and plotHeight.
struct SignalCurveGeometry
{
    int firstIndex = 0;
    double pixelsPerSample = 1.0;
    double scale = 1.0;
    double minimum = 0.0;
    double pixelsPerUnit = 1.0;
    double plotWidth = 0.0;
    double plotHeight = 0.0;
};

// The two ways of stroking a sample curve with the painter's pen. Both start at
// the first sample of the window and stop after the first segment whose end
// reaches the plot width.
namespace SignalCurve {
// One segment per pair of neighbouring samples.
void drawPerSample(QPainter& painter, const QList<double>& samples, const SignalCurveGeometry& geometry);
// Where samples are denser than pixels: per pixel column only the first,
// lowest, highest and last sample, drawn as separate segments (the link from the
// previous column's last sample, then the column's min-max span). The inked rows
// of each column stay within a pixel or two of the per-sample drawing, at a
// fraction of its cost. A single antialiased polyline of these points would be
// slower than per-sample drawing in QPainter's stroker, hence the segments.
void drawDecimated(QPainter& painter, const QList<double>& samples, const SignalCurveGeometry& geometry);
} // namespace SignalCurve
