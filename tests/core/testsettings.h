#pragma once

// Settings classes shared by the settings tests. They follow the accessor
// convention of every settings object of the system: getter, setter that
// returns on an unchanged value, reset, a changed signal named after the
// property and a call of changedProperty(name) after every change.

#include "core/zrsettings.h"

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QSize>

// The example class of the file format, named as its root element.
class Demo : public ZRSettings
{
    Q_OBJECT
public:
    enum DemoLanguage { en_US, ru_RU };
    Q_ENUM(DemoLanguage)

    Q_PROPERTY(DemoLanguage Language READ getLanguage WRITE setLanguage RESET resetLanguage NOTIFY changedLanguage)
    Q_CLASSINFO("LanguageEditable", "true")
    Q_CLASSINFO("LanguageDefault", "Demo::DemoLanguage::ru_RU")
    Q_PROPERTY(bool StartFullscreen READ getStartFullscreen WRITE setStartFullscreen RESET resetStartFullscreen
                   NOTIFY changedStartFullscreen)
    Q_CLASSINFO("StartFullscreenEditable", "true")
    Q_CLASSINFO("StartFullscreenDefault", "true")
    Q_PROPERTY(double DatabaseSplitterRatio READ getDatabaseSplitterRatio WRITE setDatabaseSplitterRatio RESET
                   resetDatabaseSplitterRatio NOTIFY changedDatabaseSplitterRatio)
    Q_CLASSINFO("DatabaseSplitterRatioEditable", "true")
    Q_CLASSINFO("DatabaseSplitterRatioDefault", "0.2")
    Q_PROPERTY(QString LastImportFolder READ getLastImportFolder WRITE setLastImportFolder RESET
                   resetLastImportFolder NOTIFY changedLastImportFolder)
    Q_CLASSINFO("LastImportFolderEditable", "true")
    Q_CLASSINFO("LastImportFolderDefault", "\"\"")

public:
    explicit Demo(QString path = QString(), bool autoSave = false, QObject* parent = nullptr)
        : ZRSettings(path, autoSave, parent)
    {
    }

    DemoLanguage getLanguage() const { return m_language; }
    void setLanguage(DemoLanguage value)
    {
        if (m_language == value)
            return;
        m_language = value;
        emit changedLanguage(value);
        changedProperty(QStringLiteral("Language"));
    }
    void resetLanguage() { setLanguage(ru_RU); }

    bool getStartFullscreen() const { return m_startFullscreen; }
    void setStartFullscreen(bool value)
    {
        if (m_startFullscreen == value)
            return;
        m_startFullscreen = value;
        emit changedStartFullscreen(value);
        changedProperty(QStringLiteral("StartFullscreen"));
    }
    void resetStartFullscreen() { setStartFullscreen(true); }

    double getDatabaseSplitterRatio() const { return m_ratio; }
    void setDatabaseSplitterRatio(double value)
    {
        if (m_ratio == value)
            return;
        m_ratio = value;
        emit changedDatabaseSplitterRatio(value);
        changedProperty(QStringLiteral("DatabaseSplitterRatio"));
    }
    void resetDatabaseSplitterRatio() { setDatabaseSplitterRatio(0.2); }

    QString getLastImportFolder() const { return m_folder; }
    void setLastImportFolder(QString value)
    {
        if (m_folder == value)
            return;
        m_folder = value;
        emit changedLastImportFolder(value);
        changedProperty(QStringLiteral("LastImportFolder"));
    }
    void resetLastImportFolder() { setLastImportFolder(QString()); }

signals:
    void changedLanguage(DemoLanguage value);
    void changedStartFullscreen(bool value);
    void changedDatabaseSplitterRatio(double value);
    void changedLastImportFolder(QString value);

private:
    DemoLanguage m_language = ru_RU;
    bool m_startFullscreen = true;
    double m_ratio = 0.2;
    QString m_folder;
};

// One property of every type the file forms treat specially, plus one that is
// not stored.
#define TEST_SETTING(Type, Name, Initial)                                                                      \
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

class TestSettings : public ZRSettings
{
    Q_OBJECT
public:
    enum Lang { en_US, ru_RU };
    Q_ENUM(Lang)

    Q_PROPERTY(Lang Language READ getLanguage WRITE setLanguage RESET resetLanguage NOTIFY changedLanguage)
    Q_CLASSINFO("LanguageEditable", "true")
    Q_CLASSINFO("LanguageDefault", "TestSettings::ru_RU")
    Q_PROPERTY(bool Flag READ getFlag WRITE setFlag RESET resetFlag NOTIFY changedFlag)
    Q_CLASSINFO("FlagEditable", "true")
    Q_CLASSINFO("FlagDefault", "true")
    Q_PROPERTY(int Count READ getCount WRITE setCount RESET resetCount NOTIFY changedCount)
    Q_CLASSINFO("CountEditable", "true")
    Q_CLASSINFO("CountDefault", "3")
    Q_PROPERTY(double Ratio READ getRatio WRITE setRatio RESET resetRatio NOTIFY changedRatio)
    Q_CLASSINFO("RatioEditable", "true")
    Q_CLASSINFO("RatioDefault", "0.2")
    Q_PROPERTY(QString Text READ getText WRITE setText RESET resetText NOTIFY changedText)
    Q_CLASSINFO("TextEditable", "true")
    Q_CLASSINFO("TextDefault", "\"hello\"")
    Q_PROPERTY(StringMap Items READ getItems WRITE setItems RESET resetItems NOTIFY changedItems)
    Q_CLASSINFO("ItemsEditable", "true")
    Q_PROPERTY(uchar Byte READ getByte WRITE setByte RESET resetByte NOTIFY changedByte)
    Q_CLASSINFO("ByteEditable", "true")
    Q_CLASSINFO("ByteDefault", "7")
    Q_PROPERTY(char Letter READ getLetter WRITE setLetter RESET resetLetter NOTIFY changedLetter)
    Q_CLASSINFO("LetterEditable", "true")
    Q_PROPERTY(QPointF Origin READ getOrigin WRITE setOrigin RESET resetOrigin NOTIFY changedOrigin)
    Q_CLASSINFO("OriginEditable", "true")
    Q_CLASSINFO("OriginDefault", "QPointF(1.5, -2)")
    Q_PROPERTY(QPoint Cell READ getCell WRITE setCell RESET resetCell NOTIFY changedCell)
    Q_CLASSINFO("CellEditable", "true")
    Q_PROPERTY(QSize Area READ getArea WRITE setArea RESET resetArea NOTIFY changedArea)
    Q_CLASSINFO("AreaEditable", "true")
    Q_CLASSINFO("AreaDefault", "QSize(640, 480)")
    Q_PROPERTY(QByteArray Blob READ getBlob WRITE setBlob RESET resetBlob NOTIFY changedBlob)
    Q_CLASSINFO("BlobEditable", "true")
    Q_PROPERTY(QColor Tint READ getTint WRITE setTint RESET resetTint NOTIFY changedTint)
    Q_CLASSINFO("TintEditable", "true")
    Q_CLASSINFO("TintDefault", "Qt::red")
    Q_PROPERTY(int Hidden READ getHidden WRITE setHidden RESET resetHidden NOTIFY changedHidden)
    Q_CLASSINFO("HiddenDefault", "9")

public:
    explicit TestSettings(QString path = QString(), bool autoSave = false, QObject* parent = nullptr,
                          ZRSettingsFormat format = XML)
        : ZRSettings(path, autoSave, parent, format)
    {
    }

    TEST_SETTING(Lang, Language, ru_RU)
    TEST_SETTING(bool, Flag, true)
    TEST_SETTING(int, Count, 3)
    TEST_SETTING(double, Ratio, 0.2)
    TEST_SETTING(QString, Text, QStringLiteral("hello"))
    TEST_SETTING(StringMap, Items, StringMap())
    TEST_SETTING(uchar, Byte, 7)
    TEST_SETTING(char, Letter, 'a')
    TEST_SETTING(QPointF, Origin, QPointF(1.5, -2))
    TEST_SETTING(QPoint, Cell, QPoint())
    TEST_SETTING(QSize, Area, QSize(640, 480))
    TEST_SETTING(QByteArray, Blob, QByteArray())
    TEST_SETTING(QColor, Tint, QColor(Qt::red))
    TEST_SETTING(int, Hidden, 9)
};

// The example class with a map of texts after its other properties.
class DemoItems : public Demo
{
    Q_OBJECT
    Q_PROPERTY(StringMap Items READ getItems WRITE setItems RESET resetItems NOTIFY changedItems)
    Q_CLASSINFO("ItemsEditable", "true")
public:
    using Demo::Demo;
    TEST_SETTING(StringMap, Items, StringMap())
};
