#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QSize>
#include <QString>

// One picture held both as QImage and as QPixmap, with the size under which
// it is stored (invalid for an empty entry).
class QImageQPixmap
{
public:
    QImageQPixmap();
    explicit QImageQPixmap(const QImage& image);
    explicit QImageQPixmap(const QPixmap& pixmap);

    QImage image;
    QPixmap pixmap;
    QSize size;
};

// Keeps per name one original picture and the scaled copies made from it, so
// that a repeated request for the same picture at the same size is served
// from the stored copy. Copies of a cache share the pictures until one of
// them changes. Pictures are pixmaps, so a cache is used on the GUI thread.
class NamedImageCache
{
public:
    Qt::TransformationMode transformationMode() const;
    void setTransformationMode(Qt::TransformationMode mode);
    Qt::AspectRatioMode aspectRatioMode() const;
    void setAspectRatioMode(Qt::AspectRatioMode mode);

    // Replaces the name's original and drops its scaled copies; an image
    // without width leaves the name without any picture.
    void setOriginalImage(QString name, const QImage& image);
    void setOriginalPixmap(QString name, const QPixmap& pixmap);

    // The picture scaled to the size (kept in proportion with the default
    // modes, so it may be smaller in one direction); the original when the
    // width is not positive; an empty entry for an unknown name.
    QImageQPixmap getImageAndPixmap(QString name, QSize size);
    QImage getImage(QString name, QSize size);
    QPixmap getPixmap(QString name, QSize size);

protected:
    // The entry stored under the size, or an empty entry.
    QImageQPixmap get(QList<QImageQPixmap>& list, QSize size);

private:
    void setOriginal(const QString& name, const QImageQPixmap& entry, bool valid);

    Qt::TransformationMode m_transformationMode = Qt::SmoothTransformation;
    Qt::AspectRatioMode m_aspectRatioMode = Qt::KeepAspectRatio;
    QMap<QString, QList<QImageQPixmap>> m_entries;
};
