#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// A deliberately small reader of what an .xlsx file holds, independent of the
// document class under test: zip entries through minizip, the XML parsed here.
namespace RawXlsx {

QByteArray entry(const QString& fileName, const QString& entryName);
QStringList entryNames(const QString& fileName);

struct RawCell
{
    QString type;  // the "t" attribute: "" or "n" number, "inlineStr", "s", "b", "str"
    QString value; // the <v> text, or the inline or shared string
    bool formula = false;
};

struct RawSheet
{
    QMap<QString, RawCell> cells; // by reference, e.g. "B2"
    QMap<int, double> widths;     // 1-based column
    bool tabSelected = false;
};

struct RawWorkbook
{
    bool valid = false;
    QStringList sheetNames;
    int activeTab = 0;
    QList<RawSheet> sheets; // in workbook order
};

RawWorkbook read(const QString& fileName);

// Writes a zip archive of the given entries (name to content), for workbooks
// made by hand as other spreadsheet programs write them.
bool writeArchive(const QString& fileName, const QMap<QString, QByteArray>& entries);

} // namespace RawXlsx
