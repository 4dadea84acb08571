#pragma once

#include <QColor>
#include <QWidget>

// A round gauge: a 270-degree ring filled in proportion to a value between a
// minimum and a maximum, with the value printed in the middle as a percentage
// (when the gauge is at least 70 pixels high). Until a caller chooses its own
// colours, ring background, inner circle and text follow the theme.
class GaugeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GaugeWidget(QWidget* parent = nullptr);
    ~GaugeWidget() override;

    // The ring shows the value held in the range; the text shows it as given.
    void setValue(float value);
    void setRange(float minimum, float maximum);

    // These act at the next repaint.
    void setBackgroundColor(QColor colour);
    void setBarColor(QColor colour);
    void setTextColor(QColor colour);
    void setRoundColor(QColor colour);

    float value() const;      // as given
    float shownValue() const; // held in the range
    float minimum() const;
    float maximum() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateShownValue();

    float m_minimum = 0.0f;
    float m_maximum = 100.0f;
    float m_shown = 0.0f;
    float m_raw = 0.0f;
    QColor m_background = Qt::white;
    QColor m_bar = QColor(0x115599);
    QColor m_text = Qt::black;
    QColor m_round = QColor(0xCCCCCC);
    bool m_themedBackground = true;
    bool m_themedText = true;
    bool m_themedRound = true;
};
