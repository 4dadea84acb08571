#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

// A progress bar with a word-wrapping label laid over it, so that the bar
// can carry text of several lines. Vertical at first.
class MultilineProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit MultilineProgressBar(QWidget* parent = nullptr);

    void setMin(int minimum);
    void setMax(int maximum);
    void setValue(int value);
    void setOrientation(Qt::Orientation orientation);

    void setText(const QString& text);
    void setTextAlignment(Qt::Alignment alignment);
    // Hides or shows the label; the bar stays.
    void setTextVisible(bool visible);

    void setBarColor(QColor colour);
    void setTextColor(QColor colour);

private:
    QProgressBar* m_bar = nullptr;
    QLabel* m_label = nullptr;
};
