#pragma once

// A settings object with one property for each kind of property view, declared
// as the application's settings are: getter, setter that returns on an
// unchanged value, reset, a change signal and changedProperty(name).

#include "core/zrsettings.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QStringList>

#define VIEW_SETTING(Type, Name, Initial)                                                                      \
public:                                                                                                        \
    Type get##Name() const { return m_##Name; }                                                                \
    void set##Name(Type value)                                                                                 \
    {                                                                                                          \
        if (m_##Name == value)                                                                                 \
            return;                                                                                            \
        m_##Name = value;                                                                                      \
        emit changed##Name(value);                                                                             \
        changedProperty(QStringLiteral(#Name));                                                                \
    }                                                                                                          \
    void reset##Name() { set##Name(Initial); }                                                                 \
    Q_SIGNAL void changed##Name(Type value);                                                                   \
                                                                                                               \
private:                                                                                                       \
    Type m_##Name = Initial;

#define VIEW_PROPERTY(Type, Name)                                                                              \
    Q_PROPERTY(Type Name READ get##Name WRITE set##Name RESET reset##Name NOTIFY changed##Name)                \
    Q_CLASSINFO(#Name "Editable", "true")

class ViewSettings : public ZRSettings
{
    Q_OBJECT
public:
    enum ViewMode { View_Grid, View_Tabs };
    Q_ENUM(ViewMode)

    VIEW_PROPERTY(int, Count)
    Q_CLASSINFO("CountDefault", "1")
    Q_CLASSINFO("CountMinimum", "0")
    Q_CLASSINFO("CountMaximum", "4")
    Q_CLASSINFO("CountStep", "1")
    Q_CLASSINFO("CountSuffix", " pcs")
    VIEW_PROPERTY(int, Unbounded)
    VIEW_PROPERTY(double, Ratio)
    Q_CLASSINFO("RatioDefault", "0.1")
    Q_CLASSINFO("RatioPrecision", "6")
    Q_CLASSINFO("RatioMaximum", "100")
    VIEW_PROPERTY(double, Scale)
    Q_CLASSINFO("ScaleSuggestions", "0.5, 1, 2")
    Q_CLASSINFO("ScaleDefault", "1")
    VIEW_PROPERTY(double, Odd)
    Q_CLASSINFO("OddSuggestions", "1, x, 3")
    VIEW_PROPERTY(QPointF, Limits)
    Q_CLASSINFO("LimitsSpecialType", "Range")
    Q_CLASSINFO("LimitsDefault", "QPointF(2, 5)")
    Q_CLASSINFO("LimitsPrefix", "!-from ")
    Q_CLASSINFO("LimitsSuffix", " mmHg")
    VIEW_PROPERTY(QPoint, Cell)
    Q_CLASSINFO("CellDefault", "QPoint(0, 0)")
    VIEW_PROPERTY(QPointF, Origin)
    Q_CLASSINFO("OriginPrecision", "2")
    VIEW_PROPERTY(QSize, Area)
    Q_CLASSINFO("AreaDefault", "QSize(640, 480)")
    VIEW_PROPERTY(int, Level)
    Q_CLASSINFO("LevelSpecialType", "Slider")
    Q_CLASSINFO("LevelMinimum", "0")
    Q_CLASSINFO("LevelMaximum", "100")
    Q_CLASSINFO("LevelDefault", "50")
    VIEW_PROPERTY(bool, Enabled)
    Q_CLASSINFO("EnabledDefault", "true")
    VIEW_PROPERTY(ViewMode, Mode)
    Q_CLASSINFO("ModeDefault", "ViewSettings::View_Tabs")
    Q_CLASSINFO("ModeIconSize", "24")
    Q_CLASSINFO("ModeIconView_Grid", ":/icons/grid.svg")
    Q_CLASSINFO("ModeIconView_Tabs", ":/icons/tabs.svg")
    VIEW_PROPERTY(ViewMode, Quiet)
    Q_CLASSINFO("QuietDefault", "ViewSettings::View_Grid")
    Q_CLASSINFO("QuietNoDefault", "")
    VIEW_PROPERTY(QString, Choice)
    Q_CLASSINFO("ChoiceSpecialType", "StringList")
    Q_CLASSINFO("ChoiceDefault", "Beta")
    VIEW_PROPERTY(int, ChoiceIndex)
    Q_CLASSINFO("ChoiceIndexSpecialType", "EnumStringList")
    Q_CLASSINFO("ChoiceIndexDefault", "0")
    VIEW_PROPERTY(QString, Rodent)
    Q_CLASSINFO("RodentSpecialType", "Stretch")
    Q_CLASSINFO("RodentDefault", "")
    VIEW_PROPERTY(QString, Label)
    Q_CLASSINFO("LabelMaxWidth", "120")
    Q_CLASSINFO("LabelMaximum", "20")
    Q_CLASSINFO("LabelPlaceholder", "Name")
    Q_CLASSINFO("LabelDefault", "abc")
    VIEW_PROPERTY(QString, Notes)
    Q_CLASSINFO("NotesSpecialType", "Multiline")
    Q_CLASSINFO("NotesDefault", "")
    VIEW_PROPERTY(QStringList, Items)
    Q_CLASSINFO("ItemsDefault", "")
    VIEW_PROPERTY(QString, Folder)
    Q_CLASSINFO("FolderSpecialType", "PickFolder")
    Q_CLASSINFO("FolderDefault", "")
    VIEW_PROPERTY(QString, Picture)
    Q_CLASSINFO("PictureSpecialType", "PickFile:Image")
    VIEW_PROPERTY(QString, Movie)
    Q_CLASSINFO("MovieSpecialType", "PickFile:Video")
    VIEW_PROPERTY(QString, Table)
    Q_CLASSINFO("TableSpecialType", "PickFile:*.csv")
    VIEW_PROPERTY(QString, AnyFile)
    Q_CLASSINFO("AnyFileSpecialType", "PickFile")
    VIEW_PROPERTY(QString, LowerFolder)
    Q_CLASSINFO("LowerFolderSpecialType", "pickfolder")
    VIEW_PROPERTY(QColor, Colour)
    Q_CLASSINFO("ColourDefault", "#ff8000")
    Q_CLASSINFO("ColourSpecialType", "Alpha")
    VIEW_PROPERTY(QColor, Solid)
    VIEW_PROPERTY(QDate, Day)
    Q_CLASSINFO("DayDefault", "2024-01-15")
    VIEW_PROPERTY(QDateTime, Moment)
    VIEW_PROPERTY(int, Locked)
    Q_CLASSINFO("LockedDefault", "3")
    Q_CLASSINFO("LockedReadOnly", "")
    Q_CLASSINFO("LockedMinWidth", "222")

public:
    explicit ViewSettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
    }

    VIEW_SETTING(int, Count, 1)
    VIEW_SETTING(int, Unbounded, 0)
    VIEW_SETTING(double, Ratio, 0.1)
    VIEW_SETTING(double, Scale, 1)
    VIEW_SETTING(double, Odd, 1)
    VIEW_SETTING(QPointF, Limits, QPointF(2, 5))
    VIEW_SETTING(QPoint, Cell, QPoint(0, 0))
    VIEW_SETTING(QPointF, Origin, QPointF(0.5, 1.25))
    VIEW_SETTING(QSize, Area, QSize(640, 480))
    VIEW_SETTING(int, Level, 50)
    VIEW_SETTING(bool, Enabled, true)
    VIEW_SETTING(ViewMode, Mode, View_Tabs)
    VIEW_SETTING(ViewMode, Quiet, View_Grid)
    VIEW_SETTING(QString, Choice, QStringLiteral("Beta"))
    VIEW_SETTING(int, ChoiceIndex, 0)
    VIEW_SETTING(QString, Rodent, QString())
    VIEW_SETTING(QString, Label, QStringLiteral("abc"))
    VIEW_SETTING(QString, Notes, QString())
    VIEW_SETTING(QStringList, Items, QStringList())
    VIEW_SETTING(QString, Folder, QString())
    VIEW_SETTING(QString, Picture, QString())
    VIEW_SETTING(QString, Movie, QString())
    VIEW_SETTING(QString, Table, QString())
    VIEW_SETTING(QString, AnyFile, QString())
    VIEW_SETTING(QString, LowerFolder, QString())
    VIEW_SETTING(QColor, Colour, QColor(0xff, 0x80, 0x00))
    VIEW_SETTING(QColor, Solid, QColor(Qt::blue))
    VIEW_SETTING(QDate, Day, QDate(2024, 1, 15))
    VIEW_SETTING(QDateTime, Moment, QDateTime(QDate(2024, 3, 10), QTime(13, 45, 30)))
    VIEW_SETTING(int, Locked, 3)
};
