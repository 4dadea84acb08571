#include "signalviewer.h"

#include "signalcurve.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
constexpr int ScrollBarHeight = 16;
constexpr int SideMargin = 60;
constexpr double WindowStep = 5.0;

QPen markerPen(const SignalMarker& marker)
{
    QPen pen(marker.color);
    if (marker.lineStyle == 4) {
        pen.setWidth(2);
        pen.setStyle(Qt::DotLine);
    } else if (marker.lineStyle == 2) {
        pen.setWidth(2);
        pen.setDashPattern({4, 2});
    } else {
        pen.setWidth(1);
    }
    return pen;
}
} // namespace

SignalGraph::SignalGraph(QString title, QString shortTitle, QString legend, double minValue, double maxValue,
                         double scale, QColor color, double samplingRate, QList<double> samples, int style)
    : title(title), shortTitle(shortTitle.isEmpty() ? title : shortTitle), legend(legend), minValue(minValue),
      maxValue(maxValue), scale(scale), samples(samples), samplingRate(samplingRate), color(color), style(style)
{
}

SignalGraph::SignalGraph(QString title, QString shortTitle, QString legend, double minValue, double maxValue,
                         double scale, QColor color, double samplingRate, QList<QPointF> points, int style)
    : title(title), shortTitle(shortTitle.isEmpty() ? title : shortTitle), legend(legend), minValue(minValue),
      maxValue(maxValue), scale(scale), points(points), samplingRate(samplingRate), color(color), style(style)
{
}

SignalMarker::SignalMarker(QString tag, QString text, double position, double rangeLow, double rangeHigh,
                           QColor color, int lineStyle, int kind, QTextOption textOption)
    : text(text), tag(tag), position(position), rangeLow(rangeLow), rangeHigh(rangeHigh), textOption(textOption),
      color(color), lineStyle(lineStyle), kind(kind)
{
}

struct SignalViewer::Private
{
    QList<SignalGraph> graphs;
    QList<SignalMarker> markers;
    double totalSeconds = 0.0;
    // The last sample time of the longest curve: a drag stays within the data.
    double lastSampleSeconds = 0.0;
    double visibleSeconds = 60.0;
    QString title;
    QString decimalSeparator = QStringLiteral(".");
    int leftMargin = 0;
    double pixelsPerSecond = 0.0;
    int plotWidth = 0;
    double offsetSeconds = 0.0;
    bool timeAxisBelow = true;
    QPen majorGridPen;
    QPen minorGridPen;
    QPen axisPen{QColor(Qt::black)};
    bool scrollBarEnabled = false;
    bool storedMode = false;
    QScrollBar* scrollBar = nullptr;
    QString draggedTag;
    QColor backgroundColor;
    QList<QRect> labelRects;

    int scrollMaximum() const
    {
        return std::max(0, int(std::trunc(std::trunc(std::ceil(totalSeconds / WindowStep)) -
                                           visibleSeconds / WindowStep)));
    }

    // The range follows the data first, so that the bar is shown only where
    // it belongs (along the bottom edge) and only while it has somewhere to
    // go; a bar shown without its geometry sits in the top-left corner.
    void layoutScrollBar(SignalViewer* self)
    {
        {
            const QSignalBlocker blocker(scrollBar);
            scrollBar->setRange(0, scrollMaximum());
            scrollBar->setSingleStep(1);
            scrollBar->setPageStep(1);
        }
        const bool shown = scrollBarEnabled && storedMode && scrollBar->minimum() != scrollBar->maximum();
        if (shown) {
            scrollBar->setGeometry(0, self->height() - ScrollBarHeight, self->width(), ScrollBarHeight);
            scrollBar->show();
        } else {
            scrollBar->hide();
        }
        self->setContentsMargins(0, 0, 0, shown ? ScrollBarHeight : 0);
    }

    QString markerAt(int x) const
    {
        for (const SignalMarker& marker : markers) {
            if (marker.kind != SignalMarker::Vertical)
                continue;
            const int column = int(std::trunc((marker.position - offsetSeconds) * pixelsPerSecond));
            if (std::abs(column - (x - leftMargin)) < 5)
                return marker.tag;
        }
        return QString();
    }
};

SignalViewer::SignalViewer(QWidget* parent) : QWidget(parent), d(new Private)
{
    d->majorGridPen = QPen(QColor(0xAAAAAA));
    d->majorGridPen.setDashPattern({4, 2});
    d->minorGridPen = QPen(QColor(0xDDDDDD));
    d->minorGridPen.setDashPattern({1, 1});
    installEventFilter(this);

    d->scrollBar = new QScrollBar(Qt::Horizontal, this);
    d->scrollBar->setObjectName(QStringLiteral("scrollWithButtons"));
    d->scrollBar->setRange(0, 100);
    connect(d->scrollBar, &QScrollBar::valueChanged, this,
            [this](int value) { setOffsetSeconds(value * WindowStep); });
    resizeEvent(nullptr);
}

SignalViewer::~SignalViewer()
{
    delete d;
}

void SignalViewer::setData(QList<SignalGraph> graphs, QList<SignalMarker> markers)
{
    d->graphs = std::move(graphs);
    d->markers = std::move(markers);
    d->totalSeconds = 0.0;
    d->lastSampleSeconds = 0.0;
    for (const SignalGraph& graph : std::as_const(d->graphs)) {
        if (graph.samplingRate <= 0.0)
            continue;
        d->totalSeconds = std::max(d->totalSeconds, graph.samples.size() / graph.samplingRate);
        if (!graph.samples.isEmpty())
            d->lastSampleSeconds = std::max(d->lastSampleSeconds, (graph.samples.size() - 1) / graph.samplingRate);
    }
    {
        const QSignalBlocker blocker(d->scrollBar);
        d->scrollBar->setRange(0, d->scrollMaximum());
        d->scrollBar->setSingleStep(1);
        d->scrollBar->setPageStep(1);
        d->scrollBar->setValue(0);
    }
    d->layoutScrollBar(this);
    if (d->storedMode || d->totalSeconds <= d->visibleSeconds)
        setOffsetSeconds(0.0);
    else
        setOffsetSeconds(std::trunc(std::trunc(std::ceil(d->totalSeconds / WindowStep + 1)) * WindowStep -
                                    d->visibleSeconds));
    update();
}

void SignalViewer::setGraph(SignalGraph graph)
{
    setData({std::move(graph)}, {});
}

void SignalViewer::setVisibleSeconds(double seconds)
{
    d->visibleSeconds = seconds;
    if (d->scrollBar) {
        d->scrollBar->setRange(0, d->scrollMaximum());
        d->scrollBar->setSingleStep(1);
        d->scrollBar->setPageStep(1);
        d->scrollBar->setValue(0);
        d->layoutScrollBar(this);
    }
    update();
}

void SignalViewer::setOffsetSeconds(double seconds)
{
    double offset = std::trunc(std::floor(std::max(0.0, seconds) / WindowStep)) * WindowStep;
    if (d->visibleSeconds > d->totalSeconds)
        offset = 0.0;
    else if (offset + d->visibleSeconds > d->totalSeconds)
        offset = std::trunc(std::ceil(d->totalSeconds / WindowStep)) * WindowStep - d->visibleSeconds;
    d->offsetSeconds = offset;
    update();
    emit offsetSecondsChanged(int(std::trunc(offset)));
    const QSignalBlocker blocker(d->scrollBar);
    d->scrollBar->setValue(int(std::trunc(offset / WindowStep)));
}

double SignalViewer::getTotalSeconds() const
{
    return d->totalSeconds;
}

double SignalViewer::secondsAt(int x) const
{
    if (d->pixelsPerSecond <= 0.0)
        return d->offsetSeconds;
    return (x - d->leftMargin) / d->pixelsPerSecond + d->offsetSeconds;
}

void SignalViewer::setTitle(QString title)
{
    d->title = title;
}

void SignalViewer::setDecimalSeparator(QString separator)
{
    d->decimalSeparator = separator;
}

void SignalViewer::setTimeAxisOnTop()
{
    d->timeAxisBelow = false;
    update();
}

void SignalViewer::setScrollBarEnabled(bool enabled)
{
    d->scrollBarEnabled = enabled;
    if (d->scrollBar)
        resizeEvent(nullptr);
}

void SignalViewer::setStoredMode(bool stored)
{
    d->storedMode = stored;
    d->layoutScrollBar(this);
}

void SignalViewer::setAxisColor(QColor color)
{
    d->axisPen.setColor(color);
    update();
}

void SignalViewer::setMinorGridColor(QColor color)
{
    d->minorGridPen.setColor(color);
    update();
}

void SignalViewer::setMajorGridColor(QColor color)
{
    d->majorGridPen.setColor(color);
    update();
}

void SignalViewer::setBackgroundColor(QColor color)
{
    d->backgroundColor = color;
    update();
}

QList<QRect> SignalViewer::markerLabelRects() const
{
    return d->labelRects;
}

int SignalViewer::timeGridStep(int plotWidth, double visibleSeconds, int labelWidth)
{
    if (visibleSeconds <= 0.0)
        return 10;
    for (int k = 1;; ++k) {
        const int intervals = int(std::trunc(visibleSeconds / (5.0 * k)));
        // A window shorter than one labelled step: nothing to space apart.
        if (intervals <= 0)
            return k;
        if (plotWidth / intervals >= labelWidth)
            return k;
    }
}

QString SignalViewer::valueLabel(double value, bool small, const QString& decimalSeparator)
{
    if (value == 0.0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'f', small ? 1 : 0);
    if (small)
        text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

bool SignalViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != this)
        return QWidget::eventFilter(watched, event);
    // A drag ends however the button comes up: over the plot, in a context
    // menu that took the release, or in another window. Left open, the next
    // press would carry the old marker along.
    auto endDrag = [this] {
        if (d->draggedTag.isEmpty())
            return;
        d->draggedTag.clear();
        setCursor(Qt::ArrowCursor);
        emit markerMoveStopped();
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the left button drags: a right press opens the context menu,
        // which takes the release, and a marker near it must stay put.
        const QString hit = mouse->button() == Qt::LeftButton ? d->markerAt(mouse->position().toPoint().x())
                                                               : QString();
        endDrag();
        if (!hit.isEmpty()) {
            d->draggedTag = hit;
            setCursor(Qt::SizeHorCursor);
            emit markerMoveStarted();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        d->draggedTag.clear();
        setCursor(Qt::ArrowCursor);
        emit markerMoveStopped();
        break;
    case QEvent::MouseMove: {
        if (d->draggedTag.isEmpty())
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton)) {
            endDrag(); // the release went elsewhere
            break;
        }
        if (d->pixelsPerSecond <= 0.0)
            break;
        const int mouseX = mouse->position().toPoint().x();
        const double x = std::clamp<double>(mouseX - d->leftMargin, 0.0, std::max(0, width() - 2 * d->leftMargin));
        double seconds = x / d->pixelsPerSecond + d->offsetSeconds;
        // Beyond the data the pressure reads 0 and the marker would lose its value.
        seconds = std::clamp(seconds, 0.0, d->lastSampleSeconds);
        const QString tag = d->draggedTag;
        auto found = std::find_if(d->markers.begin(), d->markers.end(),
                                  [&](const SignalMarker& marker) { return marker.tag == tag; });
        if (found == d->markers.end())
            break;
        found->position = seconds;
        QString text = found->text;
        // The receiver may replace the markers (setData) while it runs.
        emit markerUpdated(tag, seconds, text);
        found = std::find_if(d->markers.begin(), d->markers.end(),
                             [&](const SignalMarker& marker) { return marker.tag == tag; });
        if (found != d->markers.end())
            found->text = text;
        update();
        break;
    }
    case QEvent::ContextMenu:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut:
        endDrag();
        break;
    case QEvent::EnabledChange:
        if (!isEnabled())
            endDrag();
        break;
    default:
        break;
    }
    return false;
}

void SignalViewer::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    d->layoutScrollBar(this);
}

void SignalViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int drawingHeight = height() - (d->scrollBarEnabled ? ScrollBarHeight : 0);
    if (!isEnabled())
        painter.setOpacity(0.4);

    int top, bottom;
    if (d->timeAxisBelow) {
        top = drawingHeight < 300 ? 6 : 12;
        bottom = drawingHeight < 300 ? 25 : 50;
    } else {
        top = drawingHeight < 300 ? 4 : 50;
        bottom = drawingHeight < 300 ? 4 : 10;
    }
    const int plotWidth = std::max(0, width() - 2 * SideMargin);
    const int plotHeight = std::max(0, drawingHeight - top - bottom);
    d->leftMargin = SideMargin;
    d->plotWidth = plotWidth;
    painter.translate(SideMargin, top);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    const QTextOption centred(Qt::AlignCenter);
    QTextOption right(Qt::AlignRight | Qt::AlignVCenter);
    QTextOption left(Qt::AlignLeft | Qt::AlignVCenter);
    QTextOption noWrap = centred;
    noWrap.setWrapMode(QTextOption::NoWrap);

    if (!d->title.isEmpty() && drawingHeight >= 300) {
        painter.setPen(d->axisPen);
        const double y = d->timeAxisBelow ? plotHeight + bottom / 2.0 : -top;
        painter.drawText(QRectF(0, y, plotWidth, 25), d->title, noWrap);
    }

    const bool hasWindow = d->visibleSeconds > 0.0;
    const double pps = hasWindow ? plotWidth / d->visibleSeconds : 0.0;
    d->pixelsPerSecond = pps;
    const double offset = d->offsetSeconds;

    // Time grid.
    if (hasWindow) {
        const QFontMetrics metrics = painter.fontMetrics();
        const int labelWidth = metrics.horizontalAdvance(QStringLiteral("100")) + 4;
        const int k = timeGridStep(plotWidth, d->visibleSeconds, labelWidth);
        const bool labels = drawingHeight >= 300 || d->timeAxisBelow;
        const int labelTop = d->timeAxisBelow ? int(std::trunc(plotHeight + 7.5)) : -27;
        for (int t = 0; t <= d->visibleSeconds; t += k) {
            const int x = int(std::trunc(t * pps));
            const bool major = t % (5 * k) == 0;
            if (major && labels) {
                QString text = QString::number(t + offset, 'f', 0);
                if (t + k > d->visibleSeconds)
                    text += QLatin1Char(' ') + QCoreApplication::translate("Generic", "s");
                painter.setPen(d->axisPen);
                painter.drawText(QRectF(x - 25, labelTop, 50, 20), text, noWrap);
            }
            painter.setPen(major ? d->majorGridPen : d->minorGridPen);
            painter.drawLine(x, 0, x, plotHeight);
            const int tick = !labels ? 0 : (major ? 7 : 3);
            painter.setPen(d->axisPen);
            if (tick > 0) {
                if (d->timeAxisBelow)
                    painter.drawLine(x, plotHeight, x, plotHeight + tick);
                else
                    painter.drawLine(x, 0, x, -tick);
            }
        }
    }

    // Curves go into an image the size of the plot, which clips them.
    QImage curves(std::max(1, plotWidth), std::max(1, plotHeight), QImage::Format_ARGB32_Premultiplied);
    curves.fill(Qt::transparent);
    int legendRow = 10;
    // Texts the marker labels must leave readable.
    QList<QRect> legendRects;
    const bool oneGraph = d->graphs.size() == 1;
    for (int i = 0; i < d->graphs.size() && hasWindow; ++i) {
        const SignalGraph& graph = d->graphs.at(i);
        const double range = graph.maxValue - graph.minValue;
        if (!(range > 0.0))
            continue;
        const bool small = range < 10.0;
        const double pixelsPerUnit = plotHeight / range;
        auto rowOf = [&](double v) {
            return int(std::trunc(std::clamp(plotHeight - (v - graph.minValue) * pixelsPerUnit, 0.0,
                                             double(plotHeight))));
        };

        if (i < 2) {
            double step = (small ? 0.1 : 50.0) / 5.0;
            auto tooDense = [&](double s) {
                const int intervals = int(std::trunc(range / s));
                return intervals > 0 && double(plotHeight) / intervals < 40.0 / 7.0;
            };
            if (tooDense(step))
                step = (small ? 0.5 : 100.0) / 5.0;
            if (tooDense(step))
                step = (small ? 1.0 : 200.0) / 5.0;

            painter.setPen(d->axisPen);
            const QString title = painter.fontMetrics().horizontalAdvance(graph.title) > plotHeight
                ? graph.shortTitle : graph.title;
            auto drawLeftTitle = [&] {
                painter.save();
                painter.rotate(-90);
                painter.drawText(QRectF(-(plotHeight + 50), -60, plotHeight + 100, 28), title, noWrap);
                painter.restore();
            };
            auto drawRightTitle = [&] {
                painter.save();
                painter.rotate(90);
                painter.drawText(QRectF(-50, -(plotWidth + 60), plotHeight + 100, 28), title, noWrap);
                painter.restore();
            };
            if (i == 0)
                drawLeftTitle();
            if (i == 1 || oneGraph)
                drawRightTitle();

            auto valueLine = [&](int n, double v) {
                const int row = rowOf(v);
                const bool major = n % 5 == 0;
                const int tick = major ? 7 : 3;
                if (i == 0) {
                    if (major) {
                        painter.setPen(d->axisPen);
                        painter.drawText(QRectF(-60, row - 10, 48, 20), valueLabel(v, small, d->decimalSeparator),
                                         right);
                    }
                    painter.setPen(major ? d->majorGridPen : d->minorGridPen);
                    painter.drawLine(0, row, plotWidth, row);
                    painter.setPen(d->axisPen);
                    painter.drawLine(0, row, -tick, row);
                }
                if (i == 1 || oneGraph) {
                    painter.setPen(d->axisPen);
                    if (major)
                        painter.drawText(QRectF(plotWidth + 12, row - 9, 60, 20),
                                         valueLabel(v, small, d->decimalSeparator), QTextOption());
                    painter.drawLine(plotWidth, row, plotWidth + tick, row);
                }
            };
            for (int n = 0; n <= graph.maxValue / step; ++n)
                valueLine(n, n * step);
            for (int n = 1; n <= -graph.minValue / step; ++n)
                valueLine(n, -n * step);
        }

        QPen graphPen(graph.color, 2);
        if (!graph.legend.isEmpty()) {
            const int textWidth = painter.fontMetrics().horizontalAdvance(graph.legend) + 10;
            const int x0 = plotWidth - textWidth;
            painter.setPen(graphPen);
            painter.drawLine(x0 - 14, legendRow + 10, x0 - 4, legendRow + 10);
            painter.setPen(d->axisPen);
            painter.drawText(QRectF(x0, legendRow, textWidth, 20), graph.legend, left);
            legendRects << QRect(x0 - 14, legendRow + 2, textWidth + 14, 16);
            legendRow += 20;
        }

        if (graph.samplingRate <= 0.0)
            continue;
        if (!graph.samples.isEmpty()) {
            SignalCurveGeometry geometry;
            geometry.firstIndex = int(std::trunc(graph.samplingRate * offset));
            geometry.pixelsPerSample = pps / graph.samplingRate;
            geometry.scale = graph.scale;
            geometry.minimum = graph.minValue;
            geometry.pixelsPerUnit = pixelsPerUnit;
            geometry.plotWidth = plotWidth;
            geometry.plotHeight = plotHeight;
            SignalCurve::drawDecimated(curves, graphPen, graph.samples, geometry);
        } else if (graph.style == 1 || graph.style == 3) {
            QPainter curvePainter(&curves);
            curvePainter.setRenderHint(QPainter::Antialiasing, true);
            curvePainter.setPen(graphPen);
            auto pointRow = [&](double v) {
                return std::clamp(plotHeight - (graph.scale * v - graph.minValue) * pixelsPerUnit, 1.0,
                                  std::max(1.0, double(plotHeight)));
            };
            if (graph.style == 3) {
                curvePainter.setPen(Qt::NoPen);
                curvePainter.setBrush(graph.color);
            }
            bool first = true;
            QPointF previous;
            for (const QPointF& p : graph.points) {
                // A value that is not a number is a gap: nothing measured there.
                if (!std::isfinite(p.y())) {
                    first = true;
                    continue;
                }
                const QPointF point((p.x() - offset) * pps, pointRow(p.y()));
                if (graph.style == 1 && !first)
                    curvePainter.drawLine(previous, point);
                else if (graph.style == 3)
                    curvePainter.drawEllipse(point, 1.0, 1.0);
                first = false;
                previous = point;
                if (point.x() >= plotWidth)
                    break;
            }
        }
    }
    painter.drawImage(0, 0, curves);
    painter.setPen(d->axisPen);

    // Markers: first every line, then the labels on plates above them.
    struct Drawn
    {
        const SignalMarker* marker;
        int at; // vertical: column; horizontal: row
        int labelRow; // vertical only
    };
    QList<Drawn> drawn;
    int labelRow = 2;
    for (const SignalMarker& marker : std::as_const(d->markers)) {
        if (marker.kind == SignalMarker::Horizontal) {
            const double span = marker.rangeHigh - marker.rangeLow;
            if (!(span != 0.0))
                continue;
            const int row = int(std::trunc(plotHeight - (marker.position - marker.rangeLow) * plotHeight / span));
            painter.setPen(markerPen(marker));
            painter.drawLine(0, row, plotWidth, row);
            drawn.append({&marker, row, 0});
        } else if (marker.kind == SignalMarker::Vertical && hasWindow) {
            const int x = int(std::trunc((marker.position - offset) * pps));
            if (x < 0 || x >= plotWidth)
                continue;
            painter.setPen(markerPen(marker));
            painter.drawLine(x, 1, x, plotHeight);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(d->axisPen.color());
            painter.drawPolygon(QPolygon({QPoint(x, plotHeight), QPoint(x + 5, plotHeight + 5),
                                          QPoint(x + 5, plotHeight + 8), QPoint(x - 5, plotHeight + 8),
                                          QPoint(x - 5, plotHeight + 5)}));
            painter.drawPolygon(QPolygon({QPoint(x, 1), QPoint(x + 5, -4), QPoint(x + 5, -7), QPoint(x - 5, -7),
                                          QPoint(x - 5, -4)}));
            painter.restore();
            drawn.append({&marker, x, labelRow});
            labelRow += 20;
        }
    }

    // A label goes where the markers' own rule puts it unless another
    // marker's line would run through its digits, it would cover a legend or
    // another label, or it would leave the plot: then to the other side of
    // its marker, or a row further down.
    QList<QRect> taken = legendRects;
    auto fits = [&](const QRect& box, const Drawn* own) {
        if (box.left() < 1 || box.right() > plotWidth - 1 || box.top() < 1 || box.bottom() > plotHeight - 1)
            return false;
        for (const Drawn& other : std::as_const(drawn)) {
            if (&other == own)
                continue;
            const bool vertical = other.marker->kind == SignalMarker::Vertical;
            const int low = vertical ? box.left() : box.top();
            const int high = vertical ? box.right() : box.bottom();
            if (other.at + 1 >= low && other.at - 1 <= high)
                return false;
        }
        for (const QRect& rect : std::as_const(taken))
            if (rect.intersects(box))
                return false;
        return true;
    };
    struct Label
    {
        QRect box;
        QRectF rect;
        QTextOption option;
        const QString* text = nullptr;
    };
    QList<Label> labels(drawn.size());
    auto place = [&](int index, const QList<QPair<QRectF, QTextOption>>& candidates) {
        const Drawn& marker = drawn.at(index);
        if (marker.marker->text.isEmpty())
            return;
        Label label{QRect(), candidates.first().first, candidates.first().second, &marker.marker->text};
        label.box = painter.boundingRect(label.rect, marker.marker->text, label.option).toAlignedRect();
        for (const auto& [rect, option] : candidates) {
            const QRect box = painter.boundingRect(rect, marker.marker->text, option).toAlignedRect();
            if (fits(box, &marker)) {
                label = {box, rect, option, &marker.marker->text};
                break;
            }
        }
        taken << label.box;
        labels[index] = label;
    };
    // Horizontal labels first: they have fewer places to go.
    int legendLeft = plotWidth;
    for (const QRect& rect : std::as_const(legendRects))
        legendLeft = std::min(legendLeft, rect.left());
    for (int i = 0; i < drawn.size(); ++i) {
        const Drawn& marker = drawn.at(i);
        if (marker.marker->kind != SignalMarker::Horizontal)
            continue;
        const QTextOption option = marker.marker->textOption;
        const int row = marker.at;
        place(i, {{QRectF(0, row - 26, plotWidth - 3, 24), option},
                  {QRectF(0, row + 2, plotWidth - 3, 24), option},
                  {QRectF(0, row - 26, legendLeft - 6, 24), option},
                  {QRectF(0, row + 2, legendLeft - 6, 24), option}});
    }
    const int lineHeight = painter.fontMetrics().height();
    for (int i = 0; i < drawn.size(); ++i) {
        const Drawn& marker = drawn.at(i);
        if (marker.marker->kind != SignalMarker::Vertical)
            continue;
        const int x = marker.at;
        const int textWidth = painter.fontMetrics().horizontalAdvance(marker.marker->text);
        // Past the other markers' lines that a side is crowded with: a line
        // runs the whole height, so no other row gets clear of it.
        auto pastLines = [&](int left, int step) {
            for (int tries = 0; tries < drawn.size(); ++tries) {
                bool moved = false;
                for (const Drawn& other : std::as_const(drawn)) {
                    if (&other == &marker || other.marker->kind != SignalMarker::Vertical)
                        continue;
                    if (other.at + 1 >= left && other.at - 1 <= left + textWidth) {
                        left = step > 0 ? other.at + 3 : other.at - 3 - textWidth;
                        moved = true;
                    }
                }
                if (!moved)
                    break;
            }
            return left;
        };
        auto both = [&](QList<QPair<QRectF, QTextOption>>& list, int row) {
            list.append({QRectF(x + 2, row, plotWidth, 20), QTextOption()});
            list.append({QRectF(x - 3 - textWidth, row, plotWidth, 20), QTextOption()});
            list.append({QRectF(pastLines(x + 2, 1), row, plotWidth, 20), QTextOption()});
            list.append({QRectF(pastLines(x - 3 - textWidth, -1), row, plotWidth, 20), QTextOption()});
        };
        QList<QPair<QRectF, QTextOption>> candidates;
        both(candidates, marker.labelRow);
        for (int row = 2; row + lineHeight < plotHeight; row += 20)
            if (row != marker.labelRow)
                both(candidates, row);
        place(i, candidates);
    }

    const QColor plate = d->backgroundColor.isValid() ? d->backgroundColor : palette().color(backgroundRole());
    d->labelRects.clear();
    for (const Label& label : std::as_const(labels)) {
        if (!label.text)
            continue;
        painter.fillRect(label.box.adjusted(0, 0, 1, 0), plate);
        painter.setPen(d->axisPen);
        painter.drawText(label.rect, *label.text, label.option);
        d->labelRects << label.box.translated(SideMargin, top);
    }

    painter.setPen(d->axisPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, plotWidth, plotHeight);
}
