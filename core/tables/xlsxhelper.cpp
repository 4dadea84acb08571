/*
 * Writes lists of values and QTableWidget contents as CSV or .xlsx files, and turns a loaded
 * workbook into CSV. Every CSV field passes through csvField, which puts an apostrophe before
 * texts a spreadsheet would take for formulas and quotes fields holding the separator, a quote or
 * a line break. All CSV output is streamed by writeText as UTF-8 with a byte order mark into a
 * QSaveFile opened unbuffered, which replaces the old file only when complete. The .xlsx paths
 * either stream rows into an XLSXStreamWriter (dataToXLSX) or fill an XLSXDocument cell by cell
 * from a table (tableToXLSX), then fit the column widths. Table cells go through
 * convertItemToNumber, so texts that read as numbers, with a point or a comma, are stored as
 * numbers.
 */
#include "core/tables/xlsxhelper.h"

#include "core/files/fileutilities.h"
#include "core/numbers/numerichelpers.h"
#include "core/text/texthelper.h"
#include "core/threads/longtask.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTableWidget>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

// Values with a fixed text form of their own: never taken for formulas.
bool isPlainValueType(int type)
{
    // Such values reach csvField as not being text, so a number such as -5 never gets the formula
    // guard's apostrophe.
    return XLSXDocument::isNumberType(type) || type == QMetaType::Bool || type == QMetaType::QDate || type == QMetaType::QTime
           || type == QMetaType::QDateTime;
}

QString valueText(const QVariant& value)
{
    // The same text as toString(), made faster: most cells are samples.
    if (value.typeId() == QMetaType::Double)
        return TextHelper::shortestNumber(value.toDouble());
    // A float with the digits it carries, as a workbook stores it: 0.1f is
    // "0.1", not 0.10000000149011612, and 125.33334f "125.3333".
    if (value.typeId() == QMetaType::Float)
        return TextHelper::shortestNumber(floatDigits(value.toFloat()));
    return value.toString();
}

bool isPlainNumber(const QString& text)
{
    // Matches an optional sign, digits with an optional point or comma fraction or a bare
    // fraction, and an optional exponent: "-1,5", "+.5" and "2e-3" match, while "-", "1-2" and
    // "-x" do not.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
    return number.match(text).hasMatch();
}

// With isText false, the text is a value's own text form and only the quoting below applies.
QString csvField(QString text, bool isText, const QString& separator)
{
    // A text starting with =, +, -, @, tab or carriage return gets a leading apostrophe so
    // spreadsheet programs show it rather than evaluate it; "=1+2" becomes "'=1+2", while "-12", a
    // plain number, stays as it is.
    if (isText && !text.isEmpty()) {
        const QChar first = text.at(0);
        // A leading tab or carriage return is dropped by some spreadsheet
        // programs before they look for a formula.
        if ((first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
             || first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r'))
            && !isPlainNumber(text))
            text.prepend(QLatin1Char('\''));
    }
    // A field holding the separator, a double quote or a line break is quoted with inner quotes
    // doubled, so a"b becomes "a""b"; an empty separator alone never asks for quotes.
    const bool quote = (!separator.isEmpty() && text.contains(separator)) || text.contains(QLatin1Char('"'))
                       || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (quote) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

QString csvField(const QVariant& value, const QString& separator)
{
    // An invalid value gives an empty field.
    if (!value.isValid())
        return QString();
    return csvField(valueText(value), !isPlainValueType(value.typeId()), separator);
}

QString headerText(QTableWidgetItem* item)
{
    return item ? item->text() : QString();
}

// What a text stream writes, handed whole to a file opened unbuffered
// (FileUtilities::writeAll), so that a failure keeps the file's reason.
class WholeWrites : public QIODevice
{
public:
    // The device opens itself write-only so the text stream can write into it at once; reading
    // always fails.
    explicit WholeWrites(QFileDevice* file) : m_file(file) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // Returning -1 on a failed write puts the text stream into a status other than Ok, which
        // writeText checks after flushing.
        return FileUtilities::writeAll(*m_file, data, size) ? size : -1;
    }

private:
    QFileDevice* m_file;
};

// Streams text into a file opened unbuffered, which replaces the old one
// only when complete. `error`, when given, says why a failure happened.
bool writeText(QSaveFile& file, const std::function<bool(QTextStream&)>& produce, LongTask* task = nullptr,
               QString* error = nullptr)
{
    // The folder lets writeFailureReason say why the file could not be written there.
    const QString folder = QFileInfo(file.fileName()).absolutePath();
    auto fail = [&](const QString& systemText) {
        if (error)
            *error = FileUtilities::writeFailureReason(folder, systemText);
        return false;
    };
    WholeWrites device(&file);
    QTextStream stream(&device);
    stream.setEncoding(QStringConverter::Utf8);
    stream.setGenerateByteOrderMark(true);
    const bool complete = produce(stream);
    // Without the flush, text still buffered in the stream would be written only later and a
    // failure in it would go unseen by the status check.
    stream.flush();
    // A write failure is reported with the file's own reason, and the half-written temporary file
    // is dropped so the old file stays.
    if (stream.status() != QTextStream::Ok) {
        const QString message = file.errorString();
        file.cancelWriting();
        return fail(message);
    }
    // The producer gave up (a sheet could not be made): the old file is kept and no error is set.
    if (!complete) {
        file.cancelWriting();
        return false;
    }
    QString message;
    // With a task, the commit goes through commitSaveFile so a cancel can still stop the
    // replacement.
    if (FileUtilities::commitSaveFile(file, &message, task))
        return true;
    // A cancelled task's save has nothing to tell.
    return task && task->isCancelled() ? false : fail(message);
}

} // namespace

bool XLSXHelper::dataToCSV(const SheetList& sheets, const QString& fileName, const QString& separator,
                           const QString& lineEnd)
{
    // Adapts the ready list to the callback form, with no task and no error text.
    return dataToCSV(
        sheets.size(),
        [&sheets](qsizetype i, Sheet* sheet) {
            *sheet = sheets.at(i);
            return true;
        },
        fileName, separator, lineEnd);
}

// Each sheet is written as a line with its name, then one line per row with every field followed
// by the separator, then two empty lines; sheet "A" with row ["a","b"], separator ";" and line end
// "\n" gives "A\na;b;\n\n\n".
bool XLSXHelper::dataToCSV(qsizetype count, const std::function<bool(qsizetype, Sheet*)>& sheet,
                           const QString& fileName, const QString& separator, const QString& lineEnd, LongTask* task,
                           QString* error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = FileUtilities::writeFailureReason(QFileInfo(fileName).absolutePath(), file.errorString());
        return false;
    }
    return writeText(file, [&](QTextStream& stream) {
        for (qsizetype i = 0; i < count; ++i) {
            Sheet made;
            // A sheet the callback cannot make ends the export: writeText keeps the old file.
            if (!sheet(i, &made))
                return false;
            const auto& [name, rows] = made;
            stream << csvField(name, true, separator) << lineEnd;
            for (const QList<QVariant>& row : rows) {
                for (const QVariant& value : row)
                    stream << csvField(value, separator) << separator;
                stream << lineEnd;
            }
            stream << lineEnd << lineEnd;
            // A full disk: no use making the rest; the stream's status tells.
            if (stream.status() != QTextStream::Ok)
                return true;
        }
        return true;
    }, task, error);
}

bool XLSXHelper::dataToCSV(const Rows& rows, const QString& fileName, const QString& sheetName,
                           const QString& separator, const QString& lineEnd)
{
    return dataToCSV(SheetList{{sheetName, rows}}, fileName, separator, lineEnd);
}

// Every text becomes a text value, so all cells go through the formula guard; a plain number text
// such as "-5" is still left as it is.
bool XLSXHelper::dataToCSV(const QList<QList<QString>>& rows, const QString& fileName, const QString& sheetName,
                           const QString& separator, const QString& lineEnd)
{
    Rows values;
    values.reserve(rows.size());
    for (const QList<QString>& row : rows) {
        QList<QVariant> converted;
        converted.reserve(row.size());
        for (const QString& text : row)
            converted.append(QVariant(text));
        values.append(converted);
    }
    return dataToCSV(values, fileName, sheetName, separator, lineEnd);
}

// Row i and entry j of the list go to the 1-based cell (i + 1, j + 1), so rows[0][0] lands in A1;
// cells are written in ascending order as the stream writer requires.
bool XLSXHelper::appendSheet(XLSXStreamWriter* workbook, const QString& sheetName, const Rows& rows)
{
    // An empty name means the writer refused the sheet; its reason is then in errorString.
    if (workbook->addSheet(sheetName).isEmpty())
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QList<QVariant>& row = rows.at(i);
        for (qsizetype j = 0; j < row.size(); ++j) {
            // A value the sheet cannot hold is not silently left out.
            if (!workbook->write(int(i + 1), int(j + 1), row.at(j)))
                return false;
        }
    }
    workbook->autosizeColumnWidth();
    return true;
}

// False for an empty list, a writer that cannot open, or any sheet that fails; in these cases
// nothing is saved and no reason is passed back.
bool XLSXHelper::dataToXLSX(const SheetList& sheets, const QString& fileName)
{
    if (sheets.isEmpty())
        return false;
    // Written as it is filled: only the row being written is held.
    XLSXStreamWriter workbook;
    if (!workbook.open())
        return false;
    for (const auto& [name, rows] : sheets) {
        if (!appendSheet(&workbook, name, rows))
            return false;
    }
    // The workbook opens on the first sheet, not the last one added.
    workbook.selectSheet(0);
    return workbook.saveAs(fileName);
}

bool XLSXHelper::dataToXLSX(const Rows& rows, const QString& fileName, const QString& sheetName)
{
    return dataToXLSX(SheetList{{sheetName, rows}}, fileName);
}

// One header per row from row 1: its text in column A and its tooltip in column B; write results
// are not checked.
void XLSXHelper::fillSheet(XLSXDocument* document, const QString& sheetName, const TooltipList& tooltips)
{
    if (!document)
        return;
    document->addSheet(sheetName);
    for (qsizetype i = 0; i < tooltips.size(); ++i) {
        document->write(int(i + 1), 1, QVariant(tooltips.at(i).first));
        document->write(int(i + 1), 2, QVariant(tooltips.at(i).second));
    }
    document->autosizeColumnWidth();
}

XLSXHelper::TooltipList XLSXHelper::tableHeaderTooltips(QTableWidget* table)
{
    TooltipList list;
    if (!table)
        return list;
    // Columns whose header item lacks text or tooltip are skipped, so list positions need not
    // match column indices.
    for (int column = 0; column < table->columnCount(); ++column) {
        QTableWidgetItem* item = table->horizontalHeaderItem(column);
        if (item && !item->text().isEmpty() && !item->toolTip().isEmpty())
            list.append({item->text(), item->toolTip()});
    }
    return list;
}

void XLSXHelper::tableHeaderTooltipsToXLSX(XLSXDocument* document, const QString& sheetName, QTableWidget* table)
{
    if (!document || !table)
        return;
    fillSheet(document, sheetName, tableHeaderTooltips(table));
}

// A missing item gives an empty text. Commas become points before parsing, so "1,5" becomes 1.5,
// while "1,234.5" turns into "1.234.5", which does not parse and stays text.
QVariant XLSXHelper::convertItemToNumber(QTableWidgetItem* item)
{
    if (!item)
        return QVariant(QString());
    const QString text = item->text();
    QString normalised = text;
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = normalised.toDouble(&ok);
    return ok ? QVariant(number) : QVariant(text);
}

QString XLSXHelper::tableToCSVString(QTableWidget* table, bool, const QString& separator, const QString& lineEnd)
{
    const int rowCount = table->rowCount();
    const int columnCount = table->columnCount();
    // Row labels come only with visible column labels; the header line then starts with an empty
    // corner field.
    const bool columnLabels = table->horizontalHeader()->isVisible();
    const bool rowLabels = columnLabels && table->verticalHeader()->isVisible();

    QString result;
    auto appendLine = [&](const QStringList& fields) {
        // Fields are joined, so unlike dataToCSV a line has no trailing separator.
        result += fields.join(separator);
        result += lineEnd;
    };
    if (columnLabels) {
        QStringList header;
        if (rowLabels)
            header.append(QString());
        for (int column = 0; column < columnCount; ++column)
            header.append(csvField(headerText(table->horizontalHeaderItem(column)), true, separator));
        appendLine(header);
    }
    for (int row = 0; row < rowCount; ++row) {
        QStringList fields;
        if (rowLabels)
            fields.append(csvField(headerText(table->verticalHeaderItem(row)), true, separator));
        for (int column = 0; column < columnCount; ++column)
            fields.append(csvField(convertItemToNumber(table->item(row, column)), separator));
        appendLine(fields);
    }
    return result;
}

XLSXDocument* XLSXHelper::tableToXLSX(XLSXDocument* document, QTableWidget* table, const QString& sheetName, bool,
                                      int* rowCount)
{
    document->addSheet(sheetName);
    // Enabled headers shift the cells by one column and one row: with both, table cell (0,0) goes
    // to B2, the label of row 0 to A2 and that of column 0 to B1.
    const bool rowLabels = table->verticalHeader()->isEnabled();
    const bool columnLabels = table->horizontalHeader()->isEnabled();
    const int firstColumn = rowLabels ? 2 : 1;
    const int firstRow = columnLabels ? 2 : 1;
    if (rowLabels) {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (QTableWidgetItem* item = table->verticalHeaderItem(row))
                document->write(row + firstRow, 1, QVariant(item->text()));
        }
    }
    if (columnLabels) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (QTableWidgetItem* item = table->horizontalHeaderItem(column))
                document->write(1, column + firstColumn, QVariant(item->text()));
        }
    }
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            // Missing items are skipped and leave their cells empty.
            if (QTableWidgetItem* item = table->item(row, column))
                document->write(row + firstRow, column + firstColumn, convertItemToNumber(item));
        }
    }
    // The table's rows plus one for the header row.
    if (rowCount)
        *rowCount = table->rowCount() + 1;
    document->autosizeColumnWidth();
    return document;
}

XLSXDocument* XLSXHelper::tableToXLSX(QTableWidget* table, const QString& sheetName, bool reserved, int* rowCount)
{
    // The caller owns the returned document.
    return tableToXLSX(new XLSXDocument(), table, sheetName, reserved, rowCount);
}

bool XLSXHelper::saveTableToXLSX(QTableWidget* table, const QString& fileName, const QString& sheetName, bool reserved)
{
    // The document is freed once saved.
    std::unique_ptr<XLSXDocument> document(tableToXLSX(table, sheetName, reserved));
    return document->saveAs(fileName);
}

bool XLSXHelper::saveXLSXtoCSV(XLSXDocument* document, const QString& fileName, const QString& separator,
                               const QString& lineEnd)
{
    if (!document)
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Computed once; value.toString() prints a double with this point whatever the locale.
    static const QString neutralPoint = QLocale::c().decimalPoint();
    const QString systemPoint = TextHelper::numDecimalSeparator();
    // Streamed row by row, and only the used range of each sheet: a workbook
    // of a few kilobytes can name the cell XFD1048576, and writing every
    // empty cell before it would mean 17 billion fields.
    return writeText(file, [&](QTextStream& stream) {
        for (const QString& name : document->sheetNames()) {
            // Selecting each sheet in turn leaves the last one current afterwards.
            document->selectSheet(name);
            // A sheet that is not a worksheet gets no name line, only the two empty lines below.
            if (document->isWorksheet()) {
                stream << csvField(name, true, separator) << lineEnd << lineEnd;
                const int firstColumn = document->firstColumn();
                const int lastColumn = document->lastColumn();
                // The row >= 1 check skips an empty sheet, whose range is 0.
                for (int row = document->firstRow(), last = document->lastRow(); row >= 1 && row <= last; ++row) {
                    for (int column = firstColumn; column >= 1 && column <= lastColumn; ++column) {
                        const QVariant value = document->cellValue(row, column);
                        // A number is printed with the system decimal separator and passed as not
                        // text: 1.5 becomes "1,5" on a comma system, quoted as "1,5" in quotes
                        // when the separator is a comma too.
                        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
                            QString number = value.toString();
                            if (systemPoint != neutralPoint)
                                number.replace(neutralPoint, systemPoint);
                            stream << csvField(number, false, separator);
                        } else {
                            stream << csvField(value, separator);
                        }
                        stream << separator;
                    }
                    stream << lineEnd;
                    if (stream.status() != QTextStream::Ok)
                        return true; // a full disk: no use formatting the rest; the status tells
                }
            }
            stream << lineEnd << lineEnd;
        }
        return true;
    });
}

bool XLSXHelper::xlsxFileToCSV(const QString& workbookFileName, const QString& fileName, const QString& separator,
                               const QString& lineEnd, QString* error)
{
    XLSXDocument document;
    // A load failure keeps the reason load gave.
    if (!document.load(workbookFileName, error))
        return false;
    if (!saveXLSXtoCSV(&document, fileName, separator, lineEnd)) {
        // A write failure has no reason of its own here, so a fixed sentence names the file.
        if (error)
            *error = QStringLiteral("%1 cannot be written").arg(fileName);
        return false;
    }
    return true;
}

XLSXHelper::Rows XLSXHelper::transpose(const Rows& rows)
{
    // The result has one row per column of the longest input row and one entry per input row.
    qsizetype longest = 0;
    for (const QList<QVariant>& row : rows)
        longest = std::max(longest, row.size());
    Rows result;
    if (longest == 0)
        return result;
    // Shorter rows leave empty texts: [[1,2],[3]] becomes [[1,3],[2,""]]; an input with no values
    // gives an empty list.
    result = Rows(longest, QList<QVariant>(rows.size(), QVariant(QString())));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (qsizetype j = 0; j < rows.at(i).size(); ++j)
            result[j][i] = rows.at(i).at(j);
    }
    return result;
}
