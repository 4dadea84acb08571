#pragma once

#include <QCoreApplication>
#include <QList>

class VasomerDeviceView;

// The questions asked before anything ends a running measurement or drops a
// finished one that was not saved: closing the program, and starting afresh
// on a panel (Turn on, Measure, and the same for all devices at once). Each
// asks once for all the panels it is given, through AppHelper's dialogs (and
// so through the test seam that answers them).
class MeasurementGuard
{
    Q_DECLARE_TR_FUNCTIONS(MeasurementGuard)

public:
    enum class Before { NewMeasurement, Closing };

    // When any of the panels holds a finished, analysed measurement that was
    // not saved: save them first, discard them, or stay. True when the caller
    // may go on: each such record was saved, or the user let them go (before
    // a new measurement they then count as discarded, and the panels ask no
    // more). False when the user stays, or a save failed (its panel said why;
    // the records not yet saved stay as they were).
    static bool settleUnsaved(const QList<VasomerDeviceView*>& panels, Before moment);

    // When any of the panels' devices measures: stop the measurements and
    // drop them, or stay. True when the caller may go on. Nothing is stopped
    // here: the caller ends them (closing ends every device).
    static bool confirmStopMeasuring(const QList<VasomerDeviceView*>& panels);
};
