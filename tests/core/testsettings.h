/*
 * Three ZRSettings subclasses for the settings tests: Demo with four properties, TestSettings with
 * one property for each type under test, and DemoItems, which adds a string map to Demo. Every
 * property is declared the same way: a Q_PROPERTY naming get, set and reset members and a changed
 * signal, a VASOMER_SETTING line with the same type and name, and Q_CLASSINFO entries keyed by the
 * property name plus Editable or Default. Default values are written as C++ expressions in text.
 * The constructors only pass their arguments on to ZRSettings.
 */
#pragma once

// Settings classes shared by the settings tests, declared as every settings
// object of the system is (core/settings/settingproperty.h).

#include "core/settings/settingproperty.h"
#include "core/settings/zrsettings.h"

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
    // Q_ENUM registers the names en_US and ru_RU with the meta-object, so a Language value can be
    // turned into its name and back; LanguageDefault below names ru_RU through the enum's full
    // scope.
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

    // Each line pairs with the Q_PROPERTY of the same name and type above, so adding a setting
    // means adding both lines, its classinfo entries and its changed signal.
    VASOMER_SETTING(DemoLanguage, Language)
    VASOMER_SETTING(bool, StartFullscreen)
    VASOMER_SETTING(double, DatabaseSplitterRatio)
    VASOMER_SETTING(QString, LastImportFolder)

signals:
    // These are the NOTIFY signals named in the Q_PROPERTY lines, and each carries the property's
    // own type, here the enum for Language.
    void changedLanguage(DemoLanguage value);
    void changedStartFullscreen(bool value);
    void changedDatabaseSplitterRatio(double value);
    void changedLastImportFolder(QString value);
};

// One property of every type the file forms treat specially, plus one that is
// not stored.
class TestSettings : public ZRSettings
{
    Q_OBJECT
public:
    // Lang has the same two names as Demo's DemoLanguage but is a separate type; its default is
    // written TestSettings::ru_RU, without the enum's name.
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
    // Unlike Demo, this also takes the file format, XML unless one is given, so a test can choose
    // the format for each object.
    explicit TestSettings(QString path = QString(), bool autoSave = false, QObject* parent = nullptr,
                          ZRSettingsFormat format = XML)
        : ZRSettings(path, autoSave, parent, format)
    {
    }

    // Items, Letter, Cell and Blob have no Default entry. Hidden is the only property with no
    // Editable entry, which makes it the one the class comment calls not stored.
    VASOMER_SETTING(Lang, Language)
    VASOMER_SETTING(bool, Flag)
    VASOMER_SETTING(int, Count)
    VASOMER_SETTING(double, Ratio)
    VASOMER_SETTING(QString, Text)
    VASOMER_SETTING(StringMap, Items)
    VASOMER_SETTING(uchar, Byte)
    VASOMER_SETTING(char, Letter)
    VASOMER_SETTING(QPointF, Origin)
    VASOMER_SETTING(QPoint, Cell)
    VASOMER_SETTING(QSize, Area)
    VASOMER_SETTING(QByteArray, Blob)
    VASOMER_SETTING(QColor, Tint)
    VASOMER_SETTING(int, Hidden)

signals:
    void changedLanguage(Lang value);
    void changedFlag(bool value);
    void changedCount(int value);
    void changedRatio(double value);
    void changedText(QString value);
    void changedItems(StringMap value);
    void changedByte(uchar value);
    void changedLetter(char value);
    void changedOrigin(QPointF value);
    void changedCell(QPoint value);
    void changedArea(QSize value);
    void changedBlob(QByteArray value);
    void changedTint(QColor value);
    void changedHidden(int value);
};

// The example class with a map of texts after its other properties.
class DemoItems : public Demo
{
    Q_OBJECT
    Q_PROPERTY(StringMap Items READ getItems WRITE setItems RESET resetItems NOTIFY changedItems)
    Q_CLASSINFO("ItemsEditable", "true")
public:
    using Demo::Demo;
    // Because a subclass's properties follow its base's in the meta-object, Items comes after
    // Demo's four properties; using Demo::Demo gives DemoItems Demo's constructor with the same
    // defaults.
    VASOMER_SETTING(StringMap, Items)

signals:
    // Declared here, not in Demo, because Demo has no Items property.
    void changedItems(StringMap value);
};
