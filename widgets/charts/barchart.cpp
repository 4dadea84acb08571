/*
 * Paints a fixed row of vertical bars. Each bar's name, colour, brush style and value live in four
 * parallel vectors that setBarAmount sizes together. Setters store state, and most of them call
 * update(). paintEvent keeps one text row per enabled label kind at the bottom, divides the width
 * into equal slots and asks ChartMath::barHeight for each bar's height within [m_minimum,
 * m_maximum]. A theme link refreshes the text colour until setTextColor is called.
 */
#include "widgets/charts/barchart.h"

#include "widgets/charts/chartmath_p.h"
#include "widgets/theme/stylehelper.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

BarChart::BarChart(uchar barCount, QWidget* parent)
    : QWidget(parent)
{
    setBackgroundRole(QPalette::Base);
    setMinimumHeight(50);
    setBarAmount(barCount);
    // Runs on theme changes, but touches m_text only while m_themedText holds, so a colour the
    // caller set survives theme switches.
    StyleHelper::Link(this, [this] {
        if (m_themedText) {
            m_text = StyleHelper::ThemeColor(QStringLiteral("--z-text"), Qt::black);
            update();
        }
    });
}

BarChart::~BarChart() = default;

void BarChart::setBarAmount(uchar count)
{
    // All four vectors are rebuilt together, each exactly m_count long; goodIndex and paintEvent
    // rely on that.
    m_count = count;
    m_colors = QVector<QColor>(count, QColor(Qt::red));
    m_names = QVector<QString>(count);
    m_styles = QVector<Qt::BrushStyle>(count, Qt::SolidPattern);
    m_values = QVector<double>(count, 0.0);
    // Ten pixels per bar; zero bars give a minimum width of 0.
    setMinimumWidth(count * 10);
    update();
}

void BarChart::setBar(uchar index, QString name, QColor colour, Qt::BrushStyle style)
{
    if (!goodIndex(index))
        return;
    m_names[index] = std::move(name);
    m_colors[index] = colour;
    m_styles[index] = style;
}

void BarChart::setBarName(uchar index, QString name)
{
    if (goodIndex(index))
        m_names[index] = std::move(name);
}

void BarChart::setBarColor(uchar index, QColor colour)
{
    if (goodIndex(index))
        m_colors[index] = colour;
}

void BarChart::setBarStyle(uchar index, Qt::BrushStyle style)
{
    if (goodIndex(index))
        m_styles[index] = style;
}

void BarChart::setBarColorToAll(QColor colour)
{
    m_colors.fill(colour);
    update();
}

void BarChart::setValues(const double* values)
{
    // A null pointer only repaints; otherwise m_count doubles are read from values.
    if (values)
        std::copy(values, values + m_count, m_values.begin());
    update();
}

void BarChart::setValues(QList<double> values)
{
    // Three bars and five values copy the first three; two values update only bars 0 and 1.
    const int count = std::min(int(values.size()), int(m_count));
    std::copy(values.cbegin(), values.cbegin() + count, m_values.begin());
    update();
}

void BarChart::setBarWidthRatio(double ratio)
{
    // NaN would pass through clamp, so it is mapped to 1 first. A ratio of 0 becomes 0.001, and
    // 2.5 becomes 1.
    m_widthRatio = std::isnan(ratio) ? 1.0 : std::clamp(ratio, 0.001, 1.0);
    update();
}

void BarChart::setMinBarHeight(ushort pixels)
{
    m_minBarHeight = pixels;
    update();
}

void BarChart::setShowNames(bool show)
{
    m_showNames = show;
    update();
}

void BarChart::setShowValues(bool show)
{
    m_showValues = show;
    update();
}

void BarChart::setTextColor(QColor colour)
{
    // Clearing m_themedText stops the theme callback from overwriting this colour.
    m_themedText = false;
    m_text = colour;
    update();
}

void BarChart::setBackgroundColor(QColor colour)
{
    m_background = colour;
    update();
}

void BarChart::setMin(double minimum)
{
    m_minimum = minimum;
}

void BarChart::setMax(double maximum)
{
    m_maximum = maximum;
}

void BarChart::setMinMax(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void BarChart::setPrecision(uchar decimals)
{
    m_precision = decimals;
}

void BarChart::setAutoHeight(bool automatic)
{
    m_autoHeight = automatic ? 1.0 : 0.0;
}

uchar BarChart::getBarAmount() const
{
    return m_count;
}

QString BarChart::getBarName(uchar index) const
{
    return goodIndex(index) ? m_names.at(index) : QString();
}

double BarChart::getBarValue(uchar index) const
{
    return goodIndex(index) ? m_values.at(index) : 0.0;
}

double BarChart::getBarWidthRatio() const
{
    return m_widthRatio;
}

double BarChart::getMin() const
{
    return m_minimum;
}

double BarChart::getMax() const
{
    return m_maximum;
}

uchar BarChart::getPrecision() const
{
    return m_precision;
}

bool BarChart::getShowNames() const
{
    return m_showNames;
}

bool BarChart::getShowValues() const
{
    return m_showValues;
}

QColor BarChart::getTextColor() const
{
    return m_text;
}

QColor BarChart::getBackgroundColor() const
{
    return m_background;
}

bool BarChart::getAutoHeight() const
{
    return m_autoHeight != 0.0;
}

bool BarChart::goodIndex(uchar index) const
{
    // A uchar cannot be negative, so one comparison covers the range; with zero bars every index
    // fails.
    return index < m_count;
}

void BarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect viewport = painter.viewport();
    const int w = viewport.width();
    const int h = viewport.height();
    // With no bars nothing is painted, not even the background.
    if (m_count == 0)
        return;

    painter.setFont(font());
    // Measured, not taken from the point size: a pixel-sized font has none.
    const QFontMetrics metrics(font());
    // Each text row is the font height plus two pixels.
    const int th = metrics.height() + 2;
    // Plot height: h 100 and font height 14 with both rows shown give th 16 and ph 68.
    int ph = h;
    if (m_showNames)
        ph -= th;
    if (m_showValues)
        ph -= th;

    // Integer division leaves any spare pixels at the right. w 205 and 4 bars give slot 51; ratio
    // 0.8 gives bar width 40 (from 40.8) and a first x of 5.
    const int slotWidth = std::max(w / int(m_count), 1);
    const int barWidth = int(std::max(slotWidth * m_widthRatio, 1.0));
    const bool textRow = m_showNames || m_showValues;

    // Only the plot area is filled; this call does not fill the text rows.
    painter.fillRect(QRect(0, 0, w, ph), m_background);

    int x = (slotWidth - barWidth) / 2;
    for (int i = 0; i < m_count; ++i, x += slotWidth) {
        const double value = m_values.at(i);
        // The value is held in the range, and the height is at least m_minBarHeight, so a bar can
        // be taller than ph only when m_minBarHeight is.
        const int barHeight = ChartMath::barHeight(value, m_minimum, m_maximum, ph, m_minBarHeight);
        const QRect bar(x, ph - barHeight, barWidth, barHeight);
        // The outline is in the bar colour; the first fill is the text colour when a text row is
        // shown, otherwise no fill.
        painter.setPen(m_colors.at(i));
        painter.setBrush(textRow ? QBrush(m_text) : QBrush(Qt::NoBrush));
        painter.drawRect(bar);
        // A patterned style shows the text colour between its lines.
        painter.fillRect(bar, QBrush(m_colors.at(i), m_styles.at(i)));

        painter.setPen(m_text);
        // Each value is centred in its whole slot with m_precision decimals: 0.5 with precision 2
        // prints "0.50".
        if (m_showValues)
            painter.drawText(QRect(i * slotWidth, ph + 1, slotWidth, th), Qt::AlignCenter,
                             QString::number(value, 'f', m_precision));
        if (m_showNames) {
            // Names go below the value row when both rows are shown.
            const int top = ph + 1 + (m_showValues ? th : 0);
            const QString& name = m_names.at(i);
            // A name wider than its slot, counting a 4-pixel margin, is left aligned so that its
            // beginning sits at the slot's left edge; a name that fits is centred.
            const Qt::Alignment alignment = metrics.horizontalAdvance(name) + 4 > slotWidth
                ? Qt::AlignLeft | Qt::AlignVCenter
                : Qt::AlignCenter;
            // The rectangle is 5 pixels narrower than the slot, leaving a gap before the next
            // name.
            painter.drawText(QRect(i * slotWidth, top, slotWidth - 5, th), alignment, name);
        }
    }
}
