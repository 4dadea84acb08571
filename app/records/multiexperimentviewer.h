#pragma once

#include "app/records/recordsummary.h"

#include <QList>
#include <QVariant>
#include <QWidget>

#include <array>

class QFontMetrics;
class QTableWidget;
class VasomerExperiment;

// Several stored records side by side: a read-only table of their summary
// (RecordSummary): one row per record (title, rodent, comment, SBP, DBP,
// pulse) and, under a blank row, the mean, sample variance and standard
// deviation of the three values; "?" where a value was not found.
//
// The table is a snapshot: a record changed later shows its new values only
// after the next setExperiments().
class MultiExperimentViewer : public QWidget
{
    Q_OBJECT
public:
    explicit MultiExperimentViewer(QWidget* parent = nullptr);
    ~MultiExperimentViewer() override;

    // Not owned: the records page hands an empty list before it releases the
    // records. Fewer than two records leave the table and the summary empty.
    void setExperiments(QList<VasomerExperiment*> records);
    QList<VasomerExperiment*> getExperiments() const;
    // The summary shown, as the export's summary sheet
    // (RecordSummary::sheetRows); empty unless at least two records were given.
    QList<QList<QVariant>> getSummaryData() const;
    // The width that shows the values whole and the texts beside them cut
    // no further than they may be, with the frame and a vertical scroll
    // bar; 0 while the table is empty.
    int neededWidth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // Title, rodent and comment; the values follow.
    static constexpr int FirstValueColumn = 3;

    // The widths of the title, rodent and comment columns in `room` pixels
    // when each wants `wanted` and may not go below `floors`: with room to
    // spare the title takes it; short of room the rodent and comment share
    // what the title leaves, a narrower one keeping its own width, and only
    // where they are at their floors the title is cut. Where even the floors
    // do not fit, the sum exceeds the room (the table then scrolls sideways).
    static std::array<int, FirstValueColumn> textColumnWidths(int room, const std::array<int, FirstValueColumn>& wanted,
                                                              const std::array<int, FirstValueColumn>& floors);

private:
    // The values keep their width in view; the title, rodent and comment
    // share the room they leave, long rodents and comments cut short in the
    // middle, with their whole text in a tooltip.
    void fitTextColumns();
    void fitColumns();
    // The least width of the titles' texts: each from its time's seconds on.
    int titleFloor(const QFontMetrics& metrics) const;

    QTableWidget* m_table = nullptr;
    std::array<int, FirstValueColumn> m_textWidths{};
    std::array<int, FirstValueColumn> m_textFloors{};
    QList<VasomerExperiment*> m_records;
    RecordSummary m_summary;
};
