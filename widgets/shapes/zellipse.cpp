/*
 * A widget that paints one antialiased ellipse centred in its area, filled with a brush and
 * outlined when the stroke width is positive; each setter stores its value and schedules a
 * repaint.
 */
#include "widgets/shapes/zellipse.h"

#include <QPainter>
#include <QPen>

ZEllipse::ZEllipse(QWidget* parent)
    : QWidget(parent)
{
    // Only the ellipse is painted; the corners show what lies beneath. (Painting
    // directly on screen is left off: such a widget gets no paint events on
    // most platforms and would stay blank.)
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

ZEllipse::ZEllipse(QBrush brush, QColor stroke, float strokeWidth, int width, int height, QWidget* parent)
    : QWidget(parent)
    , m_brush(brush)
    , m_strokeColor(stroke)
    , m_strokeWidth(strokeWidth)
{
    // Equal minimum and maximum fix that dimension; 0 or less leaves it to the layout.
    if (width > 0) {
        setMinimumWidth(width);
        setMaximumWidth(width);
    }
    if (height > 0) {
        setMinimumHeight(height);
        setMaximumHeight(height);
    }
}

ZEllipse::~ZEllipse() = default;

void ZEllipse::setBrush(QBrush brush)
{
    m_brush = brush;
    update();
}

void ZEllipse::setStroke(QColor colour, float width)
{
    m_strokeColor = colour;
    m_strokeWidth = width;
    update();
}

void ZEllipse::setAsCircle(bool asCircle)
{
    m_asCircle = asCircle;
    update();
}

QBrush ZEllipse::brush() const
{
    return m_brush;
}

QColor ZEllipse::strokeColor() const
{
    return m_strokeColor;
}

float ZEllipse::strokeWidth() const
{
    return m_strokeWidth;
}

bool ZEllipse::asCircle() const
{
    return m_asCircle;
}

void ZEllipse::paintEvent(QPaintEvent*)
{
    if (width() <= 0 && height() <= 0)
        return;
    const double cx = width() / 2.0;
    const double cy = height() / 2.0;
    double rx = cx;
    double ry = cy;
    // As a circle the radius is the smaller half: a 100 by 60 widget gives a radius of 30.
    if (m_asCircle)
        rx = ry = qMin(cx, cy);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(m_brush);
    if (m_strokeWidth > 0) {
        painter.setPen(QPen(QBrush(m_strokeColor), m_strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // The radii shrink by the whole stroke width, so with a stroke of 4 a 100 by 60 ellipse
        // gets radii 46 and 26 and its outline stays inside the widget.
        rx -= m_strokeWidth;
        ry -= m_strokeWidth;
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.drawEllipse(QPointF(cx, cy), rx, ry);
}
