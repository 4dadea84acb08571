#include "signalviewer.h"

#include "markerlabellayout.h"
#include "signalcurve.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
constexpr int ScrollBarHeight = 16;
constexpr double WindowStep = 5.0;

// Margins above and below the plot: room for the time labels on the side of
// the time axis, and for the title below it.
constexpr int TopWithAxisBelow = 12;
constexpr int BottomWithAxisBelow = 50;
constexpr int CompactTopWithAxisBelow = 6;
constexpr int CompactBottomWithAxisBelow = 25;
constexpr int TopWithAxisOnTop = 50;
constexpr int BottomWithAxisOnTop = 10;
constexpr int CompactMarginWithAxisOnTop = 4;

constexpr qreal DisabledOpacity = 0.4;
constexpr int TitleHeight = 25;

// Every fifth time or value line is a major one, with a label.
constexpr int MajorLineEvery = 5;
constexpr int MajorTick = 7;
constexpr int MinorTick = 3;

constexpr int TimeLabelPadding = 4; // added to the width of "100"
constexpr int TimeLabelWidth = 50;
constexpr int TimeLabelHeight = 20;
constexpr double TimeLabelGapBelow = 7.5;
constexpr int TimeLabelTopAbove = -27;

// Value lines: the step for a small and a large range, widened to the next
// pair while the lines lie closer than the minimum spacing. The steps after
// the third are taken only where the labels would run together: a pulse
// axis of 0 to 1000 in a plot of a grid of four has room for three labels,
// not six.
constexpr double SmallValueSteps[] = {0.1 / 5.0, 0.5 / 5.0, 1.0 / 5.0, 2.0 / 5.0, 5.0 / 5.0};
constexpr double LargeValueSteps[] = {50.0 / 5.0, 100.0 / 5.0, 200.0 / 5.0, 500.0 / 5.0, 1000.0 / 5.0};
constexpr int LineSpacingSteps = 3;
constexpr int ValueSteps = 5;
constexpr double MinValueLineSpacing = 40.0 / 7.0;
// The axis title's rectangle reaches this far past both ends of the plot.
constexpr int AxisTitleOverhang = 50;
constexpr int AxisTitleHeight = 28;

constexpr int LegendTop = 10;
constexpr int LegendRowHeight = 20;
constexpr int LegendTextPadding = 10;
// The legend's sample line runs between these distances left of the text.
constexpr int LegendLineStart = 14;
constexpr int LegendLineEnd = 4;

constexpr int CurvePenWidth = 2;
constexpr double DotRadius = 1.0;

// A press this close to a vertical marker's line, in pixels, takes it.
constexpr int MarkerPickDistance = 5;
// A level's label lies in a band this high above or below its line.
constexpr int LevelLabelHeight = 24;
constexpr int LevelLabelGap = 2;
// Between a level's label and the legends, when it moves left of them.
constexpr int LevelLabelLegendGap = 6;
// A level whose label gives way stands as a tag on the right value axis:
// this far from the plot, with this much room around its value.
constexpr int AxisTagGap = 2;
constexpr int AxisTagPadding = 2;
// The pointers at both ends of a vertical marker's line.
constexpr int PointerHalfWidth = 5;
constexpr int PointerLength = 8;

// The focus frame runs along the widget's edge, clear of the plot's texts;
// the chosen marker's label gets a thinner one while the plot has the focus.
constexpr int FocusFrameWidth = 2;
constexpr int ChosenLabelFrameWidth = 1;

QPen markerPen(const SignalMarker& marker)
{
    QPen pen(marker.color);
    if (marker.lineStyle == SignalMarker::DottedLine) {
        pen.setWidth(2);
        pen.setStyle(Qt::DotLine);
    } else if (marker.lineStyle == SignalMarker::DashedLine) {
        pen.setWidth(2);
        pen.setDashPattern({4, 2});
    } else {
        pen.setWidth(1);
    }
    return pen;
}

// A label's text on one line: its short form where the step drops the units
// or the whole text would not fit, and cut only where even the short form is
// wider than the room. The cut ("…137") takes the start, the marker's name,
// and keeps the end: the value is what a person reads the label for.
QString labelText(const QFontMetrics& metrics, const SignalMarker& marker, int room, bool shortForm)
{
    const QString text = shortForm || metrics.horizontalAdvance(marker.text) > room
        ? (marker.shortText.isEmpty() ? marker.text : marker.shortText)
        : marker.text;
    return metrics.elidedText(text, Qt::ElideLeft, std::max(0, room));
}

QTextOption centredOnOneLine()
{
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

QTextOption rightAligned()
{
    return QTextOption(Qt::AlignRight | Qt::AlignVCenter);
}

QTextOption leftAligned()
{
    return QTextOption(Qt::AlignLeft | Qt::AlignVCenter);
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

int SignalFrame::sideMargin(int labelWidth, int line)
{
    return std::max(SideMargin, ValueLabelGap + labelWidth + TitleGap + line + EdgeGap);
}

SignalFrame SignalFrame::compute(QSize widgetSize, bool scrollBarEnabled, bool timeAxisBelow, double visibleSeconds,
                                 double offsetSeconds, const SignalSideTexts& sides)
{
    SignalFrame frame;
    // The scroll bar's strip is kept free whether the bar shows or not.
    frame.drawingHeight = widgetSize.height() - (scrollBarEnabled ? ScrollBarHeight : 0);
    frame.timeAxisBelow = timeAxisBelow;
    const bool compact = frame.isCompact();
    if (timeAxisBelow) {
        frame.top = compact ? CompactTopWithAxisBelow : TopWithAxisBelow;
        frame.bottom = compact ? CompactBottomWithAxisBelow : BottomWithAxisBelow;
    } else {
        frame.top = compact ? CompactMarginWithAxisOnTop : TopWithAxisOnTop;
        frame.bottom = compact ? CompactMarginWithAxisOnTop : BottomWithAxisOnTop;
    }
    frame.leftMargin = sideMargin(sides.leftLabel, sides.line);
    frame.rightMargin = sideMargin(sides.rightLabel, sides.line);
    frame.plotWidth = std::max(0, widgetSize.width() - frame.leftMargin - frame.rightMargin);
    frame.plotHeight = std::max(0, frame.drawingHeight - frame.top - frame.bottom);
    frame.visibleSeconds = visibleSeconds;
    frame.offsetSeconds = offsetSeconds;
    frame.pixelsPerSecond = frame.hasWindow() ? frame.plotWidth / visibleSeconds : 0.0;
    return frame;
}

int SignalFrame::columnOf(double seconds) const
{
    return int(std::trunc((seconds - offsetSeconds) * pixelsPerSecond));
}

SignalValueScale SignalValueScale::compute(const SignalGraph& graph, int plotHeight, int labelHeight)
{
    SignalValueScale scale;
    scale.minimum = graph.minValue;
    scale.range = graph.maxValue - graph.minValue;
    scale.plotHeight = plotHeight;
    scale.valid = scale.range > 0.0;
    if (!scale.valid)
        return scale;
    scale.small = scale.range < SmallRange;
    scale.pixelsPerUnit = plotHeight / scale.range;
    const double* steps = scale.small ? SmallValueSteps : LargeValueSteps;
    auto tooDense = [&](double step) {
        const int intervals = int(std::trunc(scale.range / step));
        return intervals > 0 && double(plotHeight) / intervals < MinValueLineSpacing;
    };
    int widened = 0;
    while (widened < LineSpacingSteps - 1 && tooDense(steps[widened]))
        ++widened;
    // A label is centred on its line: two of them keep apart when their
    // lines lie a label's height apart.
    const auto labelsMeet = [&](double step) {
        return labelHeight > 0 && MajorLineEvery * step * scale.pixelsPerUnit < labelHeight;
    };
    while (widened < ValueSteps - 1 && labelsMeet(steps[widened]))
        ++widened;
    scale.step = steps[widened];
    return scale;
}

int SignalValueScale::axisRow(double value) const
{
    return int(std::trunc(std::clamp(plotHeight - (value - minimum) * pixelsPerUnit, 0.0, double(plotHeight))));
}

double SignalValueScale::curveRow(double value, double scale) const
{
    return std::clamp(plotHeight - (scale * value - minimum) * pixelsPerUnit, 1.0, std::max(1.0, double(plotHeight)));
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
    int plotWidth = 0;
    int plotTop = 0;
    int plotHeight = 0;
    double pixelsPerSecond = 0.0;
    double offsetSeconds = 0.0;
    bool timeAxisBelow = true;
    QPen majorGridPen;
    QPen minorGridPen;
    QPen axisPen{QColor(Qt::black)};
    bool scrollBarEnabled = false;
    bool storedMode = false;
    QScrollBar* scrollBar = nullptr;
    QString draggedTag;
    // The dragged tag moves by keys: the mouse leaves it alone, and the
    // arrow key's release ends it.
    bool keyMove = false;
    QColor backgroundColor;
    QColor focusColor;
    QList<QRect> labelRects;
    // The other texts the last paint wrote (value and time labels, axis
    // titles, legends, the title), where their letters lie.
    mutable QList<QRect> textRects;
    QString summary;
    QString chosenTag;

    // A marker whose line was drawn: at its column (vertical) or row
    // (horizontal).
    struct DrawnMarker
    {
        const SignalMarker* marker;
        int at;
        bool isVertical() const { return marker->kind == SignalMarker::Vertical; }
    };
    // Where a marker's label goes: the rectangle and alignment it is drawn
    // with, and the box its text takes there. No text: no label.
    struct MarkerLabel
    {
        QRect box;
        QRectF rect;
        QTextOption option;
        QString text; // empty: no label
        const SignalMarker* marker = nullptr;
        // A level's value on the right axis, framed in the level's colour.
        bool onAxis = false;
    };
    // The tag of a level whose label gave way, on the right value axis at
    // its row, over the axis's own labels there: a level's value (the heart
    // rate) is read nowhere else. No text where the margin is too narrow.
    // The tag covers the right axis's label column at its row, whose labels
    // there are left out, so that no digit of theirs stands beside its
    // value ("5010" for a tag of 501 over a label of 500).
    MarkerLabel axisTag(const QFontMetrics& metrics, const SignalFrame& frame, const DrawnMarker& level) const;
    // Where the right axis title's line starts, past the plot's right edge:
    // a level's tag ends before it.
    static qreal rightTitleStart(const QFontMetrics& metrics, const SignalFrame& frame, int widestLabel);
    // Writes a text and notes where its letters went (textRects).
    void writeText(QPainter& painter, const QRectF& rect, const QString& text, const QTextOption& option) const;

    // What the value axes of a plot `plotHeight` high write beside it.
    SignalSideTexts sideTexts(const QFontMetrics& metrics, int plotHeight) const;
    int widestValueLabel(const QFontMetrics& metrics, const SignalGraph& graph, const SignalValueScale& scale) const;
    // The legend where it fits whole in the plot beside its sample line;
    // empty (no entry) in a plot narrower than it: cut to its first letters
    // ("Pres…") it would say nothing the curve's colour does not.
    static QString legendText(const QFontMetrics& metrics, const SignalGraph& graph, const SignalFrame& frame);

    // The steps of a painting, in their order; the painter's origin is the
    // plot's top-left corner.
    void drawTitle(QPainter& painter, const SignalFrame& frame) const;
    void drawTimeGrid(QPainter& painter, const SignalFrame& frame) const;
    QList<QRect> legendRects(const QFontMetrics& metrics, const SignalFrame& frame) const;
    // tags: the boxes of the levels' tags on the right axis.
    void drawGraphs(QPainter& painter, QImage& curves, const SignalFrame& frame, const QList<QRect>& tags) const;
    void drawLegends(QPainter& painter, const SignalFrame& frame, const QColor& plate) const;
    void drawValueAxis(QPainter& painter, const SignalFrame& frame, const SignalGraph& graph,
                       const SignalValueScale& scale, bool onLeft, bool onRight, const QList<QRect>& tags) const;
    void drawLegendEntry(QPainter& painter, const SignalFrame& frame, const SignalGraph& graph, const QColor& plate,
                         int row) const;
    void drawCurve(QImage& curves, const SignalFrame& frame, const SignalGraph& graph, const SignalValueScale& scale,
                   const QPen& graphPen) const;
    QList<DrawnMarker> markerPositions(const SignalFrame& frame) const;
    void drawMarkerLines(QPainter& painter, const SignalFrame& frame, const QList<DrawnMarker>& drawn) const;
    // The labels and whether the legends are drawn with them.
    QList<MarkerLabel> placeMarkerLabels(QPainter& painter, const SignalFrame& frame, const QList<DrawnMarker>& drawn,
                                         const QList<QRect>& legendRects, bool* legends) const;
    // framedTag: the label of the marker with this tag gets a frame.
    void drawMarkerLabels(QPainter& painter, const SignalFrame& frame, const QList<MarkerLabel>& labels,
                          const QColor& plate, const QString& framedTag, const QColor& frameColor);
    QColor focusFrameColor(const SignalViewer* self) const
    {
        return focusColor.isValid() ? focusColor : self->palette().color(QPalette::Highlight);
    }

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

    // The vertical markers with a tag: those the mouse and the keys move.
    QList<const SignalMarker*> movableMarkers() const
    {
        QList<const SignalMarker*> movable;
        for (const SignalMarker& marker : markers)
            if (marker.kind == SignalMarker::Vertical && !marker.tag.isEmpty())
                movable << &marker;
        return movable;
    }

    // The chosen tag while a marker has it, else the first movable one's.
    QString chosen() const
    {
        const auto movable = movableMarkers();
        for (const SignalMarker* marker : movable)
            if (marker->tag == chosenTag)
                return chosenTag;
        return movable.isEmpty() ? QString() : movable.first()->tag;
    }

    // The time between two samples of the densest curve; 0 without samples.
    double sampleSeconds() const
    {
        double rate = 0.0;
        for (const SignalGraph& graph : graphs)
            if (!graph.samples.isEmpty())
                rate = std::max(rate, graph.samplingRate);
        return rate > 0.0 ? 1.0 / rate : 0.0;
    }

    // Puts the first marker with the tag at a time and reports it; the
    // receiver may rewrite the label and replace the plot's data meanwhile.
    bool moveMarker(SignalViewer* self, const QString& tag, double seconds)
    {
        auto byTag = [&](const SignalMarker& marker) { return marker.tag == tag; };
        auto found = std::find_if(markers.begin(), markers.end(), byTag);
        if (found == markers.end())
            return false;
        found->position = seconds;
        QString text = found->text;
        emit self->markerUpdated(tag, seconds, text);
        found = std::find_if(markers.begin(), markers.end(), byTag);
        if (found != markers.end()) {
            if (found->text != text)
                found->shortText.clear();
            found->text = text;
        }
        self->update();
        return true;
    }

    // A drag or key move that is under way ends and says so.
    void endMove(SignalViewer* self)
    {
        if (draggedTag.isEmpty())
            return;
        draggedTag.clear();
        keyMove = false;
        self->setCursor(Qt::ArrowCursor);
        emit self->markerMoveStopped();
    }

    // The window moves by its 5-s steps until the time lies in it.
    void scrollTo(SignalViewer* self, double seconds)
    {
        if (visibleSeconds <= 0.0)
            return;
        if (seconds < offsetSeconds)
            self->setOffsetSeconds(seconds);
        else if (seconds >= offsetSeconds + visibleSeconds)
            self->setOffsetSeconds(seconds - visibleSeconds + WindowStep);
    }

    // The description and the keyboard help follow the markers; assistive
    // technology hears of a changed description.
    void updateAccessibleTexts(SignalViewer* self)
    {
        const QString tag = chosen();
        QString description = summary;
        if (!tag.isEmpty()) {
            const auto movable = movableMarkers();
            const auto marker = std::find_if(movable.begin(), movable.end(),
                                             [&](const SignalMarker* m) { return m->tag == tag; });
            const QString chosenText = SignalViewer::tr("Chosen marker: %1").arg((*marker)->text);
            description = description.isEmpty() ? chosenText : description + QStringLiteral(". ") + chosenText;
        }
        if (self->accessibleDescription() != description)
            self->setAccessibleDescription(description);
        const QString help = tag.isEmpty() ? QString() : keyboardHelp();
        if (self->toolTip() != help) {
            self->setToolTip(help);
            self->setWhatsThis(help);
        }
    }

    QString keyboardHelp() const
    {
        auto seconds = [&](double value) {
            return QString::number(value).replace(QLatin1Char('.'), decimalSeparator);
        };
        return SignalViewer::tr("Drag a marker with the mouse, or move the chosen marker with the arrow keys: one "
                                "sample, with Shift %1 s, with Ctrl %2 s. Space chooses the other marker.")
            .arg(seconds(LargeStep), seconds(CoarseStep));
    }

    QString markerAt(int x) const
    {
        for (const SignalMarker& marker : markers) {
            if (marker.kind != SignalMarker::Vertical)
                continue;
            const int column = int(std::trunc((marker.position - offsetSeconds) * pixelsPerSecond));
            if (std::abs(column - (x - leftMargin)) < MarkerPickDistance)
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
    // Tab and a click: the arrow keys move the markers of a focused plot.
    setFocusPolicy(Qt::StrongFocus);

    d->scrollBar = new QScrollBar(Qt::Horizontal, this);
    d->scrollBar->setObjectName(QStringLiteral("scrollWithButtons"));
    connect(d->scrollBar, &QScrollBar::valueChanged, this,
            [this](int value) { setOffsetSeconds(value * WindowStep); });
    resizeEvent(nullptr);
}

SignalViewer::~SignalViewer() = default;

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
    d->layoutScrollBar(this);
    {
        const QSignalBlocker blocker(d->scrollBar);
        d->scrollBar->setValue(0);
    }
    if (d->storedMode || d->totalSeconds <= d->visibleSeconds)
        setOffsetSeconds(0.0);
    else
        setOffsetSeconds(std::trunc(std::trunc(std::ceil(d->totalSeconds / WindowStep + 1)) * WindowStep -
                                    d->visibleSeconds));
    d->updateAccessibleTexts(this);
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
        d->layoutScrollBar(this);
        // A new scale starts at the beginning of the data.
        setOffsetSeconds(0.0);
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
    d->updateAccessibleTexts(this); // the keyboard help's numbers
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

void SignalViewer::setFocusColor(QColor color)
{
    d->focusColor = color;
    update();
}

void SignalViewer::setSummary(QString summary)
{
    d->summary = summary;
    d->updateAccessibleTexts(this);
}

QString SignalViewer::chosenMarker() const
{
    return d->chosen();
}

QList<QRect> SignalViewer::markerLabelRects() const
{
    return d->labelRects;
}

QList<QRect> SignalViewer::otherTextRects() const
{
    return d->textRects;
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

QRect SignalViewer::plotRect() const
{
    return QRect(d->leftMargin, d->plotTop, d->plotWidth, d->plotHeight);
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

void SignalViewer::mousePressEvent(QMouseEvent* event)
{
    // Only the left button drags: a right press opens the context menu,
    // which takes the release, and a marker near it must stay put.
    const QString hit = event->button() == Qt::LeftButton ? d->markerAt(event->position().toPoint().x()) : QString();
    d->endMove(this);
    if (!hit.isEmpty()) {
        d->draggedTag = hit;
        setCursor(Qt::SizeHorCursor);
        emit markerMoveStarted();
    }
    QWidget::mousePressEvent(event);
}

void SignalViewer::mouseReleaseEvent(QMouseEvent* event)
{
    d->draggedTag.clear();
    d->keyMove = false;
    setCursor(Qt::ArrowCursor);
    emit markerMoveStopped();
    QWidget::mouseReleaseEvent(event);
}

void SignalViewer::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (d->draggedTag.isEmpty() || d->keyMove)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        d->endMove(this); // the release went elsewhere
        return;
    }
    if (d->pixelsPerSecond <= 0.0)
        return;
    const int mouseX = event->position().toPoint().x();
    const double x = std::clamp<double>(mouseX - d->leftMargin, 0.0, std::max(0, d->plotWidth));
    double seconds = x / d->pixelsPerSecond + d->offsetSeconds;
    // Beyond the data the pressure reads 0 and the marker would lose its value.
    seconds = std::clamp(seconds, 0.0, d->lastSampleSeconds);
    const QString tag = d->draggedTag;
    d->moveMarker(this, tag, seconds);
}

bool SignalViewer::event(QEvent* event)
{
    // A drag ends however the button comes up: over the plot, in a context
    // menu that took the release, or in another window. Left open, the next
    // press would carry the old marker along. A key move ends with its
    // plot's focus as well. The context menu is the owner's (a custom menu
    // never reaches contextMenuEvent), hence here and not in the handlers.
    switch (event->type()) {
    case QEvent::ContextMenu:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut:
        d->endMove(this);
        break;
    case QEvent::EnabledChange:
        if (!isEnabled())
            d->endMove(this);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void SignalViewer::keyPressEvent(QKeyEvent* event)
{
    const QString tag = d->chosen();
    if (event->key() == Qt::Key_Space && !tag.isEmpty()) {
        event->accept();
        if (event->isAutoRepeat())
            return; // one choice per press
        d->endMove(this);
        const auto movable = d->movableMarkers();
        int at = 0;
        while (movable.at(at)->tag != tag)
            ++at;
        // The next marker with another tag: two with the same tag move as one.
        for (int k = 1; k <= movable.size(); ++k) {
            const QString next = movable.at((at + k) % movable.size())->tag;
            if (next != tag) {
                d->chosenTag = next;
                break;
            }
        }
        d->updateAccessibleTexts(this);
        update();
        return;
    }
    const int direction = event->key() == Qt::Key_Right ? 1 : event->key() == Qt::Key_Left ? -1 : 0;
    const double sample = d->sampleSeconds();
    if (direction == 0 || tag.isEmpty() || sample <= 0.0) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!d->draggedTag.isEmpty() && !d->keyMove)
        return; // the mouse holds a marker
    const SignalMarker* marker = nullptr;
    for (const SignalMarker* m : d->movableMarkers())
        if (m->tag == tag && !marker)
            marker = m;
    const double steps = event->modifiers() & Qt::ControlModifier ? std::round(CoarseStep / sample)
        : event->modifiers() & Qt::ShiftModifier                  ? std::round(LargeStep / sample)
                                                                  : 1.0;
    // Steps count from the sample the marker stands on, or from the next one
    // in the key's direction where a drag left it between two.
    const double at = marker->position / sample;
    const double nearest = std::round(at);
    const double from = std::abs(at - nearest) <= 1e-6 ? nearest : (direction > 0 ? std::floor(at) : std::ceil(at));
    const double seconds = std::clamp((from + direction * steps) * sample, 0.0, d->lastSampleSeconds);
    if (seconds == marker->position)
        return; // at the edge of the data: nothing moves, nothing is reported
    if (d->draggedTag.isEmpty()) {
        d->draggedTag = tag;
        d->keyMove = true;
        emit markerMoveStarted();
    }
    if (!d->moveMarker(this, tag, seconds))
        return;
    d->scrollTo(this, seconds);
}

void SignalViewer::keyReleaseEvent(QKeyEvent* event)
{
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    if (!arrow || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (d->keyMove)
        d->endMove(this);
}

void SignalViewer::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    d->layoutScrollBar(this);
}

void SignalViewer::paintEvent(QPaintEvent*)
{
    // The plot's height does not depend on its margins; the value labels,
    // which widen the margins, depend on its height.
    const SignalFrame heights = SignalFrame::compute(size(), d->scrollBarEnabled, d->timeAxisBelow, d->visibleSeconds,
                                                     d->offsetSeconds);
    const SignalFrame frame = SignalFrame::compute(size(), d->scrollBarEnabled, d->timeAxisBelow, d->visibleSeconds,
                                                   d->offsetSeconds, d->sideTexts(fontMetrics(), heights.plotHeight));
    d->leftMargin = frame.leftMargin;
    d->plotWidth = frame.plotWidth;
    d->plotTop = frame.top;
    d->plotHeight = frame.plotHeight;
    d->pixelsPerSecond = frame.pixelsPerSecond;

    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(DisabledOpacity);
    painter.translate(frame.leftMargin, frame.top);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    d->textRects.clear();

    d->drawTitle(painter, frame);
    if (frame.hasWindow())
        d->drawTimeGrid(painter, frame);
    // Curves go into an image the size of the plot, which clips them; it
    // lies over the grid and the legends. It has the pixels of what is painted
    // on (the screen at 150 % or 200 %, or an image the plot is rendered
    // into): an image of the plot's logical size would be enlarged into
    // jagged steps.
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = target ? target->devicePixelRatioF() : devicePixelRatioF();
    QImage curves(std::max(1, int(std::ceil(frame.plotWidth * ratio))),
                  std::max(1, int(std::ceil(frame.plotHeight * ratio))), QImage::Format_ARGB32_Premultiplied);
    curves.setDevicePixelRatio(ratio);
    curves.fill(Qt::transparent);
    // The labels are placed before anything is drawn, since in a small plot
    // the legends may have to give way to them.
    const QList<QRect> legendRects =
        frame.hasWindow() ? d->legendRects(painter.fontMetrics(), frame) : QList<QRect>();
    const auto drawn = d->markerPositions(frame);
    bool legends = true;
    const auto labels = d->placeMarkerLabels(painter, frame, drawn, legendRects, &legends);
    QList<QRect> tags;
    for (const auto& label : labels)
        if (label.onAxis && !label.text.isEmpty())
            tags << label.box;
    if (frame.hasWindow())
        d->drawGraphs(painter, curves, frame, tags);
    painter.drawImage(0, 0, curves);

    d->drawMarkerLines(painter, frame, drawn);
    const QColor plate = d->backgroundColor.isValid() ? d->backgroundColor : palette().color(backgroundRole());
    if (frame.hasWindow() && legends)
        d->drawLegends(painter, frame, plate);
    const QColor focus = d->focusFrameColor(this);
    d->drawMarkerLabels(painter, frame, labels, plate, hasFocus() ? d->chosen() : QString(), focus);

    painter.setPen(d->axisPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, frame.plotWidth, frame.plotHeight);

    if (hasFocus()) {
        painter.translate(-frame.leftMargin, -frame.top);
        painter.setOpacity(1.0);
        painter.setPen(QPen(focus, FocusFrameWidth));
        const qreal inset = FocusFrameWidth / 2.0;
        painter.drawRect(QRectF(inset, inset, width() - FocusFrameWidth, frame.drawingHeight - FocusFrameWidth));
    }
}

void SignalViewer::Private::drawTitle(QPainter& painter, const SignalFrame& frame) const
{
    if (title.isEmpty() || frame.isCompact())
        return;
    painter.setPen(axisPen);
    const double y = frame.timeAxisBelow ? frame.plotHeight + frame.bottom / 2.0 : -frame.top;
    writeText(painter, QRectF(0, y, frame.plotWidth, TitleHeight), title, centredOnOneLine());
}

// A line every k seconds, a major one with its label every 5k seconds, k as
// small as the labels' width allows; a tick on the time axis at each.
void SignalViewer::Private::drawTimeGrid(QPainter& painter, const SignalFrame& frame) const
{
    const int labelWidth = painter.fontMetrics().horizontalAdvance(QStringLiteral("100")) + TimeLabelPadding;
    const int k = timeGridStep(frame.plotWidth, frame.visibleSeconds, labelWidth);
    const bool labels = frame.showsTimeLabels();
    const int labelTop = frame.timeAxisBelow ? int(std::trunc(frame.plotHeight + TimeLabelGapBelow))
                                             : TimeLabelTopAbove;
    for (int t = 0; t <= frame.visibleSeconds; t += k) {
        const int x = int(std::trunc(t * frame.pixelsPerSecond));
        const bool major = t % (MajorLineEvery * k) == 0;
        if (major && labels) {
            QString text = QString::number(t + frame.offsetSeconds, 'f', 0);
            // The unit goes with the last label of the window.
            if (t + k > frame.visibleSeconds)
                text += QLatin1Char(' ') + QCoreApplication::translate("Generic", "s");
            painter.setPen(axisPen);
            writeText(painter, QRectF(x - TimeLabelWidth / 2, labelTop, TimeLabelWidth, TimeLabelHeight), text,
                      centredOnOneLine());
        }
        painter.setPen(major ? majorGridPen : minorGridPen);
        painter.drawLine(x, 0, x, frame.plotHeight);
        const int tick = !labels ? 0 : (major ? MajorTick : MinorTick);
        painter.setPen(axisPen);
        if (tick > 0) {
            if (frame.timeAxisBelow)
                painter.drawLine(x, frame.plotHeight, x, frame.plotHeight + tick);
            else
                painter.drawLine(x, 0, x, -tick);
        }
    }
}

SignalSideTexts SignalViewer::Private::sideTexts(const QFontMetrics& metrics, int plotHeight) const
{
    SignalSideTexts sides;
    sides.line = metrics.height();
    const bool oneGraph = graphs.size() == 1;
    for (int i = 0; i < std::min<int>(2, int(graphs.size())); ++i) {
        const SignalValueScale scale = SignalValueScale::compute(graphs.at(i), plotHeight, metrics.height());
        if (!scale.valid)
            continue;
        const int widest = widestValueLabel(metrics, graphs.at(i), scale);
        if (i == 0)
            sides.leftLabel = widest;
        if (i == 1 || oneGraph)
            sides.rightLabel = std::max(sides.rightLabel, widest);
    }
    return sides;
}

// The labels go at the major lines (Algorithms of drawValueAxis).
int SignalViewer::Private::widestValueLabel(const QFontMetrics& metrics, const SignalGraph& graph,
                                            const SignalValueScale& scale) const
{
    int widest = 0;
    const auto widen = [&](double v) {
        widest = std::max(widest, metrics.horizontalAdvance(valueLabel(v, scale.small, decimalSeparator)));
    };
    for (int n = 0; n <= graph.maxValue / scale.step; n += MajorLineEvery)
        widen(n * scale.step);
    for (int n = MajorLineEvery; n <= -graph.minValue / scale.step; n += MajorLineEvery)
        widen(-n * scale.step);
    return widest;
}

QString SignalViewer::Private::legendText(const QFontMetrics& metrics, const SignalGraph& graph,
                                          const SignalFrame& frame)
{
    const int room = frame.plotWidth - LegendLineStart - LegendTextPadding;
    return metrics.horizontalAdvance(graph.legend) <= room ? graph.legend : QString();
}

// Where the legend entries go, one row each, for the graphs that are drawn
// and have a legend: what the marker labels must leave readable.
QList<QRect> SignalViewer::Private::legendRects(const QFontMetrics& metrics, const SignalFrame& frame) const
{
    QList<QRect> rects;
    int row = LegendTop;
    for (const SignalGraph& graph : graphs) {
        const QString text = legendText(metrics, graph, frame);
        if (!SignalValueScale::compute(graph, frame.plotHeight).valid || text.isEmpty())
            continue;
        const int textWidth = metrics.horizontalAdvance(text) + LegendTextPadding;
        const int x0 = frame.plotWidth - textWidth;
        rects << QRect(x0 - LegendLineStart, row + 2, textWidth + LegendLineStart, LegendRowHeight - 4);
        row += LegendRowHeight;
    }
    return rects;
}

// Each graph in list order: its value axis (the first two only) and its
// curve into the curve image.
void SignalViewer::Private::drawGraphs(QPainter& painter, QImage& curves, const SignalFrame& frame,
                                       const QList<QRect>& tags) const
{
    // One graph alone gets its axis on both sides.
    const bool oneGraph = graphs.size() == 1;
    for (int i = 0; i < graphs.size(); ++i) {
        const SignalGraph& graph = graphs.at(i);
        const SignalValueScale scale =
            SignalValueScale::compute(graph, frame.plotHeight, painter.fontMetrics().height());
        if (!scale.valid)
            continue;
        if (i < 2)
            drawValueAxis(painter, frame, graph, scale, i == 0, i == 1 || oneGraph, tags);
        drawCurve(curves, frame, graph, scale, QPen(graph.color, CurvePenWidth));
    }
}

// The legend entries over everything drawn in the plot, each on a plate of
// the background: a level's line at the height of a legend (a heart rate of
// 500 in a short plot) would run through its text.
void SignalViewer::Private::drawLegends(QPainter& painter, const SignalFrame& frame, const QColor& plate) const
{
    int legendRow = LegendTop;
    for (const SignalGraph& graph : graphs) {
        if (!SignalValueScale::compute(graph, frame.plotHeight).valid
            || legendText(painter.fontMetrics(), graph, frame).isEmpty())
            continue;
        drawLegendEntry(painter, frame, graph, plate, legendRow);
        legendRow += LegendRowHeight;
    }
}

// The axis title, and a line every step anchored at 0 with a label and a
// long tick at every fifth; on the left side the lines run across the plot.
void SignalViewer::Private::drawValueAxis(QPainter& painter, const SignalFrame& frame, const SignalGraph& graph,
                                          const SignalValueScale& scale, bool onLeft, bool onRight,
                                          const QList<QRect>& tags) const
{
    const int plotWidth = frame.plotWidth;
    const int plotHeight = frame.plotHeight;
    painter.setPen(axisPen);
    // The short title where the whole one is taller than the plot; none
    // where even that would run past the widget's top or bottom edge, cut
    // to its first letters ("[mmH"): the value labels and the legend still
    // say what the axis shows.
    const QFontMetrics metrics = painter.fontMetrics();
    // Centred on the plot, a title reaches as far above it as below it: the
    // whole title where it fits there ("Давление [мм.рт.ст.]" beside a
    // plot a little lower than it is long), the short one only where not.
    const int titleRoom = plotHeight
        + 2 * std::min(AxisTitleOverhang, std::min(frame.top, frame.drawingHeight - frame.top - plotHeight) - SignalFrame::EdgeGap);
    QString axisTitle = metrics.horizontalAdvance(graph.title) > titleRoom ? graph.shortTitle : graph.title;
    if (metrics.horizontalAdvance(axisTitle) > titleRoom)
        axisTitle.clear();
    // Written upward on the left and downward on the right.
    // Each title in its band at the widget's edge, unless the widest value
    // label ("1000") reaches into that: then beside the labels, which the
    // frame left room for.
    const int widestLabel = widestValueLabel(painter.fontMetrics(), graph, scale);
    const qreal halfLine = painter.fontMetrics().height() / 2.0;
    const auto titleCentre = [&](int margin) {
        return std::min(std::max(margin - AxisTitleHeight / 2.0,
                                 SignalFrame::ValueLabelGap + widestLabel + SignalFrame::TitleGap + halfLine),
                        margin - SignalFrame::EdgeGap - halfLine);
    };
    if (onLeft) {
        const qreal centre = titleCentre(frame.leftMargin);
        painter.save();
        painter.rotate(-90);
        writeText(painter, QRectF(-(plotHeight + AxisTitleOverhang), -(centre + AxisTitleHeight / 2.0),
                                  plotHeight + 2 * AxisTitleOverhang, AxisTitleHeight),
                  axisTitle, centredOnOneLine());
        painter.restore();
    }
    if (onRight) {
        const qreal centre = titleCentre(frame.rightMargin);
        painter.save();
        painter.rotate(90);
        writeText(painter, QRectF(-AxisTitleOverhang, -(plotWidth + centre + AxisTitleHeight / 2.0),
                                  plotHeight + 2 * AxisTitleOverhang, AxisTitleHeight),
                  axisTitle, centredOnOneLine());
        painter.restore();
    }

    auto valueLine = [&](int n, double v) {
        const int row = scale.axisRow(v);
        const bool major = n % MajorLineEvery == 0;
        const int tick = major ? MajorTick : MinorTick;
        if (onLeft) {
            if (major) {
                painter.setPen(axisPen);
                writeText(painter, QRectF(-frame.leftMargin, row - 10, frame.leftMargin - SignalFrame::ValueLabelGap, 20),
                          valueLabel(v, scale.small, decimalSeparator), rightAligned());
            }
            painter.setPen(major ? majorGridPen : minorGridPen);
            painter.drawLine(0, row, plotWidth, row);
            painter.setPen(axisPen);
            painter.drawLine(0, row, -tick, row);
        }
        if (onRight) {
            painter.setPen(axisPen);
            const QRectF place(plotWidth + SignalFrame::ValueLabelGap, row - 9, frame.rightMargin, 20);
            const QString text = valueLabel(v, scale.small, decimalSeparator);
            const QRect letters = painter.boundingRect(place, text, QTextOption()).toAlignedRect();
            const bool underTag = std::any_of(tags.cbegin(), tags.cend(),
                                              [&](const QRect& tag) { return tag.intersects(letters); });
            if (major && !underTag)
                writeText(painter, place, text, QTextOption());
            painter.drawLine(plotWidth, row, plotWidth + tick, row);
        }
    };
    // Values outside the range lie on the plot's top or bottom edge.
    for (int n = 0; n <= graph.maxValue / scale.step; ++n)
        valueLine(n, n * scale.step);
    for (int n = 1; n <= -graph.minValue / scale.step; ++n)
        valueLine(n, -n * scale.step);
}

// A short line in the graph's colour and the legend text, right-aligned at
// the given row, in the rectangle legendRects() gives it.
void SignalViewer::Private::drawLegendEntry(QPainter& painter, const SignalFrame& frame, const SignalGraph& graph,
                                             const QColor& plate, int row) const
{
    const QString text = legendText(painter.fontMetrics(), graph, frame);
    const int textWidth = painter.fontMetrics().horizontalAdvance(text) + LegendTextPadding;
    const int x0 = frame.plotWidth - textWidth;
    const int plateLeft = std::max(0, x0 - LegendLineStart - LegendLineEnd);
    painter.fillRect(QRect(plateLeft, row, frame.plotWidth - plateLeft, LegendRowHeight), plate);
    painter.setPen(QPen(graph.color, CurvePenWidth));
    painter.drawLine(x0 - LegendLineStart, row + LegendRowHeight / 2, x0 - LegendLineEnd, row + LegendRowHeight / 2);
    painter.setPen(axisPen);
    writeText(painter, QRectF(x0, row, textWidth, LegendRowHeight), text, leftAligned());
}

// From the first sample or point of the window to the first one at the
// plot's right edge.
void SignalViewer::Private::drawCurve(QImage& curves, const SignalFrame& frame, const SignalGraph& graph,
                                      const SignalValueScale& scale, const QPen& graphPen) const
{
    if (graph.samplingRate <= 0.0)
        return;
    const double offset = frame.offsetSeconds;
    const double pps = frame.pixelsPerSecond;
    if (!graph.samples.isEmpty()) {
        SignalCurveGeometry geometry;
        geometry.firstIndex = int(std::trunc(graph.samplingRate * offset));
        geometry.pixelsPerSample = pps / graph.samplingRate;
        geometry.scale = graph.scale;
        geometry.minimum = graph.minValue;
        geometry.pixelsPerUnit = scale.pixelsPerUnit;
        geometry.plotWidth = frame.plotWidth;
        geometry.plotHeight = frame.plotHeight;
        SignalCurve::drawDecimated(curves, graphPen, graph.samples, geometry);
        return;
    }
    if (graph.style != SignalGraph::Polyline && graph.style != SignalGraph::Dots)
        return;
    QPainter curvePainter(&curves);
    curvePainter.setRenderHint(QPainter::Antialiasing, true);
    curvePainter.setPen(graphPen);
    if (graph.style == SignalGraph::Dots) {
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
        const QPointF point((p.x() - offset) * pps, scale.curveRow(p.y(), graph.scale));
        if (graph.style == SignalGraph::Polyline && !first)
            curvePainter.drawLine(previous, point);
        else if (graph.style == SignalGraph::Dots)
            curvePainter.drawEllipse(point, DotRadius, DotRadius);
        first = false;
        previous = point;
        if (point.x() >= frame.plotWidth)
            break;
    }
}

// Where each marker's line goes: its row, or its column when it lies inside
// the window; in marker order.
QList<SignalViewer::Private::DrawnMarker> SignalViewer::Private::markerPositions(const SignalFrame& frame) const
{
    QList<DrawnMarker> drawn;
    for (const SignalMarker& marker : markers) {
        if (marker.kind == SignalMarker::Horizontal) {
            const double span = marker.rangeHigh - marker.rangeLow;
            if (!(span != 0.0))
                continue;
            const int row =
                int(std::trunc(frame.plotHeight - (marker.position - marker.rangeLow) * frame.plotHeight / span));
            drawn.append({&marker, row});
        } else if (marker.kind == SignalMarker::Vertical && frame.hasWindow()) {
            const int x = frame.columnOf(marker.position);
            if (x >= 0 && x < frame.plotWidth)
                drawn.append({&marker, x});
        }
    }
    return drawn;
}

// Every marker's line, and a pointer above and below the plot at each
// vertical one.
void SignalViewer::Private::drawMarkerLines(QPainter& painter, const SignalFrame& frame,
                                            const QList<DrawnMarker>& drawn) const
{
    const int plotWidth = frame.plotWidth;
    const int plotHeight = frame.plotHeight;
    for (const DrawnMarker& line : drawn) {
        painter.setPen(markerPen(*line.marker));
        if (!line.isVertical()) {
            painter.drawLine(0, line.at, plotWidth, line.at);
            continue;
        }
        const int x = line.at;
        painter.drawLine(x, 1, x, plotHeight);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(axisPen.color());
        const int w = PointerHalfWidth;
        painter.drawPolygon(QPolygon({QPoint(x, plotHeight), QPoint(x + w, plotHeight + w),
                                      QPoint(x + w, plotHeight + PointerLength),
                                      QPoint(x - w, plotHeight + PointerLength), QPoint(x - w, plotHeight + w)}));
        painter.drawPolygon(QPolygon({QPoint(x, 1), QPoint(x + w, 1 - w), QPoint(x + w, 1 - PointerLength),
                                      QPoint(x - w, 1 - PointerLength), QPoint(x - w, 1 - w)}));
        painter.restore();
    }
}

// Each step of giving way lays out the labels of every marker in its forms,
// and the first step that leaves every label readable is drawn (see
// MarkerLabelLayout::Giving). A level's label has four places: above or
// below its line, across the plot or left of the legends; it never wraps.
// A time marker's label stands beside its own line, clear of the levels'
// lines and labels and of the legends. In a plot large enough for all its
// texts the first step is taken, which draws them as given.
QList<SignalViewer::Private::MarkerLabel>
SignalViewer::Private::placeMarkerLabels(QPainter& painter, const SignalFrame& frame, const QList<DrawnMarker>& drawn,
                                         const QList<QRect>& legendRects, bool* legends) const
{
    using MarkerLabelLayout::Giving;
    const QFontMetrics metrics = painter.fontMetrics();
    const int plotWidth = frame.plotWidth;
    // A time label is drawn from its box's top-left corner, like the text of
    // a rectangle as wide as the plot.
    const QRectF textArea(0, 0, plotWidth, MarkerLabelLayout::RowHeight);

    // The labels of one step, in marker order, with what the layout needs.
    struct Step
    {
        QList<MarkerLabel> labels;
        QList<QList<QRectF>> levelRects; // where each level's text is drawn in each place
        MarkerLabelLayout::PlotTexts texts;
    };
    const auto stepOf = [&](Giving giving) {
        Step step;
        step.labels.resize(drawn.size());
        step.levelRects.resize(drawn.size());
        const bool withLegends = giving < Giving::Legends;
        if (withLegends)
            step.texts.legends = legendRects;
        int legendLeft = plotWidth;
        for (const QRect& rect : step.texts.legends)
            legendLeft = std::min(legendLeft, rect.left());
        const bool shortForm = giving >= Giving::Units;
        for (int i = 0; i < drawn.size(); ++i) {
            const SignalMarker& marker = *drawn.at(i).marker;
            MarkerLabel& label = step.labels[i];
            label.marker = &marker;
            if (!drawn.at(i).isVertical()) {
                MarkerLabelLayout::LevelLabel level{drawn.at(i).at, {}};
                if (!marker.text.isEmpty() && giving < Giving::LevelLabels) {
                    label.option = marker.textOption;
                    label.option.setWrapMode(QTextOption::NoWrap);
                    label.text = labelText(metrics, marker, plotWidth - 3, shortForm);
                    const int above = level.row - LevelLabelGap - LevelLabelHeight;
                    const int below = level.row + LevelLabelGap;
                    step.levelRects[i] = {QRectF(0, above, plotWidth - 3, LevelLabelHeight),
                                          QRectF(0, below, plotWidth - 3, LevelLabelHeight),
                                          QRectF(0, above, legendLeft - LevelLabelLegendGap, LevelLabelHeight),
                                          QRectF(0, below, legendLeft - LevelLabelLegendGap, LevelLabelHeight)};
                    for (const QRectF& rect : std::as_const(step.levelRects[i]))
                        level.places << painter.boundingRect(rect, label.text, label.option).toAlignedRect();
                }
                step.texts.levels << level;
                continue;
            }
            QSize size;
            if (!marker.text.isEmpty()) {
                if (giving == Giving::Nothing) {
                    label.text = marker.text;
                } else {
                    label.option.setWrapMode(QTextOption::NoWrap);
                    label.text = labelText(metrics, marker, plotWidth - 2, shortForm);
                }
                size = painter.boundingRect(textArea, label.text, label.option).toAlignedRect().size();
            }
            step.texts.verticals << MarkerLabelLayout::VerticalMarker{drawn.at(i).at, size};
        }
        return step;
    };

    Step chosen;
    const MarkerLabelLayout::Arrangement arrangement =
        MarkerLabelLayout::fit(QSize(plotWidth, frame.plotHeight), [&](Giving giving) {
            chosen = stepOf(giving);
            return chosen.texts;
        });
    *legends = arrangement.showsLegends();

    QList<MarkerLabel> labels(drawn.size());
    int level = 0;
    int vertical = 0;
    for (int i = 0; i < drawn.size(); ++i) {
        MarkerLabel label = chosen.labels.at(i);
        if (drawn.at(i).isVertical()) {
            label.box = arrangement.verticalBoxes.at(vertical++);
            label.rect = textArea.translated(label.box.topLeft());
        } else {
            const QList<QRect>& places = chosen.texts.levels.at(level).places;
            label.box = arrangement.levelBoxes.at(level++);
            const qsizetype place = places.indexOf(label.box);
            if (place >= 0)
                label.rect = chosen.levelRects.at(i).at(place);
        }
        if (label.box.isNull())
            label.text.clear();
        if (!drawn.at(i).isVertical() && label.text.isEmpty() && !drawn.at(i).marker->text.isEmpty())
            label = axisTag(metrics, frame, drawn.at(i));
        labels[i] = label;
    }
    return labels;
}

SignalViewer::Private::MarkerLabel SignalViewer::Private::axisTag(const QFontMetrics& metrics, const SignalFrame& frame,
                                                                   const DrawnMarker& level) const
{
    MarkerLabel tag;
    tag.marker = level.marker;
    const QString value = level.marker->shortText.isEmpty() ? level.marker->text : level.marker->shortText;
    // Over the whole column of the right axis's labels, as wide as the
    // widest, and short of the axis title.
    const int widest = sideTexts(metrics, frame.plotHeight).rightLabel;
    const int labels = SignalFrame::ValueLabelGap - AxisTagGap + widest;
    const int width = std::max(metrics.horizontalAdvance(value) + 2 * AxisTagPadding, labels);
    const int height = metrics.height();
    if (width > std::floor(rightTitleStart(metrics, frame, widest)) - AxisTagGap)
        return tag;
    // Centred on its row, and no farther past the plot's top or bottom edge
    // than the axis's own labels there: beyond lie the time labels.
    const int top = std::clamp(level.at - height / 2, -height / 2, std::max(-height / 2, frame.plotHeight - height / 2));
    tag.box = QRect(frame.plotWidth + AxisTagGap, top, width, height);
    tag.rect = tag.box;
    tag.option = centredOnOneLine();
    tag.text = value;
    tag.onAxis = true;
    return tag;
}

qreal SignalViewer::Private::rightTitleStart(const QFontMetrics& metrics, const SignalFrame& frame, int widestLabel)
{
    // As drawValueAxis centres the title on the right.
    const qreal halfLine = metrics.height() / 2.0;
    const qreal centre = std::min(std::max(frame.rightMargin - AxisTitleHeight / 2.0,
                                           SignalFrame::ValueLabelGap + widestLabel + SignalFrame::TitleGap + halfLine),
                                  frame.rightMargin - SignalFrame::EdgeGap - halfLine);
    return centre - halfLine;
}

void SignalViewer::Private::writeText(QPainter& painter, const QRectF& rect, const QString& text,
                                      const QTextOption& option) const
{
    if (text.isEmpty())
        return;
    painter.drawText(rect, text, option);
    textRects << painter.transform().mapRect(painter.boundingRect(rect, text, option)).toAlignedRect();
}

// Each label on a plate of the background colour, so that no curve or grid
// line runs through its digits.
void SignalViewer::Private::drawMarkerLabels(QPainter& painter, const SignalFrame& frame,
                                             const QList<MarkerLabel>& labels, const QColor& plate,
                                             const QString& framedTag, const QColor& frameColor)
{
    labelRects.clear();
    bool framed = false;
    for (const MarkerLabel& label : labels) {
        if (label.text.isEmpty())
            continue;
        painter.fillRect(label.box.adjusted(0, 0, 1, 0), plate);
        if (label.onAxis) {
            painter.setPen(QPen(label.marker->color, 1));
            painter.drawRect(label.box.adjusted(0, 0, 0, -1));
        }
        painter.setPen(axisPen);
        painter.drawText(label.rect, label.text, label.option);
        labelRects << label.box.translated(frame.leftMargin, frame.top);
        // Only the first marker with the tag moves, so only its label is framed.
        if (!framed && !framedTag.isEmpty() && label.marker->kind == SignalMarker::Vertical
            && label.marker->tag == framedTag) {
            framed = true;
            painter.save();
            painter.setPen(QPen(frameColor, ChosenLabelFrameWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(label.box.adjusted(-2, -1, 2, 0));
            painter.restore();
        }
    }
}
