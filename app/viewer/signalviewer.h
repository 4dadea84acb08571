#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextOption>
#include <QWidget>

// One curve of a SignalViewer; a value type.
struct SignalGraph
{
    SignalGraph() = default;
    SignalGraph(QString title, QString shortTitle, QString legend, double minValue, double maxValue, double scale,
                QColor color, double samplingRate, QList<double> samples, int style = 1);
    SignalGraph(QString title, QString shortTitle, QString legend, double minValue, double maxValue, double scale,
                QColor color, double samplingRate, QList<QPointF> points, int style = 1);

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
    int style = 1; // points: 1 polyline, 3 dots, otherwise nothing
};

// One marker of a SignalViewer: a horizontal level or a vertical time line.
struct SignalMarker
{
    enum Kind { Horizontal = 1, Vertical = 2 };

    SignalMarker() = default;
    SignalMarker(QString tag, QString text, double position, double rangeLow, double rangeHigh, QColor color,
                 int lineStyle = 4, int kind = Horizontal, QTextOption textOption = QTextOption(Qt::AlignRight));

    QString text;
    QString tag; // empty: cannot be dragged
    double position = 0.0; // vertical: seconds; horizontal: a level
    double rangeLow = 0.0;
    double rangeHigh = 1.0;
    QTextOption textOption = QTextOption(Qt::AlignRight);
    QColor color;
    int lineStyle = 4; // 4 dotted, 2 dashed (both width 2), otherwise solid
    int kind = Horizontal;
};

// Sampled signals against time in a window of fixed length, scrolled in 5-s
// steps, with grid, value axes, legend and markers. Vertical markers with a tag
// can be dragged; the plot reports the drag and leaves storing it to its owner.
class SignalViewer : public QWidget
{
    Q_OBJECT
public:
    explicit SignalViewer(QWidget* parent = nullptr);
    ~SignalViewer() override;

    void setData(QList<SignalGraph> graphs, QList<SignalMarker> markers);
    void setGraph(SignalGraph graph);
    void setVisibleSeconds(double seconds);
    void setOffsetSeconds(double seconds);
    double getTotalSeconds() const;
    // Time under a widget x, by the geometry of the last paint.
    double secondsAt(int x) const;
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

    // Where the marker labels' texts were drawn by the last paint, in widget
    // coordinates, in marker order.
    QList<QRect> markerLabelRects() const;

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
    // plot (a context menu, a hidden or deactivated window).
    void markerMoveStopped();
    void offsetSecondsChanged(int offset);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Private;
    Private* d;
};
