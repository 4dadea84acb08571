#pragma once

#include <QImage>
#include <QWidget>

// Draws its own image scaled to fit, keeping the aspect ratio, centred.
class ImageWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ImageWidget(QWidget* parent = nullptr);
    ~ImageWidget() override;

    void setImage(QImage image);
    QImage image() const;
    void setTransformationMode(Qt::TransformationMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    Qt::TransformationMode m_mode = Qt::FastTransformation;
};
