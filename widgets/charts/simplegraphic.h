#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QPen>
#include <QString>
#include <QWidget>

#include <memory>

// A small painted chart: one or more channels of values drawn as lines, as
// bars, or as bars coloured one by one (optionally labelled with their value
// as a percentage), with an optional zero line, grid, x-axis texts (numbers,
// times or custom texts), the maximum and minimum values and a header text.
//
// Setters that change the look ask for a repaint through a short debounce, so
// that a burst of calls costs one repaint. Until a caller chooses colours of
// its own, background and text take the theme's field and text colours.
class SimpleGraphic : public QWidget
{
    Q_OBJECT

public:
    enum DrawingStyle {
        Drawing_Lines = 0,
        Drawing_Bars = 1,
        Drawing_SeparateBars = 2,
        Drawing_SeparateBarsLocalValue = 3
    };
    Q_ENUM(DrawingStyle)

    enum TextGridStyle { TextGrid_Numeric = 0, TextGrid_Time = 1, TextGrid_CustomText = 2 };
    Q_ENUM(TextGridStyle)

    explicit SimpleGraphic(QString header = QString(), QWidget* parent = nullptr);
    ~SimpleGraphic() override;

    // A negative channel number is ignored. With `update` a repaint is asked for.
    void setPoints(int channel, QList<float> values, bool update = true);
    void setPoints(QList<float> values, bool update = true);
    // List i goes to channel i; channels with higher numbers stay.
    void setMultiPoints(QList<QList<float>> lists, bool update = true);
    // Removes every channel and restores the default colours.
    void clear();
    int countChannels() const;

    // Per channel (lines and bars) or per bar index (separate bars); no repaint.
    void setGraphicColor(QColor colour, int index = 0);
    void setGraphicWidth(int width, int index = 0);
    void clearGraphicColors();

    void setBackgroundColor(QColor colour);
    void setTextColor(QColor colour);
    // In pixels.
    void setTextFontSize(float size);
    void setTextGridStyle(TextGridStyle style);
    void setTextVisible(bool x, bool y);
    void setTextXVisible(bool visible);
    void setTextYVisible(bool visible);
    void setTextXAlignment(Qt::Alignment alignment);
    void setHeaderTextAlignment(Qt::Alignment alignment);
    void setBottomLineVisible(bool visible);
    void setZeroYTextVisible(bool visible);
    void setDrawingStyle(DrawingStyle style);

    // These act at the next repaint.
    void setDrawAsBars(bool bars);
    // Turns the fixed range on; without it the range follows the values of
    // all channels.
    void setFixedYRange(float minimum, float maximum);
    // Values per grid step; 0 means no grid in that direction.
    void setHorizontalPointTickScale(float scale);
    void setVerticalPointTickScale(float scale);
    void setGridPen(QPen pen);
    // The value under the mouse as a tooltip.
    void showTooltips(bool show);

    // Text i labels tick i; sets the horizontal tick scale to 1.
    void setCustomTextGrid(QList<QString> texts);
    void setCustomTextGrid(QMap<float, QString> texts);

    DrawingStyle drawingStyle() const;
    TextGridStyle textGridStyle() const;
    QColor backgroundColor() const;
    QColor textColor() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void requestRepaint();

    struct Private;
    std::unique_ptr<Private> const d;
};
