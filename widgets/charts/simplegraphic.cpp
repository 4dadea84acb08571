/*
 * Plots one or more numbered channels of float values as lines or bars, with optional grid lines,
 * x labels, minimum and maximum y labels, and a header. State lives in Private. Setters store it,
 * and most call requestRepaint, which starts an UpdateTimer whose update signal is connected to
 * QWidget::update. paintEvent recomputes everything each time: the y range over all finite values
 * or the fixed range, the scales, grid, channels and labels. It also shows tooltips by testing the
 * cursor position read during the paint. Theme colours apply until a caller sets the background or
 * text colour.
 */
#include "widgets/charts/simplegraphic.h"

#include "core/helpers/connectionhelper.h"
#include "core/text/texthelper.h"
#include "core/threads/updatetimer.h"
#include "widgets/charts/chartmath_p.h"
#include "widgets/theme/stylehelper.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MaxValuesPerChannel = 1000;
constexpr int MaxVerticalGridLines = 1000;
constexpr int MaxHorizontalGridLines = 100;
constexpr int MaxXLabels = 100;
const QColor DefaultGraphicColor(0x115599);

QMap<int, QColor> defaultColors()
{
    return {{0, QColor(0x115599)}, {1, QColor(0x995511)}, {2, QColor(0x559911)}, {3, QColor(0xCC3300)}};
}

} // namespace

struct SimpleGraphic::Private
{
    QTextOption headerOption = QTextOption(Qt::AlignLeft | Qt::AlignTop);
    // Channel number to its values; QMap iterates in ascending key order, so higher channels paint
    // over lower ones.
    QMap<int, QList<float>> channels;
    // Keyed by channel for lines and Drawing_Bars, but by value index in the separate-bar styles.
    QMap<int, QColor> colors = defaultColors();
    QMap<int, float> widths;
    // Custom x labels keyed by label index as a float and looked up with float(k).
    QMap<float, QString> customTexts;
    bool hovered = false;
    bool tooltipsShown = false;
    bool xTextVisible = true;
    bool yTextVisible = true;
    bool bottomLineVisible = true;
    bool zeroYTextVisible = true;
    QPen gridPen = QPen(QColor(0xAAAAAA), 1);
    QColor background = Qt::white;
    QColor text = Qt::black;
    // Until a caller sets a colour, it follows the theme.
    bool themedBackground = true;
    bool themedText = true;
    float textFontSize = 14.0f;
    Qt::Alignment xTextAlignment = Qt::AlignLeft;
    Qt::Alignment headerAlignment = Qt::AlignRight;
    DrawingStyle drawingStyle = Drawing_Lines;
    TextGridStyle textGridStyle = TextGrid_Numeric;
    QString header;
    bool fixedRange = false;
    float fixedMinimum = 0.0f;
    float fixedMaximum = 0.0f;
    // Grid spacing in data units, horizontal in values and vertical in y units; 0 or less draws no
    // grid lines.
    float horizontalTickScale = 0.0f;
    float verticalTickScale = 0.0f;
    ConnectionHelper connections;
    UpdateTimer* repaintTimer = nullptr;
};

SimpleGraphic::SimpleGraphic(QString header, QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->header = std::move(header);
    d->repaintTimer = new UpdateTimer(10, 4, this);
    d->connections << connect(d->repaintTimer, &UpdateTimer::update, this, qOverload<>(&QWidget::update));
    StyleHelper::Link(this, [this] {
        if (d->themedBackground)
            d->background = StyleHelper::ThemeColor(QStringLiteral("--z-field-bg"), Qt::white);
        if (d->themedText)
            d->text = StyleHelper::ThemeColor(QStringLiteral("--z-text"), Qt::black);
        update();
    });
}

SimpleGraphic::~SimpleGraphic()
{
    d->connections.clear();
}

void SimpleGraphic::requestRepaint()
{
    d->repaintTimer->start();
}

// --- data -------------------------------------------------------------------

void SimpleGraphic::setPoints(int channel, QList<float> values, bool update)
{
    // Negative channel numbers are ignored; inserting replaces a channel's earlier values.
    if (channel < 0)
        return;
    d->channels.insert(channel, std::move(values));
    if (update)
        requestRepaint();
}

void SimpleGraphic::setPoints(QList<float> values, bool update)
{
    setPoints(0, std::move(values), update);
}

void SimpleGraphic::setMultiPoints(QList<QList<float>> lists, bool update)
{
    // The lists become channels 0 to n-1; channels with higher numbers from earlier calls are
    // kept.
    for (int i = 0; i < lists.size(); ++i)
        d->channels.insert(i, std::move(lists[i]));
    if (update)
        requestRepaint();
}

void SimpleGraphic::clear()
{
    // Colours return to the defaults as well; widths, custom texts and any fixed range remain.
    d->colors = defaultColors();
    d->channels.clear();
    requestRepaint();
}

int SimpleGraphic::countChannels() const
{
    return d->channels.size();
}

// --- colours and widths -----------------------------------------------------

void SimpleGraphic::setGraphicColor(QColor colour, int index)
{
    if (index >= 0)
        d->colors.insert(index, colour);
}

void SimpleGraphic::setGraphicWidth(int width, int index)
{
    if (index >= 0)
        d->widths.insert(index, float(width));
}

void SimpleGraphic::clearGraphicColors()
{
    d->colors = defaultColors();
}

// --- appearance -------------------------------------------------------------

void SimpleGraphic::setBackgroundColor(QColor colour)
{
    d->themedBackground = false;
    d->background = colour;
    requestRepaint();
}

void SimpleGraphic::setTextColor(QColor colour)
{
    d->themedText = false;
    d->text = colour;
    requestRepaint();
}

void SimpleGraphic::setTextFontSize(float size)
{
    d->textFontSize = size;
    requestRepaint();
}

void SimpleGraphic::setTextGridStyle(TextGridStyle style)
{
    d->textGridStyle = style;
    requestRepaint();
}

void SimpleGraphic::setTextVisible(bool x, bool y)
{
    d->xTextVisible = x;
    d->yTextVisible = y;
    requestRepaint();
}

void SimpleGraphic::setTextXVisible(bool visible)
{
    d->xTextVisible = visible;
    requestRepaint();
}

void SimpleGraphic::setTextYVisible(bool visible)
{
    d->yTextVisible = visible;
    requestRepaint();
}

void SimpleGraphic::setTextXAlignment(Qt::Alignment alignment)
{
    d->xTextAlignment = alignment;
    requestRepaint();
}

void SimpleGraphic::setHeaderTextAlignment(Qt::Alignment alignment)
{
    d->headerAlignment = alignment;
    requestRepaint();
}

void SimpleGraphic::setBottomLineVisible(bool visible)
{
    d->bottomLineVisible = visible;
    requestRepaint();
}

void SimpleGraphic::setZeroYTextVisible(bool visible)
{
    d->zeroYTextVisible = visible;
    requestRepaint();
}

void SimpleGraphic::setDrawingStyle(DrawingStyle style)
{
    d->drawingStyle = style;
    requestRepaint();
}

void SimpleGraphic::setDrawAsBars(bool bars)
{
    d->drawingStyle = bars ? Drawing_Bars : Drawing_Lines;
}

void SimpleGraphic::setFixedYRange(float minimum, float maximum)
{
    // While fixedRange is set, paintEvent takes the y range from these values instead of the data.
    d->fixedRange = true;
    d->fixedMinimum = minimum;
    d->fixedMaximum = maximum;
}

void SimpleGraphic::setHorizontalPointTickScale(float scale)
{
    d->horizontalTickScale = scale;
}

void SimpleGraphic::setVerticalPointTickScale(float scale)
{
    d->verticalTickScale = scale;
}

void SimpleGraphic::setGridPen(QPen pen)
{
    d->gridPen = std::move(pen);
}

void SimpleGraphic::showTooltips(bool show)
{
    d->tooltipsShown = show;
    // Tooltips are placed while painting; moving the mouse must repaint.
    setMouseTracking(show);
}

void SimpleGraphic::setCustomTextGrid(QList<QString> texts)
{
    d->customTexts.clear();
    for (int i = 0; i < texts.size(); ++i)
        d->customTexts.insert(float(i), texts.at(i));
    // Labels map to value indexes 0, 1, 2 and so on, so each grid step is one value.
    d->horizontalTickScale = 1.0f;
    d->textGridStyle = TextGrid_CustomText;
    requestRepaint();
}

void SimpleGraphic::setCustomTextGrid(QMap<float, QString> texts)
{
    d->customTexts = std::move(texts);
    d->textGridStyle = TextGrid_CustomText;
    requestRepaint();
}

SimpleGraphic::DrawingStyle SimpleGraphic::drawingStyle() const
{
    return d->drawingStyle;
}

SimpleGraphic::TextGridStyle SimpleGraphic::textGridStyle() const
{
    return d->textGridStyle;
}

QColor SimpleGraphic::backgroundColor() const
{
    return d->background;
}

QColor SimpleGraphic::textColor() const
{
    return d->text;
}

// --- events -----------------------------------------------------------------

bool SimpleGraphic::event(QEvent* event)
{
    // Enter and Leave track hovering, which gates tooltips, and Leave also hides a shown tooltip.
    // Every event still goes on to QWidget::event.
    switch (event->type()) {
    case QEvent::Enter:
        d->hovered = true;
        break;
    case QEvent::Leave:
        d->hovered = false;
        QToolTip::hideText();
        break;
    case QEvent::MouseMove:
        if (d->tooltipsShown)
            requestRepaint();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void SimpleGraphic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Read at paint time, because tooltips are chosen while painting.
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    bool tooltipShown = false;
    const int w = width();
    // Together with the translation below, this keeps the drawing one pixel from the top and one
    // from the bottom edge.
    const int h = height() - 2;

    painter.fillRect(rect(), d->background);
    painter.translate(0, 1);
    QFont font = painter.font();
    // Pixel size from textFontSize, at least 1: 14.7 gives 14.
    font.setPixelSize(std::max(1, int(d->textFontSize)));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int th = metrics.height();
    // When x labels are shown, the plot leaves one text row at the bottom for them.
    const int ph = d->xTextVisible ? h - th : h;

    // Small widgets and an empty channel map show only the background.
    if (w < 10 || h < 10 || d->channels.isEmpty())
        return;

    // The range spans every channel; values that are not finite are left
    // out of it (and out of the drawing).
    int n = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    bool haveRange = false;
    for (auto it = d->channels.cbegin(); it != d->channels.cend(); ++it) {
        // n is the longest channel's length and is counted even when the range is fixed.
        n = std::max(n, int(it->size()));
        if (d->fixedRange)
            continue;
        for (float value : *it) {
            if (!std::isfinite(value))
                continue;
            // The first finite value seeds both ends. If no value is finite, the range stays 0..0
            // and verticalScale returns 0.05.
            if (!haveRange) {
                minimum = maximum = value;
                haveRange = true;
            } else {
                minimum = std::min(minimum, double(value));
                maximum = std::max(maximum, double(value));
            }
        }
    }
    if (d->fixedRange) {
        minimum = d->fixedMinimum;
        maximum = d->fixedMaximum;
    }
    // When every channel is empty, only the background shows.
    if (n == 0)
        return;

    // ph 100 and range -10..40 give sy 2, so value 15 lands at row 100 - 25 * 2 = 50.
    const double sy = ChartMath::verticalScale(ph, minimum, maximum);
    // Pixels per value column: w 300 and n 50 give 6, and never less than 1.
    const double sx = std::max(double(w) / n, 1.0);
    auto rowOf = [&](double value) { return ph - (value - minimum) * sy; };

    int baseline = ph;
    // Only a range that crosses zero gets a zero line, drawn in the painter's current pen; it also
    // becomes the baseline for horizontal grid lines, which otherwise count up from ph. With sy 2
    // and minimum -10 the line is at row 80.
    if (minimum < 0.0 && 0.0 < maximum) {
        const int y0 = ChartMath::pixel(ph + sy * minimum);
        painter.drawLine(0, y0, w, y0);
        baseline = y0;
    }

    if (d->horizontalTickScale > 0.0f) {
        painter.setPen(d->gridPen);
        const double step = sx * d->horizontalTickScale;
        // Lines start at x 0, one every sx * horizontalTickScale pixels; the cap bounds the loop
        // even for a very small scale.
        for (int k = 0; k < MaxVerticalGridLines; ++k) {
            const double x = k * step;
            if (x > w)
                break;
            painter.drawLine(QPointF(x, 0), QPointF(x, ph));
        }
    }
    if (d->bottomLineVisible) {
        painter.setPen(d->gridPen);
        // Drawn at ph - 1 so the line stays inside the plot, above the x labels.
        painter.drawLine(0, ph - 1, w, ph - 1);
    }
    if (d->verticalTickScale > 0.0f) {
        painter.setPen(d->gridPen);
        const double step = sy * d->verticalTickScale;
        for (int k = 0; k < MaxHorizontalGridLines; ++k) {
            // Lines go up from the baseline every sy * verticalTickScale pixels until they reach
            // the top.
            const double y = baseline - k * step;
            if (!(y > 0.0))
                break;
            painter.drawLine(QPointF(0, y), QPointF(w, y));
        }
    }

    const bool lines = d->drawingStyle == Drawing_Lines;
    const bool localValues = d->drawingStyle == Drawing_SeparateBarsLocalValue;
    if (lines)
        painter.setRenderHint(QPainter::Antialiasing, true);
    // Once columns are wider than 4 pixels, each bar leaves one pixel on each side: sx 6 gives
    // width 4 at gap 1.
    const ChartMath::BarGeometry bar = ChartMath::barGeometry(sx);
    const bool mayShowTooltip = d->tooltipsShown && d->hovered;

    for (auto it = d->channels.cbegin(); it != d->channels.cend(); ++it) {
        const QList<float>& values = *it;
        if (values.isEmpty())
            continue;
        // At most MaxValuesPerChannel values per channel are drawn, though n, and so the x scale,
        // counts every value.
        const int count = std::min(int(values.size()), MaxValuesPerChannel);
        const QColor channelColor = d->colors.value(it.key(), DefaultGraphicColor);

        if (lines) {
            // A line needs at least two points, so with n < 2 no channel draws a line.
            if (n < 2)
                continue;
            QPen pen(channelColor);
            // Width 2 unless one was set; stored widths come from ints, so the conversion back is
            // exact.
            pen.setWidth(int(d->widths.value(it.key(), 2.0f)));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // Lines span the full width, first value at x 0 and the n-th at x w: w 300 and n 4
            // give steps of 100. A shorter channel ends early.
            const double step = double(w) / double(n - 1);
            QPointF previous(0.0, ChartMath::held(rowOf(values.at(0)), -ChartMath::PixelLimit, ChartMath::PixelLimit));
            bool previousFinite = std::isfinite(values.at(0));
            for (int i = 0; i < count; ++i) {
                const double x = i * step;
                // A tooltip appears when the cursor column equals a value's x, and only the first
                // match in a paint is shown.
                if (mayShowTooltip && !tooltipShown && std::isfinite(values.at(i)) && double(mouse.x()) == x) {
                    QToolTip::showText(QCursor::pos(), QString::number(values.at(i), 'g', 6), this);
                    tooltipShown = true;
                }
                if (i == 0)
                    continue;
                const bool finite = std::isfinite(values.at(i));
                const QPointF next(x, ChartMath::held(rowOf(values.at(i)), 0.0, h));
                // A segment is drawn only between two finite neighbours, so a NaN or an infinity
                // leaves a gap in the line.
                if (finite && previousFinite)
                    painter.drawLine(previous, next);
                previous = next;
                previousFinite = finite;
            }
            continue;
        }

        painter.setPen(Qt::NoPen);
        // Drawing_Bars colours bars by channel; the separate styles colour each bar by its index,
        // so bar i takes colour i.
        const bool separate = d->drawingStyle != Drawing_Bars;
        for (int i = 0; i < count; ++i) {
            const float value = values.at(i);
            if (!std::isfinite(value))
                continue;
            // Bars of every channel share the same columns and paint over one another in channel
            // order.
            const double x = bar.gap + i * sx;
            const double top = ChartMath::held(rowOf(value), -ChartMath::PixelLimit, ChartMath::PixelLimit);
            const QColor colour = separate ? d->colors.value(i, DefaultGraphicColor) : channelColor;
            // Each bar runs from its value's row down to ph, the bottom of the plot.
            painter.fillRect(QRectF(x, top, bar.width, ph - top), colour);
            // In this style each bar also carries its value as a whole percentage, centred in its
            // column.
            if (localValues) {
                painter.setPen(d->text);
                painter.drawText(QRectF(x, 0, bar.width, ph), Qt::AlignCenter,
                                 QString::number(value, 'f', 0) + QLatin1Char('%'));
                painter.setPen(Qt::NoPen);
            }
            if (mayShowTooltip && !tooltipShown
                && QRect(ChartMath::pixel(x), 0, ChartMath::pixel(bar.width), ph).contains(mouse)) {
                const QString text = localValues ? QString::number(value, 'f', 0) + QLatin1Char('%')
                                                 : QString::number(value, 'g', 6);
                QToolTip::showText(QCursor::pos(), text, this);
                tooltipShown = true;
            }
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    if (d->horizontalTickScale > 0.0f && d->xTextVisible) {
        painter.setPen(d->text);
        const double step = sx * d->horizontalTickScale;
        QTextOption option(d->xTextAlignment);
        double x = 0.0;
        int k = 0;
        // A label advances one step, or two when its text is wider than a step, and k follows so
        // the text still matches its column. With step 20 and a 30-pixel label, the next column is
        // skipped. At most MaxXLabels labels are drawn.
        for (int labels = 0; labels < MaxXLabels && x < w; ++labels) {
            QString text;
            switch (d->textGridStyle) {
            case TextGrid_Numeric:
                text = QString::number(k);
                break;
            case TextGrid_Time:
                text = TextHelper::TimeToText(k, false);
                break;
            case TextGrid_CustomText:
                // A missing key gives an empty label, which still takes its step.
                text = d->customTexts.value(float(k));
                break;
            }
            const int advance = metrics.horizontalAdvance(text);
            painter.drawText(QRectF(x + 1, ph, std::max(double(advance + 2), step), th), text, option);
            const int advanceBy = advance > step ? 2 : 1;
            x += advanceBy * step;
            k += advanceBy;
        }
    }

    // The maximum is drawn at the top left and the minimum at the plot's bottom; the local-value
    // style draws neither.
    if (d->yTextVisible && !localValues) {
        painter.setPen(d->text);
        painter.drawText(QRectF(0, 0, width(), th), QString::number(maximum, 'f', 2), d->headerOption);
        if (d->zeroYTextVisible)
            painter.drawText(QRectF(0, ph - th, 200, th), QString::number(minimum, 'f', 2), QTextOption());
    }

    // Drawn last, in the top row that also holds the maximum label; its default right alignment
    // keeps it apart from that left-aligned label.
    if (!d->header.isEmpty()) {
        painter.setPen(d->text);
        painter.drawText(QRectF(0, 0, w, th), d->header, QTextOption(d->headerAlignment));
    }
}
