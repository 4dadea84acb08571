/*
 * A frame that paints its own fill and a one-pixel outline, with square, evenly rounded or
 * individually rounded corners, and that may hold one content widget in a grid layout created on
 * first use. Setters store colours and radii and schedule a repaint; the paint event chooses
 * between a plain rectangle, a rounded rectangle and a path built from the four radii. That path
 * is cached with the size it was built for and rebuilt when the size or the radii change.
 */
#include "widgets/shapes/zrectangle.h"

#include "widgets/helpers/widgethelper.h"

#include <QGridLayout>
#include <QPainter>

ZRectangle::ZRectangle(QColor background, QWidget* parent)
    : QFrame(parent)
{
    setBackground(background);
}

ZRectangle::ZRectangle(QColor background, QColor borderColor, unsigned short borderWidth, QWidget* parent)
    : ZRectangle(background, parent)
{
    setBorder(borderColor, borderWidth);
}

ZRectangle::ZRectangle(QColor background, Qt::GlobalColor borderColor, int borderWidth, QWidget* parent)
    : ZRectangle(background, QColor(borderColor), static_cast<unsigned short>(qMax(0, borderWidth)), parent)
{
}

ZRectangle::ZRectangle(QColor background, int width, int height, QWidget* parent)
    : ZRectangle(background, parent)
{
    if (width > 0)
        setFixedWidth(width);
    if (height > 0)
        setFixedHeight(height);
}

ZRectangle::~ZRectangle() = default;

void ZRectangle::setBackground(QColor colour)
{
    m_background = colour;
    m_brush = QBrush(colour, Qt::SolidPattern);
    update();
}

void ZRectangle::setBorder(QColor colour, unsigned short width)
{
    m_borderWidth = width;
    setBorderColor(colour);
}

void ZRectangle::setBorderColor(QColor colour)
{
    m_borderColor = colour;
    // The pen is one pixel wide whatever the border width; setting any colour, even a transparent
    // one, turns the outline on.
    m_pen = QPen(colour, 1, Qt::SolidLine);
    update();
}

void ZRectangle::setBorderRadius(int radius)
{
    setBorderRadius(radius, radius, radius, radius);
}

void ZRectangle::setBorderRadius(int topLeft, int topRight, int bottomRight, int bottomLeft)
{
    m_topLeft = qMax(0, topLeft);
    m_topRight = qMax(0, topRight);
    m_bottomRight = qMax(0, bottomRight);
    m_bottomLeft = qMax(0, bottomLeft);
    // Rounded when any radius is positive; uniform when all four match, which lets painting use
    // drawRoundedRect. Clearing the cached size makes the next paint rebuild the path.
    m_rounded = m_topLeft + m_topRight + m_bottomRight + m_bottomLeft > 0;
    m_uniform = m_topLeft == m_topRight && m_topRight == m_bottomRight && m_bottomRight == m_bottomLeft;
    m_outlineSize = QSize();
    update();
}

void ZRectangle::addWidget(QWidget* widget)
{
    if (!m_layout) {
        m_layout = new QGridLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
    }
    // Taken out first, so that adding the current content again keeps it.
    if (widget && widget == m_content)
        m_layout->removeWidget(widget);
    WidgetHelper::ClearLayout(m_layout, false);
    m_content = widget;
    if (widget)
        m_layout->addWidget(widget, 0, 0);
}

QGridLayout* ZRectangle::innerLayout() const
{
    return m_layout;
}

QWidget* ZRectangle::contentWidget() const
{
    return m_content;
}

QColor ZRectangle::background() const
{
    return m_background;
}

QColor ZRectangle::borderColor() const
{
    return m_borderColor;
}

unsigned short ZRectangle::borderWidth() const
{
    return m_borderWidth;
}

bool ZRectangle::hasBorder() const
{
    return m_pen.style() != Qt::NoPen;
}

bool ZRectangle::isRounded() const
{
    return m_rounded;
}

void ZRectangle::rebuildOutline(int w, int h)
{
    // The shape is a union, under winding fill, of side strips with corner discs, top and bottom
    // strips and a centre block. Example: w 100, h 50, top-left 10, bottom-right 20, others 0:
    // left strip x 0..10, y 10..50; right strip x 80..100, y 0..30; centre block x 10..80, y
    // 10..30.
    const int tl = m_topLeft, tr = m_topRight, bl = m_bottomLeft, br = m_bottomRight;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const int left = qMax(tl, bl);
    if (left > 0) {
        path.addRect(0, tl, left, h - bl - tl);
        if (tl > 0)
            path.addEllipse(0, 0, 2 * tl, 2 * tl);
        if (bl > 0)
            path.addEllipse(0, h - 2 * bl, 2 * bl, 2 * bl);
    }
    const int right = qMax(tr, br);
    if (right > 0) {
        path.addRect(w - right, tr, right, h - br - tr);
        if (tr > 0)
            path.addEllipse(w - 2 * tr, 0, 2 * tr, 2 * tr);
        if (br > 0)
            path.addEllipse(w - 2 * br, h - 2 * br, 2 * br, 2 * br);
    }
    const int top = qMax(tl, tr);
    path.addRect(tl, 0, w - tr - tl, top);
    const int bottom = qMax(bl, br);
    path.addRect(bl, h - bottom, w - br - bl, bottom);
    path.addRect(left, top, w - left - right, h - bottom - top);
    // Simplifying merges the overlapping pieces into one outline, so the pen draws only the outer
    // edge.
    m_outline = path.simplified();
    m_outlineSize = QSize(w, h);
}

void ZRectangle::paintEvent(QPaintEvent*)
{
    if (width() <= 1 && height() <= 1)
        return;
    QPainter painter;
    if (!painter.begin(this))
        return;
    painter.setPen(m_pen);
    painter.setBrush(m_brush);
    // A one-pixel outline is drawn on the pixel centres of the outermost
    // rows and columns, so its shape is one pixel smaller than the widget.
    // Without an outline the fill covers the whole widget: otherwise the last
    // row and column would show what lies beneath.
    const bool outlined = m_pen.style() != Qt::NoPen;
    const int w = outlined ? width() - 1 : width();
    const int h = outlined ? height() - 1 : height();
    if (!m_rounded) {
        // As a float rectangle, so that a one-pixel-wide frame still draws its line.
        painter.drawRect(QRectF(0, 0, w, h));
        return;
    }
    // The half-pixel shift puts the one-pixel line on pixel centres for the antialiased shapes.
    if (outlined)
        painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (m_uniform) {
        painter.drawRoundedRect(QRectF(0, 0, w, h), m_topLeft, m_topLeft, Qt::AbsoluteSize);
        return;
    }
    if (m_outlineSize != QSize(w, h))
        rebuildOutline(w, h);
    painter.drawPath(m_outline);
}
