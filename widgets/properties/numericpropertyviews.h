#pragma once

#include "widgets/properties/basepropertyview.h"

#include <QDoubleSpinBox>
#include <QList>
#include <QSlider>

class QSpinBox;

// A double spin box that, given suggestions, steps from the suggestion nearest
// to its value to the neighbouring ones, in the order they were written.
class DoubleSpinBoxWithSuggestions : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit DoubleSpinBoxWithSuggestions(QWidget* parent = nullptr);

    void setSuggestions(QList<double> suggestions);
    QList<double> getSuggestions() const;

    void stepBy(int steps) override;

private:
    QList<double> suggestions;
};

// A slider that jumps straight to the pressed position instead of paging
// towards it, and that does not step by the mouse wheel.
class DirectJumpSlider : public QSlider
{
    Q_OBJECT

public:
    explicit DirectJumpSlider(QWidget* parent = nullptr);

    // With the flag set the wheel is left to the parent (a scroll area scrolls).
    void disableMouseWheel(bool disable);

signals:
    void rightButtonPressed();
    void sliderJump(int pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool wheelDisabled = false;
};

// Integer properties.
class IntPropertyView : public BasePropertyView
{
    Q_OBJECT

public:
    explicit IntPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;
    void up() override;
    void down() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    QSpinBox* editor = nullptr;
};

// Double and float properties; "Precision" sets the decimals, "Suggestions"
// the values the arrows step through.
class DoublePropertyView : public BasePropertyView
{
    Q_OBJECT

public:
    explicit DoublePropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;
    void up() override;
    void down() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    DoubleSpinBoxWithSuggestions* editor = nullptr;
};

// Two numbers: a point, a size or a range (whose second number never goes
// below the first).
class DualDoubleSpinBox : public BasePropertyView
{
    Q_OBJECT

public:
    enum DualMode { DualMode_Size = 0, DualMode_Point = 1, DualMode_PointF = 2, DualMode_Range = 3 };
    Q_ENUM(DualMode)

    DualDoubleSpinBox(AbstractMetaDescription* description, DualMode mode, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

public slots:
    // The description's current value as two numbers, read by the mode.
    void getValueD(double& a, double& b);

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    void pairChanged();

    QDoubleSpinBox* first = nullptr;
    QDoubleSpinBox* second = nullptr;
    QWidget* container = nullptr;
    DualMode mode = DualMode_PointF;
    double defaultFirst = 0;
    double defaultSecond = 0;
    bool hasDefaultPair = false;
};

// Special type "Slider": a slider with a spin box beside it.
class SliderPropertyView : public BasePropertyView
{
    Q_OBJECT

public:
    explicit SliderPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    QWidget* container = nullptr;
    DirectJumpSlider* slider = nullptr;
    QSpinBox* spinBox = nullptr;
};
