#pragma once

#include "core/settings/settingproperty.h"
#include "core/settings/zrsettings.h"

#include <QString>
#include <QStringList>

// A ready-made settings object with one setting, the user-interface language.
// It offers the given language codes as choices, takes the system language as
// default when it is one of them, installs the stored language when first
// loaded, and tells the user that a later change takes effect on restart: a
// later change is stored, and the running program keeps its language.
class SettingsWithLanguage : public ZRSettings
{
    Q_OBJECT
    Q_PROPERTY(QString Language READ getLanguage WRITE setLanguage RESET resetLanguage NOTIFY changedLanguage)
    Q_CLASSINFO("LanguageSpecialType", "StringList")
    Q_CLASSINFO("LanguageEditable", "true")
    Q_CLASSINFO("LanguageDefault", "\"\"")

public:
    // An empty `languages` list offers every language the program carries.
    explicit SettingsWithLanguage(QString filepath = QString(), bool autoSave = false,
                                  QStringList languages = QStringList(), QObject* parent = nullptr,
                                  ZRSettingsFormat format = XML);

    VASOMER_SETTING(QString, Language)

signals:
    void changedLanguage(QString value);

private:
    void setUpLanguage();
    void applyChangedLanguage(const QString& value);

    QStringList languages;
    QMetaObject::Connection setupConnection;
};
