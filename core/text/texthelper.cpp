/*
 * Free text helpers in the TextHelper namespace: formatting of numbers, times and dates; string
 * forms of points, rectangles and key/value maps with parsers that read those forms back;
 * splitting, trimming, padding and repeated replacement; list comparison, ordering and shuffling;
 * Russian transliteration, Windows-1251 decoding and the choice of the word for years; and edit
 * distance. Apart from the global random generator, the only shared state is two read-only caches,
 * the locale's decimal separator and the transliteration table, each built on first use.
 */
#include "core/text/texthelper.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace TextHelper {

namespace {

// The system's decimal separator and whether it differs from the C locale's ".", so that numToStr
// replaces "." only when it has to.
struct DecimalSeparators
{
    QString system;
    bool differsFromNeutral = false;
};

// Fixed on first use: a locale change later in the process does not move it.
const DecimalSeparators& decimalSeparators()
{
    // A function-local static is initialised once even under concurrent first calls, so both
    // fields come from a single locale query.
    static const DecimalSeparators separators = [] {
        DecimalSeparators s;
        s.system = QLocale::system().decimalPoint();
        const QString neutral =
            QLocale(QLocale::C, QLocale::AnyScript, QLocale::AnyCountry).decimalPoint();
        s.differsFromNeutral = s.system != neutral;
        return s;
    }();
    return separators;
}

// Converts as a text QVariant converts to int: white space around is allowed,
// anything else that is no integer gives 0.
int variantInt(const QString& text)
{
    return QVariant(text).toInt();
}

} // namespace

QString DateTimeFileString(QDateTime dateTime, bool withMilliseconds)
{
    // An invalid time stands for now; the format has no colons or slashes, so the text can go into
    // a file name.
    if (!dateTime.isValid())
        dateTime = QDateTime::currentDateTime();
    return dateTime.toString(withMilliseconds ? QStringLiteral("yyyy.MM.dd-hh.mm.ss.zzz")
                                              : QStringLiteral("yyyy.MM.dd-hh.mm.ss"));
}

QString TimeToText(double seconds, bool withMilliseconds)
{
    // NaN and infinities read as zero; a negative time is formatted as its magnitude behind a "-".
    if (!std::isfinite(seconds))
        seconds = 0.0;
    if (seconds < 0.0)
        return QStringLiteral("-") + TimeToText(-seconds, withMilliseconds);
    // Beyond this the fields no longer fit the integer arithmetic below.
    constexpr double limit = 9.0e15;
    seconds = std::min(seconds, limit);

    // Fields are truncated, not rounded. Example 3725.5 s: whole 3725, milliseconds 500, second
    // field 5, 62 minutes in all, minute field 2 and one hour, giving "01:02:05.500" with
    // milliseconds and "01:02:05" without.
    const qint64 whole = qint64(seconds);
    const qint64 milliseconds = qint64((seconds - double(whole)) * 1000.0);
    const qint64 secondField = whole % 60;
    const qint64 totalMinutes = qint64(seconds / 60.0);
    const qint64 minuteField = totalMinutes % 60;
    const qint64 hours = totalMinutes / 60;

    QString text = QStringLiteral("%1:%2")
                       .arg(minuteField, 2, 10, QLatin1Char('0'))
                       .arg(secondField, 2, 10, QLatin1Char('0'));
    if (withMilliseconds)
        text += QStringLiteral(".%1").arg(milliseconds, 3, 10, QLatin1Char('0'));
    if (hours >= 1)
        text = QStringLiteral("%1:").arg(hours, 2, 10, QLatin1Char('0')) + text;
    return text;
}

QString shortestNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    if (value == 0)
        return QStringLiteral("0"); // Qt writes no sign on a negative zero

    // The shortest digits in the form d.ddde[+-]x.
    char scientific[40];
    // Without a precision, to_chars in scientific format gives the fewest digits that read back as
    // the same double.
    const char* end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                    std::chars_format::scientific).ptr;
    const char* at = scientific;
    const bool negative = *at == '-';
    if (negative)
        ++at;
    char digits[24];
    int count = 0;
    for (; *at != 'e'; ++at) {
        if (*at != '.')
            digits[count++] = *at;
    }
    ++at;
    int exponent = 0;
    // The '+' is stepped over because from_chars accepts no leading plus sign.
    std::from_chars(at + (*at == '+' ? 1 : 0), end, exponent);

    // Where the decimal point falls after the first `point` digits; the plain
    // form is taken unless it is longer than the exponent form, whose
    // exponent has at least two digits.
    const int point = exponent + 1;
    // Neither length counts the sign, which both forms share. Example 1234.5: digits "12345",
    // exponent 3, point 4, plain length 6 against 10, so "1234.5". Example 0.001: point -2, plain
    // "0.001" of 5 against "1e-03" of 5; a tie keeps the plain form, while 0.0001 (plain 6)
    // becomes "1e-04".
    const int plainLength = point <= 0 ? 2 - point + count : (point < count ? count + 1 : point);
    const int magnitude = std::abs(exponent);
    const int exponentDigits = magnitude >= 100 ? 3 : 2;
    // The digits, a point when there is more than one digit, "e" and the sign, then two or three
    // exponent digits, which is all a double's exponent needs.
    const int exponentLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;

    QString text;
    text.reserve(qMax(plainLength, exponentLength) + 1);
    if (negative)
        text.append(QLatin1Char('-'));
    const QLatin1String all(digits, count);
    if (plainLength <= exponentLength) {
        if (point <= 0) {
            text.append(QLatin1String("0."));
            text.append(QString(-point, QLatin1Char('0')));
            text.append(all);
        } else if (point < count) {
            text.append(all.left(point));
            text.append(QLatin1Char('.'));
            text.append(all.mid(point));
        } else {
            text.append(all);
            // Zeros fill the places up to the point: 150000 has digits "15" and point 6, so it is
            // "150000" (6) rather than "1.5e+05" (7).
            text.append(QString(point - count, QLatin1Char('0')));
        }
    } else {
        text.append(QLatin1Char(digits[0]));
        if (count > 1) {
            text.append(QLatin1Char('.'));
            text.append(all.mid(1));
        }
        text.append(exponent < 0 ? QLatin1String("e-") : QLatin1String("e+"));
        if (magnitude < 10)
            text.append(QLatin1Char('0'));
        text.append(QString::number(magnitude));
    }
    return text;
}

QString numToStr(double value, int decimals, bool trimZeros)
{
    // QString::number always writes "." as its separator, which is why the replacement below is
    // needed; a negative decimals count gives six significant digits in 'g' form, which is never
    // trimmed.
    QString text = decimals < 0 ? QString::number(value, 'g', 6)
                                : QString::number(value, 'f', decimals);
    // Example: 2.5 with three decimals is "2.500", trimmed to "2.5"; 3.0 loses its point as well
    // and gives "3".
    if (trimZeros && decimals >= 1 && text.contains(QLatin1Char('.'))) {
        const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
        if (parts.size() == 2) {
            QString fraction = parts.at(1);
            while (fraction.endsWith(QLatin1Char('0')))
                fraction.chop(1);
            text = parts.at(0);
            if (!fraction.isEmpty())
                text += QLatin1Char('.') + fraction;
        }
    }
    const DecimalSeparators& separators = decimalSeparators();
    // With a "," locale "2.5" becomes "2,5"; the separator is the one fixed on first use.
    if (separators.differsFromNeutral)
        text.replace(QLatin1Char('.'), separators.system);
    return text;
}

QString numDecimalSeparator()
{
    return decimalSeparators().system;
}

QString QListPointsToString(const QList<QPoint>& points)
{
    QString text;
    // Each point is written as "x,y;" with a trailing ";", the form QListPointsFromString reads.
    for (const QPoint& point : points)
        text += QString::number(point.x()) + QLatin1Char(',') + QString::number(point.y()) + QLatin1Char(';');
    return text;
}

QList<QPoint> QListPointsFromString(QString text)
{
    QList<QPoint> points;
    // "1,2" is the shortest readable point, so shorter texts or parts hold none; a part that is
    // not exactly two pieces is skipped and a non-integer coordinate becomes 0. Example
    // "1,2;3,x;;" gives (1,2) and (3,0).
    if (text.size() < 3)
        return points;
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part.size() < 3)
            continue;
        const QStringList pieces = part.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (pieces.size() != 2)
            continue;
        points.append(QPoint(variantInt(pieces.at(0)), variantInt(pieces.at(1))));
    }
    return points;
}

QString QRectToString(QRect rect)
{
    return QStringLiteral("%1;%2;%3;%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QRect QRectFromString(QString text)
{
    // "0;0;0;0" is the shortest form; anything shorter, or not four pieces, gives a null QRect.
    if (text.size() < 7)
        return QRect();
    const QStringList pieces = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (pieces.size() != 4)
        return QRect();
    return QRect(variantInt(pieces.at(0)), variantInt(pieces.at(1)), variantInt(pieces.at(2)),
                 variantInt(pieces.at(3)));
}

QString StringifyTextValueMap(QMap<QString, QVariant> map, QString itemSeparator,
                              QString keyValueSeparator)
{
    QString text;
    // Entries come in key order, each followed by the item separator; nothing is escaped, so a key
    // or value holding either separator does not read back as written.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        text += it.key() + keyValueSeparator + it.value().toString() + itemSeparator;
    return text;
}

QMap<QString, QVariant> ParseTextValueMap(QString text, QString itemSeparator,
                                          QString keyValueSeparator)
{
    QMap<QString, QVariant> map;
    const QStringList items = text.trimmed().split(itemSeparator, Qt::SkipEmptyParts, Qt::CaseSensitive);
    for (const QString& item : items) {
        // Only items splitting into exactly two non-empty pieces count, so "a=" and "a=b=c" are
        // dropped; values are trimmed, keys are not, and a repeated key keeps its last value.
        const QStringList pieces = item.split(keyValueSeparator, Qt::SkipEmptyParts, Qt::CaseSensitive);
        if (pieces.size() != 2)
            continue;
        map.insert(pieces.at(0), QVariant(pieces.at(1).trimmed()));
    }
    return map;
}

QString printLikeTable(QMap<QString, QString> map, QString separator)
{
    if (map.isEmpty())
        return QString();
    qsizetype longest = 0;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        longest = std::max(longest, it.key().size());
    // Each key with its separator is padded to the longest key plus two. Example keys "a" and
    // "abc" with ":": width 5, so "a:" gets three spaces and "abc:" one, lining the values up; the
    // final trim drops the last line end.
    const qsizetype width = longest + 2;
    QString text;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QString line = it.key() + separator;
        if (line.size() < width)
            line += QString(width - line.size(), QLatin1Char(' '));
        text += line + it.value() + QStringLiteral("\r\n");
    }
    return text.trimmed();
}

QString pad(const QString& text, QString filler, int width)
{
    // Padding goes on the left and the filler is repeated once per missing character, so a longer
    // filler overshoots: pad("7", "ab", 3) gives "abab7".
    if (width <= text.size() || filler.isEmpty())
        return text;
    return filler.repeated(width - text.size()) + text;
}

QString zeroPad(const QString& text, int width)
{
    return pad(text, QStringLiteral("0"), width);
}

QString zeroPad(int number, int width)
{
    return pad(QString::number(number), QStringLiteral("0"), width);
}

QString toJsonString(QJsonObject object, QJsonDocument::JsonFormat format)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(format));
}

QString withoutMnemonic(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An '&' drops out and the character after it is kept as it is, so "Save &As" gives "Save
        // As" and "&&" gives one "&"; a final lone '&' stays.
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        text.append(caption.at(i));
    }
    return text;
}

QString pathsBreakingAtSeparators(const QString& text, QStringList paths)
{
    // U+2060 forbids a line break where it stands; placing it at every break opportunity inside a
    // piece leaves breaks possible only after separators.
    static constexpr QChar WordJoiner(0x2060);
    // A longer path first: a shorter one may be its start, and once the
    // longer one holds joiners it no longer stands in the text as it was.
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString result = text;
    for (const QString& path : std::as_const(paths)) {
        if (path.isEmpty())
            continue;
        // The path's pieces, each up to and with its separator; the root's
        // separator belongs to the first folder's name.
        QStringList pieces(QString{});
        // A separator ends a piece only after some name character, so leading separators stay with
        // the first folder. Example "C:/Program Files/app.exe" gives "C:/", "Program Files/" and
        // "app.exe".
        bool named = false;
        for (const QChar c : path) {
            pieces.last() += c;
            const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
            if (separator && named) {
                pieces << QString();
                named = false;
            } else if (!separator) {
                named = true;
            }
        }
        QString joined;
        for (const QString& piece : std::as_const(pieces)) {
            QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, piece);
            qsizetype from = 0;
            // Boundaries at 0 and at the piece's end are skipped; the end lies right after a
            // separator, where the break stays allowed. In "Program Files/" one joiner goes after
            // "Program ".
            for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < piece.size(); at = breaks.toNextBoundary()) {
                joined += piece.mid(from, at - from) + WordJoiner;
                from = at;
            }
            joined += piece.mid(from);
        }
        // Every occurrence of the path in the text is replaced.
        result.replace(path, joined);
    }
    return result;
}

QString FileName(QString path)
{
    return QFileInfo(path).fileName();
}

QString FileExtension(QString path)
{
    // QFileInfo's suffix follows the last dot: "a.tar.gz" gives "gz".
    return QFileInfo(path).suffix();
}

Qt::SplitBehavior SkipEmptyParts()
{
    return Qt::SkipEmptyParts;
}

Qt::SplitBehavior KeepEmptyParts()
{
    return Qt::KeepEmptyParts;
}

QStringList multisplit(QStringList texts, QStringList separators, Qt::SplitBehavior behavior)
{
    if (separators.isEmpty())
        return texts;
    // Each round splits every piece by the next separator with the same behaviour. Example "a,b;c"
    // with ";" then ",": first "a,b" and "c", then "a", "b" and "c".
    const QString separator = separators.takeFirst();
    QStringList pieces;
    for (const QString& text : std::as_const(texts))
        pieces += text.split(separator, behavior, Qt::CaseSensitive);
    return multisplit(pieces, separators, behavior);
}

QStringList multisplit(QString text, QStringList separators, Qt::SplitBehavior behavior)
{
    return multisplit(QStringList{text}, separators, behavior);
}

QStringList splitAndTrim(QString text, QString separator)
{
    QStringList result;
    // Pieces are trimmed after the split and empty ones dropped, so "a , ,b" by "," gives "a" and
    // "b".
    const QStringList parts = text.trimmed().split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (const QString& part : parts) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

QString trim(QString text, QString stripped)
{
    // An empty text to strip would match forever.
    if (stripped.isEmpty())
        return text;
    // Whole copies come off repeatedly: trim("ababXab", "ab") gives "X".
    while (text.startsWith(stripped, Qt::CaseSensitive))
        text.remove(0, stripped.size());
    while (text.endsWith(stripped, Qt::CaseSensitive))
        text.chop(stripped.size());
    return text;
}

QString trim(QString text, QChar stripped)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == stripped)
        ++begin;
    while (end > begin && text.at(end - 1) == stripped)
        --end;
    return text.mid(begin, end - begin);
}

QString replaceAll(QString text, QStringList targets, QString replacement, Qt::CaseSensitivity sensitivity)
{
    // Targets are replaced in list order, so a later target also matches what an earlier
    // replacement made: "ab" with targets "a", "b" and replacement "b" gives "bb".
    for (const QString& target : std::as_const(targets))
        text.replace(target, replacement, sensitivity);
    return text;
}

QString replaceAllContinuous(QString text, QString target, QString replacement)
{
    // Either of these would never stop matching; the text is left as it is.
    if (target.isEmpty() || replacement.contains(target, Qt::CaseSensitive))
        return text;
    // A pass that shortens the text removes at least one character, so a
    // terminating replacement needs no more passes than the text is long. A
    // replacement that is not shorter can keep recreating the target ("aba"
    // by "baab" in "aaba" grows forever): such a text is left as it is. It
    // can also grow geometrically within those passes ("ab" by "bbaa" in
    // "aa...ab" about doubles each pass), so the result may not outgrow the
    // original with every character turned into a whole replacement either;
    // the length is checked before a pass builds the longer text.
    const QString original = text;
    const qsizetype limit = (original.size() + 1) * qMax<qsizetype>(replacement.size(), 1);
    const qsizetype growth = replacement.size() - target.size();
    // Example "aaab" with "ab" by "b": "aab", then "ab", then "b", where nothing is found and the
    // text returns after three of the five passes allowed.
    qsizetype passes = original.size() + 1;
    while (true) {
        // Counted as replace() finds them: without overlaps.
        qsizetype found = 0;
        for (qsizetype at = text.indexOf(target); at >= 0; at = text.indexOf(target, at + target.size()))
            ++found;
        if (found == 0)
            return text;
        if (passes-- == 0 || (growth > 0 && text.size() + found * growth > limit))
            return original;
        text.replace(target, replacement, Qt::CaseSensitive);
    }
}

QString textBetween(const QString& text, const QString& start, const QString& end,
                    Qt::CaseSensitivity sensitivity)
{
    const qsizetype p = text.indexOf(start, 0, sensitivity);
    if (p < 0)
        return QString();
    // No start marker or no end marker gives an empty text. Example "[x]" with "[" and "]": start
    // 0, end 2, content "x".
    const qsizetype e = text.indexOf(end, p, sensitivity);
    if (e <= p)
        return QString();
    const qsizetype from = p + start.size();
    // An end marker found inside the start marker leaves the rest of the text.
    if (e < from)
        return text.mid(from);
    return text.mid(from, e - from);
}

QString XMLTagContent(const QString& text, const QString& tag, Qt::CaseSensitivity sensitivity)
{
    // Only a plain "<tag>" is found, not one with attributes, and nested tags of the same name end
    // at the first closing tag.
    return textBetween(text, QLatin1Char('<') + tag + QLatin1Char('>'),
                       QStringLiteral("</") + tag + QLatin1Char('>'), sensitivity);
}

bool stringContainsListItem(QString text, QStringList items, Qt::CaseSensitivity sensitivity)
{
    // An empty text matches nothing, not even an empty item; in any other text an empty item
    // matches at position 0.
    if (text.isEmpty())
        return false;
    return std::any_of(items.cbegin(), items.cend(), [&](const QString& item) {
        return text.indexOf(item, 0, sensitivity) >= 0;
    });
}

int caseInsensitiveIndex(const QStringList& list, const QString& text)
{
    for (int i = 0; i < list.size(); ++i) {
        // The first match wins; -1 when there is none.
        if (list.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString join(const QStringList& list, QString separator, QString before, QString after)
{
    QString text;
    for (int i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += separator;
        // before and after wrap every item and the separator goes only between items: "a" and "b"
        // with ", " and quotes on both sides give "'a', 'b'".
        text += before + list.at(i) + after;
    }
    return text;
}

bool listContainsAll(QStringList list, QStringList items, Qt::CaseSensitivity sensitivity)
{
    // Presence only: an empty item list is contained in any list, and a repeated item needs just
    // one match.
    return std::all_of(items.cbegin(), items.cend(),
                       [&](const QString& item) { return list.contains(item, sensitivity); });
}

bool listsMatch(QStringList first, QStringList second, bool inOrder)
{
    // Unordered comparison sorts both copies, so duplicates still count: "a, b, a" and "a, b, b"
    // differ.
    if (!inOrder) {
        std::sort(first.begin(), first.end());
        std::sort(second.begin(), second.end());
    }
    return first == second;
}

QStringList reverse(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

QStringList sortListAccordingToMajor(QStringList list, const QStringList& major)
{
    QHash<QString, int> rank;
    for (int i = 0; i < major.size(); ++i)
        rank.insert(major.at(i), i); // a later occurrence wins
    // Items named in major come first in its order; the rest rank INT_MAX and follow, keeping
    // their order because the sort is stable. Example list x, b, a with major a, b gives a, b, x.
    std::stable_sort(list.begin(), list.end(), [&](const QString& a, const QString& b) {
        return rank.value(a, INT_MAX) < rank.value(b, INT_MAX);
    });
    return list;
}

QString randomString(const QStringList& list)
{
    if (list.isEmpty())
        return QString();
    if (list.size() == 1)
        return list.first();
    return list.at(QRandomGenerator::global()->bounded(int(list.size())));
}

void randomizeList(QStringList& list)
{
    // Fisher–Yates: each position from the end swaps with a random one at or before it, making
    // every order equally likely.
    for (int i = int(list.size()) - 1; i >= 1; --i) {
        const int j = QRandomGenerator::global()->bounded(i + 1);
        list.swapItemsAt(i, j);
    }
}

namespace {

const QHash<QChar, QString>& translitTable()
{
    static const QHash<QChar, QString> table = [] {
        const char16_t* lower = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
        const char* latin[] = {"a", "b", "v", "g", "d", "e", "e", "zh", "z", "i", "y",
                               "k", "l", "m", "n", "o", "p", "r", "s", "t", "u", "f",
                               "h", "ts", "ch", "sh", "sch", "", "y", "", "e", "yu", "ya"};
        QHash<QChar, QString> t;
        const QString letters = QString::fromUtf16(lower);
        for (int i = 0; i < letters.size(); ++i) {
            const QString small = QString::fromLatin1(latin[i]);
            t.insert(letters.at(i), small);
            // Only the first Latin letter is raised, so "Ж" gives "Zh" and "Щ" gives "Sch"; the
            // letters mapped to "" vanish from the text in either case.
            QString capital = small;
            if (!capital.isEmpty())
                capital[0] = capital.at(0).toUpper();
            t.insert(letters.at(i).toUpper(), capital);
        }
        return t;
    }();
    return table;
}

} // namespace

QString translit(QString text)
{
    const QHash<QChar, QString>& table = translitTable();
    QString result;
    result.reserve(text.size());
    // Characters without an entry, Latin ones among them, pass through unchanged: "Щука" gives
    // "Schuka".
    for (const QChar c : std::as_const(text)) {
        const auto it = table.constFind(c);
        if (it == table.constEnd())
            result += c;
        else
            result += it.value();
    }
    return result;
}

namespace {

// Indexed by the byte less 0x80: below that the code page is ASCII.
constexpr char16_t windows1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

} // namespace

QString fromWindows1251(QByteArrayView bytes)
{
    // One UTF-16 unit per byte, so the loop writes every unit of the uninitialised text; bytes
    // below 0x80 keep their value.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        *out++ = code < 0x80 ? char16_t(code) : windows1251High[code - 0x80];
    }
    return text;
}

QString russianAgeSuffix(int number)
{
    // The magnitude is taken in 64 bits so that the smallest int negates without overflow.
    // Examples: 21 has last digit 1 and last two 21, giving "год"; 12 falls in 11 to 14, giving
    // "лет"; 3 gives "года" and 0 gives "лет".
    const qint64 n = std::llabs(qint64(number));
    const qint64 lastDigit = n % 10;
    const qint64 lastTwo = n > 10 ? n % 100 : 0;
    if (lastDigit == 1 && lastTwo != 11)
        return QStringLiteral("год");
    if (lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 11 || lastTwo > 14))
        return QStringLiteral("года");
    return QStringLiteral("лет");
}

int LevenshteinDistance(QString first, QString second)
{
    // An empty side costs the other's full length, with no cap.
    if (first.isEmpty() || second.isEmpty())
        return int(std::max(first.size(), second.size()));
    constexpr int maxLength = 99;
    const int a = int(std::min<qsizetype>(first.size(), maxLength));
    const int b = int(std::min<qsizetype>(second.size(), maxLength));
    // The table sits on the stack, so only the first 99 characters of each text take part and
    // longer texts are measured by those prefixes. Example "kitten" and "sitting" give 3.
    int table[maxLength + 1][maxLength + 1];
    for (int i = 0; i <= a; ++i)
        table[i][0] = i;
    for (int j = 0; j <= b; ++j)
        table[0][j] = j;
    for (int i = 1; i <= a; ++i) {
        for (int j = 1; j <= b; ++j) {
            const int cost = first.at(i - 1) == second.at(j - 1) ? 0 : 1;
            table[i][j] = std::min({table[i - 1][j] + 1, table[i][j - 1] + 1, table[i - 1][j - 1] + cost});
        }
    }
    return table[a][b];
}

int LevenshteinDistanceNoMarksAndCases(QString first, QString second)
{
    const auto normalise = [](QString text) {
        for (const QChar mark : {u'.', u'!', u',', u'?', u'-'})
            text.remove(mark);
        // A single pass: two spaces become one, while four become two.
        text.replace(QStringLiteral("  "), QStringLiteral(" "));
        // Example "Hello, world!" and "hello world" normalise alike and give 0.
        return text.toLower().trimmed();
    };
    return LevenshteinDistance(normalise(first), normalise(second));
}

} // namespace TextHelper

QString boolify(bool value)
{
    // Outside the TextHelper namespace; "1" or "0" rather than "true" or "false".
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
