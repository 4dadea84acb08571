#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTextOption>
#include <QWidget>
#include <memory>

// One curve of a SignalViewer; a value type.
struct SignalGraph
{
    // How `points` are drawn; any other style draws nothing of them, and
    // `samples` are always a polyline.
    enum PointStyle { Polyline = 1, Dots = 3 };

    SignalGraph() = default;
    SignalGraph(QString title, QString shortTitle, QString legend, double minValue, double maxValue, double scale,
                QColor color, double samplingRate, QList<double> samples, int style = Polyline);
    SignalGraph(QString title, QString shortTitle, QString legend, double minValue, double maxValue, double scale,
                QColor color, double samplingRate, QList<QPointF> points, int style = Polyline);

    QString title;
    QString shortTitle; // used where title is wider than the plot is high
    QString legend;     // empty: no legend entry
    double minValue = 0.0;
    double maxValue = 1.0;
    double scale = 1.0;
    QList<double> samples; // equally spaced from time 0
    QList<QPointF> points; // (seconds, value); only when samples is empty
    double samplingRate = 0.0;
    QColor color;
    int style = Polyline; // a PointStyle
};

// One marker of a SignalViewer: a horizontal level or a vertical time line.
struct SignalMarker
{
    enum Kind { Horizontal = 1, Vertical = 2 };
    // Dotted and dashed lines are 2 pixels wide; any other style is a solid
    // line of 1 pixel.
    enum LineStyle { SolidLine = 1, DashedLine = 2, DottedLine = 4 };

    SignalMarker() = default;
    SignalMarker(QString tag, QString text, double position, double rangeLow, double rangeHigh, QColor color,
                 int lineStyle = DottedLine, int kind = Horizontal,
                 QTextOption textOption = QTextOption(Qt::AlignRight));

    QString text;
    // The label where `text` does not fit, on one line: without its unit,
    // which the axis shows ("SBP 137" for "SBP 137 mmHg"). Empty: `text`.
    // A drag's receiver that rewrites `text` alone drops it, as it would
    // show the old value.
    QString shortText;
    QString tag; // empty: cannot be dragged
    double position = 0.0; // vertical: seconds; horizontal: a level
    double rangeLow = 0.0;
    double rangeHigh = 1.0;
    QTextOption textOption = QTextOption(Qt::AlignRight);
    QColor color;
    int lineStyle = DottedLine; // a LineStyle
    int kind = Horizontal;
};

// What the value axes of a plot write beside it: the widest value label on
// each side (0 where a side has none) and the height of a line of text,
// which each side's axis title takes across.
struct SignalSideTexts
{
    int leftLabel = 0;
    int rightLabel = 0;
    int line = 0;
};

// Where one painting of a SignalViewer puts things, worked out before
// anything is drawn: the margins and plot size for the widget's size and
// the texts beside the plot, and the time scale of the window. The plot's top-left corner lies at
// (leftMargin, top) in the widget.
struct SignalFrame
{
    // The least margin on each side of the plot.
    static constexpr int SideMargin = 60;
    // Below this drawing height the margins shrink and the title is left
    // out; with the time axis on top the time labels are left out too.
    static constexpr int CompactHeight = 300;
    // Each side's value labels start this far from the plot, and keep at
    // least the title gap from their axis title.
    static constexpr int ValueLabelGap = 12;
    static constexpr int TitleGap = 4;
    // An axis title keeps this much off the widget's edge.
    static constexpr int EdgeGap = 2;

    // The frame of a plot whose sides hold `sides`: a side's margin is the
    // least margin, or more where its labels and its title need more, so
    // that neither reaches into the other or past the widget's edge.
    static SignalFrame compute(QSize widgetSize, bool scrollBarEnabled, bool timeAxisBelow, double visibleSeconds,
                               double offsetSeconds, const SignalSideTexts& sides = {});
    // The margin a side needs for value labels `labelWidth` wide and an axis
    // title a line `line` high beside them.
    static int sideMargin(int labelWidth, int line);

    int drawingHeight = 0; // the widget's height less the scroll bar's strip
    int top = 0;
    int bottom = 0;
    int leftMargin = SideMargin;
    int rightMargin = SideMargin;
    int plotWidth = 0;
    int plotHeight = 0;
    bool timeAxisBelow = true;
    double visibleSeconds = 0.0;
    double offsetSeconds = 0.0;
    double pixelsPerSecond = 0.0; // 0 while there is no window

    // Whether the visible length is above 0: without it only the title and
    // the plot's frame are drawn.
    bool hasWindow() const { return visibleSeconds > 0.0; }
    bool isCompact() const { return drawingHeight < CompactHeight; }
    bool showsTimeLabels() const { return !isCompact() || timeAxisBelow; }
    // The plot column of a time in seconds from the start of the data; it
    // lies outside the plot for a time outside the window.
    int columnOf(double seconds) const;
};

// How one graph's values map onto the plot's rows, and the spacing of its
// value lines.
struct SignalValueScale
{
    // A range below this is small: value lines every tenth and labels with
    // one decimal.
    static constexpr double SmallRange = 10.0;

    // Invalid for a graph whose range is not above 0: it is not drawn.
    // `labelHeight`, when above 0, is the height of a value label: the step
    // is widened further until the labels at the major lines lie at least
    // that far apart, where the widenings allow.
    static SignalValueScale compute(const SignalGraph& graph, int plotHeight, int labelHeight = 0);

    bool valid = false;
    bool small = false;
    double minimum = 0.0;
    double range = 0.0;
    int plotHeight = 0;
    double pixelsPerUnit = 0.0;
    // Between neighbouring value lines: widened twice at most so that the
    // lines of a short plot keep apart, and further, given a label height,
    // until the labels of a short plot keep apart.
    double step = 0.0;

    // The row of a value on the axis, truncated and held within the plot.
    int axisRow(double value) const;
    // The row of a curve point, scaled by the graph's scale; held between
    // row 1 and the bottom edge, not truncated.
    double curveRow(double value, double scale) const;
};

// Sampled signals against time in a window of fixed length, scrolled in 5-s
// steps, with grid, value axes, legend and markers. Vertical markers with a tag
// can be dragged; the plot reports the drag and leaves storing it to its owner.
// A plot too small for all its texts gives them up in the order of
// MarkerLabelLayout::Giving (units, then legends, then the levels' labels)
// until every marker label is readable; a larger one draws them as given.
// A level whose label gave way shows its value as a tag on the right value
// axis, at its row. A legend or an axis title that does not fit whole is
// left out rather than cut to its first letters.
//
// The plot takes the focus (Tab or a click) and shows it with a frame. While
// it has the focus, the arrow keys move the chosen vertical marker: Left and
// Right by one sample, with Shift by LargeStep seconds, with Ctrl by
// CoarseStep seconds; Space chooses the next marker. A key move is reported
// as a drag is: markerMoveStarted when the key goes down, markerUpdated at
// every step (auto-repeat included), markerMoveStopped when the key comes up,
// and the window scrolls to keep the marker in sight. A key that would not
// move the marker (at the data's edge) reports nothing.
class SignalViewer : public QWidget
{
    Q_OBJECT
public:
    // With Shift: about one beat at a rodent's 300 to 600 bpm, so that the
    // marker steps from beat to beat, where SBP and DBP are read.
    static constexpr double LargeStep = 0.1;
    // With Ctrl: across a window of 10 to 120 s in a few dozen presses.
    static constexpr double CoarseStep = 1.0;

    explicit SignalViewer(QWidget* parent = nullptr);
    ~SignalViewer() override;

    void setData(QList<SignalGraph> graphs, QList<SignalMarker> markers);
    void setGraph(SignalGraph graph);
    void setVisibleSeconds(double seconds);
    void setOffsetSeconds(double seconds);
    double getTotalSeconds() const;
    // Time under a widget x, by the geometry of the last paint.
    double secondsAt(int x) const;
    // Where the last painting put the plot in the widget (empty before the
    // first): its margins widen where the value labels and axis titles need
    // more than the least margin.
    QRect plotRect() const;
    void setTitle(QString title);
    void setDecimalSeparator(QString separator);
    void setTimeAxisOnTop();
    void setScrollBarEnabled(bool enabled);
    // Stored: the window starts at 0 on every setData and the scroll bar shows;
    // live: the window follows the end of the data.
    void setStoredMode(bool stored);
    void setAxisColor(QColor color);
    void setMinorGridColor(QColor color);
    void setMajorGridColor(QColor color);
    // The colour the plot stands on, behind the marker labels so that no
    // curve or grid line runs through their digits; invalid: the palette's.
    void setBackgroundColor(QColor color);

    // The focus frame and the frame around the chosen marker's label while
    // the plot has the focus; invalid: the palette's highlight colour. The
    // owner gives one that stands out from the background in its theme.
    void setFocusColor(QColor color);
    // What the plot shows, in words (its results): its accessible
    // description, followed by the marker the arrow keys move when it has
    // one. A change is announced to assistive technology.
    void setSummary(QString summary);
    // The tag of the marker the arrow keys move; empty without a movable one.
    QString chosenMarker() const;

    // Where the marker labels' texts were drawn by the last paint, in widget
    // coordinates, in marker order; a level's tag on the axis counts as its
    // label.
    QList<QRect> markerLabelRects() const;
    // Where the last paint wrote every other text (value and time labels,
    // axis titles, legends, the title), in widget coordinates: no marker
    // label lies on one of them.
    QList<QRect> otherTextRects() const;

    // Pure plot arithmetic, shared with the painting and open to tests.
    // The minor grid step k in seconds (labels every 5k) for a plot width.
    static int timeGridStep(int plotWidth, double visibleSeconds, int labelWidth);
    // A value label: no decimals for 0 or a large range, one for a small range.
    static QString valueLabel(double value, bool small, const QString& decimalSeparator);

signals:
    void markerMoveStarted();
    // text: the marker's label, which the receiver may rewrite. It is a copy
    // that the plot puts back into the marker after the signal, so a receiver
    // may replace the plot's data meanwhile.
    void markerUpdated(QString markerTag, double posSeconds, QString& text);
    // On every release, and whenever a drag ends without one reaching the
    // plot (a context menu, a hidden or deactivated window); after a key
    // move, when its key comes up or the plot loses the focus.
    void markerMoveStopped();
    void offsetSecondsChanged(int offset);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> const d;
};
