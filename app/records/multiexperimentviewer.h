#pragma once

#include "app/records/recordsummary.h"

#include <QList>
#include <QVariant>
#include <QWidget>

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The title column takes the room the others leave, and never less than
    // its widest title: narrower, the table scrolls sideways rather than cut
    // the titles of one day to the same text.
    void fitTitleColumn();
    void fitColumns();

    QTableWidget* m_table = nullptr;
    int m_titleFloor = 0;
    QList<VasomerExperiment*> m_records;
    RecordSummary m_summary;
};
