#pragma once

#include <QList>

class QImage;
class QPainter;
class QPen;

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

// The two ways of stroking a sample curve. Both start at the first sample of
// the window and stop after the first segment whose end reaches the plot width.
namespace SignalCurve {
// One antialiased segment per pair of neighbouring samples, with the painter's
// pen. Exact, and the reference for the reduced drawing, but far too slow for
// a live plot of minutes of samples.
void drawPerSample(QPainter& painter, const QList<double>& samples, const SignalCurveGeometry& geometry);

// The same curve, antialiased, from a per-pixel reduction: where samples are
// denser than pixels, each quarter-pixel column keeps only the lowest and
// highest point of the curve over it, and the stroke of the pen's width is
// rasterised straight into the image from those spans. In every pixel column
// the inked rows stay within 2 pixels of drawPerSample's. Where samples are
// sparser there is nothing to reduce and the curve is stroked per sample.
// `image` must be Format_ARGB32_Premultiplied (the plot's curve image);
// another format is stroked per sample. The geometry is in logical pixels;
// an image with a device pixel ratio above 1 (a scaled screen) is reduced
// and inked per device pixel column. There the per-sample pen is as many
// device pixels wider and its overlapping antialiased ink spreads further
// sideways, so the 2-pixel promise holds in device pixels against the rows
// of the same device column or one less than a logical pixel away.
void drawDecimated(QImage& image, const QPen& pen, const QList<double>& samples, const SignalCurveGeometry& geometry);
} // namespace SignalCurve
