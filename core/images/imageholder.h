#pragma once

#include <QColor>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPixmap>

// One image shared between a producer (a camera or render thread, say) and
// the widgets that show it; it announces every new image. The image is read
// and written under a lock, so a producer on another thread may replace it
// while a viewer draws it; the signals reach such viewers queued.
class ImageHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int width READ getWidth WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(QImage image READ getImage WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(int height READ getHeight WRITE setHeight NOTIFY heightChanged)
public:
    // Starts with a gray 3 x 2 placeholder, and with that width and height.
    explicit ImageHolder(QObject* parent = nullptr);
    ~ImageHolder() override;

    Q_INVOKABLE int getWidth() const;
    // Changes only the announced size, not the image.
    Q_INVOKABLE void setWidth(int width);
    Q_INVOKABLE int getHeight() const;
    Q_INVOKABLE void setHeight(int height);
    Q_INVOKABLE void setPixmap(const QPixmap& pixmap);

    // A 10 x 10 image of one colour.
    virtual void setEmptyImage(QColor colour);
    // Keeps a deep copy; emits widthChanged and heightChanged when the size
    // changed, then always imageChanged.
    Q_INVOKABLE virtual void setImage(QImage image);
    Q_INVOKABLE virtual QImage getImage();

signals:
    void widthChanged(int value);
    void imageChanged();
    void heightChanged(int value);

private:
    mutable QMutex m_lock;
    int m_height = 2;
    int m_width = 3;
    QImage m_image;
};
