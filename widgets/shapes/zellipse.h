#pragma once

#include <QBrush>
#include <QColor>
#include <QWidget>

// A filled ellipse, or circle, with an optional outline, centred in the widget.
class ZEllipse : public QWidget
{
    Q_OBJECT

public:
    explicit ZEllipse(QWidget* parent = nullptr);
    // A positive width or height becomes both the minimum and the maximum.
    ZEllipse(QBrush brush, QColor stroke, float strokeWidth, int width, int height, QWidget* parent = nullptr);
    ~ZEllipse() override;

    void setBrush(QBrush brush);
    // A width of 0 draws no outline.
    void setStroke(QColor colour, float width);
    void setAsCircle(bool asCircle);

    QBrush brush() const;
    QColor strokeColor() const;
    float strokeWidth() const;
    bool asCircle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush m_brush = QBrush(Qt::red, Qt::SolidPattern);
    QColor m_strokeColor = Qt::blue;
    float m_strokeWidth = 0;
    bool m_asCircle = false;
};
