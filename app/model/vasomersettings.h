/*
 * Declares the application's settings as Qt properties. Each property has a getter, setter, reset
 * and change signal, mostly declared by VASOMER_SETTING. Each also has a group of class-info
 * entries keyed by the property's name plus a suffix such as Editable, Default, Icon, NotVisible,
 * VisibleBound, Minimum, Maximum or Step. Defaults are given as text, with enumerators named as
 * Enumeration::Name. UseVirtualVasomer alone has its functions written out, so its setter can
 * clamp to its Minimum and Maximum entries.
 */
#pragma once

#include "core/settings/settingproperty.h"
#include "core/settings/zrsettings.h"
#include "widgets/theme/stylehelper.h"

#include <QPair>
#include <QString>

// The application's settings, kept in "Settings.xml" in the data folder and
// written on every change. The settings page builds its editors from the
// class-info entries below; the pages and views read and write the
// properties directly.
class VasomerSettings : public ZRSettings
{
    Q_OBJECT

public:
    // Each enumerator's name is also the key its label is translated from, in a context named
    // after the enumeration, as listed in the .cpp's label table.
    enum PressureLimits {
        // Names read as maximum_minimum in mmHg. pressureLimitRange maps each one to that pair,
        // for example this one to (300, 75).
        Pressure_300_75 = 0,
        Pressure_240_60 = 1,
        // The declared default, and also what pressureLimitRange returns for any value outside
        // this list.
        Pressure_200_50 = 2,
        Pressure_160_40 = 3,
        Pressure_120_30 = 4,
        Pressure_100_25 = 5,
    };
    // Q_ENUM records the enumerator names in the meta-object, which lets a value be named by text
    // and lets the choices be listed by name.
    Q_ENUM(PressureLimits)

    // Seconds shown by the live plots.
    enum VisualScales {
        // Unlike the other enumerations, these values are not indices from 0: each value is its
        // own number of seconds, so Scale_10 is 10.
        Scale_10 = 10,
        Scale_20 = 20,
        Scale_30 = 30,
        // The declared default scale.
        Scale_60 = 60,
        Scale_90 = 90,
        Scale_120 = 120,
    };
    Q_ENUM(VisualScales)

    enum PulseAxisLimits {
        // Names read as maximum_minimum in volts, with the minus sign written m and the decimal
        // point dropped. pulseAxisRange gives this first one +1.8 and -0.9.
        PulseAxis_1_800_m900 = 0,
        PulseAxis_1_200_m600 = 1,
        PulseAxis_1_000_m500 = 2,
        PulseAxis_0_800_m400 = 3,
        // The declared default, and also what pulseAxisRange returns for any value outside this
        // list.
        PulseAxis_0_600_m300 = 4,
        PulseAxis_0_400_m200 = 5,
        PulseAxis_0_200_m100 = 6,
    };
    Q_ENUM(PulseAxisLimits)

    enum ExportBehaviorOption {
        // Choices for ExportBehavior; the declared default is OnExport_OpenFile.
        OnExport_OpenFile = 0,
        OnExport_OpenFolder = 1,
        OnExport_DoNothing = 2,
    };
    Q_ENUM(ExportBehaviorOption)

    enum VasomerViewMode {
        // Choices for ViewMode; the declared default is View_Grid, and each choice has its own
        // icon entry in the class info.
        View_Grid = 0,
        View_Tabs = 1,
    };
    Q_ENUM(VasomerViewMode)

    enum VasomerLanguage {
        // The Language property's declared default is ru_RU.
        en_US = 0,
        ru_RU = 1,
    };
    Q_ENUM(VasomerLanguage)

    Q_PROPERTY(VasomerLanguage Language READ getLanguage WRITE setLanguage RESET resetLanguage NOTIFY changedLanguage)
    Q_CLASSINFO("LanguageEditable", "true")
    Q_CLASSINFO("LanguageDefault", "VasomerLanguage::ru_RU")
    Q_CLASSINFO("LanguageNoDefault", "true")
    Q_CLASSINFO("LanguageIcon", ":/icons/translate.svg")

    Q_PROPERTY(StyleHelper::ColorThemeEnum ColorTheme READ getColorTheme WRITE setColorTheme RESET resetColorTheme
                   NOTIFY changedColorTheme)
    Q_CLASSINFO("ColorThemeEditable", "true")
    Q_CLASSINFO("ColorThemeDefault", "StyleHelper::ColorThemeEnum::System")
    Q_CLASSINFO("ColorThemeIcon", ":/icons/brightness.svg")

    Q_PROPERTY(PressureLimits PressureLimit READ getPressureLimit WRITE setPressureLimit RESET resetPressureLimit
                   NOTIFY changedPressureLimit)
    Q_CLASSINFO("PressureLimitEditable", "true")
    Q_CLASSINFO("PressureLimitDefault", "PressureLimits::Pressure_200_50")
    Q_CLASSINFO("PressureLimitIcon", ":/resources/images/pressure-gauge.svg")

    Q_PROPERTY(VisualScales VisualScale READ getVisualScale WRITE setVisualScale RESET resetVisualScale NOTIFY
                   changedVisualScale)
    Q_CLASSINFO("VisualScaleEditable", "true")
    Q_CLASSINFO("VisualScaleDefault", "VisualScales::Scale_60")
    Q_CLASSINFO("VisualScaleIcon", ":/icons/arrow-left-right.svg")

    Q_PROPERTY(PulseAxisLimits PulseAxisLimit READ getPulseAxisLimit WRITE setPulseAxisLimit RESET
                   resetPulseAxisLimit NOTIFY changedPulseAxisLimit)
    Q_CLASSINFO("PulseAxisLimitEditable", "true")
    Q_CLASSINFO("PulseAxisLimitDefault", "PulseAxisLimits::PulseAxis_0_600_m300")
    Q_CLASSINFO("PulseAxisLimitIcon", ":/icons/arrow-up-down.svg")

    Q_PROPERTY(bool StartFullscreen READ getStartFullscreen WRITE setStartFullscreen RESET resetStartFullscreen
                   NOTIFY changedStartFullscreen)
    Q_CLASSINFO("StartFullscreenEditable", "true")
    Q_CLASSINFO("StartFullscreenDefault", "true")
    Q_CLASSINFO("StartFullscreenIcon", ":/icons/fullscreen.svg")

    Q_PROPERTY(ExportBehaviorOption ExportBehavior READ getExportBehavior WRITE setExportBehavior RESET
                   resetExportBehavior NOTIFY changedExportBehavior)
    Q_CLASSINFO("ExportBehaviorEditable", "true")
    Q_CLASSINFO("ExportBehaviorDefault", "ExportBehaviorOption::OnExport_OpenFile")
    Q_CLASSINFO("ExportBehaviorIcon", ":/icons/file-export.svg")

    Q_PROPERTY(double DatabaseSplitterRatio READ getDatabaseSplitterRatio WRITE setDatabaseSplitterRatio RESET
                   resetDatabaseSplitterRatio NOTIFY changedDatabaseSplitterRatio)
    Q_CLASSINFO("DatabaseSplitterRatioEditable", "true")
    Q_CLASSINFO("DatabaseSplitterRatioDefault", "0.2")
    Q_CLASSINFO("DatabaseSplitterRatioNotVisible", "true")

    Q_PROPERTY(double PressurePPGSplitterRatio READ getPressurePPGSplitterRatio WRITE setPressurePPGSplitterRatio
                   RESET resetPressurePPGSplitterRatio NOTIFY changedPressurePPGSplitterRatio)
    Q_CLASSINFO("PressurePPGSplitterRatioEditable", "true")
    Q_CLASSINFO("PressurePPGSplitterRatioDefault", "0.4")
    Q_CLASSINFO("PressurePPGSplitterRatioNotVisible", "true")

    Q_PROPERTY(QString LastImportFolder READ getLastImportFolder WRITE setLastImportFolder RESET
                   resetLastImportFolder NOTIFY changedLastImportFolder)
    Q_CLASSINFO("LastImportFolderEditable", "true")
    Q_CLASSINFO("LastImportFolderDefault", "\"\"")
    Q_CLASSINFO("LastImportFolderNotVisible", "true")

    Q_PROPERTY(QString LastExportFolder READ getLastExportFolder WRITE setLastExportFolder RESET
                   resetLastExportFolder NOTIFY changedLastExportFolder)
    Q_CLASSINFO("LastExportFolderEditable", "true")
    Q_CLASSINFO("LastExportFolderDefault", "\"\"")
    Q_CLASSINFO("LastExportFolderNotVisible", "true")

    Q_PROPERTY(QString LastExportFilter READ getLastExportFilter WRITE setLastExportFilter RESET
                   resetLastExportFilter NOTIFY changedLastExportFilter)
    Q_CLASSINFO("LastExportFilterEditable", "true")
    Q_CLASSINFO("LastExportFilterDefault", "\"\"")
    Q_CLASSINFO("LastExportFilterNotVisible", "true")

    Q_PROPERTY(QString LastExperimentPath READ getLastExperimentPath WRITE setLastExperimentPath RESET
                   resetLastExperimentPath NOTIFY changedLastExperimentPath)
    Q_CLASSINFO("LastExperimentPathEditable", "true")
    Q_CLASSINFO("LastExperimentPathDefault", "\"\"")
    Q_CLASSINFO("LastExperimentPathNotVisible", "true")

    Q_PROPERTY(int SortingColumn READ getSortingColumn WRITE setSortingColumn RESET resetSortingColumn NOTIFY
                   changedSortingColumn)
    Q_CLASSINFO("SortingColumnEditable", "true")
    Q_CLASSINFO("SortingColumnDefault", "0")
    Q_CLASSINFO("SortingColumnNotVisible", "true")

    Q_PROPERTY(Qt::SortOrder SortingOrder READ getSortingOrder WRITE setSortingOrder RESET resetSortingOrder
                   NOTIFY changedSortingOrder)
    Q_CLASSINFO("SortingOrderEditable", "true")
    Q_CLASSINFO("SortingOrderDefault", "Qt::SortOrder::DescendingOrder")
    Q_CLASSINFO("SortingOrderNotVisible", "true")

    Q_PROPERTY(bool ShowSuggestions READ getShowSuggestions WRITE setShowSuggestions RESET resetShowSuggestions
                   NOTIFY changedShowSuggestions)
    Q_CLASSINFO("ShowSuggestionsEditable", "true")
    Q_CLASSINFO("ShowSuggestionsDefault", "true")
    Q_CLASSINFO("ShowSuggestionsNotVisible", "true")

    Q_PROPERTY(VasomerViewMode ViewMode READ getViewMode WRITE setViewMode RESET resetViewMode NOTIFY changedViewMode)
    Q_CLASSINFO("ViewModeEditable", "true")
    Q_CLASSINFO("ViewModeDefault", "VasomerViewMode::View_Grid")
    Q_CLASSINFO("ViewModeIconView_Grid", ":/resources/images/grid_view.svg")
    Q_CLASSINFO("ViewModeIconView_Tabs", ":/resources/images/tabs_view.svg")
    Q_CLASSINFO("ViewModeIcon", ":/icons/checkbox-intermediate.svg")
    Q_CLASSINFO("ViewModeMinWidth", "120")

    Q_PROPERTY(bool DebugMode READ getDebugMode WRITE setDebugMode RESET resetDebugMode NOTIFY changedDebugMode)
    Q_CLASSINFO("DebugModeEditable", "true")
    Q_CLASSINFO("DebugModeDefault", "false")
    Q_CLASSINFO("DebugModeVisibleBound", "DebugMode:true")

    Q_PROPERTY(int UseVirtualVasomer READ getUseVirtualVasomer WRITE setUseVirtualVasomer RESET
                   resetUseVirtualVasomer NOTIFY changedUseVirtualVasomer)
    Q_CLASSINFO("UseVirtualVasomerEditable", "true")
    Q_CLASSINFO("UseVirtualVasomerDefault", "0")
    Q_CLASSINFO("UseVirtualVasomerVisibleBound", "DebugMode:true")
    Q_CLASSINFO("UseVirtualVasomerMinimum", "0")
    Q_CLASSINFO("UseVirtualVasomerMaximum", "4")
    Q_CLASSINFO("UseVirtualVasomerStep", "1")

    Q_PROPERTY(bool ShowDisconnectedDevices READ getShowDisconnectedDevices WRITE setShowDisconnectedDevices RESET
                   resetShowDisconnectedDevices NOTIFY changedShowDisconnectedDevices)
    Q_CLASSINFO("ShowDisconnectedDevicesEditable", "true")
    Q_CLASSINFO("ShowDisconnectedDevicesDefault", "false")
    Q_CLASSINFO("ShowDisconnectedDevicesVisibleBound", "DebugMode:true")
    Q_CLASSINFO("ShowDisconnectedDevicesDisplayName", "Show disconnected devices")

    Q_PROPERTY(bool SaveRawData READ getSaveRawData WRITE setSaveRawData RESET resetSaveRawData NOTIFY
                   changedSaveRawData)
    Q_CLASSINFO("SaveRawDataEditable", "true")
    Q_CLASSINFO("SaveRawDataDefault", "false")
    Q_CLASSINFO("SaveRawDataVisibleBound", "DebugMode:true")

public:
    // The enumerations above are registered as meta-types in this constructor.
    explicit VasomerSettings(QString filepath = QString(), QObject* parent = nullptr);
    ~VasomerSettings() override;

    // (max, min) in mmHg of a pressure range; 200/50 for an unknown value.
    static QPair<double, double> pressureLimitRange(PressureLimits value);
    // (max, min) in volts of a PPG axis range; +0.6/-0.3 for an unknown value.
    static QPair<double, double> pulseAxisRange(PulseAxisLimits value);

    // moc needs the READ, WRITE and RESET functions named in each Q_PROPERTY to exist. So every
    // property has its line here, except UseVirtualVasomer, whose functions are declared below.
    VASOMER_SETTING(VasomerLanguage, Language)
    VASOMER_SETTING(StyleHelper::ColorThemeEnum, ColorTheme)
    VASOMER_SETTING(PressureLimits, PressureLimit)
    VASOMER_SETTING(VisualScales, VisualScale)
    VASOMER_SETTING(PulseAxisLimits, PulseAxisLimit)
    VASOMER_SETTING(bool, StartFullscreen)
    VASOMER_SETTING(ExportBehaviorOption, ExportBehavior)
    VASOMER_SETTING(double, DatabaseSplitterRatio)
    VASOMER_SETTING(double, PressurePPGSplitterRatio)
    VASOMER_SETTING(QString, LastImportFolder)
    VASOMER_SETTING(QString, LastExportFolder)
    VASOMER_SETTING(QString, LastExportFilter)
    VASOMER_SETTING(QString, LastExperimentPath)
    VASOMER_SETTING(int, SortingColumn)
    VASOMER_SETTING(Qt::SortOrder, SortingOrder)
    VASOMER_SETTING(bool, ShowSuggestions)
    VASOMER_SETTING(VasomerViewMode, ViewMode)
    VASOMER_SETTING(bool, DebugMode)

public:
    // Held to its minimum and maximum before it is compared.
    Q_INVOKABLE void setUseVirtualVasomer(int value);
    Q_INVOKABLE int getUseVirtualVasomer() const;
    Q_INVOKABLE void resetUseVirtualVasomer();
    // Static and cached on their first call. They are read from the UseVirtualVasomer class-info
    // entries, so they give 0, 0 and 4 while those entries stay as declared.
    static int defaultUseVirtualVasomer();
    static int minimumUseVirtualVasomer();
    static int maximumUseVirtualVasomer();

    // The order of these lines does not set the properties' order, which follows the Q_PROPERTY
    // declarations above.
    VASOMER_SETTING(bool, ShowDisconnectedDevices)
    VASOMER_SETTING(bool, SaveRawData)

signals:
    // Each change signal carries the new value and is the NOTIFY of its property of the same name.
    void changedLanguage(VasomerLanguage value);
    void changedColorTheme(StyleHelper::ColorThemeEnum value);
    // VasomerModel reacts to this signal by applying the new limits to every device.
    void changedPressureLimit(PressureLimits value);
    void changedVisualScale(VisualScales value);
    void changedPulseAxisLimit(PulseAxisLimits value);
    void changedStartFullscreen(bool value);
    void changedExportBehavior(ExportBehaviorOption value);
    void changedDatabaseSplitterRatio(double value);
    void changedPressurePPGSplitterRatio(double value);
    void changedLastImportFolder(QString value);
    void changedLastExportFolder(QString value);
    void changedLastExportFilter(QString value);
    void changedLastExperimentPath(QString value);
    void changedSortingColumn(int value);
    void changedSortingOrder(Qt::SortOrder value);
    void changedShowSuggestions(bool value);
    void changedViewMode(VasomerViewMode value);
    void changedDebugMode(bool value);
    // Sent only when the clamped value differs from the stored one, and always before
    // changedProperty.
    void changedUseVirtualVasomer(int value);
    void changedShowDisconnectedDevices(bool value);
    // VasomerModel copies this value into its static saveRawData flag.
    void changedSaveRawData(bool value);

private:
    // Starts at the class-info default. The first construction therefore also fills the cached
    // default.
    int m_UseVirtualVasomer = defaultUseVirtualVasomer();
};
