#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVector>
#include <QWidget>

// A fixed number of vertical bars between a minimum and a maximum, with an
// optional row of values and a row of names under them. Until a caller
// chooses a text colour, the rows follow the theme's text colour.
class BarChart : public QWidget
{
    Q_OBJECT

public:
    explicit BarChart(uchar barCount = 1, QWidget* parent = nullptr);
    ~BarChart() override;

    // Resets every bar: no name, value 0, solid red.
    void setBarAmount(uchar count);
    // Index out of range: nothing happens. No repaint.
    void setBar(uchar index, QString name, QColor colour, Qt::BrushStyle style = Qt::SolidPattern);
    void setBarName(uchar index, QString name);
    void setBarColor(uchar index, QColor colour);
    void setBarStyle(uchar index, Qt::BrushStyle style);
    void setBarColorToAll(QColor colour);

    // Reads exactly getBarAmount() values.
    void setValues(const double* values);
    // Uses the first values up to the bar count; the other bars keep theirs.
    void setValues(QList<double> values);

    // Held between 0.001 and 1.
    void setBarWidthRatio(double ratio);
    void setMinBarHeight(ushort pixels);
    void setShowNames(bool show);
    void setShowValues(bool show);
    void setTextColor(QColor colour);
    void setBackgroundColor(QColor colour);

    // These act at the next repaint.
    void setMin(double minimum);
    void setMax(double maximum);
    void setMinMax(double minimum, double maximum);
    void setPrecision(uchar decimals);
    // Kept for callers; it does not change the drawing.
    void setAutoHeight(bool automatic);

    uchar getBarAmount() const;
    QString getBarName(uchar index) const;
    double getBarValue(uchar index) const;
    double getBarWidthRatio() const;
    double getMin() const;
    double getMax() const;
    uchar getPrecision() const;
    bool getShowNames() const;
    bool getShowValues() const;
    QColor getTextColor() const;
    QColor getBackgroundColor() const;
    bool getAutoHeight() const;
    bool goodIndex(uchar index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVector<QColor> m_colors;
    QVector<QString> m_names;
    QVector<Qt::BrushStyle> m_styles;
    QVector<double> m_values;
    bool m_showNames = true;
    bool m_showValues = true;
    uchar m_count = 0;
    double m_widthRatio = 0.8;
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    double m_autoHeight = 0.0;
    uchar m_precision = 2;
    ushort m_minBarHeight = 0;
    QColor m_background = Qt::transparent;
    QColor m_text = Qt::black;
    bool m_themedText = true;
};
