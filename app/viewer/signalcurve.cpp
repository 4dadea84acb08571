#include "signalcurve.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// A pixel column's coverage is sampled at the centres of its sub-columns. A
// steep stroke (a PPG upstroke within a pixel) inks the neighbouring columns
// through the pen's width, and where it does depends on fractions of a pixel.
constexpr int SubColumns = 4;
// Curve extremes are kept per bin, two bins per sub-column, so that the reach
// of the pen from a sub-column's centre is a whole number of bins.
constexpr int BinsPerPixel = 2 * SubColumns;

// Below two samples per pixel there is nothing worth reducing.
constexpr double MaxPixelsPerSample = 0.5;

double rowOf(const SignalCurveGeometry& g, double value)
{
    const double row = g.plotHeight - (g.scale * value - g.minimum) * g.pixelsPerUnit;
    return std::clamp(row, 1.0, std::max(1.0, g.plotHeight));
}

// x * a / 255 for each of the four 8-bit channels of x.
inline QRgb byteMultiply(QRgb x, uint a)
{
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// Source-over of a premultiplied colour at the given coverage (0..255).
inline QRgb blend(QRgb destination, QRgb colour, uint coverage)
{
    const QRgb source = byteMultiply(colour, coverage);
    return source + byteMultiply(destination, 255 - qAlpha(source));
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

void SignalCurve::drawDecimated(QImage& image, const QPen& pen, const QList<double>& samples,
                                const SignalCurveGeometry& g)
{
    // The reduction works in the image's own pixels: at a ratio of 2 each
    // logical column is two device columns, each reduced on its own.
    const double ratio = image.devicePixelRatio();
    const double pixelsPerSample = g.pixelsPerSample * ratio;
    const double plotWidth = g.plotWidth * ratio;
    auto deviceRow = [&](double value) { return rowOf(g, value) * ratio; };
    if (!(pixelsPerSample > 0.0 && pixelsPerSample <= MaxPixelsPerSample)
        || image.format() != QImage::Format_ARGB32_Premultiplied) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(pen);
        drawPerSample(painter, samples, g);
        return;
    }
    const qsizetype count = samples.size();
    // A single sample makes no segment, so no ink.
    if (g.firstIndex < 0 || g.firstIndex + 1 >= count || image.isNull())
        return;

    // The stroke is modelled as the curve widened by half the pen in x and y
    // (what a square-capped pen leaves of hundreds of sub-pixel segments).
    const double half = std::max(0.5, pen.widthF() * ratio / 2.0);
    const int reach = int(std::ceil(half * BinsPerPixel));
    const int width = image.width();
    const int height = image.height();

    // Lowest and highest row of the curve over each bin, from x 0 to half a pen
    // beyond the image, where the curve still inks the last column.
    const int binCount = width * BinsPerPixel + reach + 1;
    constexpr float Empty = std::numeric_limits<float>::infinity();
    std::vector<float> low(binCount, Empty);
    std::vector<float> high(binCount, -Empty);
    auto include = [&](int bin, double row) {
        const float y = float(row);
        low[bin] = std::min(low[bin], y);
        high[bin] = std::max(high[bin], y);
    };

    const double* data = samples.constData();
    const qsizetype first = g.firstIndex;
    // Sample counts are worked out in double and held to the list, so that a
    // tiny pixel step cannot overflow the conversion.
    auto firstPlus = [&](double samples) {
        return samples >= double(count - 1 - first) ? count - 1 : first + qsizetype(samples);
    };
    // Like the per-sample drawing, the curve ends with the first sample at or
    // beyond the plot width.
    const qsizetype last = firstPlus(std::ceil(plotWidth / pixelsPerSample));
    const double samplesPerBin = 1.0 / (pixelsPerSample * BinsPerPixel);
    qsizetype i = first;
    int previousBin = 0;
    for (int bin = 0; bin < binCount && i <= last; ++bin) {
        const qsizetype end = std::min(last, firstPlus(std::ceil((bin + 1) * samplesPerBin) - 1)) + 1;
        if (end <= i)
            continue; // no sample here; the segment across it is taken below
        if (i > first) {
            // The segment from the previous bin's last sample: where it crosses
            // a bin edge, the curve belongs to the bins on both sides.
            const double x0 = (i - 1 - first) * pixelsPerSample;
            const double y0 = deviceRow(data[i - 1]);
            const double slope = (deviceRow(data[i]) - y0) / pixelsPerSample;
            for (int edge = previousBin + 1; edge <= bin; ++edge) {
                const double y = y0 + slope * (double(edge) / BinsPerPixel - x0);
                include(edge - 1, y);
                include(edge, y);
            }
        }
        // Within a bin only the extremes count.
        double lowest = data[i], highest = data[i];
        for (qsizetype k = i + 1; k < end; ++k) {
            lowest = std::min(lowest, data[k]);
            highest = std::max(highest, data[k]);
        }
        include(bin, deviceRow(lowest));
        include(bin, deviceRow(highest));
        i = end;
        previousBin = bin;
    }

    // A pixel's coverage is the share of its sub-columns whose centre lies
    // within half a pen of the curve, horizontally and vertically: a sub-column
    // is inked from the lowest to the highest row of the curve within half a
    // pen of its centre, widened by half a pen, with antialiased ends.
    //
    // The lowest and highest row within each sub-column's reach come from
    // the running extremes from the start and from the end of blocks as long
    // as a window (van Herk and Gil-Werman): a window costs two look-ups
    // however wide the pen, which a scaled screen's pen makes twice as wide.
    // The bins are padded by the reach on both sides, so that the window of
    // the centre c starts at the padded bin c.
    const int span = 2 * reach;
    const int padded = binCount + 2 * reach;
    std::vector<float> lowToHere(padded), lowFromHere(padded), highToHere(padded), highFromHere(padded);
    auto lowAt = [&](int p) { return p >= reach && p < reach + binCount ? low[p - reach] : Empty; };
    auto highAt = [&](int p) { return p >= reach && p < reach + binCount ? high[p - reach] : -Empty; };
    for (int p = 0; p < padded; ++p) {
        const bool blockStart = p % span == 0;
        lowToHere[p] = blockStart ? lowAt(p) : std::min(lowToHere[p - 1], lowAt(p));
        highToHere[p] = blockStart ? highAt(p) : std::max(highToHere[p - 1], highAt(p));
    }
    for (int p = padded - 1; p >= 0; --p) {
        const bool blockEnd = p == padded - 1 || (p + 1) % span == 0;
        lowFromHere[p] = blockEnd ? lowAt(p) : std::min(lowFromHere[p + 1], lowAt(p));
        highFromHere[p] = blockEnd ? highAt(p) : std::max(highFromHere[p + 1], highAt(p));
    }

    const QRgb colour = qPremultiply(pen.color().rgba());
    const bool opaque = qAlpha(colour) == 255;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int column = 0; column < width; ++column) {
        float top[SubColumns], bottom[SubColumns];
        float inkTop = Empty, inkBottom = -Empty; // over all sub-columns
        float solidTop = -Empty, solidBottom = Empty; // inked in every sub-column
        for (int s = 0; s < SubColumns; ++s) {
            const int centre = column * BinsPerPixel + 2 * s + 1; // a bin edge
            // Bins centre - reach to centre + reach - 1, padded.
            const float l = std::min(lowFromHere[centre], lowToHere[centre + span - 1]);
            const float h = std::max(highFromHere[centre], highToHere[centre + span - 1]);
            if (l > h) {
                top[s] = Empty;
                bottom[s] = -Empty;
                solidTop = Empty;
                continue;
            }
            top[s] = float(l - half);
            bottom[s] = float(h + half);
            inkTop = std::min(inkTop, top[s]);
            inkBottom = std::max(inkBottom, bottom[s]);
            solidTop = std::max(solidTop, top[s]);
            solidBottom = std::min(solidBottom, bottom[s]);
        }
        if (inkTop > inkBottom)
            continue;
        const int firstRow = std::max(0, int(std::floor(inkTop)));
        const int endRow = std::min(height, int(std::ceil(inkBottom)));
        for (int y = firstRow; y < endRow; ++y) {
            QRgb* pixel = reinterpret_cast<QRgb*>(bits + y * stride) + column;
            uint coverage = 255;
            if (!(y >= solidTop && y + 1 <= solidBottom)) {
                float sum = 0.0f;
                for (int s = 0; s < SubColumns; ++s)
                    sum += std::clamp(std::min(float(y + 1), bottom[s]) - std::max(float(y), top[s]), 0.0f, 1.0f);
                coverage = uint(sum * (255.0f / SubColumns) + 0.5f);
                if (coverage == 0)
                    continue;
            }
            *pixel = coverage == 255 && opaque ? colour : blend(*pixel, colour, coverage);
        }
    }
}
