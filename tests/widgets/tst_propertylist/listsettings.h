#pragma once

// Settings objects for the property lists, declared as the application's
// settings are: getter, setter that returns on an unchanged value, reset, a
// change signal and changedProperty(name).

#include "core/metadescription.h"
#include "core/zrsettings.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QStringList>

#define LIST_SETTING(Type, Name, Initial)                                                                      \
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

#define LIST_PROPERTY(Type, Name)                                                                              \
    Q_PROPERTY(Type Name READ get##Name WRITE set##Name RESET reset##Name NOTIFY changed##Name)                \
    Q_CLASSINFO(#Name "Editable", "true")

// One property per rule of the view factory.
class FactorySettings : public ZRSettings
{
    Q_OBJECT
public:
    enum ViewMode { View_Grid, View_Tabs };
    Q_ENUM(ViewMode)

    LIST_PROPERTY(QString, Folder)
    Q_CLASSINFO("FolderSpecialType", "PickFolder")
    LIST_PROPERTY(QString, LowerFile)
    Q_CLASSINFO("LowerFileSpecialType", "pickfile:*.csv")
    LIST_PROPERTY(QString, Notes)
    Q_CLASSINFO("NotesSpecialType", "Multiline")
    LIST_PROPERTY(int, Level)
    Q_CLASSINFO("LevelSpecialType", "slider")
    Q_CLASSINFO("LevelMaximum", "100")
    LIST_PROPERTY(int, ChoiceIndex)
    Q_CLASSINFO("ChoiceIndexSpecialType", "EnumStringList")
    LIST_PROPERTY(QString, Choice)
    Q_CLASSINFO("ChoiceSpecialType", "StringList")
    LIST_PROPERTY(QPointF, Limits)
    Q_CLASSINFO("LimitsSpecialType", "Range")
    LIST_PROPERTY(ViewMode, Mode)
    LIST_PROPERTY(QPointF, Origin)
    LIST_PROPERTY(QPoint, Cell)
    LIST_PROPERTY(bool, Enabled)
    LIST_PROPERTY(int, Count)
    LIST_PROPERTY(uint, Unsigned)
    LIST_PROPERTY(qint64, Big)
    LIST_PROPERTY(QDate, Day)
    LIST_PROPERTY(QDateTime, Moment)
    LIST_PROPERTY(double, Ratio)
    LIST_PROPERTY(float, Factor)
    LIST_PROPERTY(QColor, Colour)
    LIST_PROPERTY(QStringList, Items)
    LIST_PROPERTY(StringMap, Pairs)
    LIST_PROPERTY(QSize, Area)
    LIST_PROPERTY(QString, Name)
    LIST_PROPERTY(QString, Stretched)
    Q_CLASSINFO("StretchedSpecialType", "Stretch")

public:
    explicit FactorySettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
    }

    LIST_SETTING(QString, Folder, QString())
    LIST_SETTING(QString, LowerFile, QString())
    LIST_SETTING(QString, Notes, QString())
    LIST_SETTING(int, Level, 5)
    LIST_SETTING(int, ChoiceIndex, 0)
    LIST_SETTING(QString, Choice, QString())
    LIST_SETTING(QPointF, Limits, QPointF(2, 5))
    LIST_SETTING(ViewMode, Mode, View_Grid)
    LIST_SETTING(QPointF, Origin, QPointF())
    LIST_SETTING(QPoint, Cell, QPoint())
    LIST_SETTING(bool, Enabled, true)
    LIST_SETTING(int, Count, 1)
    LIST_SETTING(uint, Unsigned, 2)
    LIST_SETTING(qint64, Big, 3)
    LIST_SETTING(QDate, Day, QDate(2024, 1, 15))
    LIST_SETTING(QDateTime, Moment, QDateTime(QDate(2024, 3, 10), QTime(13, 45)))
    LIST_SETTING(double, Ratio, 0.5)
    LIST_SETTING(float, Factor, 1.5f)
    LIST_SETTING(QColor, Colour, QColor(Qt::red))
    LIST_SETTING(QStringList, Items, QStringList())
    LIST_SETTING(StringMap, Pairs, StringMap())
    LIST_SETTING(QSize, Area, QSize(4, 3))
    LIST_SETTING(QString, Name, QStringLiteral("abc"))
    LIST_SETTING(QString, Stretched, QString())
};

// A page of several categories, with a hidden debug switch in the manner of
// the application's settings, and a few bindings.
class PageSettings : public ZRSettings
{
    Q_OBJECT
public:
    enum Theme { Light, Dark };
    Q_ENUM(Theme)

    LIST_PROPERTY(QString, Language)
    Q_CLASSINFO("LanguageCategory", "Beta")
    LIST_PROPERTY(Theme, ColorTheme)
    Q_CLASSINFO("ColorThemeCategory", "Beta")
    Q_CLASSINFO("ColorThemePriority", "1")
    Q_CLASSINFO("ColorThemeDisplayName", "Color theme")
    LIST_PROPERTY(int, Zoom)
    Q_CLASSINFO("ZoomCategory", "Alpha")
    Q_CLASSINFO("ZoomMinimum", "1")
    Q_CLASSINFO("ZoomMaximum", "8")
    LIST_PROPERTY(bool, Fullscreen)
    Q_CLASSINFO("FullscreenCategory", "Alpha")
    LIST_PROPERTY(double, Accent)
    Q_CLASSINFO("AccentCategory", "Alpha")
    Q_CLASSINFO("AccentPriority", "0")
    Q_CLASSINFO("AccentVisibleBound", "ColorTheme:Dark")
    LIST_PROPERTY(QString, Comment)
    LIST_PROPERTY(bool, DebugMode)
    Q_CLASSINFO("DebugModeCategory", "Debug")
    Q_CLASSINFO("DebugModeVisibleBound", "DebugMode:true")
    LIST_PROPERTY(int, Virtual)
    Q_CLASSINFO("VirtualCategory", "Debug")
    Q_CLASSINFO("VirtualVisibleBound", "DebugMode:true")
    LIST_PROPERTY(bool, RawData)
    Q_CLASSINFO("RawDataCategory", "Debug")
    Q_CLASSINFO("RawDataVisibleBound", "DebugMode;Ghost:true")
    LIST_PROPERTY(QString, Secret)
    Q_CLASSINFO("SecretNotVisible", "")
    Q_CLASSINFO("SecretCategory", "Alpha")
    Q_PROPERTY(int Internal READ getInternal WRITE setInternal NOTIFY changedInternal)

public:
    explicit PageSettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
    }

    LIST_SETTING(QString, Language, QStringLiteral("en_US"))
    LIST_SETTING(Theme, ColorTheme, Light)
    LIST_SETTING(int, Zoom, 2)
    LIST_SETTING(bool, Fullscreen, false)
    LIST_SETTING(double, Accent, 0.5)
    LIST_SETTING(QString, Comment, QString())
    LIST_SETTING(bool, DebugMode, false)
    LIST_SETTING(int, Virtual, 0)
    LIST_SETTING(bool, RawData, false)
    LIST_SETTING(QString, Secret, QString())
    LIST_SETTING(int, Internal, 0)
};
