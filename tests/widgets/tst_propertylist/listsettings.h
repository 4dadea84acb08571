/*
 * Three ZRSettings subclasses serve as fixtures for the property-list tests, each describing its
 * properties through Q_PROPERTY and Q_CLASSINFO entries keyed as the property name followed by a
 * key such as Editable, SpecialType, Category, Priority, DisplayName, VisibleBound, Minimum,
 * Maximum, NotVisible or ReadOnly. FactorySettings gives each rule of the view factory one
 * property, so one data row can check the view built for it. PageSettings spreads its properties
 * over categories with priorities, display names and visibility conditions, including a debug
 * group that shows only once DebugMode is true. ShownSettings holds only read-only properties in a
 * single category. Each property needs three matching pieces: its Q_PROPERTY, a VASOMER_SETTING
 * line of the same type and name, and a changed signal, because the READ, WRITE, RESET and NOTIFY
 * names must all exist.
 */
#pragma once

// Settings objects for the property lists, declared as the application's
// settings are: getter, setter that returns on an unchanged value, reset, a
// change signal and changedProperty(name).

#include "core/settings/metadescription.h"
#include "core/settings/settingproperty.h"
#include "core/settings/zrsettings.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QStringList>

// One property per rule of the view factory.
class FactorySettings : public ZRSettings
{
    Q_OBJECT
public:
    // Registered with Q_ENUM so the meta-object knows its keys; the factory test expects the Mode
    // property, of this type, to get an EnumPropertyView rather than an int view.
    enum ViewMode { View_Grid, View_Tabs };
    Q_ENUM(ViewMode)

    Q_PROPERTY(QString Folder READ getFolder WRITE setFolder RESET resetFolder NOTIFY changedFolder)
    Q_CLASSINFO("FolderEditable", "true")
    Q_CLASSINFO("FolderSpecialType", "PickFolder")
    Q_PROPERTY(QString LowerFile READ getLowerFile WRITE setLowerFile RESET resetLowerFile NOTIFY changedLowerFile)
    Q_CLASSINFO("LowerFileEditable", "true")
    Q_CLASSINFO("LowerFileSpecialType", "pickfile:*.csv")
    Q_PROPERTY(QString Notes READ getNotes WRITE setNotes RESET resetNotes NOTIFY changedNotes)
    Q_CLASSINFO("NotesEditable", "true")
    Q_CLASSINFO("NotesSpecialType", "Multiline")
    Q_PROPERTY(int Level READ getLevel WRITE setLevel RESET resetLevel NOTIFY changedLevel)
    Q_CLASSINFO("LevelEditable", "true")
    Q_CLASSINFO("LevelSpecialType", "slider")
    Q_CLASSINFO("LevelMaximum", "100")
    Q_PROPERTY(int ChoiceIndex READ getChoiceIndex WRITE setChoiceIndex RESET resetChoiceIndex NOTIFY changedChoiceIndex)
    Q_CLASSINFO("ChoiceIndexEditable", "true")
    Q_CLASSINFO("ChoiceIndexSpecialType", "EnumStringList")
    Q_PROPERTY(QString Choice READ getChoice WRITE setChoice RESET resetChoice NOTIFY changedChoice)
    Q_CLASSINFO("ChoiceEditable", "true")
    Q_CLASSINFO("ChoiceSpecialType", "StringList")
    Q_PROPERTY(QPointF Limits READ getLimits WRITE setLimits RESET resetLimits NOTIFY changedLimits)
    Q_CLASSINFO("LimitsEditable", "true")
    Q_CLASSINFO("LimitsSpecialType", "Range")
    Q_PROPERTY(ViewMode Mode READ getMode WRITE setMode RESET resetMode NOTIFY changedMode)
    Q_CLASSINFO("ModeEditable", "true")
    Q_PROPERTY(QPointF Origin READ getOrigin WRITE setOrigin RESET resetOrigin NOTIFY changedOrigin)
    Q_CLASSINFO("OriginEditable", "true")
    Q_PROPERTY(QPoint Cell READ getCell WRITE setCell RESET resetCell NOTIFY changedCell)
    Q_CLASSINFO("CellEditable", "true")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled RESET resetEnabled NOTIFY changedEnabled)
    Q_CLASSINFO("EnabledEditable", "true")
    Q_PROPERTY(int Count READ getCount WRITE setCount RESET resetCount NOTIFY changedCount)
    Q_CLASSINFO("CountEditable", "true")
    Q_PROPERTY(uint Unsigned READ getUnsigned WRITE setUnsigned RESET resetUnsigned NOTIFY changedUnsigned)
    Q_CLASSINFO("UnsignedEditable", "true")
    Q_PROPERTY(qint64 Big READ getBig WRITE setBig RESET resetBig NOTIFY changedBig)
    Q_CLASSINFO("BigEditable", "true")
    Q_PROPERTY(QDate Day READ getDay WRITE setDay RESET resetDay NOTIFY changedDay)
    Q_CLASSINFO("DayEditable", "true")
    Q_PROPERTY(QDateTime Moment READ getMoment WRITE setMoment RESET resetMoment NOTIFY changedMoment)
    Q_CLASSINFO("MomentEditable", "true")
    Q_PROPERTY(double Ratio READ getRatio WRITE setRatio RESET resetRatio NOTIFY changedRatio)
    Q_CLASSINFO("RatioEditable", "true")
    Q_PROPERTY(float Factor READ getFactor WRITE setFactor RESET resetFactor NOTIFY changedFactor)
    Q_CLASSINFO("FactorEditable", "true")
    Q_PROPERTY(QColor Colour READ getColour WRITE setColour RESET resetColour NOTIFY changedColour)
    Q_CLASSINFO("ColourEditable", "true")
    Q_PROPERTY(QStringList Items READ getItems WRITE setItems RESET resetItems NOTIFY changedItems)
    Q_CLASSINFO("ItemsEditable", "true")
    Q_PROPERTY(StringMap Pairs READ getPairs WRITE setPairs RESET resetPairs NOTIFY changedPairs)
    Q_CLASSINFO("PairsEditable", "true")
    Q_PROPERTY(QSize Area READ getArea WRITE setArea RESET resetArea NOTIFY changedArea)
    Q_CLASSINFO("AreaEditable", "true")
    Q_PROPERTY(QString Name READ getName WRITE setName RESET resetName NOTIFY changedName)
    Q_CLASSINFO("NameEditable", "true")
    Q_PROPERTY(QString Stretched READ getStretched WRITE setStretched RESET resetStretched NOTIFY changedStretched)
    Q_CLASSINFO("StretchedEditable", "true")
    Q_CLASSINFO("StretchedSpecialType", "Stretch")

public:
    // The members are assigned directly rather than through the setters, so no change signal is
    // emitted while the object is being built.
    explicit FactorySettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
        // Starting values that are not declared as defaults: a declared
        // default would give their views the set-default marker.
        m_Level = 5;
        // Limits is a Range, shown as two boxes joined by an em dash; the pair (2, 5) gives both
        // boxes a value to show.
        m_Limits = QPointF(2, 5);
        m_Enabled = true;
        m_Count = 1;
        m_Unsigned = 2;
        m_Big = 3;
        // A fixed date and moment keep what the date views show the same from run to run.
        m_Day = QDate(2024, 1, 15);
        m_Moment = QDateTime(QDate(2024, 3, 10), QTime(13, 45));
        m_Ratio = 0.5;
        m_Factor = 1.5f;
        m_Colour = QColor(Qt::red);
        m_Area = QSize(4, 3);
        m_Name = QStringLiteral("abc");
    }

    // Each line supplies the getter, setter and reset that its Q_PROPERTY names, along with the m_
    // field the constructor assigns; the type must match the Q_PROPERTY type exactly, or the READ
    // and WRITE entries no longer fit.
    VASOMER_SETTING(QString, Folder)
    VASOMER_SETTING(QString, LowerFile)
    VASOMER_SETTING(QString, Notes)
    VASOMER_SETTING(int, Level)
    VASOMER_SETTING(int, ChoiceIndex)
    VASOMER_SETTING(QString, Choice)
    VASOMER_SETTING(QPointF, Limits)
    VASOMER_SETTING(ViewMode, Mode)
    VASOMER_SETTING(QPointF, Origin)
    VASOMER_SETTING(QPoint, Cell)
    VASOMER_SETTING(bool, Enabled)
    VASOMER_SETTING(int, Count)
    VASOMER_SETTING(uint, Unsigned)
    VASOMER_SETTING(qint64, Big)
    VASOMER_SETTING(QDate, Day)
    VASOMER_SETTING(QDateTime, Moment)
    VASOMER_SETTING(double, Ratio)
    VASOMER_SETTING(float, Factor)
    VASOMER_SETTING(QColor, Colour)
    VASOMER_SETTING(QStringList, Items)
    VASOMER_SETTING(StringMap, Pairs)
    VASOMER_SETTING(QSize, Area)
    VASOMER_SETTING(QString, Name)
    VASOMER_SETTING(QString, Stretched)

signals:
    // Names and value types follow the NOTIFY entries above, one signal per property; changedMode
    // carries the class's own ViewMode and changedPairs carries a StringMap.
    void changedFolder(QString value);
    void changedLowerFile(QString value);
    void changedNotes(QString value);
    void changedLevel(int value);
    void changedChoiceIndex(int value);
    void changedChoice(QString value);
    void changedLimits(QPointF value);
    void changedMode(ViewMode value);
    void changedOrigin(QPointF value);
    void changedCell(QPoint value);
    void changedEnabled(bool value);
    void changedCount(int value);
    void changedUnsigned(uint value);
    void changedBig(qint64 value);
    void changedDay(QDate value);
    void changedMoment(QDateTime value);
    void changedRatio(double value);
    void changedFactor(float value);
    void changedColour(QColor value);
    void changedItems(QStringList value);
    void changedPairs(StringMap value);
    void changedArea(QSize value);
    void changedName(QString value);
    void changedStretched(QString value);
};

// A page of several categories, with a hidden debug switch in the manner of
// the application's settings, and a few bindings.
class PageSettings : public ZRSettings
{
    Q_OBJECT
public:
    // Accent's bound "ColorTheme:Dark" is matched against this enum's key text, and case counts in
    // conditions, so a key spelled other than Dark would leave Accent hidden under every theme.
    enum Theme { Light, Dark };
    Q_ENUM(Theme)

    Q_PROPERTY(QString Language READ getLanguage WRITE setLanguage RESET resetLanguage NOTIFY changedLanguage)
    Q_CLASSINFO("LanguageEditable", "true")
    Q_CLASSINFO("LanguageCategory", "Beta")
    Q_PROPERTY(Theme ColorTheme READ getColorTheme WRITE setColorTheme RESET resetColorTheme NOTIFY changedColorTheme)
    Q_CLASSINFO("ColorThemeEditable", "true")
    Q_CLASSINFO("ColorThemeCategory", "Beta")
    Q_CLASSINFO("ColorThemePriority", "1")
    Q_CLASSINFO("ColorThemeDisplayName", "Color theme")
    Q_PROPERTY(int Zoom READ getZoom WRITE setZoom RESET resetZoom NOTIFY changedZoom)
    Q_CLASSINFO("ZoomEditable", "true")
    Q_CLASSINFO("ZoomCategory", "Alpha")
    Q_CLASSINFO("ZoomMinimum", "1")
    Q_CLASSINFO("ZoomMaximum", "8")
    Q_PROPERTY(bool Fullscreen READ getFullscreen WRITE setFullscreen RESET resetFullscreen NOTIFY changedFullscreen)
    Q_CLASSINFO("FullscreenEditable", "true")
    Q_CLASSINFO("FullscreenCategory", "Alpha")
    Q_PROPERTY(double Accent READ getAccent WRITE setAccent RESET resetAccent NOTIFY changedAccent)
    Q_CLASSINFO("AccentEditable", "true")
    Q_CLASSINFO("AccentCategory", "Alpha")
    Q_CLASSINFO("AccentPriority", "0")
    Q_CLASSINFO("AccentVisibleBound", "ColorTheme:Dark")
    Q_PROPERTY(QString Comment READ getComment WRITE setComment RESET resetComment NOTIFY changedComment)
    Q_CLASSINFO("CommentEditable", "true")
    Q_PROPERTY(bool DebugMode READ getDebugMode WRITE setDebugMode RESET resetDebugMode NOTIFY changedDebugMode)
    Q_CLASSINFO("DebugModeEditable", "true")
    Q_CLASSINFO("DebugModeCategory", "Debug")
    Q_CLASSINFO("DebugModeVisibleBound", "DebugMode:true")
    Q_PROPERTY(int Virtual READ getVirtual WRITE setVirtual RESET resetVirtual NOTIFY changedVirtual)
    Q_CLASSINFO("VirtualEditable", "true")
    Q_CLASSINFO("VirtualCategory", "Debug")
    Q_CLASSINFO("VirtualVisibleBound", "DebugMode:true")
    Q_PROPERTY(bool RawData READ getRawData WRITE setRawData RESET resetRawData NOTIFY changedRawData)
    Q_CLASSINFO("RawDataEditable", "true")
    Q_CLASSINFO("RawDataCategory", "Debug")
    Q_CLASSINFO("RawDataVisibleBound", "DebugMode;Ghost:true")
    Q_PROPERTY(QString Secret READ getSecret WRITE setSecret RESET resetSecret NOTIFY changedSecret)
    Q_CLASSINFO("SecretEditable", "true")
    Q_CLASSINFO("SecretNotVisible", "")
    Q_CLASSINFO("SecretCategory", "Alpha")
    Q_PROPERTY(int Internal READ getInternal WRITE setInternal NOTIFY changedInternal)

public:
    explicit PageSettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
        // Starting values that are not declared as defaults: a declared
        // default would give their views the set-default marker.
        m_Language = QStringLiteral("en_US");
        // Zoom starts at 2, inside the declared 1 to 8, so one Up step in the single-property test
        // writes 3.
        m_Zoom = 2;
        m_Accent = 0.5;
    }

    // Comment has no category and falls into the last, unnamed one, headed Other. DebugMode's
    // bound names DebugMode itself, so the switch, Virtual, RawData and their heading stay hidden
    // until DebugMode is set from code. RawData's bound also names Ghost, which this class lacks,
    // so every list built on it logs "Property not found" for Ghost. Secret is editable but
    // NotVisible, and Internal has no Editable entry and no RESET, so the category index leaves
    // both out; a list of PageSettings therefore holds nine rows.
    VASOMER_SETTING(QString, Language)
    VASOMER_SETTING(Theme, ColorTheme)
    VASOMER_SETTING(int, Zoom)
    VASOMER_SETTING(bool, Fullscreen)
    VASOMER_SETTING(double, Accent)
    VASOMER_SETTING(QString, Comment)
    VASOMER_SETTING(bool, DebugMode)
    VASOMER_SETTING(int, Virtual)
    VASOMER_SETTING(bool, RawData)
    VASOMER_SETTING(QString, Secret)
    VASOMER_SETTING(int, Internal)

signals:
    // A list evaluates again only the conditions that name the property whose signal fired:
    // changedZoom reaches no condition, and changedColorTheme reaches Accent's only.
    void changedLanguage(QString value);
    void changedColorTheme(Theme value);
    void changedZoom(int value);
    void changedFullscreen(bool value);
    void changedAccent(double value);
    void changedComment(QString value);
    void changedDebugMode(bool value);
    void changedVirtual(int value);
    void changedRawData(bool value);
    void changedSecret(QString value);
    void changedInternal(int value);
};

// A category that only shows values: nothing in it takes the keyboard.
class ShownSettings : public ZRSettings
{
    Q_OBJECT
public:
    // Both properties carry an empty ReadOnly entry and share the Device category, so a
    // single-category list of Device has no editor that takes the keyboard, and its scroll area
    // stays a Tab stop named Device.
    Q_PROPERTY(int Serial READ getSerial WRITE setSerial RESET resetSerial NOTIFY changedSerial)
    Q_CLASSINFO("SerialEditable", "true")
    Q_CLASSINFO("SerialReadOnly", "")
    Q_CLASSINFO("SerialCategory", "Device")
    Q_PROPERTY(QString Firmware READ getFirmware WRITE setFirmware RESET resetFirmware NOTIFY changedFirmware)
    Q_CLASSINFO("FirmwareEditable", "true")
    Q_CLASSINFO("FirmwareReadOnly", "")
    Q_CLASSINFO("FirmwareCategory", "Device")

public:
    // No starting values are assigned, unlike the other two classes.
    explicit ShownSettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
    }

    VASOMER_SETTING(int, Serial)
    VASOMER_SETTING(QString, Firmware)

signals:
    void changedSerial(int value);
    void changedFirmware(QString value);
};
