#include "app/devicepanel/measurementguard.h"

#include "app/devicepanel/vasomerdeviceview.h"
#include "core/apphelper.h"
#include "devices/basevasomerdevice.h"

#include <QStringList>

namespace {

// The panels a question is about.
template<typename Predicate>
QList<VasomerDeviceView*> panelsWhere(const QList<VasomerDeviceView*>& panels, Predicate holds)
{
    QList<VasomerDeviceView*> result;
    for (VasomerDeviceView* panel : panels) {
        if (panel && holds(*panel))
            result.append(panel);
    }
    return result;
}

// The devices the question is about, by the ids their panels show.
QString deviceIds(const QList<VasomerDeviceView*>& panels)
{
    QStringList ids;
    for (VasomerDeviceView* panel : panels) {
        if (BaseVasomerDevice* device = panel->getDevice(); device && !device->getId().isEmpty())
            ids.append(device->getId());
    }
    return ids.join(QStringLiteral(", "));
}

} // namespace

bool MeasurementGuard::settleUnsaved(const QList<VasomerDeviceView*>& panels, Before moment)
{
    const QList<VasomerDeviceView*> unsaved =
        panelsWhere(panels, [](const VasomerDeviceView& panel) { return panel.hasUnsavedRecord(); });
    if (unsaved.isEmpty())
        return true;

    const int n = int(unsaved.size());
    const QString text =
        moment == Before::Closing
            ? tr("%n finished measurement(s) not saved (%1). Save before the program closes?", nullptr, n)
                  .arg(deviceIds(unsaved))
            : tr("%n finished measurement(s) not saved (%1). Save before a new measurement starts?", nullptr, n)
                  .arg(deviceIds(unsaved));
    const int answer = AppHelper::confirmDialogWithCancel(
        tr("Unsaved measurement", nullptr, n), text, QMessageBox::Question,
        {tr("Save", nullptr, n), tr("Discard"), QCoreApplication::translate("Generic", "Cancel")});
    if (answer == 0) {
        // Closing leaves the records as they are: should the program stay
        // after all (a restart that fails), they are still there to save.
        if (moment == Before::NewMeasurement) {
            for (VasomerDeviceView* panel : std::as_const(unsaved))
                panel->discardRecord();
        }
        return true;
    }
    if (answer != 1)
        return false;
    for (VasomerDeviceView* panel : std::as_const(unsaved)) {
        if (!panel->saveRecord())
            return false;
    }
    return true;
}

bool MeasurementGuard::confirmStopMeasuring(const QList<VasomerDeviceView*>& panels)
{
    const QList<VasomerDeviceView*> measuring =
        panelsWhere(panels, [](const VasomerDeviceView& panel) { return panel.isMeasuring(); });
    if (measuring.isEmpty())
        return true;
    const int n = int(measuring.size());
    return AppHelper::confirmDialog(
        tr("Measurement in progress", nullptr, n),
        tr("%n measurement(s) in progress (%1). Stop and discard before the program closes?", nullptr, n)
            .arg(deviceIds(measuring)),
        QMessageBox::Question,
        {tr("Stop and discard"), QCoreApplication::translate("Generic", "Cancel")});
}
