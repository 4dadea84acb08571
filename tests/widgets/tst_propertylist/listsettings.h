#pragma once

// Settings objects for the property lists, declared as the application's
// settings are: getter, setter that returns on an unchanged value, reset, a
// change signal and changedProperty(name).

#include "core/metadescription.h"
#include "core/zrsettings.h"
#include "testsettingmacros.h"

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
    enum ViewMode { View_Grid, View_Tabs };
    Q_ENUM(ViewMode)

    TEST_PROPERTY(QString, Folder)
    Q_CLASSINFO("FolderSpecialType", "PickFolder")
    TEST_PROPERTY(QString, LowerFile)
    Q_CLASSINFO("LowerFileSpecialType", "pickfile:*.csv")
    TEST_PROPERTY(QString, Notes)
    Q_CLASSINFO("NotesSpecialType", "Multiline")
    TEST_PROPERTY(int, Level)
    Q_CLASSINFO("LevelSpecialType", "slider")
    Q_CLASSINFO("LevelMaximum", "100")
    TEST_PROPERTY(int, ChoiceIndex)
    Q_CLASSINFO("ChoiceIndexSpecialType", "EnumStringList")
    TEST_PROPERTY(QString, Choice)
    Q_CLASSINFO("ChoiceSpecialType", "StringList")
    TEST_PROPERTY(QPointF, Limits)
    Q_CLASSINFO("LimitsSpecialType", "Range")
    TEST_PROPERTY(ViewMode, Mode)
    TEST_PROPERTY(QPointF, Origin)
    TEST_PROPERTY(QPoint, Cell)
    TEST_PROPERTY(bool, Enabled)
    TEST_PROPERTY(int, Count)
    TEST_PROPERTY(uint, Unsigned)
    TEST_PROPERTY(qint64, Big)
    TEST_PROPERTY(QDate, Day)
    TEST_PROPERTY(QDateTime, Moment)
    TEST_PROPERTY(double, Ratio)
    TEST_PROPERTY(float, Factor)
    TEST_PROPERTY(QColor, Colour)
    TEST_PROPERTY(QStringList, Items)
    TEST_PROPERTY(StringMap, Pairs)
    TEST_PROPERTY(QSize, Area)
    TEST_PROPERTY(QString, Name)
    TEST_PROPERTY(QString, Stretched)
    Q_CLASSINFO("StretchedSpecialType", "Stretch")

public:
    explicit FactorySettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
    }

    TEST_SETTING(QString, Folder, QString())
    TEST_SETTING(QString, LowerFile, QString())
    TEST_SETTING(QString, Notes, QString())
    TEST_SETTING(int, Level, 5)
    TEST_SETTING(int, ChoiceIndex, 0)
    TEST_SETTING(QString, Choice, QString())
    TEST_SETTING(QPointF, Limits, QPointF(2, 5))
    TEST_SETTING(ViewMode, Mode, View_Grid)
    TEST_SETTING(QPointF, Origin, QPointF())
    TEST_SETTING(QPoint, Cell, QPoint())
    TEST_SETTING(bool, Enabled, true)
    TEST_SETTING(int, Count, 1)
    TEST_SETTING(uint, Unsigned, 2)
    TEST_SETTING(qint64, Big, 3)
    TEST_SETTING(QDate, Day, QDate(2024, 1, 15))
    TEST_SETTING(QDateTime, Moment, QDateTime(QDate(2024, 3, 10), QTime(13, 45)))
    TEST_SETTING(double, Ratio, 0.5)
    TEST_SETTING(float, Factor, 1.5f)
    TEST_SETTING(QColor, Colour, QColor(Qt::red))
    TEST_SETTING(QStringList, Items, QStringList())
    TEST_SETTING(StringMap, Pairs, StringMap())
    TEST_SETTING(QSize, Area, QSize(4, 3))
    TEST_SETTING(QString, Name, QStringLiteral("abc"))
    TEST_SETTING(QString, Stretched, QString())
};

// A page of several categories, with a hidden debug switch in the manner of
// the application's settings, and a few bindings.
class PageSettings : public ZRSettings
{
    Q_OBJECT
public:
    enum Theme { Light, Dark };
    Q_ENUM(Theme)

    TEST_PROPERTY(QString, Language)
    Q_CLASSINFO("LanguageCategory", "Beta")
    TEST_PROPERTY(Theme, ColorTheme)
    Q_CLASSINFO("ColorThemeCategory", "Beta")
    Q_CLASSINFO("ColorThemePriority", "1")
    Q_CLASSINFO("ColorThemeDisplayName", "Color theme")
    TEST_PROPERTY(int, Zoom)
    Q_CLASSINFO("ZoomCategory", "Alpha")
    Q_CLASSINFO("ZoomMinimum", "1")
    Q_CLASSINFO("ZoomMaximum", "8")
    TEST_PROPERTY(bool, Fullscreen)
    Q_CLASSINFO("FullscreenCategory", "Alpha")
    TEST_PROPERTY(double, Accent)
    Q_CLASSINFO("AccentCategory", "Alpha")
    Q_CLASSINFO("AccentPriority", "0")
    Q_CLASSINFO("AccentVisibleBound", "ColorTheme:Dark")
    TEST_PROPERTY(QString, Comment)
    TEST_PROPERTY(bool, DebugMode)
    Q_CLASSINFO("DebugModeCategory", "Debug")
    Q_CLASSINFO("DebugModeVisibleBound", "DebugMode:true")
    TEST_PROPERTY(int, Virtual)
    Q_CLASSINFO("VirtualCategory", "Debug")
    Q_CLASSINFO("VirtualVisibleBound", "DebugMode:true")
    TEST_PROPERTY(bool, RawData)
    Q_CLASSINFO("RawDataCategory", "Debug")
    Q_CLASSINFO("RawDataVisibleBound", "DebugMode;Ghost:true")
    TEST_PROPERTY(QString, Secret)
    Q_CLASSINFO("SecretNotVisible", "")
    Q_CLASSINFO("SecretCategory", "Alpha")
    Q_PROPERTY(int Internal READ getInternal WRITE setInternal NOTIFY changedInternal)

public:
    explicit PageSettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
    }

    TEST_SETTING(QString, Language, QStringLiteral("en_US"))
    TEST_SETTING(Theme, ColorTheme, Light)
    TEST_SETTING(int, Zoom, 2)
    TEST_SETTING(bool, Fullscreen, false)
    TEST_SETTING(double, Accent, 0.5)
    TEST_SETTING(QString, Comment, QString())
    TEST_SETTING(bool, DebugMode, false)
    TEST_SETTING(int, Virtual, 0)
    TEST_SETTING(bool, RawData, false)
    TEST_SETTING(QString, Secret, QString())
    TEST_SETTING(int, Internal, 0)
};
