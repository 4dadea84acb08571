/*
 * Stores one list per name: the first element is the original, the rest are scaled copies, each
 * tagged with the size it was asked for. Lookups match that tag. On a miss they scale from the
 * original's pixmap and append the result, so each distinct size is scaled once until setOriginal
 * replaces the list.
 */
#include "core/images/namedimagecache.h"

// (-1, -1) is an invalid size, which is how an empty entry is told apart.
QImageQPixmap::QImageQPixmap() : size(-1, -1) {}

QImageQPixmap::QImageQPixmap(const QImage& image)
    : image(image), pixmap(QPixmap::fromImage(image, Qt::AutoColor)), size(image.size())
{
}

QImageQPixmap::QImageQPixmap(const QPixmap& pixmap) : image(pixmap.toImage()), pixmap(pixmap), size(pixmap.size())
{
}

Qt::TransformationMode NamedImageCache::transformationMode() const
{
    return m_transformationMode;
}

void NamedImageCache::setTransformationMode(Qt::TransformationMode mode)
{
    m_transformationMode = mode;
}

Qt::AspectRatioMode NamedImageCache::aspectRatioMode() const
{
    return m_aspectRatioMode;
}

void NamedImageCache::setAspectRatioMode(Qt::AspectRatioMode mode)
{
    m_aspectRatioMode = mode;
}

void NamedImageCache::setOriginalImage(QString name, const QImage& image)
{
    // An image of width 0 gives no picture: setOriginal gets valid false and leaves the name's
    // list empty.
    setOriginal(name, image.width() >= 1 ? QImageQPixmap(image) : QImageQPixmap(), image.width() >= 1);
}

void NamedImageCache::setOriginalPixmap(QString name, const QPixmap& pixmap)
{
    setOriginal(name, pixmap.width() >= 1 ? QImageQPixmap(pixmap) : QImageQPixmap(), pixmap.width() >= 1);
}

void NamedImageCache::setOriginal(const QString& name, const QImageQPixmap& entry, bool valid)
{
    // operator[] makes the list for a new name, so an invalid original still leaves an empty list,
    // which lookups treat as an unknown name.
    QList<QImageQPixmap>& list = m_entries[name];
    list.clear();
    if (valid)
        list.append(entry);
}

QImageQPixmap NamedImageCache::getImageAndPixmap(QString name, QSize size)
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end() || it->isEmpty())
        return QImageQPixmap();
    QList<QImageQPixmap>& list = *it;
    // Only the width is tested, so a size of 0 x 50 also gives the original.
    if (size.width() <= 0)
        return list.first();
    // The original is stored under its own size, so asking for exactly that size returns it
    // unscaled.
    QImageQPixmap stored = get(list, size);
    if (stored.size.isValid())
        return stored;
    // Scaled from the original even when other copies exist. The entry is tagged with the
    // requested size, not the scaled one. For example, a 200 x 100 original asked for at 50 x 50
    // is kept as a 50 x 25 pixmap under 50 x 50, so the next 50 x 50 request finds it.
    QImageQPixmap scaled(list.first().pixmap.scaled(size, m_aspectRatioMode, m_transformationMode));
    scaled.size = size;
    list.append(scaled);
    return scaled;
}

QImage NamedImageCache::getImage(QString name, QSize size)
{
    return getImageAndPixmap(name, size).image;
}

QPixmap NamedImageCache::getPixmap(QString name, QSize size)
{
    return getImageAndPixmap(name, size).pixmap;
}

// Linear search in insertion order; the first entry of that size wins.
QImageQPixmap NamedImageCache::get(QList<QImageQPixmap>& list, QSize size)
{
    for (const QImageQPixmap& entry : std::as_const(list)) {
        if (entry.size.width() == size.width() && entry.size.height() == size.height())
            return entry;
    }
    return QImageQPixmap();
}
