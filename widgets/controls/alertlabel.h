#pragma once

#include <QLabel>
#include <QString>

class QTextLayout;

// A line that tells of a condition a person must know about while it lasts
// (work that is not safe yet), in the theme's warning colour
// ("--z-warning-text") with a bar of it at its start, wrapped to its width:
// at word boundaries, after each separator of a path, and where a word is
// longer than the line, inside it, so that it never asks for more width than
// what holds it gives.
//
// Assistive technology meets it as an alert: its role is an alert message
// named by its text, and every new text it shows is announced at once, as is
// its showing. An empty text hides it.
class AlertLabel : public QLabel
{
    Q_OBJECT
public:
    explicit AlertLabel(QWidget* parent = nullptr);
    ~AlertLabel() override;

    // Shows `text` and announces it; an empty text hides the label. Nothing
    // happens when the text is the one shown.
    void setAlert(const QString& text);
    // The text shown, as it was given; empty while hidden.
    QString alert() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void alertChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text laid out in lines `width` pixels wide; the height they take.
    int layOut(QTextLayout& layout, int width) const;

    QString m_alert;
};
