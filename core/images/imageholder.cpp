/*
 * Holds the latest image under a mutex, together with an announced width and height. Each setter
 * changes its value under the lock and emits only after releasing it. That way a directly
 * connected slot that reads back through a getter does not wait on a lock still held. setImage
 * goes through setWidth and setHeight, so size signals come only when the size really changes.
 */
#include "core/images/imageholder.h"

#include <QMutexLocker>

ImageHolder::ImageHolder(QObject* parent)
    : QObject(parent)
    , m_image(3, 2, QImage::Format_RGBA8888)
{
    m_image.fill(Qt::gray);
}

ImageHolder::~ImageHolder() = default;

int ImageHolder::getWidth() const
{
    QMutexLocker lock(&m_lock);
    return m_width;
}

void ImageHolder::setWidth(int width)
{
    {
        QMutexLocker lock(&m_lock);
        // An unchanged value returns before the emit, so setting the same width twice signals
        // once.
        if (m_width == width)
            return;
        m_width = width;
    }
    emit widthChanged(width);
}

int ImageHolder::getHeight() const
{
    QMutexLocker lock(&m_lock);
    return m_height;
}

void ImageHolder::setHeight(int height)
{
    {
        QMutexLocker lock(&m_lock);
        if (m_height == height)
            return;
        m_height = height;
    }
    emit heightChanged(height);
}

void ImageHolder::setPixmap(const QPixmap& pixmap)
{
    setImage(pixmap.toImage());
}

void ImageHolder::setEmptyImage(QColor colour)
{
    QImage image(10, 10, QImage::Format_RGBA8888);
    image.fill(colour);
    setImage(image);
}

void ImageHolder::setImage(QImage image)
{
    // Detached here, so that the producer may go on writing into its buffer.
    QImage copy = image.copy();
    // Read from the copy before it is moved into m_image.
    const int width = copy.width();
    const int height = copy.height();
    {
        QMutexLocker lock(&m_lock);
        m_image = std::move(copy);
    }
    // Goes through the setters, so a new image of the same size emits only imageChanged.
    setWidth(width);
    setHeight(height);
    emit imageChanged();
}

QImage ImageHolder::getImage()
{
    QMutexLocker lock(&m_lock);
    // Copied out while locked, so the caller never gets an image in the middle of being replaced.
    return m_image;
}
