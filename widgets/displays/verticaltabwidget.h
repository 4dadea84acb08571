#pragma once

#include <QTabBar>
#include <QTabWidget>

// A tab bar for tabs on the left or right whose labels read horizontally:
// each tab asks for its usual size turned on its side, and its label is drawn
// upright in it.
class VerticalTabBar : public QTabBar
{
public:
    explicit VerticalTabBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
};

// A tab widget with its tabs on the left, labels reading horizontally.
class VerticalTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit VerticalTabWidget(QWidget* parent = nullptr);
};
