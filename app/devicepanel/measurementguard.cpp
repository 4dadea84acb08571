#include "app/devicepanel/measurementguard.h"

#include "app/devicepanel/vasomerdeviceview.h"
#include "core/helpers/apphelper.h"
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

// The ids the panels' devices show, in the panels' order.
QStringList deviceIds(const QList<VasomerDeviceView*>& panels)
{
    QStringList ids;
    for (VasomerDeviceView* panel : panels) {
        if (BaseVasomerDevice* device = panel->getDevice(); device && !device->getId().isEmpty())
            ids.append(device->getId());
    }
    return ids;
}

} // namespace

bool MeasurementGuard::settleUnsaved(const QList<VasomerDeviceView*>& panels, Before moment)
{
    const QList<VasomerDeviceView*> unsaved =
        panelsWhere(panels, [](const VasomerDeviceView& panel) { return panel.hasUnsavedRecord(); });
    if (unsaved.isEmpty())
        return true;

    const Question question = unsavedQuestion(int(unsaved.size()), deviceIds(unsaved), moment);
    const int answer = AppHelper::confirmDialogWithCancel(question.title, question.text, QMessageBox::Question,
                                                          question.buttons);
    if (answer == 0) {
        // Let go, also before closing: nothing keeps them for the next start.
        // Should the program stay after all (a restart that fails), their
        // samples are still in the panels, with Save.
        for (VasomerDeviceView* panel : std::as_const(unsaved))
            panel->discardRecord();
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
    const Question question = stopQuestion(int(measuring.size()), deviceIds(measuring));
    return AppHelper::confirmDestructiveDialog(question.title, question.text, QMessageBox::Question,
                                               question.buttons);
}

// Only the texts that show the number take a numerus form: one without it
// chooses between one and several here, as Russian gives 21 the form of 1.
MeasurementGuard::Question MeasurementGuard::unsavedQuestion(int n, const QStringList& deviceIds, Before moment)
{
    const QString ids = deviceIds.join(QStringLiteral(", "));
    return {n == 1 ? tr("Unsaved measurement") : tr("Unsaved measurements"),
            moment == Before::Closing
                ? tr("%n finished measurement(s) not saved (%1). Save before the program closes?", nullptr, n).arg(ids)
                : tr("%n finished measurement(s) not saved (%1). Save before a new measurement starts?", nullptr, n)
                      .arg(ids),
            {n == 1 ? tr("Save") : tr("Save all"), tr("Discard"), QCoreApplication::translate("Generic", "Cancel")}};
}

MeasurementGuard::Question MeasurementGuard::stopQuestion(int n, const QStringList& deviceIds)
{
    return {n == 1 ? tr("Measurement in progress") : tr("Measurements in progress"),
            tr("%n measurement(s) in progress (%1). Stop and discard before the program closes?", nullptr, n)
                .arg(deviceIds.join(QStringLiteral(", "))),
            {tr("Stop and discard"), QCoreApplication::translate("Generic", "Cancel")}};
}
