#pragma once

#include <QBrush>
#include <QColor>
#include <QFrame>
#include <QPainterPath>
#include <QPen>
#include <QSize>

class QGridLayout;

// A frame that paints its own background and outline, with optional rounded
// corners whose four radii may differ, and that can hold one content widget.
class ZRectangle : public QFrame
{
    Q_OBJECT

public:
    explicit ZRectangle(QColor background = Qt::transparent, QWidget* parent = nullptr);
    ZRectangle(QColor background, QColor borderColor, unsigned short borderWidth, QWidget* parent = nullptr);
    // Without this, ZRectangle(colour, Qt::blue, 1) would take Qt::blue as a
    // width and pick the sized constructor below.
    ZRectangle(QColor background, Qt::GlobalColor borderColor, int borderWidth, QWidget* parent = nullptr);
    // A positive width or height becomes the fixed width or height.
    ZRectangle(QColor background, int width, int height, QWidget* parent = nullptr);
    ~ZRectangle() override;

    void setBackground(QColor colour);
    // The outline is drawn one pixel wide; the width is kept for callers.
    void setBorder(QColor colour, unsigned short width);
    void setBorderColor(QColor colour);
    void setBorderRadius(int radius);
    // Clockwise from the top-left corner; negative values count as 0.
    void setBorderRadius(int topLeft, int topRight, int bottomRight, int bottomLeft);

    // Replaces the content widget (the previous one is deleted); null leaves
    // the rectangle empty.
    void addWidget(QWidget* widget);
    QGridLayout* innerLayout() const;
    QWidget* contentWidget() const;

    QColor background() const;
    QColor borderColor() const;
    unsigned short borderWidth() const;
    bool hasBorder() const;
    bool isRounded() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildOutline(int w, int h);

    QColor m_background;
    QBrush m_brush;
    QColor m_borderColor;
    unsigned short m_borderWidth = 0;
    QPen m_pen = QPen(Qt::NoPen);
    QWidget* m_content = nullptr;
    QGridLayout* m_layout = nullptr;
    int m_topLeft = 0;
    int m_topRight = 0;
    int m_bottomLeft = 0;
    int m_bottomRight = 0;
    bool m_rounded = false;
    bool m_uniform = true;
    QSize m_outlineSize;
    QPainterPath m_outline;
};
