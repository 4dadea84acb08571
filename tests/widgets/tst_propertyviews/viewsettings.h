#pragma once

// A settings object with one property for each kind of property view, declared
// as the application's settings are: getter, setter that returns on an
// unchanged value, reset, a change signal and changedProperty(name).

#include "core/zrsettings.h"
#include "testsettingmacros.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QStringList>

class ViewSettings : public ZRSettings
{
    Q_OBJECT
public:
    enum ViewMode { View_Grid, View_Tabs };
    Q_ENUM(ViewMode)

    TEST_PROPERTY(int, Count)
    Q_CLASSINFO("CountDefault", "1")
    Q_CLASSINFO("CountMinimum", "0")
    Q_CLASSINFO("CountMaximum", "4")
    Q_CLASSINFO("CountStep", "1")
    Q_CLASSINFO("CountSuffix", " pcs")
    TEST_PROPERTY(int, Unbounded)
    TEST_PROPERTY(double, Ratio)
    Q_CLASSINFO("RatioDefault", "0.1")
    Q_CLASSINFO("RatioPrecision", "6")
    Q_CLASSINFO("RatioMaximum", "100")
    TEST_PROPERTY(double, Scale)
    Q_CLASSINFO("ScaleSuggestions", "0.5, 1, 2")
    Q_CLASSINFO("ScaleDefault", "1")
    TEST_PROPERTY(double, Odd)
    Q_CLASSINFO("OddSuggestions", "1, x, 3")
    TEST_PROPERTY(QPointF, Limits)
    Q_CLASSINFO("LimitsSpecialType", "Range")
    Q_CLASSINFO("LimitsDefault", "QPointF(2, 5)")
    Q_CLASSINFO("LimitsPrefix", "!-from ")
    Q_CLASSINFO("LimitsSuffix", " mmHg")
    TEST_PROPERTY(QPoint, Cell)
    Q_CLASSINFO("CellDefault", "QPoint(0, 0)")
    TEST_PROPERTY(QPointF, Origin)
    Q_CLASSINFO("OriginPrecision", "2")
    TEST_PROPERTY(QSize, Area)
    Q_CLASSINFO("AreaDefault", "QSize(640, 480)")
    TEST_PROPERTY(int, Level)
    Q_CLASSINFO("LevelSpecialType", "Slider")
    Q_CLASSINFO("LevelMinimum", "0")
    Q_CLASSINFO("LevelMaximum", "100")
    Q_CLASSINFO("LevelDefault", "50")
    TEST_PROPERTY(bool, Enabled)
    Q_CLASSINFO("EnabledDefault", "true")
    TEST_PROPERTY(ViewMode, Mode)
    Q_CLASSINFO("ModeDefault", "ViewSettings::View_Tabs")
    Q_CLASSINFO("ModeIconSize", "24")
    Q_CLASSINFO("ModeIconView_Grid", ":/icons/grid.svg")
    Q_CLASSINFO("ModeIconView_Tabs", ":/icons/tabs.svg")
    TEST_PROPERTY(ViewMode, Quiet)
    Q_CLASSINFO("QuietDefault", "ViewSettings::View_Grid")
    Q_CLASSINFO("QuietNoDefault", "")
    TEST_PROPERTY(QString, Choice)
    Q_CLASSINFO("ChoiceSpecialType", "StringList")
    Q_CLASSINFO("ChoiceDefault", "Beta")
    TEST_PROPERTY(int, ChoiceIndex)
    Q_CLASSINFO("ChoiceIndexSpecialType", "EnumStringList")
    Q_CLASSINFO("ChoiceIndexDefault", "0")
    TEST_PROPERTY(QString, Rodent)
    Q_CLASSINFO("RodentSpecialType", "Stretch")
    Q_CLASSINFO("RodentDefault", "")
    TEST_PROPERTY(QString, Label)
    Q_CLASSINFO("LabelMaxWidth", "120")
    Q_CLASSINFO("LabelMaximum", "20")
    Q_CLASSINFO("LabelPlaceholder", "Name")
    Q_CLASSINFO("LabelDefault", "abc")
    TEST_PROPERTY(QString, Notes)
    Q_CLASSINFO("NotesSpecialType", "Multiline")
    Q_CLASSINFO("NotesDefault", "")
    TEST_PROPERTY(QStringList, Items)
    Q_CLASSINFO("ItemsDefault", "")
    TEST_PROPERTY(QString, Folder)
    Q_CLASSINFO("FolderSpecialType", "PickFolder")
    Q_CLASSINFO("FolderDefault", "")
    TEST_PROPERTY(QString, Picture)
    Q_CLASSINFO("PictureSpecialType", "PickFile:Image")
    TEST_PROPERTY(QString, Movie)
    Q_CLASSINFO("MovieSpecialType", "PickFile:Video")
    TEST_PROPERTY(QString, Table)
    Q_CLASSINFO("TableSpecialType", "PickFile:*.csv")
    TEST_PROPERTY(QString, AnyFile)
    Q_CLASSINFO("AnyFileSpecialType", "PickFile")
    TEST_PROPERTY(QString, LowerFolder)
    Q_CLASSINFO("LowerFolderSpecialType", "pickfolder")
    TEST_PROPERTY(QColor, Colour)
    Q_CLASSINFO("ColourDefault", "#ff8000")
    Q_CLASSINFO("ColourSpecialType", "Alpha")
    TEST_PROPERTY(QColor, Solid)
    TEST_PROPERTY(QDate, Day)
    Q_CLASSINFO("DayDefault", "2024-01-15")
    TEST_PROPERTY(QDateTime, Moment)
    TEST_PROPERTY(int, Locked)
    Q_CLASSINFO("LockedDefault", "3")
    Q_CLASSINFO("LockedReadOnly", "")
    Q_CLASSINFO("LockedMinWidth", "222")

public:
    explicit ViewSettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
    }

    TEST_SETTING(int, Count, 1)
    TEST_SETTING(int, Unbounded, 0)
    TEST_SETTING(double, Ratio, 0.1)
    TEST_SETTING(double, Scale, 1)
    TEST_SETTING(double, Odd, 1)
    TEST_SETTING(QPointF, Limits, QPointF(2, 5))
    TEST_SETTING(QPoint, Cell, QPoint(0, 0))
    TEST_SETTING(QPointF, Origin, QPointF(0.5, 1.25))
    TEST_SETTING(QSize, Area, QSize(640, 480))
    TEST_SETTING(int, Level, 50)
    TEST_SETTING(bool, Enabled, true)
    TEST_SETTING(ViewMode, Mode, View_Tabs)
    TEST_SETTING(ViewMode, Quiet, View_Grid)
    TEST_SETTING(QString, Choice, QStringLiteral("Beta"))
    TEST_SETTING(int, ChoiceIndex, 0)
    TEST_SETTING(QString, Rodent, QString())
    TEST_SETTING(QString, Label, QStringLiteral("abc"))
    TEST_SETTING(QString, Notes, QString())
    TEST_SETTING(QStringList, Items, QStringList())
    TEST_SETTING(QString, Folder, QString())
    TEST_SETTING(QString, Picture, QString())
    TEST_SETTING(QString, Movie, QString())
    TEST_SETTING(QString, Table, QString())
    TEST_SETTING(QString, AnyFile, QString())
    TEST_SETTING(QString, LowerFolder, QString())
    TEST_SETTING(QColor, Colour, QColor(0xff, 0x80, 0x00))
    TEST_SETTING(QColor, Solid, QColor(Qt::blue))
    TEST_SETTING(QDate, Day, QDate(2024, 1, 15))
    TEST_SETTING(QDateTime, Moment, QDateTime(QDate(2024, 3, 10), QTime(13, 45, 30)))
    TEST_SETTING(int, Locked, 3)
};
