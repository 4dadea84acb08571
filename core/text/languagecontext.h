#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QTranslator;

// The process-wide keeper of the user-interface language: finds the compiled
// translation files (".qm") the program carries below ":/resources/translations"
// (and, when asked, beside the executable), installs one language, and
// translates single texts into another language without switching.
// Language codes are the five characters before ".qm" in a file's name, such
// as "en_US" in "Vasomer_en_US.qm". GUI thread only.
class LanguageContext : public QObject
{
    Q_OBJECT

public:
    // Also scan the executable's folder; takes effect only when set before the
    // first use of this class.
    static bool UseFilesInRootDir;

    static LanguageContext* Instance();

    static QString systemLanguage();
    static QString currentLanguage();
    static QStringList availableLanguages();
    static bool hasLanguage(const QString& code);
    // Installs the language, or the best fallback when there is no such
    // language; returns the code now current. Meant for the start of a run:
    // the translators of earlier calls stay installed, and texts made after a
    // second call come in its language beside those shown before.
    static QString setLanguage(QString code);
    // "en_US" or "ru_RU" from a settings file's <Language> tag, else from the
    // system locale. Installs nothing.
    static QString AutoDetectLanguage(const QString& settingsFilePath);
    static QString translate(const QString& context, const QString& sourceText, QString language);
    // Every language's translation, keyed by code; the source text under "".
    static QMap<QString, QString> multilingualTranslate(const QString& sourceText, const QString& context);

    ~LanguageContext() override;

private:
    LanguageContext();
    void collectFiles(const QString& folder);
    bool loadExistingLanguage(const QString& code);
    void loadAllTranslators();
    QString translateWith(const QString& code, const QByteArray& context, const QByteArray& sourceText) const;

    static LanguageContext* _instance;
    QMap<QString, QStringList> _languageFiles;
    QString _currentLanguage;
    QMap<QString, QList<QTranslator*>> _translators;
};
