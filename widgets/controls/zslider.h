#pragma once

#include <QColor>
#include <QWidget>

// A painted horizontal position slider over a 64-bit range, of the kind used
// to seek in a recording. Clicking or dragging moves the position; every
// click is reported, a change only when the position really moved.
class ZSlider : public QWidget
{
    Q_OBJECT

public:
    explicit ZSlider(QWidget* parent = nullptr);

    qlonglong minimum() const;
    qlonglong maximum() const;
    qlonglong position() const;
    // A maximum below the minimum is raised to it; the position is clamped.
    void setRange(qlonglong minimum, qlonglong maximum);
    // Moves the slider from code (playback, say) without emitting: the
    // signals report what the user did.
    void setPosition(qlonglong position);

    QColor trackColor() const;
    void setTrackColor(QColor colour);
    QColor progressColor() const;
    void setProgressColor(QColor colour);
    QColor handleColor() const;
    void setHandleColor(QColor colour);

    // floor(a * b / c) without overflow for any 64-bit a and c (c > 0) and
    // 32-bit b, provided the result fits in 64 bits.
    static quint64 mulDiv(quint64 a, quint32 b, quint64 c);

signals:
    void positionChanged(qlonglong pos);
    void positionClicked(qlonglong pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setPositionFromPointer(int x);

    static constexpr int Border = 1;

    qlonglong m_minimum = 0;
    qlonglong m_maximum = 100;
    qlonglong m_position = 0;
    QColor m_trackColor = QColor(0xCCCCCC);
    QColor m_secondaryColor = QColor(0x999999);
    QColor m_progressColor = QColor(0x115599);
    QColor m_handleColor = QColor(0x333333);
    int m_handleWidth = 10;
    int m_margin = 5;
};
