/*
 * Turns the bilingual change log into per-version blocks, then into HTML or JSON.
 * translatedChangeLogPath finds the file. translatedChangeLogBlocks reads it once into a cache
 * kept for the run, resolves the language sections with resolveSections and splits the result at
 * empty lines. html and json then take each block's first line as the version header and the rest
 * as change lines. ChangeLog::blocks runs the same resolution on a given text, without the cache.
 */
#include "core/helpers/apphelper.h"
#include "core/helpers/changelog_p.h"

#include "core/files/fileutilities.h"
#include "core/text/languagecontext.h"
#include "core/text/texthelper.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>

// The change log is one bilingual text: versions separated by an empty line,
// each a header line ("2.1.0 (2024-01-31)") and change lines ("+ Dark theme"),
// held twice in language sections such as "<en-EN>" ... "</en-EN>".

namespace AppHelper {

namespace {

// Line ends are matched as CRLF throughout. A file with bare LF ends gives html and json one-line
// blocks, which they skip.
const QString lineEnd = QStringLiteral("\r\n");

struct ChangeLogText
{
    QString raw;       // the file as read first
    QString processed; // the sections of the language then current resolved
};

// A function-local static filled on first use. An empty field counts as not yet filled, so an
// empty file is read again at each call.
ChangeLogText& kept()
{
    static ChangeLogText text;
    return text;
}

// Any language whose name contains "en", in any case, gets the English tags; every other language
// gets the Russian ones.
QStringList tagsToKeep()
{
    if (LanguageContext::currentLanguage().contains(QStringLiteral("en"), Qt::CaseInsensitive))
        return {QStringLiteral("en-US"), QStringLiteral("en-EN"), QStringLiteral("en")};
    return {QStringLiteral("ru-RU"), QStringLiteral("ru"), QStringLiteral("ru_RU")};
}

// Keeps the content of the sections tagged with `keep` and drops every other
// section, its line end included. Stops at the first "<" that opens nothing
// it can close, so a text like "a < b" leaves the rest as it is.
QString resolveSections(QString text, const QStringList& keep)
{
    // Example with keep {en}: in "1.0\r\n<ru>\r\n+ x\r\n</ru>\r\n+ y" the section stands on lines
    // of its own, so it goes with its trailing CRLF, leaving "1.0\r\n+ y". Each pass resolves one
    // section and starts again from the first "<". A text whose first "<" is at index 0 is
    // returned unchanged.
    for (;;) {
        int open = text.indexOf(QLatin1Char('<'));
        if (open <= 0)
            return text;
        bool replaced = false;
        while (!replaced) {
            const int close = text.indexOf(QLatin1Char('>'), open + 2);
            if (close < 0)
                return text;
            const QString tag = text.mid(open + 1, close - open - 1);
            const QString closing = QStringLiteral("</") + tag + QLatin1Char('>');
            const int end = text.indexOf(closing, close + 1);
            if (end < 0) {
                // With no closing tag, the search moves on to the next "<" after this one's ">".
                open = text.indexOf(QLatin1Char('<'), close);
                if (open < 0)
                    return text;
                continue;
            }
            const int sectionEnd = end + closing.size();
            QString target = text.mid(open, sectionEnd - open);
            QString replacement;
            if (keep.contains(tag)) {
                // The content is trimmed, so the tag lines of a kept section leave no empty lines
                // behind.
                replacement = text.mid(close + 1, end - close - 1).trimmed();
            } else if (text.mid(sectionEnd, lineEnd.size()) == lineEnd
                       && text.mid(open - lineEnd.size(), lineEnd.size()) == lineEnd) {
                // A section on lines of its own leaves no empty line behind; one
                // inside a line (a formatting tag) must not join it to the next.
                target += lineEnd;
            }
            // Every identical copy of the section is replaced at once.
            text.replace(target, replacement, Qt::CaseSensitive);
            replaced = true;
        }
    }
}

// Lines marked for another platform are hidden from the HTML; unmarked lines and lines marked
// [Windows] stay.
bool isOtherPlatformLine(const QString& line)
{
    static const QStringList marks{QStringLiteral("[Android]"), QStringLiteral("[iOS]"),
                                   QStringLiteral("[macOS]"), QStringLiteral("[Linux]")};
    for (const QString& mark : marks) {
        if (line.contains(mark, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QString translatedChangeLogPath()
{
    // A compiled-in resource wins over any file beside the executable.
    const QString resource = findInResources(QStringLiteral("ChangeLog.txt"));
    if (!resource.isEmpty())
        return resource;
    const QStringList files = FileUtilities::getFilesOfType(QCoreApplication::applicationDirPath(),
                                                            QStringLiteral("txt"), false, true);
    const QString application = QCoreApplication::applicationName();
    // A .txt whose name holds both "ChangeLog" and the application name is preferred over one with
    // "ChangeLog" alone.
    for (const QString& file : files) {
        if (file.contains(QStringLiteral("ChangeLog"), Qt::CaseInsensitive)
            && file.contains(application, Qt::CaseInsensitive))
            return file;
    }
    for (const QString& file : files) {
        if (file.contains(QStringLiteral("ChangeLog"), Qt::CaseInsensitive))
            return file;
    }
    return QString();
}

QList<QString> translatedChangeLogBlocks(QString path)
{
    if (path.isEmpty())
        path = translatedChangeLogPath();
    if (path.isEmpty())
        return {};
    // QFile opens resources by ":/" paths, not by the "qrc:/" form that findInResources returns.
    path.replace(QStringLiteral("qrc:/"), QStringLiteral(":/"));
    QFile file(path);
    // The file is opened at every call, even with the cache filled, so a path that no longer opens
    // gives an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    ChangeLogText& text = kept();
    // Only the first non-empty read fills the cache; later calls with another path still get that
    // first text.
    if (text.raw.isEmpty())
        text.raw = QString::fromUtf8(file.readAll());
    if (text.processed.isEmpty())
        text.processed = resolveSections(text.raw, tagsToKeep());
    return TextHelper::splitAndTrim(text.processed, QStringLiteral("\r\n\r\n"));
}

QString translatedChangeLog(QString path)
{
    return ChangeLog::html(translatedChangeLogBlocks(path));
}

QJsonArray translatedChangeLogJson(QString path)
{
    return ChangeLog::json(translatedChangeLogBlocks(path));
}

// The same resolution and split as translatedChangeLogBlocks, for a given text and tags, with no
// file and no cache.
QList<QString> ChangeLog::blocks(const QString& raw, const QStringList& keep)
{
    return TextHelper::splitAndTrim(resolveSections(raw, keep), QStringLiteral("\r\n\r\n"));
}

QString ChangeLog::html(const QList<QString>& blocks)
{
    QString html = QStringLiteral(
        "<style> .bull { padding-left: 2px; padding-right: 2px; font-weight: bold; } </style>");
    for (const QString& block : blocks) {
        const QStringList lines = block.split(lineEnd, Qt::KeepEmptyParts);
        // A block with only its header line has no changes and is left out.
        if (lines.size() < 2)
            continue;
        QString header = lines.first().trimmed();
        // Example: "2.1.0 (2024-01-31)" keeps "2.1.0 " bold and puts "(2024-01-31)" in a grey span
        // of normal weight.
        if (header.contains(QLatin1Char('(')) && header.contains(QLatin1Char(')'))) {
            header.replace(QLatin1Char('('), QStringLiteral("<span style=\"color: #999; font-weight: normal\">("));
            header.replace(QLatin1Char(')'), QStringLiteral(")</span>"));
        }
        html += QStringLiteral("<b>") + header + QStringLiteral("</b>") + QStringLiteral("<table cellspacing=\"6\">");
        for (int i = 1; i < lines.size(); ++i) {
            const QString line = lines.at(i).trimmed();
            // A line with no mark has nothing to show.
            if (line.isEmpty() || isOtherPlatformLine(line))
                continue;
            // The mark is the first character and the change starts at index 2, so "+ Dark theme"
            // gives mark "+" and change "Dark theme".
            const QString mark = line.left(1);
            QString change = line.mid(2).trimmed();
            change.remove(QStringLiteral("[Windows]"), Qt::CaseInsensitive);
            change = change.trimmed();
            html += QStringLiteral("<tr><td class=\"bull\">") + mark + QStringLiteral("</td><td>") + change
                    + QStringLiteral("</td></tr>");
        }
        html += QStringLiteral("</table><br><br><br>");
    }
    return html;
}

// Unlike html, every change line is kept with its mark and platform tags, empty lines included,
// and the whole header (with the date) is the version text.
QJsonArray ChangeLog::json(const QList<QString>& blocks)
{
    QJsonArray versions;
    for (const QString& block : blocks) {
        const QStringList lines = block.split(lineEnd, Qt::KeepEmptyParts);
        if (lines.size() < 2)
            continue;
        QJsonArray changes;
        for (int i = 1; i < lines.size(); ++i)
            changes.append(lines.at(i).trimmed());
        QJsonObject version;
        version.insert(QStringLiteral("version"), lines.first().trimmed());
        version.insert(QStringLiteral("changes"), changes);
        versions.append(version);
    }
    return versions;
}

} // namespace AppHelper
