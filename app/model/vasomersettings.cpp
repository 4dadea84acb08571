/*
 * Marks the enumeration labels and the properties' display names for the translation tools;
 * nothing reads the arrays at run time. Maps each pressure and PPG-axis choice to its numeric
 * pair, with one shared result for the default choice and any unknown value. Implements the
 * hand-written UseVirtualVasomer property, whose default, minimum and maximum are read once from
 * the class's class-info entries. The setter's clamp therefore uses the same range the settings
 * page offers.
 */
#include "app/model/vasomersettings.h"

#include <QtGlobal>

namespace {

// The choices' labels: each key translated in the context of its enumeration.
[[maybe_unused]] const char* const EnumerationLabels[] = {
    QT_TRANSLATE_NOOP("PressureLimits", "Pressure_300_75"),
    QT_TRANSLATE_NOOP("PressureLimits", "Pressure_240_60"),
    QT_TRANSLATE_NOOP("PressureLimits", "Pressure_200_50"),
    QT_TRANSLATE_NOOP("PressureLimits", "Pressure_160_40"),
    QT_TRANSLATE_NOOP("PressureLimits", "Pressure_120_30"),
    QT_TRANSLATE_NOOP("PressureLimits", "Pressure_100_25"),
    QT_TRANSLATE_NOOP("VisualScales", "Scale_10"),
    QT_TRANSLATE_NOOP("VisualScales", "Scale_20"),
    QT_TRANSLATE_NOOP("VisualScales", "Scale_30"),
    QT_TRANSLATE_NOOP("VisualScales", "Scale_60"),
    QT_TRANSLATE_NOOP("VisualScales", "Scale_90"),
    QT_TRANSLATE_NOOP("VisualScales", "Scale_120"),
    QT_TRANSLATE_NOOP("PulseAxisLimits", "PulseAxis_1_800_m900"),
    QT_TRANSLATE_NOOP("PulseAxisLimits", "PulseAxis_1_200_m600"),
    QT_TRANSLATE_NOOP("PulseAxisLimits", "PulseAxis_1_000_m500"),
    QT_TRANSLATE_NOOP("PulseAxisLimits", "PulseAxis_0_800_m400"),
    QT_TRANSLATE_NOOP("PulseAxisLimits", "PulseAxis_0_600_m300"),
    QT_TRANSLATE_NOOP("PulseAxisLimits", "PulseAxis_0_400_m200"),
    QT_TRANSLATE_NOOP("PulseAxisLimits", "PulseAxis_0_200_m100"),
    QT_TRANSLATE_NOOP("ExportBehaviorOption", "OnExport_OpenFile"),
    QT_TRANSLATE_NOOP("ExportBehaviorOption", "OnExport_OpenFolder"),
    QT_TRANSLATE_NOOP("ExportBehaviorOption", "OnExport_DoNothing"),
    QT_TRANSLATE_NOOP("VasomerViewMode", "View_Grid"),
    QT_TRANSLATE_NOOP("VasomerViewMode", "View_Tabs"),
    QT_TRANSLATE_NOOP("VasomerLanguage", "en_US"),
    QT_TRANSLATE_NOOP("VasomerLanguage", "ru_RU"),
};

// The settings page shows a property under its name translated in "Generic".
[[maybe_unused]] const char* const DisplayNames[] = {
    QT_TRANSLATE_NOOP("Generic", "Language"),
    QT_TRANSLATE_NOOP("Generic", "ColorTheme"),
    QT_TRANSLATE_NOOP("Generic", "PressureLimit"),
    QT_TRANSLATE_NOOP("Generic", "VisualScale"),
    QT_TRANSLATE_NOOP("Generic", "PulseAxisLimit"),
    QT_TRANSLATE_NOOP("Generic", "StartFullscreen"),
    QT_TRANSLATE_NOOP("Generic", "ExportBehavior"),
    QT_TRANSLATE_NOOP("Generic", "ViewMode"),
    QT_TRANSLATE_NOOP("Generic", "DebugMode"),
    QT_TRANSLATE_NOOP("Generic", "UseVirtualVasomer"),
    // Shown under its "DisplayName" class info.
    QT_TRANSLATE_NOOP("Generic", "Show disconnected devices"),
    QT_TRANSLATE_NOOP("Generic", "SaveRawData"),
};

// Reads a class-info entry as an integer. A missing entry gives 0, and so does text that is not a
// number, since QByteArray::toInt returns 0 on failure. Example: "UseVirtualVasomerMaximum" with
// the text "4" gives 4.
int classInfoNumber(const char* name)
{
    const QMetaObject& meta = VasomerSettings::staticMetaObject;
    const int index = meta.indexOfClassInfo(name);
    return index < 0 ? 0 : QByteArray(meta.classInfo(index).value()).toInt();
}

} // namespace

// Each enumeration is registered as a meta-type, so values of these property types can be held in
// QVariant and carried by queued signals.
VasomerSettings::VasomerSettings(QString filepath, QObject* parent)
    : ZRSettings(filepath, true, parent, XML)
{
    qRegisterMetaType<PressureLimits>();
    qRegisterMetaType<VisualScales>();
    qRegisterMetaType<PulseAxisLimits>();
    qRegisterMetaType<ExportBehaviorOption>();
    qRegisterMetaType<VasomerViewMode>();
    qRegisterMetaType<VasomerLanguage>();
}

VasomerSettings::~VasomerSettings() = default;

// Pressure_200_50 leaves the switch and reaches the shared return below. So it, and any value
// outside the enumeration, gives (200, 50).
QPair<double, double> VasomerSettings::pressureLimitRange(PressureLimits value)
{
    switch (value) {
    case Pressure_300_75:
        return {300.0, 75.0};
    case Pressure_240_60:
        return {240.0, 60.0};
    case Pressure_160_40:
        return {160.0, 40.0};
    case Pressure_120_30:
        return {120.0, 30.0};
    case Pressure_100_25:
        return {100.0, 25.0};
    case Pressure_200_50:
        break;
    }
    return {200.0, 50.0};
}

// Same pattern: PulseAxis_0_600_m300 and any value outside the enumeration reach the shared (0.6,
// -0.3).
QPair<double, double> VasomerSettings::pulseAxisRange(PulseAxisLimits value)
{
    switch (value) {
    case PulseAxis_1_800_m900:
        return {1.8, -0.9};
    case PulseAxis_1_200_m600:
        return {1.2, -0.6};
    case PulseAxis_1_000_m500:
        return {1.0, -0.5};
    case PulseAxis_0_800_m400:
        return {0.8, -0.4};
    // Labelled -0.2 V, but this range has always reached down to -0.3 V;
    // kept so that the plots look as they always did.
    case PulseAxis_0_400_m200:
        return {0.4, -0.3};
    case PulseAxis_0_200_m100:
        return {0.2, -0.1};
    case PulseAxis_0_600_m300:
        break;
    }
    return {0.6, -0.3};
}

// Example with the declared range 0 to 4: 7 becomes 4 and -1 becomes 0. If the clamped value
// equals the stored one, nothing is sent. Otherwise the typed signal comes first, then
// changedProperty with the property's name.
void VasomerSettings::setUseVirtualVasomer(int value)
{
    value = qBound(minimumUseVirtualVasomer(), value, maximumUseVirtualVasomer());
    if (m_UseVirtualVasomer == value)
        return;
    m_UseVirtualVasomer = value;
    emit changedUseVirtualVasomer(value);
    changedProperty(QStringLiteral("UseVirtualVasomer"));
}

int VasomerSettings::getUseVirtualVasomer() const
{
    return m_UseVirtualVasomer;
}

void VasomerSettings::resetUseVirtualVasomer()
{
    setUseVirtualVasomer(defaultUseVirtualVasomer());
}

int VasomerSettings::defaultUseVirtualVasomer()
{
    // Computed on the first call and cached. It is parsed from the "UseVirtualVasomerDefault"
    // class-info entry declared in the header.
    static const int value = SettingProperty::declaredDefault<int>(staticMetaObject, "UseVirtualVasomer");
    return value;
}

// The range is the one the settings page offers, from the same class info.
int VasomerSettings::minimumUseVirtualVasomer()
{
    // Cached on the first call. The meta-object's class info does not change during a run, so one
    // lookup serves every clamp.
    static const int value = classInfoNumber("UseVirtualVasomerMinimum");
    return value;
}

int VasomerSettings::maximumUseVirtualVasomer()
{
    static const int value = classInfoNumber("UseVirtualVasomerMaximum");
    return value;
}
