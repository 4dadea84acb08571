/*
 * Checks the compiled-in change log in two ways. fileForm reads the raw bytes and checks encoding,
 * line ends, version headers, their order and that the newest version is the program's own.
 * bothLanguages calls render() once per language; each call starts a child process that runs the
 * changeLogJson scenario with the language in CL_LANG and prints one JSON object. The test then
 * compares the English and Russian objects version by version and change by change, and checks the
 * English HTML.
 */
#include "core/helpers/apphelper.h"
#include "core/text/languagecontext.h"
#include "testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QVersionNumber>

// The compiled-in change log, read by the program's own change-log renderer
// in both interface languages. The renderer keeps the first text and
// language it sees, so each language runs in a process of its own.

namespace {

// fileForm opens this path directly; the renderer is expected to report the same file with a "qrc"
// scheme instead.
const QString Path = QStringLiteral(":/resources/Vasomer-CHANGELOG.txt");

// Runs in the child process and returns one JSON object with the keys language, path, json and
// html, which render() parses.
VASOMER_SCENARIO(changeLogJson)
{
    // Set before the language is chosen, so that only compiled-in files are used.
    LanguageContext::UseFilesInRootDir = false;
    // CL_LANG is set by render() for the child only, so the parent process never changes language.
    LanguageContext::setLanguage(qEnvironmentVariable("CL_LANG"));
    const QJsonArray json = AppHelper::translatedChangeLogJson();
    const QString html = AppHelper::translatedChangeLog();
    QJsonObject result;
    result.insert(QStringLiteral("language"), LanguageContext::currentLanguage());
    result.insert(QStringLiteral("path"), AppHelper::translatedChangeLogPath());
    result.insert(QStringLiteral("json"), json);
    result.insert(QStringLiteral("html"), html);
    // Compact JSON has no line breaks, so the whole result is one line of output.
    return QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact));
}

// A failed child is only reported as a warning; its output then does not parse, the returned
// object is empty, and the caller's comparisons fail on the missing keys.
QJsonObject render(const QString& language)
{
    const TestSupport::ChildResult child =
        TestSupport::runScenario(QStringLiteral("changeLogJson"), {{QStringLiteral("CL_LANG"), language}});
    if (!child.finished || child.exitCode != 0)
        qWarning() << child.errors;
    return QJsonDocument::fromJson(child.output.toUtf8()).object();
}

// "2.2.1.0" gives "2.2.1".
QString programVersion()
{
    // Keeps the first three dot-separated fields; a version with three or fewer fields comes back
    // whole.
    return QStringLiteral(VASOMER_PROJECT_VERSION).section(QLatin1Char('.'), 0, 2);
}

// Looks for any character in the Unicode Cyrillic block U+0400 to U+04FF, which tells Russian
// change lines from English ones.
bool hasCyrillic(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    return false;
}

} // namespace

class TestChangeLog : public QObject
{
    Q_OBJECT

private slots:
    // UTF-8 with CR LF line ends, versions apart by one empty line, each a
    // header "x.y.z (yyyy-mm-dd)", newest first.
    void fileForm()
    {
        QFile file(Path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(bytes);
        // An invalid UTF-8 sequence sets the decoder's error flag rather than failing the read.
        QVERIFY(!decoder.hasError());
        // Rejects a leading byte-order mark, which would also break the first header match.
        QVERIFY(!text.startsWith(QChar(0xFEFF)));
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        // Together with the next check: every LF and every CR must belong to a CR LF pair, so a
        // bare LF or CR fails.
        QCOMPARE(text.count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n")));
        QCOMPARE(text.count(QLatin1Char('\r')), text.count(QStringLiteral("\r\n")));

        const QRegularExpression header(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+) \\(\\d{4}-\\d{2}-\\d{2}\\)$"));
        // trimmed() drops the final CR LF, and splitting on an empty line gives one block per
        // version; with two empty lines between versions, a block starts with CR LF, its first
        // line is empty and the header match fails.
        const QStringList versions = text.trimmed().split(QStringLiteral("\r\n\r\n"));
        QVERIFY(!versions.isEmpty());
        QStringList numbers;
        for (const QString& version : versions) {
            const QString first = version.section(QStringLiteral("\r\n"), 0, 0);
            const QRegularExpressionMatch match = header.match(first);
            QVERIFY2(match.hasMatch(), qPrintable(first));
            // The version number is the header's text before the first space, e.g. "2.2.1".
            numbers.append(first.section(QLatin1Char(' '), 0, 0));
        }
        QCOMPARE(numbers.first(), programVersion());
        // Compared as version numbers, so "2.10.0" ranks above "2.9.0"; equal neighbours fail, so
        // no version may appear twice.
        for (int i = 1; i < numbers.size(); ++i)
            QVERIFY(QVersionNumber::fromString(numbers.at(i - 1)) > QVersionNumber::fromString(numbers.at(i)));
    }

    void bothLanguages()
    {
        const QJsonObject en = render(QStringLiteral("en_US"));
        const QJsonObject ru = render(QStringLiteral("ru_RU"));
        QCOMPARE(en.value(QStringLiteral("language")).toString(), QStringLiteral("en_US"));
        QCOMPARE(ru.value(QStringLiteral("language")).toString(), QStringLiteral("ru_RU"));
        // Only the English path is checked; the Russian object's path is not compared.
        QCOMPARE(en.value(QStringLiteral("path")).toString(), QStringLiteral("qrc:/resources/Vasomer-CHANGELOG.txt"));

        const QJsonArray enVersions = en.value(QStringLiteral("json")).toArray();
        const QJsonArray ruVersions = ru.value(QStringLiteral("json")).toArray();
        QVERIFY(!enVersions.isEmpty());
        // Versions are paired by index, so both languages must list the same versions in the same
        // order.
        QCOMPARE(ruVersions.size(), enVersions.size());
        // The header must go on past the number after a space, as the date does in the file.
        QVERIFY(enVersions.first().toObject().value(QStringLiteral("version")).toString().startsWith(programVersion() + QLatin1Char(' ')));
        for (int i = 0; i < enVersions.size(); ++i) {
            const QJsonObject e = enVersions.at(i).toObject();
            const QJsonObject r = ruVersions.at(i).toObject();
            QCOMPARE(r.value(QStringLiteral("version")), e.value(QStringLiteral("version")));
            const QJsonArray enChanges = e.value(QStringLiteral("changes")).toArray();
            const QJsonArray ruChanges = r.value(QStringLiteral("changes")).toArray();
            QVERIFY(!enChanges.isEmpty());
            QCOMPARE(ruChanges.size(), enChanges.size());
            for (int j = 0; j < enChanges.size(); ++j) {
                const QString enLine = enChanges.at(j).toString();
                const QString ruLine = ruChanges.at(j).toString();
                // Each change begins with "+ "; English lines may contain no Cyrillic character,
                // and Russian lines need at least one.
                QVERIFY2(enLine.startsWith(QStringLiteral("+ ")) && !hasCyrillic(enLine), qPrintable(enLine));
                QVERIFY2(ruLine.startsWith(QStringLiteral("+ ")) && hasCyrillic(ruLine), qPrintable(ruLine));
            }
        }

        // The about page shows the HTML: the newest version in bold with its
        // date in grey, one table row per change.
        const QString html = en.value(QStringLiteral("html")).toString();
        QVERIFY(html.contains(QStringLiteral("<b>") + programVersion() + QStringLiteral(" <span style=\"color: #999; font-weight: normal\">(")));
        // Changes are counted over every version, not only the newest, so the table must have a
        // row for each change of each version.
        int changes = 0;
        for (const QJsonValue& version : enVersions)
            changes += int(version.toObject().value(QStringLiteral("changes")).toArray().size());
        QCOMPARE(int(html.count(QStringLiteral("<tr><td class=\"bull\">+</td><td>"))), changes);
        // This English text must not appear anywhere on the Russian page.
        QVERIFY(!ru.value(QStringLiteral("html")).toString().contains(QStringLiteral("Tail-cuff")));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestChangeLog)
#include "tst_changelog.moc"
