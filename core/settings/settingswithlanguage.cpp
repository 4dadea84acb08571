/*
 * Sets up the single Language setting the first time the object is loaded. It fills in the offered
 * choices and the default, fills an empty stored value, and installs that language. After that it
 * only warns when the language changes. The constructor ties setUpLanguage to reloaded, and
 * setUpLanguage cuts that tie before hooking applyChangedLanguage to changedLanguage, so the
 * fill-in during the first load raises no warning.
 */
#include "core/settings/settingswithlanguage.h"

#include "core/helpers/apphelper.h"
#include "core/settings/metadescription.h"
#include "core/settings/metadescriptor.h"
#include "core/text/languagecontext.h"

SettingsWithLanguage::SettingsWithLanguage(QString filepath, bool autoSave, QStringList languages,
                                           QObject* parent, ZRSettingsFormat format)
    : ZRSettings(filepath, autoSave, parent, format)
    , languages(languages)
{
    // The language is set up once, by whatever loads the object first.
    setupConnection = connect(this, &ZRSettings::reloaded, this, &SettingsWithLanguage::setUpLanguage);
}

void SettingsWithLanguage::setUpLanguage()
{
    // Disconnected first, so a later reload neither repeats the setup nor connects
    // applyChangedLanguage a second time.
    disconnect(setupConnection);
    AbstractMetaDescription* description = metaDescriptor()->propertyByName(QStringLiteral("Language"));
    if (!description)
        return;
    const QStringList offered = languages.isEmpty() ? LanguageContext::availableLanguages() : languages;
    description->enumKeys = offered;
    const QString system = LanguageContext::systemLanguage();
    // With offered {"en","de"}, system "de" gives default "de" and system "fr" gives "en". An
    // empty offered list leaves the default text as it was.
    if (offered.contains(system))
        description->defaultText = system;
    else if (!offered.isEmpty())
        description->defaultText = offered.first();
    // Only an empty stored value is replaced, so a language that was chosen and saved survives the
    // first load.
    if (description->getValue().toString().isEmpty() && !description->defaultText.isEmpty())
        description->setValue(description->defaultText);
    LanguageContext::setLanguage(m_Language);
    connect(this, &SettingsWithLanguage::changedLanguage, this, &SettingsWithLanguage::applyChangedLanguage);
}

void SettingsWithLanguage::applyChangedLanguage(const QString& value)
{
    // Stored only: translators installed now would give every text made from
    // here on the new language beside the ones already shown.
    if (!LanguageContext::hasLanguage(value) || value == LanguageContext::currentLanguage())
        return;
    AppHelper::warningMessage(tr("Language will be changed on program restart"), QString(), QMessageBox::Warning);
}
