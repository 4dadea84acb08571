#pragma once

#include <QWidget>

#include <memory>

class VasomerExperiment;

// One record as two stacked plots: cuff pressure above, PPG below with the
// heart-rate and pulse-amplitude points, the heart-rate level and the SBP and
// DBP markers, which the user can drag or place from the context menu. Serves
// stored records (records page) and live records (device panels) alike, and
// follows the application settings for the window, the axes and the split.
class ExperimentViewer : public QWidget
{
    Q_OBJECT
public:
    explicit ExperimentViewer(QWidget* parent = nullptr);
    ~ExperimentViewer() override;

    // Not owned: bind another record (or null) before this one is destroyed.
    void setExperiment(VasomerExperiment* record);
    VasomerExperiment* getExperiment() const;

    // A record's results in words, as both plots give them to a screen
    // reader: "SBP 117 mmHg, DBP 69 mmHg, 500 bpm", with "?" for a pressure
    // or heart rate that was not found ("SBP ? mmHg").
    static QString resultsText(double sbp, double sbpTime, double dbp, double dbpTime, double bpm);

protected slots:
    void updateGraphics();

private:
    void applyTheme();
    void showPlotMenu(const QPoint& pos);
    void storeSplitterRatio();
    // A drag holds the record's saving back until the marker is let go.
    void beginMarkerMove();
    void endMarkerMove();
    void moveMarker(const QString& tag, double seconds, QString& text);
    // Moves the record's SBP (or DBP) marker toward a time, as far as a
    // result that can be allows, and says why where it stopped short.
    void placeMarker(bool sbp, double seconds);

    struct Private;
    std::unique_ptr<Private> const d;
};
