#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QGridLayout;
class QScrollArea;
class ZRectangle;

// Shows one inner widget in a dark frame whose size keeps a width-to-height
// ratio and is as large as the widget allows. With an original size the
// widget reports the scale of the frame against it.
class AspectRatioWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AspectRatioWidget(QWidget* parent = nullptr);
    AspectRatioWidget(double ratio, QWidget* parent);
    AspectRatioWidget(double width, double height, QWidget* parent);

    void setAspectRatio(double ratio);
    // Also makes the whole-number parts the original size; nothing when
    // either is 0.
    void setAspectRatio(double width, double height);
    void setAspectRatio(QSize size);
    // The previous inner widget is deleted; the current one given again
    // changes nothing.
    void setInnerWidget(QWidget* widget);
    void setInnerAlignment(Qt::Alignment alignment);
    void setInnerBackground(QColor colour);
    void setCommonBackground(QColor colour);

    double getAspectRatio() const;
    double getCurrentScale() const;
    QSize getOriginalSize() const;

signals:
    void resized(int resizedWidth, int resizedHeight);
    void changedScale(double scale);
    void changedAspectRatio(double scale);
    void changedOriginalSize(double width, double height);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    double m_ratio = 0.0;
    double m_scale = 0.0;
    bool m_originalKnown = false;
    QSize m_originalSize;
    // Guarded: a caller may delete the inner widget, and a later widget at
    // the same address must not pass for it.
    QPointer<QWidget> m_inner;
    ZRectangle* m_frame = nullptr;
    QGridLayout* m_frameLayout = nullptr;
    QGridLayout* m_contentLayout = nullptr;
    QScrollArea* m_scrollArea = nullptr;
};
