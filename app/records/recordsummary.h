#pragma once

#include "core/tables/xlsxhelper.h"

#include <QList>
#include <QString>
#include <QStringList>

class VasomerExperiment;

// Several stored records side by side: per record its title, rodent, comment,
// SBP, DBP and heart rate, and under them the mean, sample variance and
// standard deviation of each of the three values. The several-records table
// shows it and the export writes it as its summary sheet, so both hold the
// same numbers.
//
// Values are truncated toward zero before they are shown or counted, so the
// table agrees with the exported numbers; the statistics are computed in
// single precision over the truncated values, the variance divided by n - 1,
// and kept with the seven digits a float carries (floatDigits), so that the
// files show a mean of 125.3333, not 125.333336 nor 125.33333587646484; the
// table shows them with one decimal.
// A value that was not found (a pressure without its marker, a pulse without
// beats) is no number: it stays out of the statistics, where a 0 would pull
// them down, and a statistic of a column without any found value is not found
// either.
//
// A snapshot: it does not follow later changes of the records.
class RecordSummary
{
public:
    enum ValueColumn { SBP = 0, DBP = 1, Pulse = 2, ValueColumnCount = 3 };
    enum Statistic { Mean = 0, Variance = 1, Deviation = 2, StatisticCount = 3 };

    struct Value
    {
        double value = 0;
        bool found = false;
    };
    struct Row
    {
        QString title;
        QString rodent;
        QString comment;
        Value values[ValueColumnCount];
    };

    // Empty: fewer than two records have nothing to compare.
    RecordSummary() = default;
    // A null record gives a row of empty texts and values not found.
    explicit RecordSummary(const QList<VasomerExperiment*>& records);

    bool isEmpty() const { return m_rows.isEmpty(); }
    // One row per record, in the order given.
    const QList<Row>& rows() const { return m_rows; }
    Value statistic(Statistic statistic, ValueColumn column) const { return m_statistics[statistic][column]; }

    // The six column titles, translated once per run: "Title", "Rodent",
    // "Comment", "SBP, mmHg", "DBP, mmHg", "Pulse, bpm".
    static const QStringList& headerTexts();
    // "M", "D" and "CKO", translated.
    static QString statisticLabel(Statistic statistic);
    // A value as the table shows it: one decimal, with the decimal separator
    // of the interface language, or "?" when not found.
    static QString valueText(const Value& value);

    // The summary sheet: the header, one row per record (texts, then the
    // values as doubles, an empty cell for a value not found) and the three
    // statistics rows, each after two empty texts and its label; no blank
    // row. Empty for an empty summary.
    XLSXHelper::Rows sheetRows() const;

private:
    QList<Row> m_rows;
    Value m_statistics[StatisticCount][ValueColumnCount];
};
