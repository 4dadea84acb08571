#pragma once

#include <QLabel>
#include <QString>

// A line that tells of a condition a person must know about while it lasts
// (work that is not safe yet), in the theme's warning colour
// ("--z-warning-text") with a bar of it at its start, wrapped to its width.
//
// Assistive technology meets it as an alert: its role is an alert message
// named by its text, and every new text it shows is announced at once, as is
// its showing. An empty text hides it.
class AlertLabel : public QLabel
{
    Q_OBJECT
public:
    explicit AlertLabel(QWidget* parent = nullptr);

    // Shows `text` and announces it; an empty text hides the label. Nothing
    // happens when the text is the one shown.
    void setAlert(const QString& text);
    QString alert() const;

signals:
    void alertChanged();
};
