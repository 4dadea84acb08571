/*
 * Keeps a position inside a 64-bit range and draws it as a track, a progress bar and a
 * pointer-shaped handle. Presses, drags with the left button and releases all go through
 * setPositionFromPointer(), which maps a pixel to a value. Painting maps the value back to a
 * pixel. Both mappings use mulDiv() on the unsigned width of the range, so a range spanning the
 * whole 64-bit span does not overflow.
 */
#include "zslider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

// Distance from `from` to `to` (to >= from) as an unsigned number: the whole
// 64-bit range is 2^64 - 1 and does not fit a signed difference.
quint64 distance(qlonglong from, qlonglong to)
{
    // Unsigned subtraction wraps modulo 2^64 and so gives the true gap between signed ends: from
    // -5 to 5 it is 10.
    return quint64(to) - quint64(from);
}

} // namespace

ZSlider::ZSlider(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(30, 10);
    setCursor(Qt::PointingHandCursor);
}

qlonglong ZSlider::minimum() const
{
    return m_minimum;
}

qlonglong ZSlider::maximum() const
{
    return m_maximum;
}

qlonglong ZSlider::position() const
{
    return m_position;
}

void ZSlider::setRange(qlonglong minimum, qlonglong maximum)
{
    // setRange(10, 5) becomes 10 .. 10; an equal range is kept and is drawn as a bare track.
    maximum = qMax(minimum, maximum);
    if (minimum == m_minimum && maximum == m_maximum)
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    m_position = qBound(m_minimum, m_position, m_maximum);
    update();
}

void ZSlider::setPosition(qlonglong position)
{
    position = qBound(m_minimum, position, m_maximum);
    if (position == m_position)
        return;
    m_position = position;
    update();
}

QColor ZSlider::trackColor() const
{
    return m_trackColor;
}

void ZSlider::setTrackColor(QColor colour)
{
    m_trackColor = colour;
    update();
}

QColor ZSlider::progressColor() const
{
    return m_progressColor;
}

void ZSlider::setProgressColor(QColor colour)
{
    m_progressColor = colour;
    update();
}

QColor ZSlider::handleColor() const
{
    return m_handleColor;
}

void ZSlider::setHandleColor(QColor colour)
{
    m_handleColor = colour;
    update();
}

quint64 ZSlider::mulDiv(quint64 a, quint32 b, quint64 c)
{
    // 128-bit product from 32-bit halves, then shift-and-subtract division;
    // portable where no 128-bit integer type exists.
    const quint64 high = (a >> 32) * b;
    const quint64 low = (a & 0xFFFFFFFFu) * b;
    // The low word of high * 2^32 + low; a wrap shows as a sum smaller than low and carries one
    // into the high word.
    quint64 productLow = low + (high << 32);
    quint64 productHigh = (high >> 32) + (productLow < low ? 1 : 0);

    quint64 quotient = 0;
    quint64 remainder = 0;
    for (int bit = 127; bit >= 0; --bit) {
        // The remainder is below c before each shift, so a bit lost off the top means the true
        // remainder is at least 2^64, above any c. Subtracting then is still right modulo 2^64.
        const bool carry = (remainder >> 63) != 0;
        const quint64 next = bit >= 64 ? (productHigh >> (bit - 64)) & 1u : (productLow >> bit) & 1u;
        remainder = (remainder << 1) | next;
        if (carry || remainder >= c) {
            remainder -= c;
            // Quotient bits at 64 and above are dropped, which is why the result must fit.
            // Example: a = 10, b = 3, c = 4 gives 30 / 4 = 7.
            if (bit < 64)
                quotient |= quint64(1) << bit;
        }
    }
    return quotient;
}

void ZSlider::setPositionFromPointer(int x)
{
    const int usable = width() - m_handleWidth;
    if (usable <= 0)
        return;
    // Outside 0 ... usable the result would only be clamped to an end, so
    // clamping the pointer first keeps the arithmetic unsigned and in range.
    const int clampedX = qBound(0, x, usable);
    // With a width of 110, a handle of 10 and a range of 0 .. 1000, usable is 100. Then x = 50
    // gives 500, and x = 150 is clamped to 100 and gives 1000. The offset never exceeds the range
    // width, so minimum plus offset stays in range.
    const quint64 offset = mulDiv(distance(m_minimum, m_maximum), quint32(clampedX), quint64(usable));
    const qlonglong position = qlonglong(quint64(m_minimum) + offset);
    if (position != m_position) {
        m_position = position;
        emit positionChanged(m_position);
    }
    update();
    // Sent for every press, drag step and release, even when the position stayed the same.
    emit positionClicked(m_position);
}

void ZSlider::mousePressEvent(QMouseEvent* event)
{
    setAttribute(Qt::WA_MouseTracking, true);
    setPositionFromPointer(event->position().toPoint().x());
}

void ZSlider::mouseReleaseEvent(QMouseEvent* event)
{
    setPositionFromPointer(event->position().toPoint().x());
    setAttribute(Qt::WA_MouseTracking, false);
}

void ZSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        setPositionFromPointer(event->position().toPoint().x());
}

void ZSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Transparent over transparent: whatever lies behind the slider stays
    // visible around the track and the handle.
    painter.fillRect(rect(), Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing);

    const int h = height();
    const int half = h / 2;
    const int u = width() - m_handleWidth;
    painter.fillRect(QRect(m_margin, half, u, half), m_trackColor);

    // A range of width zero draws the track alone; the mapping below would divide by that zero
    // width.
    if (m_maximum <= m_minimum)
        return;

    // Same example: u is 100, length is 98, and position 500 of 0 .. 1000 gives p = 49.
    const int length = u - 2 * Border;
    const int p = length > 0
        ? int(mulDiv(distance(m_minimum, m_position), quint32(length), distance(m_minimum, m_maximum)))
        : 0;
    if (p > 0)
        painter.fillRect(QRect(m_margin + Border, half + Border, p, half - 2 * Border), m_progressColor);

    // The handle is a five-sided pointer running from p to p + m_handleWidth. Its tip at p +
    // m_margin reaches down to half height, the top of the track.
    const QPolygon handle({ QPoint(p, 0), QPoint(p + m_handleWidth, 0), QPoint(p + m_handleWidth, h / 4 + 1),
                            QPoint(p + m_margin, half), QPoint(p, h / 4 + 1), QPoint(p, 0) });
    painter.setBrush(m_handleColor);
    painter.drawPolygon(handle, Qt::OddEvenFill);
}
