/*
 * Tests the change-log helpers of AppHelper by dispatching named scenarios through
 * TestSupport::runScenario, passing the language and log path in the CL_LANG and CL_PATH
 * environment variables. Each scenario in the anonymous namespace sets up the language, calls a
 * helper and returns text. The test class checks that text against a fixed string or a golden file
 * in the changelog test-data directory. The render cases are data-driven, and initTestCase
 * requires translations before any case runs.
 */
#include "core/helpers/apphelper.h"
#include "core/text/languagecontext.h"
#include "tests/core/translationfixtures.h"
#include "testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The change log keeps the first text it reads and the language then current
// for the rest of the run, so every case runs in a process of its own.

namespace {

const QString dataDir = QStringLiteral(VASOMER_TEST_DATA_DIR "/changelog/");

void installLanguage()
{
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(qEnvironmentVariable("CL_LANG"));
}

VASOMER_SCENARIO(renderHtml)
{
    installLanguage();
    // When a row gives an empty path, CL_PATH reaches the helper as an empty string; those rows
    // expect the golden files for the compiled-in log.
    return AppHelper::translatedChangeLog(qEnvironmentVariable("CL_PATH"));
}

VASOMER_SCENARIO(renderJson)
{
    installLanguage();
    // Indented output is used, so the golden JSON files must keep the same layout byte for byte.
    return QString::fromUtf8(
        QJsonDocument(AppHelper::translatedChangeLogJson(qEnvironmentVariable("CL_PATH"))).toJson(QJsonDocument::Indented));
}

VASOMER_SCENARIO(path)
{
    return AppHelper::translatedChangeLogPath();
}

// The first call decides: a language switch later changes nothing, and a path
// that cannot be opened gives nothing even though a text is kept.
VASOMER_SCENARIO(firstCallDecides)
{
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(QStringLiteral("en_US"));
    const QList<QString> first = AppHelper::translatedChangeLogBlocks();
    LanguageContext::setLanguage(QStringLiteral("ru_RU"));
    const QList<QString> second = AppHelper::translatedChangeLogBlocks();
    const QList<QString> other = AppHelper::translatedChangeLogBlocks(dataDir + QStringLiteral("unclosed.txt"));
    const QList<QString> missing = AppHelper::translatedChangeLogBlocks(dataDir + QStringLiteral("missing.txt"));
    // The booleans pass through arg as integers, so each comparison prints as 1 or 0.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(first.size())
        .arg(first == second)
        .arg(other == first)
        .arg(missing.size())
        .arg(AppHelper::translatedChangeLogJson(dataDir + QStringLiteral("missing.txt")).size());
}

} // namespace

class TestChangeLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VASOMER_REQUIRE_TRANSLATIONS();
    }

    void findsTheCompiledInChangeLog()
    {
        const auto result = TestSupport::runScenario(QStringLiteral("path"));
        QCOMPARE(result.output, QStringLiteral("qrc:/resources/Vasomer-CHANGELOG.txt"));
    }

    void render_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("html, english") << "renderHtml" << "en_US" << "" << "expected-en.html";
        QTest::newRow("html, russian") << "renderHtml" << "ru_RU" << "" << "expected-ru.html";
        QTest::newRow("json, english") << "renderJson" << "en_US" << "" << "expected-en.json";
        QTest::newRow("json, russian") << "renderJson" << "ru_RU" << "" << "expected-ru.json";
        // This row expects the same golden file as the default English row, so the copy in the
        // data directory must render exactly like the compiled-in log.
        QTest::newRow("json, file path") << "renderJson" << "en_US" << dataDir + "Vasomer-CHANGELOG.txt"
                                         << "expected-en.json";
        QTest::newRow("json, unclosed <") << "renderJson" << "en_US" << dataDir + "unclosed.txt"
                                          << "expected-unclosed.json";
        QTest::newRow("html, missing file") << "renderHtml" << "en_US" << dataDir + "missing.txt"
                                            << "expected-empty.html";
        QTest::newRow("json, missing file") << "renderJson" << "en_US" << dataDir + "missing.txt"
                                            << "expected-empty.json";
    }

    void render()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, language);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const auto result = TestSupport::runScenario(scenario, {{"CL_LANG", language}, {"CL_PATH", path}});
        // A child process that did not finish or exited non-zero fails the case, and its error
        // output becomes the failure message.
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        // The scenario's output is converted to UTF-8 and compared byte for byte with the named
        // golden file.
        VASOMER_COMPARE_GOLDEN(result.output.toUtf8(), dataDir + expected);
    }

    void firstCallDecides()
    {
        const auto result = TestSupport::runScenario(QStringLiteral("firstCallDecides"));
        // The string reads as follows: the first call yields 4 blocks, and the call after
        // switching to Russian returns the same list. The unclosed-file path also returns those
        // kept blocks. The missing path gives 0 blocks and a JSON result of size 0.
        QCOMPARE(result.output, QStringLiteral("4 1 1 0 0"));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestChangeLog)
#include "tst_changelog.moc"
