#pragma once

#include "core/helpers/connectionhelper.h"

#include <QPointer>
#include <QWidget>

#include "core/images/imageholder.h"
class QPainter;

// Draws an ImageHolder's image scaled to fit, keeping its aspect ratio. It
// listens to the holder only while it has one, is shown and is viewing, so a
// hidden viewer costs nothing when the image changes. Without a holder it
// shows a black 320 x 240 placeholder.
class ImageHolderViewer : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(ImageHolder* imageHolder READ imageHolder WRITE setImageHolder NOTIFY imageHolderChanged)
    Q_PROPERTY(bool isViewing READ isViewing WRITE setIsViewing NOTIFY isViewingChanged)

public:
    explicit ImageHolderViewer(QWidget* parent = nullptr);
    ~ImageHolderViewer() override;

    ImageHolder* imageHolder() const;
    // The holder is not owned.
    void setImageHolder(ImageHolder* holder);
    bool isViewing() const;
    // Takes effect at the next reconnection (show, holder change or
    // reconnectToImageHolder).
    void setIsViewing(bool viewing);
    void setImageAlignment(Qt::Alignment alignment);
    void setTransformationMode(Qt::TransformationMode mode);

signals:
    void imageHolderChanged(ImageHolder* value);
    void isViewingChanged(bool value);
    // After each drawing of the image, so that a receiver can paint over it
    // with the same painter; x, y, w, h give where the image went.
    void redrawn(QPainter* p, int x, int y, int w, int h);

public slots:
    void reconnectToImageHolder(bool reconnect);
    void holderImageChanged();

protected slots:
    void reconnectToImageHolder();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Qt::TransformationMode m_mode = Qt::FastTransformation;
    // Not owned; a holder destroyed elsewhere is simply gone.
    QPointer<ImageHolder> m_holder;
    bool m_viewing = true;
    bool m_shown = false;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    ConnectionHelper m_connections;
};
