#pragma once

#include <QTime>
#include <QTimeEdit>

// An editor for durations (a time after midnight read as a length of time)
// whose display format shows only the sections the largest allowed duration
// needs: "ss" for none, "mm:ss" below an hour, "hh:mm:ss" from an hour on,
// each with ".zzz" when asked for.
//
// Stepping (arrow keys, wheel, spin buttons) moves by the unit of the section
// under the cursor (100 ms in the milliseconds section) and stops at zero and
// at the maximum instead of wrapping round the day.
class TimeEdit : public QTimeEdit
{
    Q_OBJECT

public:
    explicit TimeEdit(QWidget* parent = nullptr);

    // Durations beyond the day are held at 23:59:59.999; negative ones at 0.
    void setMaxMsAndAutoFormat(int maxMs, bool withMs);
    // An invalid time counts as 0.
    void setMaxTimeAndAutoFormat(QTime maxTime, bool withMs);

    void stepBy(int steps) override;
};
