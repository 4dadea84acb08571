/*
 * Letterboxes one inner widget. A dark frame sits inside a scroll area without scroll bars and is
 * fixed at the largest size of the set width-to-height ratio that fits this widget. The inner
 * widget is fixed to the same size. Ratio setters, a new inner widget and every resize all end in
 * fit(). fit() sizes both widgets, reports the scale against a known original size, and emits the
 * fitted size.
 */
#include "ratiowidget.h"

#include "widgets/controls/uihelper.h"
#include "widgets/shapes/zrectangle.h"

#include <QGridLayout>
#include <QScrollArea>

AspectRatioWidget::AspectRatioWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without scroll bars there is nothing to scroll by keys: no stop for Tab.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    // The scroll area gets a transparent background and no border, so only the frame and the
    // widget's common background show.
    m_scrollArea->setStyleSheet(QStringLiteral("background: transparent; border: 0;"));
    m_scrollArea->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scrollArea, 0, 0);

    auto* content = new QWidget;
    m_contentLayout = new QGridLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);

    m_frame = new ZRectangle(QColor(0x333333));
    m_frameLayout = new QGridLayout(m_frame);
    m_frameLayout->setContentsMargins(0, 0, 0, 0);
    // The frame sits in its own grid cell, so setInnerAlignment() can place it within any space
    // the ratio leaves over.
    m_contentLayout->addWidget(m_frame, 0, 0);

    m_scrollArea->setWidget(content);
}

AspectRatioWidget::AspectRatioWidget(double ratio, QWidget* parent)
    : AspectRatioWidget(parent)
{
    setAspectRatio(ratio);
}

AspectRatioWidget::AspectRatioWidget(double width, double height, QWidget* parent)
    : AspectRatioWidget(parent)
{
    setAspectRatio(width, height);
}

void AspectRatioWidget::setAspectRatio(double ratio)
{
    // Compared exactly: the same ratio again neither emits nor refits.
    if (ratio == m_ratio)
        return;
    m_ratio = ratio;
    emit changedAspectRatio(ratio);
    fit();
}

void AspectRatioWidget::setAspectRatio(double width, double height)
{
    // A zero side would make the ratio zero or divide by zero, so the call is ignored.
    if (width == 0.0 || height == 0.0)
        return;
    m_originalKnown = true;
    // The sides are truncated to whole numbers, so 1920.7 by 1080 becomes 1920 by 1080, while the
    // ratio below still uses the unrounded values.
    m_originalSize = QSize(int(width), int(height));
    emit changedOriginalSize(width, height);
    setAspectRatio(width / height);
}

void AspectRatioWidget::setAspectRatio(QSize size)
{
    setAspectRatio(double(size.width()), double(size.height()));
}

void AspectRatioWidget::setInnerWidget(QWidget* widget)
{
    // Clearing the frame deletes what it holds: the current widget given again
    // would be deleted and then added back as a dangling pointer.
    if (widget && widget == m_inner)
        return;
    if (m_inner)
        UIHelper::ClearLayout(m_frameLayout, false);
    m_inner = widget;
    if (widget)
        m_frameLayout->addWidget(widget, 0, 0);
    fit();
}

void AspectRatioWidget::setInnerAlignment(Qt::Alignment alignment)
{
    m_contentLayout->setAlignment(m_frame, alignment);
}

void AspectRatioWidget::setInnerBackground(QColor colour)
{
    m_frame->setBackground(colour);
}

void AspectRatioWidget::setCommonBackground(QColor colour)
{
    UIHelper::ChangeBackground(this, colour);
}

double AspectRatioWidget::getAspectRatio() const
{
    return m_ratio;
}

double AspectRatioWidget::getCurrentScale() const
{
    return m_scale;
}

QSize AspectRatioWidget::getOriginalSize() const
{
    return m_originalSize;
}

void AspectRatioWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

void AspectRatioWidget::fit()
{
    const int w = width();
    const int h = height();
    // An unsized widget or an unset ratio leaves the current sizes alone.
    if (w == 0 || h == 0 || m_ratio == 0.0)
        return;
    QSize fitted(w, h);
    // When the widget is wider than the ratio, the height limits the fit; otherwise the width
    // does. For example, 400x300 with ratio 16/9: 1.333 is not above 1.778, so the height becomes
    // int(400/1.778)=225, giving 400x225.
    if (double(w) / double(h) > m_ratio)
        fitted.setWidth(int(m_ratio * h));
    else
        fitted.setHeight(int(w / m_ratio));
    m_frame->setFixedSize(fitted);
    if (m_inner)
        m_inner->setFixedSize(fitted);
    if (m_originalKnown && m_originalSize.width() != 0) {
        // The scale comes from widths alone. For example, an original width of 1920 with a fitted
        // width of 400 gives about 0.208.
        const double scale = double(fitted.width()) / double(m_originalSize.width());
        if (scale != m_scale) {
            m_scale = scale;
            emit changedScale(scale);
        }
    }
    // Emitted on every fit, even when the size did not change.
    emit resized(fitted.width(), fitted.height());
}
