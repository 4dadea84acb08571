#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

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
    // may go on: each such record was saved, or the user let them go (they
    // then count as discarded: the panels ask no more and keep no copy for
    // the next start). False when the user stays, or a save failed (its panel
    // said why; the records not yet saved stay as they were).
    static bool settleUnsaved(const QList<VasomerDeviceView*>& panels, Before moment);

    // When any of the panels' devices measures: stop the measurements and
    // drop them, or stay. True when the caller may go on. Nothing is stopped
    // here: the caller ends them (closing ends every device).
    static bool confirmStopMeasuring(const QList<VasomerDeviceView*>& panels);

    // What the two questions say about n measurements on the devices with
    // these ids, in the current language: the box's title, its text and its
    // buttons (Save, Discard and Cancel; Stop and discard and Cancel), as
    // AppHelper's dialogs take them. A device without an id counts in n but
    // is not listed.
    struct Question
    {
        QString title;
        QString text;
        QStringList buttons;
    };
    static Question unsavedQuestion(int n, const QStringList& deviceIds, Before moment);
    static Question stopQuestion(int n, const QStringList& deviceIds);
};
