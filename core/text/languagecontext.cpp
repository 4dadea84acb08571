/*
 * A lazily made singleton maps each language code to the ".qm" files that carry it, found once
 * when the first static call builds the instance. setLanguage installs one code's files into the
 * application as QTranslators. translate and multilingualTranslate instead load, once, a separate
 * uninstalled translator for every file of every code and ask those directly, so they can
 * translate without switching the interface. Every translator is parented to the application
 * object.
 */
#include "core/text/languagecontext.h"

#include "core/files/fileutilities.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTranslator>

bool LanguageContext::UseFilesInRootDir = true;
LanguageContext* LanguageContext::_instance = nullptr;

namespace {

// The five characters before ".qm": "Vasomer_en_US.qm" gives "en_US".
QString codeOfFile(const QString& path)
{
    const int end = path.size() - 3;
    // qMax keeps short names in range: "x.qm" gives end 1, start 0 and the code "x".
    const int start = qMax(0, end - 5);
    return path.mid(start, end - start);
}

// Where the program's resources carry their translations, Qt's own among
// them in a folder below. Only this folder is listed: a walk of the whole
// resource tree (every icon, image and font, and Qt's own resources) cost
// more than the rest of the language's start-up and found nothing else.
const QString CompiledInFolder = QStringLiteral(":/resources/translations");

} // namespace

LanguageContext::LanguageContext()
{
    // Both folders add to the same per-code lists, the compiled-in files first, so a code present
    // in both places has a resource file ahead of the one beside the executable.
    collectFiles(CompiledInFolder);
    if (UseFilesInRootDir)
        collectFiles(QCoreApplication::applicationDirPath());
}

LanguageContext::~LanguageContext() = default;

void LanguageContext::collectFiles(const QString& folder)
{
    const QStringList files = FileUtilities::getFilesOfType(folder, QStringLiteral("qm"), true, true);
    for (const QString& path : files)
        _languageFiles[codeOfFile(path)].append(path);
}

LanguageContext* LanguageContext::Instance()
{
    // Built on the first call from any static member, and that call runs the folder scan.
    if (!_instance)
        _instance = new LanguageContext();
    return _instance;
}

QString LanguageContext::systemLanguage()
{
    // Called only so that the scan has run; the result is the locale's name, such as "ru_RU".
    Instance();
    return QLocale::system().name();
}

QString LanguageContext::currentLanguage()
{
    return Instance()->_currentLanguage;
}

QStringList LanguageContext::availableLanguages()
{
    return Instance()->_languageFiles.keys();
}

bool LanguageContext::hasLanguage(const QString& code)
{
    return Instance()->_languageFiles.contains(code);
}

QString LanguageContext::setLanguage(QString code)
{
    LanguageContext* self = Instance();
    // Fallback order: the system language, then "en-EN", then the alphabetically first code (the
    // map keeps its keys sorted), else an empty code that loads nothing. Example: "de_DE" asked on
    // an "ru_RU" system that has an ru_RU file gives "ru_RU".
    if (!hasLanguage(code)) {
        const QString system = systemLanguage();
        if (hasLanguage(system))
            code = system;
        else if (hasLanguage(QStringLiteral("en-EN")))
            code = QStringLiteral("en-EN");
        else if (!self->_languageFiles.isEmpty())
            code = self->_languageFiles.firstKey();
        else
            code.clear();
    }
    // With no files at all nothing loads, and the language that was current before is returned.
    if (hasLanguage(code))
        self->loadExistingLanguage(code);
    return self->_currentLanguage;
}

bool LanguageContext::loadExistingLanguage(const QString& code)
{
    if (!hasLanguage(code))
        return false;
    const QStringList paths = _languageFiles.value(code);
    for (const QString& path : paths) {
        // One translator per file. Qt consults the most recently installed translator first, so a
        // file beside the executable, listed later, overrides the compiled-in one of the same
        // code. A file that fails to load is dropped, yet the code still becomes current below.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(path))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    _currentLanguage = code;
    return true;
}

void LanguageContext::loadAllTranslators()
{
    // Runs once: after any file list has been walked the map has keys and later calls return at
    // once. These translators are never installed and so leave the interface as it is.
    if (!_translators.isEmpty())
        return;
    for (auto it = _languageFiles.constBegin(); it != _languageFiles.constEnd(); ++it) {
        QList<QTranslator*>& list = _translators[it.key()];
        list.clear();
        for (const QString& path : it.value()) {
            auto* translator = new QTranslator(QCoreApplication::instance());
            if (translator->load(path))
                list.append(translator);
            else
                delete translator;
        }
    }
}

QString LanguageContext::translateWith(const QString& code, const QByteArray& context,
                                       const QByteArray& sourceText) const
{
    // Files are asked in list order, compiled-in first; the first non-empty answer wins, and an
    // empty result means no file has the text.
    const QList<QTranslator*> translators = _translators.value(code);
    for (const QTranslator* translator : translators) {
        const QString text = translator->translate(context.constData(), sourceText.constData(), nullptr, -1);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

QString LanguageContext::translate(const QString& context, const QString& sourceText, QString language)
{
    LanguageContext* self = Instance();
    self->loadAllTranslators();
    // Translation files hold their source texts in UTF-8.
    const QByteArray contextBytes = context.toUtf8();
    const QByteArray sourceBytes = sourceText.toUtf8();
    if (!self->_translators.contains(language)) {
        // "ru-RU" finds the file of "ru_RU".
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (!self->_translators.contains(language))
            return sourceText;
    }
    const QString text = self->translateWith(language, contextBytes, sourceBytes);
    return text.isEmpty() ? sourceText : text;
}

QMap<QString, QString> LanguageContext::multilingualTranslate(const QString& sourceText, const QString& context)
{
    LanguageContext* self = Instance();
    self->loadAllTranslators();
    const QByteArray contextBytes = context.toUtf8();
    const QByteArray sourceBytes = sourceText.toUtf8();
    QMap<QString, QString> result;
    for (auto it = self->_translators.constBegin(); it != self->_translators.constEnd(); ++it) {
        for (const QTranslator* translator : it.value()) {
            const QString text = translator->translate(contextBytes.constData(), sourceBytes.constData(), nullptr, -1);
            // Several files of one code overwrite each other here, so the last file with a
            // translation wins, unlike translateWith.
            if (!text.isEmpty())
                result.insert(it.key(), text);
        }
    }
    // Inserted last, so the source text is what the empty key holds.
    result.insert(QString(), sourceText);
    return result;
}

QString LanguageContext::AutoDetectLanguage(const QString& settingsFilePath)
{
    QString result = QStringLiteral("en_US");
    // The system locale gives the default; a <Language> tag in the settings file, found by plain
    // substring search rather than XML parsing, overrides it, and an en_US tag is checked before
    // ru_RU.
    if (systemLanguage().startsWith(QStringLiteral("ru")))
        result = QStringLiteral("ru_RU");
    QFile file(settingsFilePath);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(file.readAll());
        if (text.contains(QStringLiteral("<Language>en_US</Language>")))
            result = QStringLiteral("en_US");
        else if (text.contains(QStringLiteral("<Language>ru_RU</Language>")))
            result = QStringLiteral("ru_RU");
    }
    return result;
}
