#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

// Text forms of values and the string and list utilities of the core library.
// Every function is stateless apart from once-initialised constants and may be
// called from any thread.
namespace TextHelper {

// --- text forms -----------------------------------------------------------

// "yyyy.MM.dd-hh.mm.ss" (plus ".zzz"); an invalid date-time means now.
QString DateTimeFileString(QDateTime dateTime = QDateTime(), bool withMilliseconds = false);
// "mm:ss" (plus ".zzz"), with "hh:" in front from one hour on; a negative time
// gets a leading "-".
QString TimeToText(double seconds, bool withMilliseconds = false);
// Number text with the system decimal separator; negative decimals give up to
// six significant digits.
QString numToStr(double value, int decimals = -1, bool trimZeros = false);
QString numDecimalSeparator();
// The shortest text that reads back as the same double, exactly as
// QString::number(value, 'g', QLocale::FloatingPointShortest) and
// QVariant::toString() write it: the plain form unless the exponent form is
// shorter ("120.5", "0.000123", "1e+05", "2.5e+07", "inf"), made from the
// standard library's shortest digits, several times faster.
QString shortestNumber(double value);

QString QListPointsToString(const QList<QPoint>& points);
QList<QPoint> QListPointsFromString(QString text);
QString QRectToString(QRect rect);
QRect QRectFromString(QString text);
QString StringifyTextValueMap(QMap<QString, QVariant> map, QString itemSeparator,
                              QString keyValueSeparator);
QMap<QString, QVariant> ParseTextValueMap(QString text, QString itemSeparator,
                                          QString keyValueSeparator);
QString printLikeTable(QMap<QString, QString> map, QString separator);

QString pad(const QString& text, QString filler, int width);
QString zeroPad(const QString& text, int width);
QString zeroPad(int number, int width);
QString toJsonString(QJsonObject object, QJsonDocument::JsonFormat format = QJsonDocument::Indented);

// `text` with each of `paths` in it kept from breaking a line anywhere but
// after a folder separator ('/' or '\'): a line ending inside a folder's
// name (at a hyphen, a space), or after the root alone, splits a path that a
// person reads or types whole. A word joiner (U+2060, which is not drawn and
// which screen readers pass over) stands at each other break of a path.
QString pathsBreakingAtSeparators(const QString& text, QStringList paths);
// A caption without its mnemonic marks: "&Records" is "Records", "&&" is "&".
QString withoutMnemonic(const QString& caption);

QString FileName(QString path);
QString FileExtension(QString path);

Qt::SplitBehavior SkipEmptyParts();
Qt::SplitBehavior KeepEmptyParts();

// --- strings and lists ----------------------------------------------------

QStringList multisplit(QStringList texts, QStringList separators,
                       Qt::SplitBehavior behavior = Qt::KeepEmptyParts);
QStringList multisplit(QString text, QStringList separators,
                       Qt::SplitBehavior behavior = Qt::KeepEmptyParts);
QStringList splitAndTrim(QString text, QString separator);
QString trim(QString text, QString stripped);
QString trim(QString text, QChar stripped);
QString replaceAll(QString text, QStringList targets, QString replacement,
                   Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
QString replaceAllContinuous(QString text, QString target, QString replacement);
QString textBetween(const QString& text, const QString& start, const QString& end,
                    Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
QString XMLTagContent(const QString& text, const QString& tag,
                      Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
bool stringContainsListItem(QString text, QStringList items,
                            Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
int caseInsensitiveIndex(const QStringList& list, const QString& text);
QString join(const QStringList& list, QString separator, QString before = QString(),
             QString after = QString());
bool listContainsAll(QStringList list, QStringList items,
                     Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
bool listsMatch(QStringList first, QStringList second, bool inOrder);
QStringList reverse(QStringList list);
QStringList sortListAccordingToMajor(QStringList list, const QStringList& major);
QString randomString(const QStringList& list);
void randomizeList(QStringList& list);
QString translit(QString text);
// Windows code page 1251 (Cyrillic) to text: ASCII as it is, 0x80..0xFF by
// the Unicode consortium's CP1251 table. 0x98, undefined there, becomes
// U+0098, as Qt's CP1251 codec gives it, so that text read before through the
// codec reads the same. Every byte gives one character, NUL included.
QString fromWindows1251(QByteArrayView bytes);
QString russianAgeSuffix(int number);
int LevenshteinDistance(QString first, QString second);
int LevenshteinDistanceNoMarksAndCases(QString first, QString second);

} // namespace TextHelper

// "1" or "0".
QString boolify(bool value);
