/*
 * Paints a 270-degree gauge ring from a raw value and a range. setValue and setRange store their
 * inputs and recompute m_shown, the value held in the range. m_shown sizes the filled arc through
 * ChartMath::gaugeSpan, while the centre text uses the raw value. A theme callback refreshes the
 * background, inner-circle and text colours, each only while the caller has not set it.
 */
#include "widgets/charts/gaugewidget.h"

#include "widgets/charts/chartmath_p.h"
#include "widgets/theme/stylehelper.h"

#include <QPainter>

#include <cmath>

GaugeWidget::GaugeWidget(QWidget* parent)
    : QWidget(parent)
{
    StyleHelper::Link(this, [this] {
        if (m_themedBackground)
            m_background = StyleHelper::ThemeColor(QStringLiteral("--z-field-bg"), Qt::white);
        if (m_themedRound)
            m_round = StyleHelper::ThemeColor(QStringLiteral("--z-panel-bg"), QColor(0xCCCCCC));
        if (m_themedText)
            m_text = StyleHelper::ThemeColor(QStringLiteral("--z-text"), Qt::black);
        update();
    });
}

GaugeWidget::~GaugeWidget() = default;

void GaugeWidget::setValue(float value)
{
    m_raw = value;
    updateShownValue();
    update();
}

void GaugeWidget::setRange(float minimum, float maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // The ring must never run past its end with a value held in the old range.
    updateShownValue();
    update();
}

void GaugeWidget::updateShownValue()
{
    // NaN gives the minimum, and an inverted range gives the maximum. With range 0..100 and value
    // 130, 100 is shown while value() still returns 130.
    m_shown = float(ChartMath::held(m_raw, m_minimum, m_maximum));
}

void GaugeWidget::setBackgroundColor(QColor colour)
{
    m_themedBackground = false;
    m_background = colour;
}

void GaugeWidget::setBarColor(QColor colour)
{
    m_bar = colour;
}

void GaugeWidget::setTextColor(QColor colour)
{
    m_themedText = false;
    m_text = colour;
}

void GaugeWidget::setRoundColor(QColor colour)
{
    m_themedRound = false;
    m_round = colour;
}

float GaugeWidget::value() const
{
    return m_raw;
}

float GaugeWidget::shownValue() const
{
    return m_shown;
}

float GaugeWidget::minimum() const
{
    return m_minimum;
}

float GaugeWidget::maximum() const
{
    return m_maximum;
}

void GaugeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter;
    if (!painter.begin(this))
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int side = std::min(width(), height());
    // A centred square with a 1-pixel margin: a 200x120 widget gives side 120 and a 118-pixel
    // square at (41, 1).
    const QRect square((width() - side) / 2 + 1, (height() - side) / 2 + 1, side - 2, side - 2);
    painter.setPen(Qt::NoPen);

    // Qt angles are in 1/16 degree, counter-clockwise from three o'clock. The ring starts at 225
    // degrees, lower left, and a negative span runs clockwise.
    constexpr int start = 225 * 16;
    painter.setBrush(m_background);
    painter.drawPie(square, start, -270 * 16);
    painter.setBrush(m_bar);
    // With range 0..100 and shown 25, gaugeSpan gives -1080, a quarter of the ring.
    painter.drawPie(square, start, ChartMath::gaugeSpan(m_shown, m_minimum, m_maximum));

    painter.setBrush(m_round);
    // The inner circle, a quarter of the side in radius, is drawn over the pie centres and turns
    // the pies into a ring.
    const double radius = side / 4.0;
    painter.drawEllipse(QPointF(width() / 2.0, height() / 2.0), radius, radius);

    if (height() >= 70) {
        painter.setPen(m_text);
        // Truncated as a number, not through int, so that any value prints.
        const double whole = std::trunc(double(m_raw));
        // The comparison also matches -0.0, which a value such as -0.4 truncates to, so "0%"
        // prints and not "-0%".
        painter.drawText(square, Qt::AlignCenter, QString::number(whole == 0.0 ? 0.0 : whole, 'f', 0) + QLatin1Char('%'));
    }
}
