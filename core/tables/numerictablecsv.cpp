/*
 * Keeps rows of QVariant cells in m_values, column names in m_headers and formats keyed by column
 * index in m_cellFormats. writeHeaders takes a snapshot of the formats into m_writeFormats, and
 * writeDataLine encodes rows with that snapshot, so a head must be written before any data line;
 * save and startContinuousRecord both keep this order. load checks the first bytes for the binary
 * marker and hands the file to loadBinary or loadText. A continuous record opens a file and writes
 * the head once. After that, writeLastLine appends the newest row each time, until stopWriting
 * closes the file.
 */
#include "core/tables/numerictablecsv.h"

#include "core/files/fileutilities.h"
#include "core/text/texthelper.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// load compares this many leading bytes with the marker, and the marker is also the first of the
// four head lines.
const QByteArray binaryMarker = QByteArrayLiteral("[Binary]");

// Head lines hold names only; a longer "line" means the file is no table.
constexpr qint64 maxHeadLineLength = 1 << 20;

enum class BinaryType { Int8, Int16, Int32, Int64, Float, Double };

// 1- and 2-decimal formats take 4-byte floats; the default covers Double, 3-decimal and Text, so a
// text column is written as an 8-byte double in the binary form.
BinaryType binaryTypeOf(NumericTableCSV::CellNumberFormat format)
{
    switch (format) {
    case NumericTableCSV::CellNumberFormat_Int8: return BinaryType::Int8;
    case NumericTableCSV::CellNumberFormat_Int16: return BinaryType::Int16;
    case NumericTableCSV::CellNumberFormat_Int32: return BinaryType::Int32;
    case NumericTableCSV::CellNumberFormat_Int64: return BinaryType::Int64;
    case NumericTableCSV::CellNumberFormat_Double_1precision:
    case NumericTableCSV::CellNumberFormat_Double_2precision: return BinaryType::Float;
    default: return BinaryType::Double;
    }
}

QString binaryTypeName(BinaryType type)
{
    switch (type) {
    case BinaryType::Int8: return QStringLiteral("int8");
    case BinaryType::Int16: return QStringLiteral("int16");
    case BinaryType::Int32: return QStringLiteral("int32");
    case BinaryType::Int64: return QStringLiteral("int64");
    case BinaryType::Float: return QStringLiteral("float");
    case BinaryType::Double: return QStringLiteral("double");
    }
    // Reached only for a value outside the enum.
    return QStringLiteral("double");
}

int binaryTypeSize(BinaryType type)
{
    switch (type) {
    case BinaryType::Int8: return 1;
    case BinaryType::Int16: return 2;
    case BinaryType::Int32: return 4;
    case BinaryType::Int64: return 8;
    case BinaryType::Float: return 4;
    case BinaryType::Double: return 8;
    }
    return 8;
}

// Integer formats print in base 10, with Int64 kept wide through toLongLong; decimal formats pass
// their digit count to TextHelper::numToStr, and Text prints the variant as it is.
QString textOf(const QVariant& value, NumericTableCSV::CellNumberFormat format)
{
    switch (format) {
    case NumericTableCSV::CellNumberFormat_Int8:
    case NumericTableCSV::CellNumberFormat_Int16:
    case NumericTableCSV::CellNumberFormat_Int32: return QString::number(value.toInt(), 10);
    case NumericTableCSV::CellNumberFormat_Int64: return QString::number(value.toLongLong(), 10);
    case NumericTableCSV::CellNumberFormat_Double_1precision: return TextHelper::numToStr(value.toDouble(), 1, false);
    case NumericTableCSV::CellNumberFormat_Double_2precision: return TextHelper::numToStr(value.toDouble(), 2, false);
    case NumericTableCSV::CellNumberFormat_Double_3precision: return TextHelper::numToStr(value.toDouble(), 3, false);
    case NumericTableCSV::CellNumberFormat_Text: return value.toString();
    default: return TextHelper::numToStr(value.toDouble(), -1, false);
    }
}

// One head line of the binary form, without its line end; false when the
// line is longer than any head line can sensibly be.
bool readHeadLine(QFile& file, QByteArray& line)
{
    // Reading one byte past the limit is what exposes an over-long line: a result longer than the
    // limit cannot be a complete head line.
    line = file.readLine(maxHeadLineLength + 1);
    if (line.size() > maxHeadLineLength)
        return false;
    // Both characters are stripped, so heads written with "\r\n" read the same.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return true;
}

} // namespace

NumericTableCSV::NumericTableCSV(QObject* parent) : QObject(parent), m_separator(QStringLiteral(";")) {}

NumericTableCSV::~NumericTableCSV()
{
    stopWriting();
}

// Formats are keyed by index, so after new headers they apply to whatever column now has that
// index.
void NumericTableCSV::setHeaders(QList<QString> headers)
{
    m_headers = std::move(headers);
    m_values.clear();
}

void NumericTableCSV::addHeader(const QString& name, CellNumberFormat format)
{
    // A duplicate name is ignored, and its format is not changed either.
    if (m_headers.contains(name))
        return;
    m_headers.append(name);
    m_cellFormats.insert(int(m_headers.size()) - 1, format);
    // Existing rows are padded with an int 0, whereas setValue pads with the double 0.0.
    for (QList<QVariant>& row : m_values)
        row.append(QVariant(0));
}

int NumericTableCSV::headerCount() const { return int(m_headers.size()); }
QList<QString> NumericTableCSV::headers() const { return m_headers; }
// -1 for an unknown name; the name-based overloads rely on the index checks rejecting it.
int NumericTableCSV::columnIndex(const QString& name) const { return int(m_headers.indexOf(name)); }

void NumericTableCSV::setCellFormat(const QString& name, CellNumberFormat format)
{
    const int column = columnIndex(name);
    if (column >= 0)
        setCellFormat(column, format);
}

void NumericTableCSV::setCellFormat(int column, CellNumberFormat format)
{
    m_cellFormats.insert(column, format);
}

QMap<int, NumericTableCSV::CellNumberFormat> NumericTableCSV::cellFormats() const { return m_cellFormats; }

NumericTableCSV::CellNumberFormat NumericTableCSV::formatOf(int column) const
{
    // Columns without a set format are treated as plain doubles.
    return m_cellFormats.value(column, CellNumberFormat_Double);
}

void NumericTableCSV::setValue(int row, int column, QVariant value)
{
    // A row past the end grows the table: with two headers on an empty table, setValue(3, 1, v)
    // creates four rows of two 0.0 cells before storing v.
    if (column < 0 || column >= headerCount() || row < 0)
        return;
    while (m_values.size() <= row)
        m_values.append(QList<QVariant>(headerCount(), QVariant(0.0)));
    QList<QVariant>& cells = m_values[row];
    // Rows read from short text lines are padded like new rows.
    while (cells.size() <= column)
        cells.append(QVariant(0.0));
    cells[column] = std::move(value);
}

void NumericTableCSV::setValue(int row, const QString& name, QVariant value)
{
    const int column = columnIndex(name);
    if (column >= 0)
        setValue(row, column, std::move(value));
}

// Touches only existing rows, so it does nothing on an empty table.
void NumericTableCSV::setColumnValue(int column, QVariant value)
{
    if (column < 0 || column >= headerCount())
        return;
    for (int row = 0; row < count(); ++row)
        setValue(row, column, value);
}

void NumericTableCSV::setColumnValue(const QString& name, QVariant value)
{
    setColumnValue(columnIndex(name), std::move(value));
}

// Columns come first here, unlike setValue.
QVariant NumericTableCSV::valueAt(int column, int row) const
{
    if (row < 0 || row >= count() || column < 0)
        return QVariant(0);
    const QList<QVariant>& cells = m_values.at(row);
    if (column >= cells.size())
        return QVariant(0);
    return cells.at(column);
}

QVariant NumericTableCSV::valueAt(const QString& name, int row) const
{
    return valueAt(columnIndex(name), row);
}

double NumericTableCSV::doubleValueAt(int column, int row) const { return valueAt(column, row).toDouble(); }
double NumericTableCSV::doubleValueAt(const QString& name, int row) const { return valueAt(name, row).toDouble(); }

QList<QVariant> NumericTableCSV::valuesAt(int column, int from, int to) const
{
    QList<QVariant> result;
    if (column < 0 || column >= headerCount())
        return result;
    const int first = std::max(from, 0);
    // Both ends are clamped: with 10 rows, from -2 and to 20 give rows 0 to 9, and to = -1 also
    // gives all rows.
    const int last = to < 0 ? count() : std::min(to, count());
    for (int row = first; row < last; ++row)
        result.append(valueAt(column, row));
    return result;
}

QList<QVariant> NumericTableCSV::valuesAt(const QString& name, int from, int to) const
{
    return valuesAt(columnIndex(name), from, to);
}

QList<double> NumericTableCSV::doubleValuesAt(int column, int from, int to) const
{
    QList<double> result;
    // Text cells that are not numbers convert to 0.
    for (const QVariant& value : valuesAt(column, from, to))
        result.append(value.toDouble());
    return result;
}

QList<double> NumericTableCSV::doubleValuesAt(const QString& name, int from, int to) const
{
    return doubleValuesAt(columnIndex(name), from, to);
}

int NumericTableCSV::count() const { return int(m_values.size()); }
void NumericTableCSV::resetValues() { m_values.clear(); }
QString NumericTableCSV::currentFilePath() const { return m_currentFilePath; }

// Later format changes do not reach a running record, because writeDataLine reads only this
// snapshot. The binary head is four lines: the marker, the names, the type names and the byte
// sizes. For example, an Int16 column and a 2-decimal column give "int16;float;" and "2;4;".
bool NumericTableCSV::writeHeaders(QIODevice* file, bool text)
{
    if (!file || !file->isOpen())
        return false;
    m_writeFormats.clear();
    for (int column = 0; column < headerCount(); ++column)
        m_writeFormats.append(formatOf(column));
    QString head;
    if (text) {
        for (const QString& header : m_headers)
            head += header + m_separator;
        head += QLatin1Char('\n');
    } else {
        QString names, types, sizes;
        for (int column = 0; column < headerCount(); ++column) {
            const BinaryType type = binaryTypeOf(m_writeFormats.at(column));
            names += m_headers.at(column) + m_separator;
            types += binaryTypeName(type) + m_separator;
            sizes += QString::number(binaryTypeSize(type)) + m_separator;
        }
        head = QString::fromLatin1(binaryMarker) + QLatin1Char('\n') + names + QLatin1Char('\n') + types
               + QLatin1Char('\n') + sizes + QLatin1Char('\n');
    }
    return FileUtilities::writeAll(*file, head.toUtf8());
}

bool NumericTableCSV::writeDataLine(QIODevice* file, int row, bool text)
{
    if (!file || !file->isOpen() || row < 0 || row >= count())
        return false;
    const QList<QVariant>& cells = m_values.at(row);
    // Headers added after writeHeaders have no snapshot entry and are left out of the output.
    const int columns = int(std::min(m_headers.size(), m_writeFormats.size()));
    if (text) {
        QString line;
        // A text line stops at the shorter of the row and the column count; the binary branch
        // instead pads missing cells with 0, so every record has the same width.
        for (int column = 0; column < columns && column < cells.size(); ++column)
            line += textOf(cells.at(column), m_writeFormats.at(column)) + m_separator;
        line += QLatin1Char('\n');
        return FileUtilities::writeAll(*file, line.toUtf8());
    }
    QByteArray record;
    QDataStream stream(&record, QIODevice::WriteOnly);
    // Big-endian here matches what loadBinary expects.
    stream.setByteOrder(QDataStream::BigEndian);
    for (int column = 0; column < columns; ++column) {
        const QVariant value = column < cells.size() ? cells.at(column) : QVariant(0);
        switch (binaryTypeOf(m_writeFormats.at(column))) {
        case BinaryType::Int8: stream << qint8(value.toInt()); break;
        case BinaryType::Int16: stream << qint16(value.toInt()); break;
        case BinaryType::Int32: stream << qint32(value.toInt()); break;
        case BinaryType::Int64: stream << qint64(value.toLongLong()); break;
        case BinaryType::Float:
            // The stream's precision applies to every float and double it writes, so it is set for
            // each cell; float and double columns may alternate.
            stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
            stream << value.toFloat();
            break;
        case BinaryType::Double:
            stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
            stream << value.toDouble();
            break;
        }
    }
    return FileUtilities::writeAll(*file, record);
}

bool NumericTableCSV::save(const QString& path, bool text)
{
    // An empty table writes nothing and leaves any existing file untouched.
    if (m_headers.isEmpty() || m_values.isEmpty())
        return false;
    FileUtilities::createIfNotExists(QFileInfo(path).absolutePath());
    // Written beside the target and moved into place only when complete, so
    // that a full disk leaves the previous file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!writeHeaders(&file, text)) {
        file.cancelWriting();
        return false;
    }
    for (int row = 0; row < count(); ++row) {
        if (!writeDataLine(&file, row, text)) {
            file.cancelWriting();
            return false;
        }
    }
    return FileUtilities::commitSaveFile(file);
}

bool NumericTableCSV::load(const QString& path)
{
    // Cleared before the file is opened, so a failed load leaves no headers or rows, yet still
    // records the path. Cell formats are cleared only by a binary load.
    m_headers.clear();
    m_values.clear();
    m_currentFilePath = path;

    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    // Any file shorter than the marker fails, even a short text table.
    if (file.size() < binaryMarker.size())
        return false;
    const bool binary = file.read(binaryMarker.size()) == binaryMarker;
    // Both loaders read from the start; the binary one reads the marker again as its first head
    // line.
    if (!file.seek(0))
        return false;
    return binary ? loadBinary(file) : loadText(file);
}

bool NumericTableCSV::loadBinary(QFile& file)
{
    QByteArray marker, names, types, sizes;
    if (!readHeadLine(file, marker) || !readHeadLine(file, names) || !readHeadLine(file, types)
        || !readHeadLine(file, sizes))
        return false;
    const QString separator = m_separator;
    m_headers = TextHelper::splitAndTrim(QString::fromUtf8(names), separator);
    const QStringList typeNames = TextHelper::splitAndTrim(QString::fromUtf8(types), separator);
    const QStringList sizeTexts = TextHelper::splitAndTrim(QString::fromUtf8(sizes), separator);
    // Without columns no record would ever consume a byte.
    if (m_headers.isEmpty() || m_headers.size() != typeNames.size() || m_headers.size() != sizeTexts.size())
        return false;

    // "int" is accepted as well as "int32". "float" loads as 2 decimals, which binaryTypeOf turns
    // back into a 4-byte float, so a binary table saves again with the same widths.
    static const QMap<QString, CellNumberFormat> formatsByName{
        {QStringLiteral("int"), CellNumberFormat_Int32},   {QStringLiteral("int32"), CellNumberFormat_Int32},
        {QStringLiteral("int8"), CellNumberFormat_Int8},   {QStringLiteral("int16"), CellNumberFormat_Int16},
        {QStringLiteral("int64"), CellNumberFormat_Int64}, {QStringLiteral("float"), CellNumberFormat_Double_2precision},
        {QStringLiteral("double"), CellNumberFormat_Double}};
    QList<BinaryType> columnTypes;
    QMap<int, CellNumberFormat> formats;
    for (int column = 0; column < typeNames.size(); ++column) {
        const auto it = formatsByName.constFind(typeNames.at(column));
        // A record with a column of unknown width cannot be read at all.
        if (it == formatsByName.constEnd())
            return false;
        formats.insert(column, it.value());
        columnTypes.append(binaryTypeOf(it.value()));
    }
    // The formats are replaced only once every type name is known.
    m_cellFormats = formats;

    QDataStream stream(&file);
    stream.setByteOrder(QDataStream::BigEndian);
    while (!stream.atEnd()) {
        QList<QVariant> row;
        row.reserve(columnTypes.size());
        for (const BinaryType type : columnTypes) {
            switch (type) {
            // The narrow integers are stored as int, and Int64 as qlonglong, as the text of textOf
            // expects.
            case BinaryType::Int8: { qint8 v = 0; stream >> v; row.append(QVariant(int(v))); break; }
            case BinaryType::Int16: { qint16 v = 0; stream >> v; row.append(QVariant(int(v))); break; }
            case BinaryType::Int32: { qint32 v = 0; stream >> v; row.append(QVariant(int(v))); break; }
            case BinaryType::Int64: { qint64 v = 0; stream >> v; row.append(QVariant(qlonglong(v))); break; }
            case BinaryType::Float: {
                stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
                float v = 0.f;
                stream >> v;
                row.append(QVariant(v));
                break;
            }
            case BinaryType::Double: {
                stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
                double v = 0.0;
                stream >> v;
                row.append(QVariant(v));
                break;
            }
            }
        }
        // A record cut short (a recording that ended abruptly) is not data:
        // the complete rows before it stay, the load reports the damage.
        if (stream.status() != QDataStream::Ok)
            return false;
        m_values.append(row);
    }
    return true;
}

bool NumericTableCSV::loadText(QFile& file)
{
    const QString content = QString::fromUtf8(file.readAll());
    if (file.error() != QFileDevice::NoError)
        return false;
    // A "\r" left at the end of a data line is removed by trimmed below. A header with no line end
    // at all gives one line and fails, while "a;b;\n" loads with no rows.
    const QStringList lines = content.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    if (lines.size() < 2)
        return false;
    m_headers = TextHelper::splitAndTrim(lines.first(), m_separator);
    if (m_headers.isEmpty())
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines.at(i);
        line.replace(QLatin1Char(','), QLatin1Char('.'));
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        QList<QVariant> row;
        // Cells are kept as strings and converted only when read. A trailing separator adds an
        // empty last cell, so "1;2;" gives three cells.
        for (const QString& part : line.split(m_separator, Qt::KeepEmptyParts))
            row.append(QVariant(part));
        m_values.append(row);
    }
    return true;
}

bool NumericTableCSV::startContinuousRecord(const QString& path, bool text)
{
    // An earlier record is closed first, so only one record file is open at a time.
    stopWriting();
    m_recordStarted = false;
    FileUtilities::createIfNotExists(QFileInfo(path).absolutePath());
    auto file = std::make_unique<QFile>(path);
    // Truncate makes a new record replace the file rather than append to it.
    if (file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_recordFile = std::move(file);
        m_recordStarted = true;
        m_recordText = text;
        // The head's result is not checked; the record counts as started once the file is open.
        writeHeaders(m_recordFile.get(), text);
    }
    return m_recordStarted;
}

bool NumericTableCSV::writeLastLine()
{
    // Only the last row is written, so this must follow each added row; calling it twice writes
    // the same row twice.
    if (!m_recordFile || m_values.isEmpty())
        return false;
    return writeDataLine(m_recordFile.get(), count() - 1, m_recordText);
}

bool NumericTableCSV::stopWriting()
{
    // False when no record is open; the destructor relies on this to make the call harmless.
    if (!m_recordFile)
        return false;
    m_recordFile->close();
    m_recordFile.reset();
    return true;
}
