// The decimated curve against the per-sample one: with an antialiased 2-px pen
// the pictures cannot be identical, so in every pixel column the top and
// bottom inked rows must lie within 2 pixels of each other, on pressure-like,
// pulse-like and stepped curves at several widths, windows and offsets, and
// on scaled screens (150 %, 200 %) in the image's device pixels.

#include "app/viewer/signalcurve.h"
#include "testsupport.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

namespace {

// A cuff inflated to 200 mmHg and let down, with small pulsations on it.
QList<double> pressureLike(int n)
{
    QList<double> values;
    values.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double t = i / 1000.0;
        const double cuff = t < 10 ? 20 * t : std::max(0.0, 200 - 4 * (t - 10));
        values << cuff + 0.8 * std::sin(2 * M_PI * 6 * t);
    }
    return values;
}

// A dense PPG: 6 beats per second with sharp upstrokes and some noise.
QList<double> pulseLike(int n)
{
    QRandomGenerator random(22);
    QList<double> values;
    values.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double t = i / 1000.0;
        const double phase = std::fmod(t * 6, 1.0);
        const double beat = phase < 0.15 ? phase / 0.15 : std::exp(-(phase - 0.15) * 5);
        values << 0.4 * beat - 0.1 + 0.02 * (random.generateDouble() - 0.5);
    }
    return values;
}

// Square steps between two levels every 80 ms, with noise: vertical jumps,
// the hardest case for a per-column reduction.
QList<double> stepLike(int n)
{
    QRandomGenerator random(7);
    QList<double> values;
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values << ((i / 80) % 2 ? 0.35 : -0.15) + 0.03 * (random.generateDouble() - 0.5);
    return values;
}

QImage draw(const QList<double>& samples, const SignalCurveGeometry& g, bool decimated, double ratio = 1.0)
{
    QImage image(int(std::ceil(g.plotWidth * ratio)), int(std::ceil(g.plotHeight * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const QPen pen(QColor(0xCC4444), 2);
    if (decimated) {
        SignalCurve::drawDecimated(image, pen, samples, g);
    } else {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(pen);
        SignalCurve::drawPerSample(painter, samples, g);
    }
    return image;
}

// An antialiased pen leaves graded ink, and where a stroke passes a column
// edge within a fraction of a pixel (a PPG upstroke, a step) its ink in the
// neighbouring column hovers around any one threshold, row by row. So the
// per-sample drawing is read at two levels: rows it inks solidly (at least
// half coverage) and rows it touches at all (beyond the faint smudges of
// hundreds of overlapping sub-pixel segments). The decimated drawing's inked
// rows (an eighth of coverage) must reach the solid ones and stay within the
// touched ones, each within 2 pixels. On a scaled image the per-sample pen is
// as many device pixels wider, and its overlapping ink spreads as much
// further sideways: there the rows are compared with those of the device
// columns less than a logical pixel away as well.
constexpr int Solid = 128;
constexpr int Touched = 8;
constexpr int Inked = 32;

// (top, bottom) rows of the columns x - spread to x + spread with at least
// the given alpha; (-1, -1) when none.
QPair<int, int> inked(const QImage& image, int x, int alpha, int spread = 0)
{
    int top = -1, bottom = -1;
    for (int column = std::max(0, x - spread); column <= std::min(image.width() - 1, x + spread); ++column)
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(column, y)) >= alpha) {
                if (top < 0 || y < top)
                    top = y;
                bottom = std::max(bottom, y);
            }
        }
    return {top, bottom};
}

} // namespace

class TestSignalCurve : public QObject
{
    Q_OBJECT

private slots:
    void decimatedMatchesPerSample_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("visibleSeconds");
        QTest::addColumn<double>("offsetSeconds");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("ratio");
        for (const char* kind : {"pressure", "pulse", "steps"}) {
            const bool pressure = qstrcmp(kind, "pressure") == 0;
            const double minimum = pressure ? -10 : -0.3;
            const double maximum = pressure ? 220 : 0.6;
            for (int width : {317, 800, 1480}) {
                for (double offset : {0.0, 5.0, 37.3}) {
                    QTest::addRow("%s w%d o%.1f", kind, width, offset)
                        << QString::fromLatin1(kind) << width << 60.0 << offset << minimum << maximum << 1.0;
                }
            }
            QTest::addRow("%s 10-s window", kind) << QString::fromLatin1(kind) << 1480 << 10.0 << 20.0 << minimum
                                                  << maximum << 1.0;
            QTest::addRow("%s 120-s window", kind) << QString::fromLatin1(kind) << 1480 << 120.0 << 0.0 << minimum
                                                   << maximum << 1.0;
            // A scaled screen: the image has two (or one and a half) device
            // pixels to a logical one, and each device column is reduced.
            for (double ratio : {1.5, 2.0}) {
                for (double offset : {0.0, 37.3})
                    QTest::addRow("%s w800 o%.1f at %g", kind, offset, ratio)
                        << QString::fromLatin1(kind) << 800 << 60.0 << offset << minimum << maximum << ratio;
                QTest::addRow("%s 10-s window at %g", kind, ratio)
                    << QString::fromLatin1(kind) << 1480 << 10.0 << 20.0 << minimum << maximum << ratio;
                QTest::addRow("%s 120-s window at %g", kind, ratio)
                    << QString::fromLatin1(kind) << 1480 << 120.0 << 0.0 << minimum << maximum << ratio;
            }
        }
    }
    void decimatedMatchesPerSample()
    {
        QFETCH(QString, kind);
        QFETCH(int, width);
        QFETCH(double, visibleSeconds);
        QFETCH(double, offsetSeconds);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, ratio);
        const QList<double> samples = kind == QLatin1String("pressure") ? pressureLike(120000)
            : kind == QLatin1String("pulse")                          ? pulseLike(120000)
                                                                      : stepLike(120000);
        SignalCurveGeometry g;
        g.plotWidth = width;
        g.plotHeight = 240;
        g.firstIndex = int(std::trunc(1000.0 * offsetSeconds));
        g.pixelsPerSample = width / visibleSeconds / 1000.0;
        g.minimum = minimum;
        g.pixelsPerUnit = g.plotHeight / (maximum - minimum);
        const QImage exact = draw(samples, g, false, ratio);
        const QImage reduced = draw(samples, g, true, ratio);
        int inkedColumns = 0;
        QString worst;
        int worstDistance = 0;
        const int columns = exact.width();
        const int spread = int(std::ceil(ratio)) - 1;
        for (int x = 0; x < columns; ++x) {
            const auto solid = inked(exact, x, Solid);
            const auto touched = inked(exact, x, Touched, spread);
            const auto b = inked(reduced, x, Inked);
            const auto near = inked(reduced, x, Inked, spread);
            inkedColumns += solid.first >= 0 ? 1 : 0;
            auto column = [&] {
                return QStringLiteral("column %1: per sample solid %2..%3, touched %4..%5, decimated %6..%7 "
                                      "(%8..%9 nearby)")
                    .arg(x).arg(solid.first).arg(solid.second).arg(touched.first).arg(touched.second)
                    .arg(b.first).arg(b.second).arg(near.first).arg(near.second);
            };
            QVERIFY2(touched.first >= 0 || b.first < 0, qPrintable(column()));
            QVERIFY2(solid.first < 0 || near.first >= 0, qPrintable(column()));
            int distance = 0;
            if (b.first >= 0)
                distance = std::max({touched.first - b.first, b.second - touched.second, 0});
            if (solid.first >= 0)
                distance = std::max({distance, near.first - solid.first, solid.second - near.second});
            if (distance > worstDistance) {
                worstDistance = distance;
                worst = column();
            }
        }
        QVERIFY2(worstDistance <= 2, qPrintable(worst));
        QVERIFY(inkedColumns >= columns - 2 * ratio || g.firstIndex + visibleSeconds * 1000 > samples.size());
    }

    void nothingOutsideTheSamples()
    {
        SignalCurveGeometry g;
        g.plotWidth = 100;
        g.plotHeight = 50;
        g.firstIndex = 5;
        g.pixelsPerSample = 0.1;
        const QImage image = draw(QList<double>(5, 1.0), g, true);
        for (int x = 0; x < 100; ++x)
            QCOMPARE(inked(image, x, 1).first, -1);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestSignalCurve)
#include "tst_signalcurve.moc"
