/*
 * Checks SettingsWithLanguage: how its Language property is described and changed, and what its
 * first load sets up from the system language, the offered list and any stored value. The set-up
 * cases run the languageSettings scenario in a child process and pass it the locale, file path,
 * language list and autosave switch through environment variables. The scenario prints six report
 * lines, and setUpOnFirstLoad compares them with its data row. storedLanguage reads the file on
 * disk, so the rows can tell what was written apart from what the object holds. A dialog responder
 * counts warnings instead of showing them.
 */
#include "core/helpers/apphelper.h"
#include "core/settings/metadescription.h"
#include "core/settings/metadescriptor.h"
#include "core/settings/settingswithlanguage.h"
#include "core/text/languagecontext.h"
#include "tests/core/translationfixtures.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

// The language set-up reads the system language and installs translations for
// the whole process, so each case runs in a child process.

namespace {

// Reads the whole file as UTF-8. An absent or unreadable file gives "(no file)", which holds no
// Language tag.
QString fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no file)");
    return QString::fromUtf8(file.readAll());
}

QString storedLanguage(const QString& path)
{
    const QString text = fileText(path);
    // Without a Language element the result is "(none)". This happens in the row without autosave,
    // where no file is ever written and fileText yields "(no file)".
    const int start = text.indexOf(QStringLiteral("<Language>"));
    if (start < 0)
        return QStringLiteral("(none)");
    const int end = text.indexOf(QStringLiteral("</Language>"), start);
    // 10 is the length of "<Language>". For "<Language>ru_RU</Language>", start is 0 and end is
    // 15, so mid(10, 5) gives "ru_RU".
    return text.mid(start + 10, end - start - 10);
}

using TranslationFixtures::installedTranslators;

// Loads a SettingsWithLanguage as the environment describes and reports, line
// by line, what the set-up and later changes did.
VASOMER_SCENARIO_KIND(languageSettings, TestSupport::AppKind::Widgets)
{
    LanguageContext::UseFilesInRootDir = false;
    QStringList warnings;
    // Each message box is recorded rather than shown, so the report can count warnings and quote
    // the first one's text.
    AppHelper::setDialogResponder([&warnings](QMessageBox& box) -> QAbstractButton* {
        warnings << box.text();
        return nullptr;
    });
    // These inputs come from setUpOnFirstLoad. An empty language list splits to no entries, and
    // autosave is on only for exactly "1".
    const QString path = qEnvironmentVariable("SWL_FILE");
    const QStringList languages = qEnvironmentVariable("SWL_LANGUAGES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const bool autoSave = qEnvironmentVariable("SWL_AUTOSAVE") == QLatin1String("1");

    SettingsWithLanguage settings(path, autoSave, languages);
    QStringList report;
    // The first load does the language set-up. Its line gathers the value, the language in force,
    // the property's default and choices, what the file holds and how many warnings appeared.
    settings.reload();
    AbstractMetaDescription* description = settings.metaDescriptor()->propertyByName(QStringLiteral("Language"));
    report << QStringLiteral("value=%1 current=%2 default=%3 choices=%4 stored=%5 warnings=%6")
                  .arg(settings.getLanguage(), LanguageContext::currentLanguage(), description->defaultText,
                       description->enumKeys.join(QLatin1Char(',')), storedLanguage(path))
                  .arg(warnings.size());

    // A second load sets nothing up again.
    const int installed = installedTranslators();
    // The translator count before and after this load must match, so a repeated load installs
    // nothing.
    settings.reload();
    report << QStringLiteral("second load installs=%1").arg(installedTranslators() - installed);

    // This is a code the program does not carry. Per the data rows it becomes the value and is
    // stored, while the language in force stays and no warning appears.
    settings.setLanguage(QStringLiteral("xx_XX"));
    report << QStringLiteral("unknown: value=%1 current=%2 stored=%3 warnings=%4")
                  .arg(settings.getLanguage(), LanguageContext::currentLanguage(), storedLanguage(path))
                  .arg(warnings.size());

    // The other language the program carries: stored for the next start,
    // while this run keeps the one it set up.
    const QString started = LanguageContext::currentLanguage();
    // Picks whichever of en_US and ru_RU this run did not start with, so the change always differs
    // from the running language.
    settings.setLanguage(started == QLatin1String("en_US") ? QStringLiteral("ru_RU") : QStringLiteral("en_US"));
    report << QStringLiteral("known: current=%1 stored=%2 warnings=%3 text=%4 installs=%5")
                  .arg(LanguageContext::currentLanguage(), storedLanguage(path))
                  .arg(warnings.size())
                  .arg(warnings.value(0))
                  .arg(installedTranslators() - installed);

    // Back to the language of this run: nothing to wait for.
    settings.setLanguage(started);
    // Per the rows, the stored value returns to the started language and the warning count stays
    // at one.
    report << QStringLiteral("back: stored=%1 warnings=%2").arg(storedLanguage(path)).arg(warnings.size());

    // Reset clears the value to an empty string, as the fixed last line "reset: value=" shows.
    settings.resetLanguage();
    report << QStringLiteral("reset: value=%1").arg(settings.getLanguage());
    return report.join(QLatin1Char('\n'));
}

} // namespace

class TestSettingsWithLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VASOMER_REQUIRE_TRANSLATIONS();
    }

    // A default-constructed object has an empty language. The property is offered as an editable
    // string list over a QString, and its getter and setter can be called by name.
    void description()
    {
        SettingsWithLanguage settings;
        AbstractMetaDescription* language = settings.metaDescriptor()->propertyByName(QStringLiteral("Language"));
        QVERIFY(language);
        QVERIFY(language->editable);
        QCOMPARE(language->specialType, QStringLiteral("StringList"));
        QCOMPARE(language->typeName, QStringLiteral("QString"));
        QVERIFY(settings.getLanguage().isEmpty());
        // Reachable through the meta-object system.
        QVERIFY(QMetaObject::invokeMethod(&settings, "setLanguage", Q_ARG(QString, QStringLiteral("ru_RU"))));
        QString value;
        QVERIFY(QMetaObject::invokeMethod(&settings, "getLanguage", Q_RETURN_ARG(QString, value)));
        QCOMPARE(value, QStringLiteral("ru_RU"));
    }

    // Setting the same code twice emits once, with the new code as argument. The reset from en_US
    // to empty is a change, so it emits a second time.
    void setterEmitsOnlyOnChange()
    {
        SettingsWithLanguage settings;
        QSignalSpy spy(&settings, &SettingsWithLanguage::changedLanguage);
        settings.setLanguage(QStringLiteral("en_US"));
        settings.setLanguage(QStringLiteral("en_US"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toString(), QStringLiteral("en_US"));
        settings.resetLanguage();
        QCOMPARE(settings.getLanguage(), QString());
        QCOMPARE(spy.count(), 2);
    }

    void setUpOnFirstLoad_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("languages");
        QTest::addColumn<QString>("existing"); // language stored before, empty: no file
        QTest::addColumn<bool>("autoSave");
        // This and the next three columns are the expected report lines after the first load, the
        // unknown code, the other known language and the return.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("unknown");
        QTest::addColumn<QString>("known");
        QTest::addColumn<QString>("back");

        // The warning speaks the language of the run, which a change leaves
        // as it is: nothing is installed.
        const QString restartRu = QStringLiteral("Язык будет изменён при перезапуске программы");
        // ru_RU is offered, so the system language becomes the value, the language in force, the
        // default and the stored text.
        QTest::newRow("russian system, no file")
            << "ru_RU.UTF-8" << "en_US,ru_RU" << "" << true
            << "value=ru_RU current=ru_RU default=ru_RU choices=en_US,ru_RU stored=ru_RU warnings=0"
            << "unknown: value=xx_XX current=ru_RU stored=xx_XX warnings=0"
            << "known: current=ru_RU stored=en_US warnings=1 text=" + restartRu + " installs=0"
            << "back: stored=ru_RU warnings=1";
        // de_DE is not in the list, so the first entry, en_US, is taken everywhere.
        QTest::newRow("system language not offered: first one")
            << "de_DE.UTF-8" << "en_US,ru_RU" << "" << true
            << "value=en_US current=en_US default=en_US choices=en_US,ru_RU stored=en_US warnings=0"
            << "unknown: value=xx_XX current=en_US stored=xx_XX warnings=0"
            << "known: current=en_US stored=ru_RU warnings=1 text=Language will be changed on program restart installs=0"
            << "back: stored=en_US warnings=1";
        // The stored ru_RU wins over the en_US system, yet the default still follows the system.
        QTest::newRow("stored language kept")
            << "en_US.UTF-8" << "en_US,ru_RU" << "ru_RU" << true
            << "value=ru_RU current=ru_RU default=en_US choices=en_US,ru_RU stored=ru_RU warnings=0"
            << "unknown: value=xx_XX current=ru_RU stored=xx_XX warnings=0"
            << "known: current=ru_RU stored=en_US warnings=1 text=" + restartRu + " installs=0"
            << "back: stored=ru_RU warnings=1";
        // An empty list falls back to en_US,ru_RU as the choices.
        QTest::newRow("no list: the program's languages")
            << "ru_RU.UTF-8" << "" << "" << true
            << "value=ru_RU current=ru_RU default=ru_RU choices=en_US,ru_RU stored=ru_RU warnings=0"
            << "unknown: value=xx_XX current=ru_RU stored=xx_XX warnings=0"
            << "known: current=ru_RU stored=en_US warnings=1 text=" + restartRu + " installs=0"
            << "back: stored=ru_RU warnings=1";
        // The choices keep the given order. Without autosave the file never appears, so every
        // stored field reads "(none)".
        QTest::newRow("without autosave nothing is written")
            << "ru_RU.UTF-8" << "ru_RU,en_US" << "" << false
            << "value=ru_RU current=ru_RU default=ru_RU choices=ru_RU,en_US stored=(none) warnings=0"
            << "unknown: value=xx_XX current=ru_RU stored=(none) warnings=0"
            << "known: current=ru_RU stored=(none) warnings=1 text=" + restartRu + " installs=0"
            << "back: stored=(none) warnings=1";
    }

    void setUpOnFirstLoad()
    {
        QFETCH(QString, locale);
        QFETCH(QString, languages);
        QFETCH(QString, existing);
        QFETCH(bool, autoSave);
        QFETCH(QString, first);
        QFETCH(QString, unknown);
        QFETCH(QString, known);
        QFETCH(QString, back);
        VASOMER_REQUIRE_LOCALE(locale);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.xml"));
        // An autosaving object in this process writes the earlier language before the child
        // starts, and the file is checked on disk.
        if (!existing.isEmpty()) {
            SettingsWithLanguage writer(path, true);
            writer.setLanguage(existing);
            QCOMPARE(storedLanguage(path), existing);
        }
        // LC_ALL, LC_MESSAGES and LANGUAGE are emptied because they take precedence over LANG,
        // which alone should decide the system language.
        const auto result = TestSupport::runScenario(
            QStringLiteral("languageSettings"),
            {{"LANG", locale}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}, {"SWL_FILE", path},
             {"SWL_LANGUAGES", languages}, {"SWL_AUTOSAVE", autoSave ? "1" : "0"}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        const QStringList lines = result.output.split(QLatin1Char('\n'));
        // There are four lines from the data row plus the fixed second-load and reset lines.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(0), first);
        QCOMPARE(lines.at(1), QStringLiteral("second load installs=0"));
        QCOMPARE(lines.at(2), unknown);
        QCOMPARE(lines.at(3), known);
        QCOMPARE(lines.at(4), back);
        QCOMPARE(lines.at(5), QStringLiteral("reset: value="));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestSettingsWithLanguage)
#include "tst_settingswithlanguage.moc"
