/*
 * Keeps an image and repaints it scaled with the chosen transformation mode. The image fills the
 * widget's width or height, whichever its shape reaches first, and is centred along the other
 * axis. Setting the image or the mode schedules a repaint.
 */
#include "widgets/images/imagewidget.h"

#include <QPainter>

ImageWidget::ImageWidget(QWidget* parent)
    : QWidget(parent)
{
}

ImageWidget::~ImageWidget() = default;

void ImageWidget::setImage(QImage image)
{
    m_image = std::move(image);
    update();
}

QImage ImageWidget::image() const
{
    return m_image;
}

void ImageWidget::setTransformationMode(Qt::TransformationMode mode)
{
    m_mode = mode;
    update();
}

void ImageWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::transparent); // what lies beneath shows through
    const int ww = width();
    const int wh = height();
    if (m_image.isNull() || m_image.height() < 1 || ww < 1 || wh < 1)
        return;
    const double aspect = double(m_image.width()) / m_image.height();
    // A relatively wider image spans the full width. A 400 x 100 image in a 200 x 200 widget has
    // aspect 4, so drawnHeight is 50, placed at y = 75.
    if (aspect > double(ww) / wh) {
        const int drawnHeight = int(ww / aspect);
        if (drawnHeight < 1)
            return;
        painter.drawImage(0, (wh - drawnHeight) / 2, m_image.scaled(ww, drawnHeight, Qt::KeepAspectRatio, m_mode));
    } else {
        const int drawnWidth = int(wh * aspect);
        if (drawnWidth < 1)
            return;
        painter.drawImage((ww - drawnWidth) / 2, 0, m_image.scaled(drawnWidth, wh, Qt::KeepAspectRatio, m_mode));
    }
}
