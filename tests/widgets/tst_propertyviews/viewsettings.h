/*
 * Declares a ZRSettings subclass whose properties span many value types: integers, doubles,
 * points, sizes, a bool, an enum, strings, a string list, colours, a date and a date-time. Each
 * Q_PROPERTY names its accessors and its NOTIFY signal, and each Q_CLASSINFO pair attaches a text
 * attribute to one property through the class's QMetaObject. The VASOMER_SETTING lines and the
 * signal block give each property its members under those names. The constructor then sets the
 * starting values that are deliberately left out of the declared defaults.
 */
#pragma once

// A settings object with one property for each kind of property view, declared
// as the application's settings are: getter, setter that returns on an
// unchanged value, reset, a change signal and changedProperty(name).

#include "core/settings/settingproperty.h"
#include "core/settings/zrsettings.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QStringList>

// Class info keys are the property name followed by an attribute word, as in "CountMinimum" or
// "LevelSpecialType", and every value is text. Most properties carry a combination not used
// elsewhere. Unbounded declares nothing but Editable. Odd's suggestion list puts a non-number
// between two numbers. Label gives both a Maximum of 20 and a MaxWidth of 120. LowerFolder spells
// its special type in lower case where Folder does not. Quiet's NoDefault and Locked's ReadOnly
// entries carry empty values.
class ViewSettings : public ZRSettings
{
    Q_OBJECT
public:
    // Under the usual C++ numbering, View_Grid is 0 and View_Tabs is 1. Mode's declared default
    // names View_Tabs and Quiet's names View_Grid, both qualified with the class name.
    enum ViewMode { View_Grid, View_Tabs };
    // Q_ENUM registers ViewMode with the meta-object system, so its enumerator names can be looked
    // up as text. The icon keys rely on those names: "ModeIconView_Grid" is the property name,
    // "Icon" and the enumerator name joined together.
    Q_ENUM(ViewMode)

    Q_PROPERTY(int Count READ getCount WRITE setCount RESET resetCount NOTIFY changedCount)
    Q_CLASSINFO("CountEditable", "true")
    Q_CLASSINFO("CountDefault", "1")
    Q_CLASSINFO("CountMinimum", "0")
    Q_CLASSINFO("CountMaximum", "4")
    Q_CLASSINFO("CountStep", "1")
    Q_CLASSINFO("CountSuffix", " pcs")
    Q_PROPERTY(int Unbounded READ getUnbounded WRITE setUnbounded RESET resetUnbounded NOTIFY changedUnbounded)
    Q_CLASSINFO("UnboundedEditable", "true")
    Q_PROPERTY(double Ratio READ getRatio WRITE setRatio RESET resetRatio NOTIFY changedRatio)
    Q_CLASSINFO("RatioEditable", "true")
    Q_CLASSINFO("RatioDefault", "0.1")
    Q_CLASSINFO("RatioPrecision", "6")
    Q_CLASSINFO("RatioMaximum", "100")
    Q_PROPERTY(double Scale READ getScale WRITE setScale RESET resetScale NOTIFY changedScale)
    Q_CLASSINFO("ScaleEditable", "true")
    Q_CLASSINFO("ScaleSuggestions", "0.5, 1, 2")
    Q_CLASSINFO("ScaleDefault", "1")
    Q_PROPERTY(double Odd READ getOdd WRITE setOdd RESET resetOdd NOTIFY changedOdd)
    Q_CLASSINFO("OddEditable", "true")
    Q_CLASSINFO("OddSuggestions", "1, x, 3")
    Q_PROPERTY(QPointF Limits READ getLimits WRITE setLimits RESET resetLimits NOTIFY changedLimits)
    Q_CLASSINFO("LimitsEditable", "true")
    Q_CLASSINFO("LimitsSpecialType", "Range")
    Q_CLASSINFO("LimitsDefault", "QPointF(2, 5)")
    Q_CLASSINFO("LimitsPrefix", "!-from ")
    Q_CLASSINFO("LimitsSuffix", " mmHg")
    Q_PROPERTY(QPoint Cell READ getCell WRITE setCell RESET resetCell NOTIFY changedCell)
    Q_CLASSINFO("CellEditable", "true")
    Q_CLASSINFO("CellDefault", "QPoint(0, 0)")
    Q_PROPERTY(QPointF Origin READ getOrigin WRITE setOrigin RESET resetOrigin NOTIFY changedOrigin)
    Q_CLASSINFO("OriginEditable", "true")
    Q_CLASSINFO("OriginPrecision", "2")
    Q_PROPERTY(QSize Area READ getArea WRITE setArea RESET resetArea NOTIFY changedArea)
    Q_CLASSINFO("AreaEditable", "true")
    Q_CLASSINFO("AreaDefault", "QSize(640, 480)")
    Q_PROPERTY(int Level READ getLevel WRITE setLevel RESET resetLevel NOTIFY changedLevel)
    Q_CLASSINFO("LevelEditable", "true")
    Q_CLASSINFO("LevelSpecialType", "Slider")
    Q_CLASSINFO("LevelMinimum", "0")
    Q_CLASSINFO("LevelMaximum", "100")
    Q_CLASSINFO("LevelDefault", "50")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled RESET resetEnabled NOTIFY changedEnabled)
    Q_CLASSINFO("EnabledEditable", "true")
    Q_CLASSINFO("EnabledDefault", "true")
    Q_PROPERTY(ViewMode Mode READ getMode WRITE setMode RESET resetMode NOTIFY changedMode)
    Q_CLASSINFO("ModeEditable", "true")
    Q_CLASSINFO("ModeDefault", "ViewSettings::View_Tabs")
    Q_CLASSINFO("ModeIconSize", "24")
    Q_CLASSINFO("ModeIconView_Grid", ":/icons/grid.svg")
    Q_CLASSINFO("ModeIconView_Tabs", ":/icons/tabs.svg")
    Q_PROPERTY(ViewMode Quiet READ getQuiet WRITE setQuiet RESET resetQuiet NOTIFY changedQuiet)
    Q_CLASSINFO("QuietEditable", "true")
    Q_CLASSINFO("QuietDefault", "ViewSettings::View_Grid")
    Q_CLASSINFO("QuietNoDefault", "")
    Q_PROPERTY(QString Choice READ getChoice WRITE setChoice RESET resetChoice NOTIFY changedChoice)
    Q_CLASSINFO("ChoiceEditable", "true")
    Q_CLASSINFO("ChoiceSpecialType", "StringList")
    Q_CLASSINFO("ChoiceDefault", "Beta")
    Q_PROPERTY(int ChoiceIndex READ getChoiceIndex WRITE setChoiceIndex RESET resetChoiceIndex NOTIFY changedChoiceIndex)
    Q_CLASSINFO("ChoiceIndexEditable", "true")
    Q_CLASSINFO("ChoiceIndexSpecialType", "EnumStringList")
    Q_CLASSINFO("ChoiceIndexDefault", "0")
    Q_PROPERTY(QString Rodent READ getRodent WRITE setRodent RESET resetRodent NOTIFY changedRodent)
    Q_CLASSINFO("RodentEditable", "true")
    Q_CLASSINFO("RodentSpecialType", "Stretch")
    Q_CLASSINFO("RodentDefault", "")
    Q_PROPERTY(QString Label READ getLabel WRITE setLabel RESET resetLabel NOTIFY changedLabel)
    Q_CLASSINFO("LabelEditable", "true")
    Q_CLASSINFO("LabelMaxWidth", "120")
    Q_CLASSINFO("LabelMaximum", "20")
    Q_CLASSINFO("LabelPlaceholder", "Name")
    Q_CLASSINFO("LabelDefault", "abc")
    Q_PROPERTY(QString Notes READ getNotes WRITE setNotes RESET resetNotes NOTIFY changedNotes)
    Q_CLASSINFO("NotesEditable", "true")
    Q_CLASSINFO("NotesSpecialType", "Multiline")
    Q_CLASSINFO("NotesDefault", "")
    Q_PROPERTY(QStringList Items READ getItems WRITE setItems RESET resetItems NOTIFY changedItems)
    Q_CLASSINFO("ItemsEditable", "true")
    Q_CLASSINFO("ItemsDefault", "")
    Q_PROPERTY(QString Folder READ getFolder WRITE setFolder RESET resetFolder NOTIFY changedFolder)
    Q_CLASSINFO("FolderEditable", "true")
    Q_CLASSINFO("FolderSpecialType", "PickFolder")
    Q_CLASSINFO("FolderDefault", "")
    Q_PROPERTY(QString Picture READ getPicture WRITE setPicture RESET resetPicture NOTIFY changedPicture)
    Q_CLASSINFO("PictureEditable", "true")
    Q_CLASSINFO("PictureSpecialType", "PickFile:Image")
    Q_PROPERTY(QString Movie READ getMovie WRITE setMovie RESET resetMovie NOTIFY changedMovie)
    Q_CLASSINFO("MovieEditable", "true")
    Q_CLASSINFO("MovieSpecialType", "PickFile:Video")
    Q_PROPERTY(QString Table READ getTable WRITE setTable RESET resetTable NOTIFY changedTable)
    Q_CLASSINFO("TableEditable", "true")
    Q_CLASSINFO("TableSpecialType", "PickFile:*.csv")
    Q_PROPERTY(QString AnyFile READ getAnyFile WRITE setAnyFile RESET resetAnyFile NOTIFY changedAnyFile)
    Q_CLASSINFO("AnyFileEditable", "true")
    Q_CLASSINFO("AnyFileSpecialType", "PickFile")
    Q_PROPERTY(QString LowerFolder READ getLowerFolder WRITE setLowerFolder RESET resetLowerFolder NOTIFY changedLowerFolder)
    Q_CLASSINFO("LowerFolderEditable", "true")
    Q_CLASSINFO("LowerFolderSpecialType", "pickfolder")
    Q_PROPERTY(QColor Colour READ getColour WRITE setColour RESET resetColour NOTIFY changedColour)
    Q_CLASSINFO("ColourEditable", "true")
    Q_CLASSINFO("ColourDefault", "#ff8000")
    Q_CLASSINFO("ColourSpecialType", "Alpha")
    Q_PROPERTY(QColor Solid READ getSolid WRITE setSolid RESET resetSolid NOTIFY changedSolid)
    Q_CLASSINFO("SolidEditable", "true")
    Q_PROPERTY(QDate Day READ getDay WRITE setDay RESET resetDay NOTIFY changedDay)
    Q_CLASSINFO("DayEditable", "true")
    Q_CLASSINFO("DayDefault", "2024-01-15")
    Q_PROPERTY(QDateTime Moment READ getMoment WRITE setMoment RESET resetMoment NOTIFY changedMoment)
    Q_CLASSINFO("MomentEditable", "true")
    Q_PROPERTY(int Locked READ getLocked WRITE setLocked RESET resetLocked NOTIFY changedLocked)
    Q_CLASSINFO("LockedEditable", "true")
    Q_CLASSINFO("LockedDefault", "3")
    Q_CLASSINFO("LockedReadOnly", "")
    Q_CLASSINFO("LockedMinWidth", "222")

public:
    // The base constructor receives an empty QString and false. The member assignments in the body
    // therefore run only after ZRSettings is fully built.
    explicit ViewSettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
        // Starting values that are not declared as defaults: a declared
        // default would give their views the set-default marker.
        m_Odd = 1;
        // Both coordinates need no more than the two decimals that OriginPrecision declares. For
        // example, 1.25 fits exactly, with no rounding.
        m_Origin = QPointF(0.5, 1.25);
        // Unlike Colour, Solid declares no "Alpha" special type. Qt::blue is fully opaque.
        m_Solid = QColor(Qt::blue);
        // Moment declares no default at all, so this constructor is the only place its starting
        // value comes from.
        m_Moment = QDateTime(QDate(2024, 3, 10), QTime(13, 45, 30));
        // The declared "" reads as a list holding one empty text; the list
        // starts empty.
        m_Items = QStringList();
    }

    // Each line's type must match the type in its Q_PROPERTY. Its name must also be the one from
    // which that declaration's accessor names are built. For example, Count pairs with getCount,
    // setCount, resetCount and changedCount, so renaming one side alone leaves the property
    // pointing at members that do not exist.
    VASOMER_SETTING(int, Count)
    VASOMER_SETTING(int, Unbounded)
    VASOMER_SETTING(double, Ratio)
    VASOMER_SETTING(double, Scale)
    VASOMER_SETTING(double, Odd)
    VASOMER_SETTING(QPointF, Limits)
    VASOMER_SETTING(QPoint, Cell)
    VASOMER_SETTING(QPointF, Origin)
    VASOMER_SETTING(QSize, Area)
    VASOMER_SETTING(int, Level)
    VASOMER_SETTING(bool, Enabled)
    VASOMER_SETTING(ViewMode, Mode)
    VASOMER_SETTING(ViewMode, Quiet)
    VASOMER_SETTING(QString, Choice)
    VASOMER_SETTING(int, ChoiceIndex)
    VASOMER_SETTING(QString, Rodent)
    VASOMER_SETTING(QString, Label)
    VASOMER_SETTING(QString, Notes)
    VASOMER_SETTING(QStringList, Items)
    VASOMER_SETTING(QString, Folder)
    VASOMER_SETTING(QString, Picture)
    VASOMER_SETTING(QString, Movie)
    VASOMER_SETTING(QString, Table)
    VASOMER_SETTING(QString, AnyFile)
    VASOMER_SETTING(QString, LowerFolder)
    VASOMER_SETTING(QColor, Colour)
    VASOMER_SETTING(QColor, Solid)
    VASOMER_SETTING(QDate, Day)
    VASOMER_SETTING(QDateTime, Moment)
    VASOMER_SETTING(int, Locked)

signals:
    // Each NOTIFY clause above names one of these signals, and each signal's argument has the same
    // type as its property. Q_OBJECT lets moc supply the signal bodies, so none are written here.
    void changedCount(int value);
    void changedUnbounded(int value);
    void changedRatio(double value);
    void changedScale(double value);
    void changedOdd(double value);
    void changedLimits(QPointF value);
    void changedCell(QPoint value);
    void changedOrigin(QPointF value);
    void changedArea(QSize value);
    void changedLevel(int value);
    void changedEnabled(bool value);
    // Mode and Quiet share the ViewMode enum but have separate signals. A change to one of them
    // never emits the other's signal.
    void changedMode(ViewMode value);
    void changedQuiet(ViewMode value);
    void changedChoice(QString value);
    void changedChoiceIndex(int value);
    void changedRodent(QString value);
    void changedLabel(QString value);
    void changedNotes(QString value);
    // The argument is the whole new list rather than the single item that changed.
    void changedItems(QStringList value);
    void changedFolder(QString value);
    void changedPicture(QString value);
    void changedMovie(QString value);
    void changedTable(QString value);
    void changedAnyFile(QString value);
    void changedLowerFolder(QString value);
    // Colour and Solid use separate signals even though both hold a QColor.
    void changedColour(QColor value);
    void changedSolid(QColor value);
    void changedDay(QDate value);
    void changedMoment(QDateTime value);
    // Locked has a change signal like every other property, even though its class info marks it
    // ReadOnly.
    void changedLocked(int value);
};
