/*
 * Paints an ImageHolder's current image, scaled and aligned as set, then hands its painter on
 * through redrawn so receivers can draw over the image. Repaints follow the holder's imageChanged
 * signal. reconnectToImageHolder is the one place that subscribes, and only when a holder is set,
 * the widget is shown and viewing is on. setImageHolder, showEvent and hideEvent keep m_shown and
 * the connection in step with those conditions.
 */
#include "widgets/images/imageholderviewer.h"

#include "core/images/imageholder.h"
#include "widgets/logcategories.h"

#include <QDebug>
#include <QPainter>

#include <exception>

ImageHolderViewer::ImageHolderViewer(QWidget* parent)
    : QWidget(parent)
{
}

ImageHolderViewer::~ImageHolderViewer()
{
    m_connections.clear();
}

ImageHolder* ImageHolderViewer::imageHolder() const
{
    return m_holder;
}

void ImageHolderViewer::setImageHolder(ImageHolder* holder)
{
    m_connections.clear();
    m_holder = holder;
    emit imageHolderChanged(holder);
    reconnectToImageHolder();
}

bool ImageHolderViewer::isViewing() const
{
    return m_viewing;
}

void ImageHolderViewer::setIsViewing(bool viewing)
{
    m_viewing = viewing;
    emit isViewingChanged(viewing);
}

void ImageHolderViewer::setImageAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void ImageHolderViewer::setTransformationMode(Qt::TransformationMode mode)
{
    m_mode = mode;
    update();
}

void ImageHolderViewer::reconnectToImageHolder(bool reconnect)
{
    m_connections.clear();
    // Every call drops the old connection first, so passing false, or any unmet condition, leaves
    // the viewer not listening until the next call.
    if (!reconnect || !m_holder || !m_shown || !m_viewing)
        return;
    m_connections << connect(m_holder, &ImageHolder::imageChanged, this, &ImageHolderViewer::holderImageChanged);
    update();
}

void ImageHolderViewer::reconnectToImageHolder()
{
    reconnectToImageHolder(true);
}

void ImageHolderViewer::holderImageChanged()
{
    update();
}

void ImageHolderViewer::showEvent(QShowEvent* event)
{
    m_shown = true;
    reconnectToImageHolder();
    QWidget::showEvent(event);
}

void ImageHolderViewer::hideEvent(QHideEvent* event)
{
    m_shown = false;
    m_connections.clear();
    QWidget::hideEvent(event);
}

void ImageHolderViewer::paintEvent(QPaintEvent*)
{
    const int ww = width();
    const int wh = height();
    // A widget with width but zero height gets past this check and stops at the height check
    // further down.
    if (ww == 0 && wh == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::transparent); // what lies beneath shows through

    QImage image;
    if (m_holder) {
        image = m_holder->getImage();
        // An empty or unreadable holder image draws nothing beyond the transparent fill, and
        // redrawn is not emitted.
        if (image.isNull() || image.width() < 1 || image.height() < 1
            || !image.valid(image.width() - 1, image.height() - 1))
            return;
    } else {
        image = QImage(320, 240, QImage::Format_RGB888);
        image.fill(Qt::black);
    }
    if (wh < 1)
        return;

    try {
        const double imageAspect = double(image.width()) / image.height();
        const double widgetAspect = double(ww) / wh;
        // The side that binds decides the scale. For a 320 x 240 image in a 400 x 200 widget, 1.33
        // is not above 2.0, so scale is 200 / 240 and the drawn size is 266 x 200.
        const double scale = imageAspect > widgetAspect ? double(ww) / image.width() : double(wh) / image.height();
        const int drawnWidth = int(image.width() * scale);
        const int drawnHeight = int(image.height() * scale);
        // These start as the centred offsets; in the example, x = (400 - 266) / 2 = 67.
        int x = (ww - drawnWidth) / 2;
        int y = (wh - drawnHeight) / 2;
        // Doubling the centred gap puts the image flush right or bottom; in the example x becomes
        // 134.
        if (m_alignment & Qt::AlignLeft)
            x = 0;
        else if (m_alignment & Qt::AlignRight)
            x *= 2;
        if (m_alignment & Qt::AlignTop)
            y = 0;
        else if (m_alignment & Qt::AlignBottom)
            y *= 2;
        if (drawnWidth < 1 || drawnHeight < 1)
            return;
        painter.drawImage(x, y, image.scaled(drawnWidth, drawnHeight, Qt::KeepAspectRatio, m_mode));
        // Emitted only after an actual draw, with the same painter still active.
        emit redrawn(&painter, x, y, drawnWidth, drawnHeight);
    } catch (const std::exception&) {
        qCDebug(lcWidgets) << "Error in imageholderviewer";
    } catch (...) {
        qCDebug(lcWidgets) << "Error in imageholderviewer";
    }
}
