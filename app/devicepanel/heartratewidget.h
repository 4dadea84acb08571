#pragma once

#include <QWidget>

class QLabel;
class QStackedWidget;

// The live heart rate of a device panel: a heart followed by the rate in beats
// per minute, or a crossed-out heart and no text while no rate is known.
class HeartRateWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HeartRateWidget(QWidget* parent = nullptr);

public slots:
    // Below 1: no rate known.
    void setHeartRate(int heartRateBPM);

private:
    QLabel* m_text = nullptr;
    QStackedWidget* m_icons = nullptr;
};
