/*
 * Tests LanguageContext, which lists the translation languages, translates a text for a given
 * language and installs a language for the whole program. Lookups that install nothing run in this
 * process. Anything that installs a translator or depends on the system locale runs as a scenario
 * in a child process, started by TestSupport::runScenario with its own environment, because
 * installed translators stay for the rest of a process. Each scenario returns one string with its
 * fields joined by '|', which the matching test splits or compares whole.
 */
#include "core/helpers/apphelper.h"
#include "core/text/languagecontext.h"
#include "testfiles.h"
#include "tests/core/translationfixtures.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

QString installedTranslators()
{
    return QString::number(TranslationFixtures::installedTranslators());
}

// The language chosen for the code in VASOMER_REQUEST on this system.
VASOMER_SCENARIO(chooseLanguage)
{
    // This scenario clears the flag itself, as initTestCase does. languagesWithProgramFolder
    // leaves it set and also lists the program folder's de_DE and ns/de, so without this line the
    // expected results would change.
    LanguageContext::UseFilesInRootDir = false;
    const QString before = LanguageContext::currentLanguage();
    const QString result = LanguageContext::setLanguage(qEnvironmentVariable("VASOMER_REQUEST"));
    // The five fields are the language before, the one setLanguage reports, the one current
    // afterwards, the system's, and a sample translation that shows which file was installed.
    return QStringList{before, result, LanguageContext::currentLanguage(), LanguageContext::systemLanguage(),
                       QCoreApplication::translate("Generic", "Not now")}
        .join(QLatin1Char('|'));
}

VASOMER_SCENARIO(languagesWithoutProgramFolder)
{
    LanguageContext::UseFilesInRootDir = false;
    return LanguageContext::availableLanguages().join(QLatin1Char(','));
}

// The program folder holds translations/Vasomer_de_DE.qm and translations/de.qm.
VASOMER_SCENARIO(languagesWithProgramFolder)
{
    const QString available = LanguageContext::availableLanguages().join(QLatin1Char(','));
    // ns/de is a language code of its own: translate with it gives Jetzt nicht, while installing
    // de_DE gives Nicht jetzt, so the two files can be told apart.
    const QString shortName = LanguageContext::translate(QStringLiteral("Generic"), QStringLiteral("Not now"),
                                                         QStringLiteral("ns/de"));
    const QString chosen = LanguageContext::setLanguage(QStringLiteral("de_DE"));
    return QStringList{available, shortName, chosen, QCoreApplication::translate("Generic", "Not now")}.join(
        QLatin1Char('|'));
}

// Earlier languages stay installed; the latest is asked first.
VASOMER_SCENARIO(switchTwice)
{
    LanguageContext::UseFilesInRootDir = false;
    QStringList steps;
    steps << LanguageContext::setLanguage(QStringLiteral("ru_RU")) << installedTranslators();
    steps << LanguageContext::setLanguage(QStringLiteral("ru_RU")) << installedTranslators();
    steps << LanguageContext::setLanguage(QStringLiteral("en_US")) << installedTranslators();
    // en_US was installed last, so it is asked first. It has no text for the English source, so
    // that lookup falls through to the Russian file and gives Не сейчас; for the Russian source,
    // en_US gives Not now.
    steps << QCoreApplication::translate("Generic", "Not now")
          << QCoreApplication::translate("Generic", "Не сейчас");
    return steps.join(QLatin1Char('|'));
}

VASOMER_SCENARIO(autoDetect)
{
    LanguageContext::UseFilesInRootDir = false;
    // The path may name a missing file, because autoDetect writes it only for rows that have
    // content.
    const QString result = LanguageContext::AutoDetectLanguage(qEnvironmentVariable("VASOMER_SETTINGS_FILE"));
    // Nothing is installed.
    return result + QLatin1Char('|') + LanguageContext::currentLanguage();
}

// The helpers' own button texts follow the installed language.
VASOMER_SCENARIO_KIND(dialogButtonsInRussian, TestSupport::AppKind::Widgets)
{
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(QStringLiteral("ru_RU"));
    QStringList texts;
    // The responder gets the message box in place of a user; it records the button texts and
    // returns no button.
    AppHelper::setDialogResponder([&texts](QMessageBox& box) -> QAbstractButton* {
        for (QAbstractButton* button : box.buttons())
            texts << button->text();
        return nullptr;
    });
    AppHelper::confirmDialog(QStringLiteral("T"), QStringLiteral("Q"));
    // Sorted so the result does not depend on the order in which the box lays out its buttons.
    texts.sort();
    return texts.join(QLatin1Char('|'));
}

} // namespace

class TestLanguageContext : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VASOMER_REQUIRE_TRANSLATIONS();
        // Limits availableLanguages to en_US and ru_RU for every test that runs in this process.
        LanguageContext::UseFilesInRootDir = false;
    }

    void availableLanguages()
    {
        QCOMPARE(LanguageContext::availableLanguages(), (QStringList{"en_US", "ru_RU"}));
        // hasLanguage matches the listed codes exactly, so a hyphen, a different letter case or an
        // empty code is refused, even though translate accepts ru-RU.
        QVERIFY(LanguageContext::hasLanguage(QStringLiteral("ru_RU")));
        QVERIFY(!LanguageContext::hasLanguage(QStringLiteral("ru-RU")));
        QVERIFY(!LanguageContext::hasLanguage(QStringLiteral("RU_RU")));
        QVERIFY(!LanguageContext::hasLanguage(QString()));
    }

    void translateWithoutSwitching_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("russian") << "Generic" << "Not now" << "ru_RU" << "Не сейчас";
        // translate accepts a hyphen: ru-RU finds the ru_RU file here, yet setLanguage in
        // chooseLanguage treats ru-RU as an unknown code.
        QTest::newRow("hyphen") << "Generic" << "Not now" << "ru-RU" << "Не сейчас";
        QTest::newRow("unknown language") << "Generic" << "Not now" << "xx_XX" << "Not now";
        QTest::newRow("empty language") << "Generic" << "Not now" << "" << "Not now";
        QTest::newRow("case matters") << "Generic" << "Not now" << "RU_RU" << "Not now";
        QTest::newRow("untranslated") << "Generic" << "Not now" << "en_US" << "Not now";
        QTest::newRow("non-ASCII source") << "Generic" << "Не сейчас" << "en_US" << "Not now";
        // The context picks the text: Fast is Быстро in Mode but Быстрый in Generic, and an
        // unknown context returns the source unchanged.
        QTest::newRow("enum context") << "Mode" << "Fast" << "ru_RU" << "Быстро";
        QTest::newRow("shared context") << "Generic" << "Fast" << "ru_RU" << "Быстрый";
        QTest::newRow("unknown context") << "Nowhere" << "Fast" << "ru_RU" << "Fast";
    }

    void translateWithoutSwitching()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(LanguageContext::translate(context, source, language), expected);
        // Nothing was installed.
        QCOMPARE(LanguageContext::currentLanguage(), QString());
        // Every in-process test relies on this: if any of them installed a translator, later rows
        // would see translated text.
        QCOMPARE(QCoreApplication::translate("Generic", "Not now"), QStringLiteral("Not now"));
    }

    void multilingualTranslate()
    {
        // Each language maps to its text, and the empty key holds the source. Not now gets only
        // ru_RU, Не сейчас gets only en_US, and Nothing, which no file has, gets only the empty
        // key.
        QMap<QString, QString> expected{{QString(), QStringLiteral("Not now")},
                                        {QStringLiteral("ru_RU"), QStringLiteral("Не сейчас")}};
        QCOMPARE(LanguageContext::multilingualTranslate(QStringLiteral("Not now"), QStringLiteral("Generic")), expected);
        expected = {{QString(), QStringLiteral("Не сейчас")}, {QStringLiteral("en_US"), QStringLiteral("Not now")}};
        QCOMPARE(LanguageContext::multilingualTranslate(QStringLiteral("Не сейчас"), QStringLiteral("Generic")), expected);
        expected = {{QString(), QStringLiteral("Nothing")}};
        QCOMPARE(LanguageContext::multilingualTranslate(QStringLiteral("Nothing"), QStringLiteral("Generic")), expected);
    }

    void chooseLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("notNow");
        QTest::newRow("known code") << "en_US.UTF-8" << "ru_RU" << "ru_RU" << "Не сейчас";
        QTest::newRow("english") << "ru_RU.UTF-8" << "en_US" << "en_US" << "Not now";
        // An unknown code falls back to the system language when that is available (ru_RU from
        // ru_RU.UTF-8), and otherwise to en_US, the first available language; an empty code is
        // handled the same way.
        QTest::newRow("unknown code, system language known") << "ru_RU.UTF-8" << "de_DE" << "ru_RU" << "Не сейчас";
        QTest::newRow("unknown code and system: first in order") << "de_DE.UTF-8" << "de_DE" << "en_US" << "Not now";
        QTest::newRow("hyphen is another code") << "de_DE.UTF-8" << "ru-RU" << "en_US" << "Not now";
        QTest::newRow("empty code") << "ru_RU.UTF-8" << "" << "ru_RU" << "Не сейчас";
    }

    void chooseLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, requested);
        QFETCH(QString, chosen);
        QFETCH(QString, notNow);
        VASOMER_REQUIRE_LOCALE(locale);
        // LC_ALL, LC_MESSAGES and LANGUAGE are emptied so that LANG alone sets the child's locale.
        const auto result = TestSupport::runScenario(
            QStringLiteral("chooseLanguage"),
            {{"LANG", locale}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}, {"VASOMER_REQUEST", requested}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        const QStringList parts = result.output.split(QLatin1Char('|'));
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts.at(0), QString()); // nothing current before
        QCOMPARE(parts.at(1), chosen);
        QCOMPARE(parts.at(2), chosen);
        // systemLanguage follows the locale alone, whatever was requested: ru_RU.UTF-8 gives
        // ru_RU.
        QCOMPARE(parts.at(3), locale.left(5));
        QCOMPARE(parts.at(4), notNow);
    }

    void programFolderIsScannedOnlyWhenAsked()
    {
        // Neither scenario reads any environment, so the two results differ only in whether the
        // scenario clears UseFilesInRootDir; the list comes back in alphabetical order.
        auto result = TestSupport::runScenario(QStringLiteral("languagesWithoutProgramFolder"));
        QCOMPARE(result.output, QStringLiteral("en_US,ru_RU"));
        result = TestSupport::runScenario(QStringLiteral("languagesWithProgramFolder"));
        // "translations/de.qm" gives the five characters before ".qm".
        QCOMPARE(result.output, QStringLiteral("de_DE,en_US,ns/de,ru_RU|Jetzt nicht|de_DE|Nicht jetzt"));
    }

    void earlierLanguagesStayInstalled()
    {
        const auto result = TestSupport::runScenario(QStringLiteral("switchTwice"));
        // Each call installs its language's file again.
        QCOMPARE(result.output, QStringLiteral("ru_RU|1|ru_RU|2|en_US|3|Не сейчас|Not now"));
    }

    void autoDetect_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("content"); // empty: no file
        QTest::addColumn<QString>("expected");
        QTest::newRow("no file, russian system") << "ru_RU.UTF-8" << "" << "ru_RU";
        QTest::newRow("no file, german system") << "de_DE.UTF-8" << "" << "en_US";
        QTest::newRow("no file, english system") << "en_US.UTF-8" << "" << "en_US";
        QTest::newRow("russian in file") << "en_US.UTF-8" << "<Language>ru_RU</Language>" << "ru_RU";
        // With two Language elements, the last one wins. A code that is not available (de_DE) or a
        // lowercase element is ignored and the system decides, giving en_US when the system's
        // de_DE is not available.
        QTest::newRow("both tags") << "ru_RU.UTF-8" << "<Language>ru_RU</Language><Language>en_US</Language>"
                                   << "en_US";
        QTest::newRow("other code") << "ru_RU.UTF-8" << "<Language>de_DE</Language>" << "ru_RU";
        QTest::newRow("case matters") << "de_DE.UTF-8" << "<language>ru_RU</language>" << "en_US";
    }

    void autoDetect()
    {
        QFETCH(QString, locale);
        QFETCH(QString, content);
        QFETCH(QString, expected);
        VASOMER_REQUIRE_LOCALE(locale);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.xml"));
        if (!content.isEmpty())
            QVERIFY(TestFiles::writeFile(path, content.toUtf8()));
        const auto result = TestSupport::runScenario(
            QStringLiteral("autoDetect"),
            {{"LANG", locale}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"VASOMER_SETTINGS_FILE", path}});
        QCOMPARE(result.output, expected + QLatin1Char('|'));
    }

    void dialogButtonsFollowTheLanguage()
    {
        const auto result = TestSupport::runScenario(QStringLiteral("dialogButtonsInRussian"));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        // These are the sorted texts of the confirm dialog's two buttons, taken from the installed
        // ru_RU file.
        QCOMPARE(result.output, QStringLiteral("Да|Нет"));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestLanguageContext)
#include "tst_languagecontext.moc"
