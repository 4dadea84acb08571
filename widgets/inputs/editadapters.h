#pragma once

#include <QLineEdit>
#include <QTextEdit>

// Editors that announce focus changes, so that a table or form can commit an
// edit when its editor loses focus. The signals come after the base editor
// has handled the event: a commit on focus loss has already been applied.
class LineEditAdapter : public QLineEdit
{
    Q_OBJECT

public:
    explicit LineEditAdapter(QWidget* parent = nullptr);

signals:
    void focusGained();
    void focusLost();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The same for multi-line text, which also reports its resizes so that a
// table can fit the row to the editor.
class TextEditAdapter : public QTextEdit
{
    Q_OBJECT

public:
    TextEditAdapter(const QString& text, QWidget* parent);
    explicit TextEditAdapter(QWidget* parent = nullptr);

signals:
    void focusGained();
    void focusLost();
    void resized();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
