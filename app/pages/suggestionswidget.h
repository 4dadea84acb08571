#pragma once

#include <QWidget>

// The fixed-width column beside the device panels that tells the operator how
// to prepare and run a tail-cuff measurement and how to recognise an invalid
// one, with pictures from the compiled-in resources. The text is built once,
// in the language of the moment, and again when the theme changes.
class SuggestionsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SuggestionsWidget(QWidget* parent = nullptr);
    ~SuggestionsWidget() override;

protected:
    bool event(QEvent* event) override;

private:
    class TextLabel;
    TextLabel* m_text = nullptr;
};
