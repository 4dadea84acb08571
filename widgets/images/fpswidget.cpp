/*
 * Shows a frame-rate counter's latest value in a right-aligned label, with one decimal and a
 * suffix. setCounter moves the single connection from the old counter's frameRateChanged signal to
 * the new one, and the frameRateChanged slot writes the label only while the widget is visible.
 */
#include "widgets/images/fpswidget.h"

#include "core/numbers/frameratecounter.h"

#include <QGridLayout>
#include <QLabel>

FPSWidget::FPSWidget(FrameRateCounter* counter, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_label, 0, 0, Qt::AlignRight);
    setCounter(counter);
    // The suffix is still empty here, so the label starts as "0.0".
    m_label->setText(QString::number(0.0, 'f', 1) + m_suffix);
}

FPSWidget::~FPSWidget() = default;

void FPSWidget::setCounter(FrameRateCounter* counter)
{
    // The old counter is disconnected first, so it can no longer overwrite the label once
    // replaced.
    if (m_counter)
        disconnect(m_counter, &FrameRateCounter::frameRateChanged, this, &FPSWidget::frameRateChanged);
    m_counter = counter;
    emit counterChanged(counter);
    if (counter)
        connect(counter, &FrameRateCounter::frameRateChanged, this, &FPSWidget::frameRateChanged);
}

FrameRateCounter* FPSWidget::getCounter() const
{
    return m_counter;
}

void FPSWidget::setSuffix(QString suffix)
{
    m_suffix = std::move(suffix);
}

QString FPSWidget::text() const
{
    return m_label->text();
}

void FPSWidget::frameRateChanged(double value)
{
    if (isVisible())
        m_label->setText(QString::number(value, 'f', 1) + m_suffix);
}
