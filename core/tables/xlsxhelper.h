#pragma once

#include "core/tables/xlsxdocument.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

class LongTask;
class QTableWidget;
class QTableWidgetItem;

// Tabular data to spreadsheet files: sheet lists (name and rows of values) or
// a table widget to an .xlsx workbook or to CSV text, a workbook to CSV, and
// transposing rows. Static functions only.
//
// CSV fields that hold the separator, a double quote, CR or LF are quoted with
// inner quotes doubled; a text field beginning with "=", "+", "-", "@", a tab or
// a carriage return that is not a plain number gets a leading "'" so that
// spreadsheet programs do not run it as a formula.
class XLSXHelper
{
public:
    using Rows = QList<QList<QVariant>>;
    using Sheet = std::pair<QString, Rows>;
    using SheetList = QList<Sheet>;
    using TooltipList = QList<std::pair<QString, QString>>;

    XLSXHelper() = delete;

    // UTF-8 with byte-order mark: per sheet its name line, every value followed
    // by the separator, the line end after each row and twice after the sheet.
    static bool dataToCSV(const SheetList& sheets, const QString& fileName, const QString& separator = QStringLiteral(";"),
                          const QString& lineEnd = QStringLiteral("\r\n"));
    // The same for `count` sheets made one at a time by `sheet(i, &sheet)`,
    // so that only one sheet's rows are held at once. A sheet function that
    // returns false stops the writing: the file is then as it was (false).
    // With a task, what follows the last sheet is its finishing and commit
    // (FileUtilities::commitSaveFile), and a cancel up to the commit leaves
    // the file as it was. A failure says why in `error`
    // (FileUtilities::writeFailureReason); a cancel leaves it empty.
    static bool dataToCSV(qsizetype count, const std::function<bool(qsizetype, Sheet*)>& sheet,
                          const QString& fileName, const QString& separator, const QString& lineEnd,
                          LongTask* task = nullptr, QString* error = nullptr);
    static bool dataToCSV(const Rows& rows, const QString& fileName, const QString& sheetName,
                          const QString& separator = QStringLiteral(";"), const QString& lineEnd = QStringLiteral("\r\n"));
    static bool dataToCSV(const QList<QList<QString>>& rows, const QString& fileName, const QString& sheetName,
                          const QString& separator = QStringLiteral(";"), const QString& lineEnd = QStringLiteral("\r\n"));

    // One worksheet per pair, columns fitted, opening on the first sheet.
    // False for an empty list (no file is written) or when saving fails.
    static bool dataToXLSX(const SheetList& sheets, const QString& fileName);
    // Adds one sheet of rows, its columns fitted; false when the sheet or a
    // value cannot be written, so that a caller filling a workbook sheet by
    // sheet never saves one with holes.
    static bool appendSheet(XLSXStreamWriter* workbook, const QString& sheetName, const Rows& rows);
    static bool dataToXLSX(const Rows& rows, const QString& fileName, const QString& sheetName);

    static void fillSheet(XLSXDocument* document, const QString& sheetName, const TooltipList& tooltips);
    static TooltipList tableHeaderTooltips(QTableWidget* table);
    static void tableHeaderTooltipsToXLSX(XLSXDocument* document, const QString& sheetName, QTableWidget* table);

    // A double when the item's text reads as a number ("," taken as "."),
    // else the text; an empty text for a null item.
    static QVariant convertItemToNumber(QTableWidgetItem* item);
    // `reserved` is passed through by callers and changes nothing.
    static QString tableToCSVString(QTableWidget* table, bool reserved, const QString& separator,
                                    const QString& lineEnd);
    static XLSXDocument* tableToXLSX(XLSXDocument* document, QTableWidget* table, const QString& sheetName,
                                     bool reserved, int* rowCount = nullptr);
    // A new document owned by the caller.
    static XLSXDocument* tableToXLSX(QTableWidget* table, const QString& sheetName, bool reserved,
                                     int* rowCount = nullptr);
    static bool saveTableToXLSX(QTableWidget* table, const QString& fileName, const QString& sheetName, bool reserved);

    // Every worksheet as CSV, numbers with the system decimal separator: the
    // used range of each sheet, from its first used row and column to its
    // last (a sheet that starts at B2 starts there in the file too).
    static bool saveXLSXtoCSV(XLSXDocument* document, const QString& fileName, const QString& separator,
                              const QString& lineEnd);
    // The same for a workbook file; false when it cannot be read.
    static bool xlsxFileToCSV(const QString& workbookFileName, const QString& fileName, const QString& separator,
                              const QString& lineEnd, QString* error = nullptr);

    // Rows become columns; values missing from short rows are empty texts.
    static Rows transpose(const Rows& rows);
};
