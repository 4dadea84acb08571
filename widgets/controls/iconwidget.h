#pragma once

#include "core/helpers/connectionhelper.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QSvgRenderer;

// Paints one icon, an SVG drawing (optionally recoloured, optionally
// animated) or a raster image, scaled to the widget with its aspect ratio
// kept and centred. A disabled widget shows it half transparent.
//
// An animated drawing plays while the widget is in its active state: enabled,
// or disabled with the inverted enabled behaviour on (for an indicator that
// runs exactly while its control is locked). Otherwise the first frame stands.
class IconWidget : public QWidget
{
    Q_OBJECT

public:
    // A size with both dimensions positive becomes the fixed size.
    explicit IconWidget(QString path, QString colour = QString(), QSize size = QSize(),
                        QString replacedColour = QString(), QWidget* parent = nullptr);
    ~IconWidget() override;

    // An SVG (".svg" in any case) is recoloured from `replacedColour` (empty:
    // #303030) to `colour` unless `colour` is empty; any other file is shown
    // as it is. A missing or unreadable file leaves the widget empty.
    void setIcon(QString path, QString colour = QString(), QString replacedColour = QString());

    // Whether an animated drawing is played (on at first); no repaint.
    void animate(bool on);
    // Whether the current drawing is an animated SVG.
    bool isAnimated() const;
    void setInvertedEnabledBehavior(bool inverted);

    // The drawing's default size or the image's size; 0 x 0 when empty.
    QSize iconSize() const;

    // A parentless label of fixed size with one pixmap made at once: the file
    // unchanged for the colour "none", the themed drawing (white in a dark
    // theme) for an empty colour, else the drawing recoloured. It does not
    // follow later theme changes.
    static QLabel* PlainIconWidget(QString path, QSize size, QString colour = QString());

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isActive() const;

    QImage m_image;
    QSvgRenderer* m_renderer = nullptr;
    ConnectionHelper m_connections;
    bool m_animatedSvg = false;
    int m_iconWidth = 0;
    int m_iconHeight = 0;
    bool m_animate = true;
    bool m_invertedEnabled = false;
};
