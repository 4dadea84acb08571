#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QGridLayout;

// A fixed-size widget that shows one image out of a set of named states and
// switches between them by name: an SVG drawing as a flat icon button (shown
// light in a dark theme), any other file as a bitmap scaled into the widget
// with its aspect ratio kept.
class MultiStateImageWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MultiStateImageWidget(int width = 16, int height = 16, QWidget* parent = nullptr);

    // Adds or replaces a state's image; what is shown does not change.
    void addState(const QString& state, const QString& imagePath);
    // An unknown state, or the current one, changes nothing.
    void setState(const QString& state);
    QString currentState() const;

signals:
    void stateChanged(QString state);

private:
    QMap<QString, QString> m_states;
    QWidget* m_view = nullptr;
    QString m_current;
    QGridLayout* m_layout = nullptr;
};
