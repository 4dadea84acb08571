// Draws the raster resources: the two PNG icons, the logo and window icon, and
// the illustrations of the suggestions panel. The PPG curves are made the way
// the device makes them: a raw pulse wave through the device's own pulse
// filter chain; the whole measurement comes from the simulated device.
//
// Usage: vasomer-resource-images <resources folder>

#include "devices/virtualvasomerdevice.h"
#include "signal/butterworthfilter.h"
#include "signal/movingaveragefilter.h"
#include "signal/notchfilter.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Rate = 1000.0;

const QColor Ink(0x30, 0x30, 0x30);
const QColor Good(0x33, 0xAA, 0x33);
const QColor Bad(0xCC, 0x33, 0x00);
const QColor Pressure(0x11, 0x55, 0x99);
const QColor Pulse(0xCC, 0x33, 0x00);

bool save(const QImage& image, const QString& path)
{
    QImageWriter writer(path);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

QImage renderSvg(const QByteArray& svg, int size)
{
    QSvgRenderer renderer(svg);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QByteArray iconSvg(const char* path, const char* colour)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"")
           + colour + "\"><path d=\"" + path + "\"/></svg>";
}

// Material Design Icons drawings (the same set as the SVG icons).
const char* const ArrowDown = "M11,4H13V16L18.5,10.5L19.92,11.92L12,19.84L4.08,11.92L5.5,10.5L11,16V4Z";
const char* const Balloon = "M12,2A7,7 0 0,0 5,9C5,14.25 10.5,17.25 11.25,17.5L10.75,19H13.25L12.75,17.5"
                            "C13.5,17.25 19,14.25 19,9A7,7 0 0,0 12,2M9.75,21L10.75,23H13.25L14.25,21H9.75Z";
const char* const HeartPulse = "M7.5,4A5.5,5.5 0 0,0 2,9.5C2,10 2.09,10.5 2.22,11H6.3L7.57,7.63C7.87,6.83 9.05,6.75 "
                               "9.43,7.63L11.5,13L12.09,11.58C12.22,11.25 12.57,11 13,11H21.78C21.91,10.5 22,10 "
                               "22,9.5A5.5,5.5 0 0,0 16.5,4C14.64,4 13,4.93 12,6.34C11,4.93 9.36,4 7.5,4V4M3,12.5"
                               "A1,1 0 0,0 2,13.5A1,1 0 0,0 3,14.5H5.44L11,20C12,20.9 12,20.9 13,20L18.56,14.5H21"
                               "A1,1 0 0,0 22,13.5A1,1 0 0,0 21,12.5H13.4L12.47,14.8C12.07,15.81 10.92,15.67 "
                               "10.55,14.83L8.5,9.5L7.54,11.83C7.39,12.21 7.05,12.5 6.6,12.5H3Z";

bool drawIcons(const QString& root)
{
    const QString icons = root + QStringLiteral("/icons/");
    return save(renderSvg(iconSvg(ArrowDown, "#303030"), 48), icons + QStringLiteral("arrow-down.png"))
           && save(renderSvg(iconSvg(Balloon, "#303030"), 48), icons + QStringLiteral("balloon.png"));
}

QImage logo(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xCC, 0x22, 0x33));
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.2, s * 0.2);
    QSvgRenderer renderer(iconSvg(HeartPulse, "#FFFFFF"));
    renderer.render(&painter, QRectF(s * 0.12, s * 0.14, s * 0.76, s * 0.76));
    return image;
}

bool drawLogo(const QString& root)
{
    const QString images = root + QStringLiteral("/resources/images/");
    return save(logo(256), images + QStringLiteral("vasomer-logo.png"))
           && save(logo(64), images + QStringLiteral("vasomer.ico"));
}

// --- sensor placement -------------------------------------------------------

// A tail from its base (left) to its tip (right), a cuff and a PPG sensor
// clipped onto it. The cuff must sit near the base and the sensor just beyond
// it, towards the tip, both closed snugly around the tail.
void drawPlacement(QPainter& painter, bool valid)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, 300, 200), QColor(0xF4, 0xF4, 0xF4));

    // The tail narrows from 36 to 10 pixels.
    auto halfWidth = [](double x) { return 18.0 - 13.0 * (x - 10.0) / 280.0; };
    const double axis = 110.0;
    QPainterPath tail;
    tail.moveTo(10, axis - halfWidth(10));
    for (int x = 10; x <= 290; x += 10)
        tail.lineTo(x, axis - halfWidth(x));
    tail.lineTo(296, axis);
    for (int x = 290; x >= 10; x -= 10)
        tail.lineTo(x, axis + halfWidth(x));
    tail.closeSubpath();
    painter.setPen(QPen(QColor(0xB0, 0x8A, 0x80), 1.5));
    painter.setBrush(QColor(0xF0, 0xC8, 0xC0));
    painter.drawPath(tail);
    // Body at the base.
    painter.setBrush(QColor(0xD8, 0xD0, 0xC8));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(-60, axis - 60, 80, 120));

    auto cuff = [&](double x, double width, double slack) {
        const double h = halfWidth(x + width / 2) + 6 + slack;
        painter.setPen(QPen(Ink, 1.5));
        painter.setBrush(QColor(0x55, 0x77, 0x99));
        painter.drawRoundedRect(QRectF(x, axis - h, width, 2 * h), 6, 6);
        // The air tube leaves the cuff upwards.
        painter.setPen(QPen(QColor(0x55, 0x77, 0x99), 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(x + width / 2, axis - h), QPointF(x + width / 2, 14));
    };
    auto sensor = [&](double x, double slack) {
        const double h = halfWidth(x + 14) + 4 + slack;
        painter.setPen(QPen(Ink, 1.5));
        painter.setBrush(QColor(0x44, 0x44, 0x44));
        painter.drawRoundedRect(QRectF(x, axis - h, 28, 2 * h), 4, 4);
        // The light of the sensor and its cable.
        painter.setBrush(QColor(0xFF, 0x44, 0x33));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(x + 14, axis), 3.5, 3.5);
        painter.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(x + 14, axis + h), QPointF(x + 14, 190));
    };

    if (valid) {
        cuff(60, 70, 0);
        sensor(150, 0);
    } else {
        // The sensor lies between the body and the cuff, and the cuff hangs
        // loose near the tip: the cuff cannot stop the flow the sensor sees.
        sensor(40, 6);
        cuff(160, 60, 8);
    }

    // The verdict in the top right corner.
    const QPointF centre(272, 28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(valid ? Good : Bad);
    painter.drawEllipse(centre, 20, 20);
    painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (valid) {
        painter.drawPolyline(QPolygonF({centre + QPointF(-9, 1), centre + QPointF(-3, 7), centre + QPointF(9, -6)}));
    } else {
        painter.drawLine(centre + QPointF(-7, -7), centre + QPointF(7, 7));
        painter.drawLine(centre + QPointF(-7, 7), centre + QPointF(7, -7));
    }
}

bool drawPlacements(const QString& docs)
{
    for (const bool valid : {true, false}) {
        QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        drawPlacement(painter, valid);
        painter.end();
        if (!save(image, docs + (valid ? QStringLiteral("valid-placement.png") : QStringLiteral("invalid-placement.png"))))
            return false;
    }
    QSvgGenerator generator;
    generator.setFileName(docs + QStringLiteral("valid-placement.svg"));
    generator.setSize(QSize(300, 200));
    generator.setViewBox(QRect(0, 0, 300, 200));
    generator.setTitle(QStringLiteral("Valid sensor placement"));
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    drawPlacement(painter, true);
    painter.end();
    std::printf("%svalid-placement.svg\n", qPrintable(docs));
    return true;
}

// --- PPG curves -------------------------------------------------------------

// One heart beat of a raw PPG wave at phase 0..1: a steep rise, a peak, a
// dicrotic notch and a second, smaller wave.
double beatShape(double phase)
{
    auto bump = [](double x, double centre, double width) {
        const double z = (x - centre) / width;
        return std::exp(-z * z);
    };
    return bump(phase, 0.18, 0.08) + 0.35 * bump(phase, 0.45, 0.10);
}

// Runs a raw AC wave through the device's pulse chain (moving-average
// high-pass at 3 Hz, 4th-order Butterworth low-pass at 30 Hz, 50 Hz notch,
// then times 1.2 over DC).
QList<double> devicePulse(const QList<double>& ac, double dc)
{
    MovingAverageFilter highPass(AbstractFilter::HighPass, float(Rate), 3);
    ButterworthFilter lowPass(AbstractFilter::LowPass, 4, float(Rate), 30, 30);
    NotchFilter notch(float(Rate), 50, 1.0f);
    QList<double> out;
    out.reserve(ac.size());
    for (double x : ac) {
        float y = highPass.Process(float(x));
        y = lowPass.Process(y);
        y = notch.Process(y);
        out.append(double(y) * 1.2 / dc);
    }
    return out;
}

using Wave = std::function<double(double t, QRandomGenerator& random)>;

QList<double> makePulse(const Wave& wave, double seconds, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<double> ac;
    const int n = int(seconds * Rate);
    for (int i = 0; i < n; ++i)
        ac.append(wave(i / Rate, random));
    return devicePulse(ac, 1.2);
}

void drawTrace(QPainter& painter, const QRectF& area, const QList<double>& samples, int from, double low,
               double high, const QColor& colour, double width)
{
    QPolygonF line;
    const int count = int(samples.size()) - from;
    for (int i = 0; i < count; ++i) {
        const double x = area.left() + area.width() * i / (count - 1);
        const double v = std::clamp(samples.at(from + i), low, high);
        const double y = area.bottom() - area.height() * (v - low) / (high - low);
        line << QPointF(x, y);
    }
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);
}

void drawGrid(QPainter& painter, const QRectF& area, int columns, int rows)
{
    painter.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 1));
    for (int i = 1; i < columns; ++i)
        painter.drawLine(QPointF(area.left() + area.width() * i / columns, area.top()),
                         QPointF(area.left() + area.width() * i / columns, area.bottom()));
    for (int i = 1; i < rows; ++i)
        painter.drawLine(QPointF(area.left(), area.top() + area.height() * i / rows),
                         QPointF(area.right(), area.top() + area.height() * i / rows));
    painter.setPen(QPen(QColor(0xB9, 0xB9, 0xB9), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
}

QImage ppgThumbnail(const QList<double>& pulse, bool valid)
{
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(2, 2, 116, 116);
    drawGrid(painter, area, 4, 4);
    // The first second lets the filters settle; the next one and a half are
    // shown, about ten beats.
    drawTrace(painter, area.adjusted(2, 4, -2, -4), pulse.mid(1000, 1500), 0, -0.45, 0.45, Pulse, 1.6);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(valid ? Good : Bad);
    painter.drawEllipse(QPointF(104, 16), 11, 11);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c(104, 16);
    if (valid) {
        painter.drawPolyline(QPolygonF({c + QPointF(-5, 0), c + QPointF(-1.5, 4), c + QPointF(5, -3.5)}));
    } else {
        painter.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
        painter.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
    }
    return image;
}

bool drawPpg(const QString& docs)
{
    const double beat = 7.0; // a rat's heart: about 420 beats a minute
    auto phaseAt = [beat](double t) { return std::fmod(t * beat, 1.0); };

    // Stable: the same beat, again and again, with little noise.
    const Wave stable = [&](double t, QRandomGenerator& r) {
        return 0.30 * beatShape(phaseAt(t)) + 0.004 * (r.generateDouble() - 0.5);
    };
    // A cold tail: the pulse is faint and drowns in noise.
    const Wave faint = [&](double t, QRandomGenerator& r) {
        return 0.04 * beatShape(phaseAt(t)) + 0.06 * (r.generateDouble() - 0.5);
    };
    // The rodent moves: the baseline jumps and large slow swings hide the beats.
    const Wave moving = [&](double t, QRandomGenerator& r) {
        const double jerk = (t > 1.5 && t < 1.9) ? 1.2 * std::sin(2 * Pi * 2.5 * (t - 1.5)) : 0.0;
        const double step = t > 2.1 ? -0.5 : 0.0;
        return 0.25 * beatShape(phaseAt(t)) + jerk + step + 0.01 * (r.generateDouble() - 0.5);
    };
    // A sensor that slips: the amplitude waxes and wanes from beat to beat.
    const Wave unstable = [&](double t, QRandomGenerator& r) {
        const double gain = 0.55 + 0.45 * std::sin(2 * Pi * 1.1 * t) * std::sin(2 * Pi * 2.3 * t);
        return 0.30 * gain * beatShape(phaseAt(t)) + 0.01 * (r.generateDouble() - 0.5);
    };

    return save(ppgThumbnail(makePulse(stable, 4, 1), true), docs + QStringLiteral("ppg-valid.png"))
           && save(ppgThumbnail(makePulse(faint, 4, 2), false), docs + QStringLiteral("ppg-invalid-1.png"))
           && save(ppgThumbnail(makePulse(moving, 4, 3), false), docs + QStringLiteral("ppg-invalid-2.png"))
           && save(ppgThumbnail(makePulse(unstable, 4, 4), false), docs + QStringLiteral("ppg-invalid-3.png"));
}

// --- a whole measurement ------------------------------------------------------

bool drawExperiment(const QString& docs)
{
    qint64 now = 0;
    QRandomGenerator random(7);
    VirtualVasomerDevice device;
    device.setClock([&now] { return now; });
    device.setRandomSource([&random] { return random.generateDouble(); });
    device.open();
    device.setPressureLimits(200, 50);
    QList<QList<double>> history;
    QObject::connect(&device, &BaseVasomerDevice::stoppedMeasuring, [&] {
        if (history.isEmpty())
            history = device.getHistory();
    });
    device.startMeasuring();
    while (device.isMeasuring() && now < 120000) {
        now += VirtualVasomerDevice::TickIntervalMs;
        device.generate();
    }
    if (history.size() < 2 || history.at(0).size() < 2000) {
        std::fprintf(stderr, "the simulated measurement gave no history\n");
        return false;
    }
    const QList<double>& pressure = history.at(0);
    const QList<double>& pulse = history.at(1);

    // Where the cuff, on its way down, passes the simulated SBP and DBP.
    auto timeOf = [&](double level) {
        int peak = 0;
        for (int i = 0; i < pressure.size(); ++i)
            if (pressure.at(i) > pressure.at(peak))
                peak = i;
        for (int i = peak; i < pressure.size(); ++i)
            if (pressure.at(i) <= level)
                return i;
        return int(pressure.size()) - 1;
    };
    const int sbp = timeOf(device.systolicPressure());
    const int dbp = timeOf(device.diastolicPressure());

    double pulseMax = 0.0;
    for (double v : pulse)
        pulseMax = std::max(pulseMax, std::abs(v));
    pulseMax = std::max(pulseMax, 0.05);

    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF top(4, 4, 392, 140);
    const QRectF bottom(4, 152, 392, 144);
    drawGrid(painter, top, 8, 4);
    drawGrid(painter, bottom, 8, 4);
    drawTrace(painter, top.adjusted(0, 6, 0, -2), pressure, 0, 0, 220, Pressure, 1.8);
    drawTrace(painter, bottom.adjusted(0, 4, 0, -4), pulse, 0, -pulseMax, pulseMax, Pulse, 1.0);

    auto marker = [&](int index, const QColor& colour) {
        const double x = top.left() + top.width() * index / (pressure.size() - 1);
        painter.setPen(QPen(colour, 2, Qt::DashLine));
        painter.drawLine(QPointF(x, top.top()), QPointF(x, bottom.bottom()));
        const double y = top.bottom() - 2 - (top.height() - 8) * pressure.at(index) / 220.0;
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(x, y), 6, 6);
    };
    marker(sbp, QColor(0xCC, 0x22, 0x33));
    marker(dbp, QColor(0x22, 0x88, 0x44));
    painter.end();
    return save(image, docs + QStringLiteral("valid-experiment.png"));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString docs = root + QStringLiteral("/resources/images/docs/");
    QDir().mkpath(docs);
    const bool ok = drawIcons(root) && drawLogo(root) && drawPlacements(docs) && drawPpg(docs) && drawExperiment(docs);
    return ok ? 0 : 1;
}
