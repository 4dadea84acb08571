#include "app/shell/startup.h"

#include "app/model/vasomersettings.h"
#include "core/fileutilities.h"
#include "core/languagecontext.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStandardPaths>

namespace Startup {

QString languageFromSettingsFile(const QString& path, const QString& fallback)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return fallback;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();

    const QString tag = QStringLiteral("<Language>");
    const int position = text.indexOf(tag);
    // Position 0 would be a file that is no XML document at all.
    if (position <= 0)
        return fallback;
    const int start = position + tag.size();
    const int end = text.indexOf(QStringLiteral("</"), start);
    const QString value = end < 0 ? text.mid(start) : text.mid(start, end - start);
    if (value.size() == 5 && value.contains(QLatin1Char('_')) && LanguageContext::hasLanguage(value))
        return value;
    return fallback;
}

void loadFonts()
{
    const QStringList faces = {QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                               QStringLiteral("BoldItalic")};
    for (const QString& face : faces)
        QFontDatabase::addApplicationFont(
            QStringLiteral(":/resources/fonts/OpenSans/OpenSans_SemiCondensed-%1.ttf").arg(face));
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Open Sans SemiCondensed"));
    font.setPixelSize(15);
    QApplication::setFont(font);
}

void registerThemes()
{
    StyleHelper* theme = StyleHelper::Instance();
    theme->addStyleFile(QStringLiteral(":/themes/zr.theme.css"));
    theme->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
    theme->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));
    theme->addStyleFile(QStringLiteral(":/resources/css/style.css"));
}

QString prepareDataFolder()
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/");
    FileUtilities::createIfNotExists(dataFolder);
    QDir::setCurrent(dataFolder);
    return dataFolder;
}

void installLanguage()
{
    // Only the translations compiled into the program count; set before the
    // translation keeper first exists.
    LanguageContext::UseFilesInRootDir = false;
    const QString language =
        languageFromSettingsFile(QStringLiteral("Settings.xml"), LanguageContext::systemLanguage());
    LanguageContext::Instance();
    LanguageContext::setLanguage(language);
}

QString prepare()
{
    loadFonts();
    registerThemes();
    const QString dataFolder = prepareDataFolder();
    installLanguage();
    return dataFolder;
}

void keepStartLanguage(VasomerSettings* settings, bool firstStart)
{
    if (!firstStart || !settings)
        return;
    const bool english = LanguageContext::currentLanguage().contains(QStringLiteral("en"), Qt::CaseInsensitive);
    settings->setLanguage(english ? VasomerSettings::en_US : VasomerSettings::ru_RU);
    // Russian is the default and changes nothing; the file is written anyway,
    // so that a first start leaves its choice on disk.
    settings->save();
}

} // namespace Startup
