#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class LongTask;

// A workbook held in memory: named sheets of cells that are numbers, texts or
// booleans. It is written as an .xlsx file through libxlsxwriter in its
// constant-memory mode (one row at a time), and an existing .xlsx file can be
// read back into it. Only cells that hold something take memory, so a far
// cell (XFD1048576) costs no more than A1.
//
// Rows and columns are 1-based: row 1, column 1 is the cell A1. Texts are
// always text cells: a text beginning with "=" never becomes a formula, a
// link-like text never a hyperlink.
class XLSXDocument
{
public:
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;
    static constexpr int maxTextLength = 32767;
    static constexpr int maxSheetNameLength = 31;

    XLSXDocument();
    ~XLSXDocument();
    XLSXDocument(const XLSXDocument&) = delete;
    XLSXDocument& operator=(const XLSXDocument&) = delete;

    // Replaces the content with the worksheets of an .xlsx file; on failure
    // the document stays as it was. Cells outside the sheet's limits, or
    // with a reference or row number that cannot be read, are left out.
    bool load(const QString& fileName, QString* error = nullptr);

    // Adds a worksheet after the others and makes it the current one. The name
    // is made acceptable to spreadsheet programs (acceptableSheetName); the
    // name used is returned.
    QString addSheet(const QString& name);
    QStringList sheetNames() const;
    // Exact name first, then ignoring case; false when no sheet has the name.
    bool selectSheet(const QString& name);
    QString currentSheetName() const;
    // False for a sheet of a loaded file that holds no cells (a chart sheet).
    bool isWorksheet() const;

    // Writes into the current sheet (a sheet "Sheet1" is added when there is
    // none). Integers and floating-point values become numbers, a bool a
    // boolean, an invalid or empty value clears the cell, anything else
    // becomes its text. NaN and infinities, which a workbook cannot hold as
    // numbers, are stored as their texts; texts beyond the 32767 characters a
    // cell can hold are cut there; a text that holds "_xHHHH_" literally is
    // saved so that spreadsheet programs show it as written. False for a cell
    // outside the sheet's limits.
    bool write(int row, int column, const QVariant& value);
    // Fits every used column of the current sheet to its longest text.
    void autosizeColumnWidth();
    // Width in characters, 0 when none was set.
    double columnWidth(int column) const;
    // First and last used row and column of the current sheet: the range that
    // holds every cell written or read into it (a cell cleared later does not
    // shrink it); 0 when it is empty.
    int firstRow() const;
    int firstColumn() const;
    int lastRow() const;
    int lastColumn() const;
    // A double, a text or a bool; invalid for an empty cell.
    QVariant cellValue(int row, int column) const;

    // The current sheet becomes the one the workbook opens on. An existing file
    // is replaced only once the new one is complete. A failure says why in
    // `error`, as a sentence for the person (FileUtilities::writeFailureReason).
    bool saveAs(const QString& fileName, QString* error = nullptr) const;

    // True for the value types (integers and floating-point) that write()
    // stores as numbers.
    static bool isNumberType(int typeId);

    // At most 31 characters, none of []:*?/\, no apostrophe at either end,
    // not empty, and unique ignoring case among `taken`.
    static QString acceptableSheetName(const QString& name, const QStringList& taken);

private:
    struct Private;
    std::unique_ptr<Private> const d;
};

// A workbook written while it is filled, for exports too large to hold at
// once: sheets one after another, each filled row by row (rows in ascending
// order, the cells of a row in ascending columns). Filled and saved the same
// way as an XLSXDocument, it gives the same workbook, while only the row
// being written is held. For the writer's life the calling thread prints
// numbers in the C locale (the workbook's numbers need a decimal point).
class XLSXStreamWriter
{
public:
    XLSXStreamWriter();
    ~XLSXStreamWriter();
    XLSXStreamWriter(const XLSXStreamWriter&) = delete;
    XLSXStreamWriter& operator=(const XLSXStreamWriter&) = delete;

    // Starts the workbook in a temporary folder; false when it cannot.
    bool open(QString* error = nullptr);
    // As XLSXDocument::addSheet; an empty name when the workbook refused it.
    QString addSheet(const QString& name);
    QStringList sheetNames() const;
    // As XLSXDocument::write into the current sheet, and false as well for a
    // cell at or before the last one written into it. A blank value writes
    // nothing and is never refused: there is nothing yet to clear.
    bool write(int row, int column, const QVariant& value);
    // Fits every column of the current sheet to its longest text so far.
    void autosizeColumnWidth();
    // The sheet (0 for the first) the workbook opens on; the first by default.
    void selectSheet(int index);
    // Why the workbook failed so far (a sheet or a cell it could not take),
    // as a sentence for the person; empty while it has not.
    QString errorString() const;
    // Finishes the workbook and puts it in place as XLSXDocument::saveAs
    // does; the writer takes no more cells afterwards. With a task, packing,
    // checking and copying the workbook are its finishing and putting the
    // copy in place its commit (LongTask): a cancel before the commit leaves
    // the file as it was (false, with an empty error), and one that comes
    // while the workbook is packed counts when the packing returns.
    bool saveAs(const QString& fileName, QString* error = nullptr, LongTask* task = nullptr);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
