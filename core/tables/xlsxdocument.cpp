#include "core/tables/xlsxdocument.h"

#include "core/files/claimedtemporarydir.h"
#include "core/files/fileutilities.h"
#include "core/numbers/numerichelpers.h"
#include "core/platform/platformlocale.h"
#include "core/threads/longtask.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QLibrary>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <type_traits>
#include <vector>

namespace {

enum class Kind : quint8 { Blank, Number, Text, Boolean };

// 16 bytes a cell: a full record of samples stays a few megabytes.
struct Cell
{
    double number = 0.0;
    qint32 text = -1;
    quint16 column = 0; // 1-based
    Kind kind = Kind::Blank;
};
static_assert(XLSXDocument::maxColumns <= 0xFFFF, "a column must fit into Cell::column");

// Only the cells that hold something are kept, in column order: a row with
// one cell in the last column costs one cell, not 16384.
struct Row
{
    int number = 0; // 1-based
    std::vector<Cell> cells;
};

bool cellBefore(const Cell& cell, int column)
{
    return cell.column < column;
}

bool rowBefore(const Row& row, int number)
{
    return row.number < number;
}

struct Sheet
{
    QString name;
    bool worksheet = true;
    std::vector<Row> rows; // rows with cells only, in row order
    // The range ever written to, blank cells left out; 0 while empty.
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    std::map<int, double> widths;

    const Cell* find(int row, int column) const
    {
        const auto r = std::lower_bound(rows.begin(), rows.end(), row, rowBefore);
        if (r == rows.end() || r->number != row)
            return nullptr;
        const auto c = std::lower_bound(r->cells.begin(), r->cells.end(), column, cellBefore);
        return c == r->cells.end() || c->column != column ? nullptr : &*c;
    }

    void widenRange(int row, int column)
    {
        firstRow = firstRow == 0 ? row : std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
        firstColumn = firstColumn == 0 ? column : std::min(firstColumn, column);
        lastColumn = std::max(lastColumn, column);
    }
};

// Display width of a text in character cells: East Asian wide characters take
// two, the widest line counts.
int textWidth(const QString& text)
{
    int widest = 0;
    int current = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\n') {
            widest = std::max(widest, current);
            current = 0;
            continue;
        }
        if (QChar::isLowSurrogate(c))
            continue;
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF)
                          || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
                          || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
                          || (c >= 0xFFE0 && c <= 0xFFE6) || QChar::isHighSurrogate(c);
        current += wide ? 2 : 1;
    }
    return std::max(widest, current);
}

// Spreadsheet programs show a number in the General format with at most
// 11 characters.
constexpr int widestNumber = 11;

int numberWidth(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::min(int(result.ptr - buffer), widestNumber);
}

QString cutText(QString text)
{
    if (text.size() > XLSXDocument::maxTextLength) {
        qsizetype length = XLSXDocument::maxTextLength;
        if (text.at(length - 1).isHighSurrogate())
            --length;
        text.truncate(length);
    }
    return text;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Spreadsheet programs read "_xHHHH_" in a text as the character HHHH. An
// underscore that begins such a sequence in the text itself is written as
// "_x005F_" (the underscore's own escape), so that the text reads back as it
// is. Sequences may share underscores ("_x0041_x0042_"): each is escaped.
QString escapeLiteralEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString result;
    result.reserve(text.size() + 16);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        const bool startsSequence = c == u'_' && i + 6 < size && text.at(i + 1) == u'x' && isHexDigit(text.at(i + 2))
                                    && isHexDigit(text.at(i + 3)) && isHexDigit(text.at(i + 4))
                                    && isHexDigit(text.at(i + 5)) && text.at(i + 6) == u'_';
        if (startsSequence)
            result += QLatin1String("_x005F_");
        else
            result += c;
    }
    return result;
}

// --- reading zip entries through QFile, so any path Qt can open works --------

// minizip seeks before nearly every small read, and a damaged central
// directory makes it walk an extra field two bytes at a time, for up to 64 KiB
// per entry and again on every entry look-up. A buffered QFile refills 16 KiB
// after each of those seeks (seconds for a 2 KB file), so the stream keeps a
// read-ahead window of its own that a seek does not discard.
struct ZipFileStream
{
    static constexpr qint64 windowSize = 64 * 1024;

    QFile file;
    QByteArray window;
    qint64 windowStart = 0;
    qint64 position = 0;
    qint64 size = 0;
    bool failed = false;
};

voidpf ZCALLBACK qfileZipOpen(voidpf, const void* fileName, int)
{
    auto* stream = new ZipFileStream;
    stream->file.setFileName(*static_cast<const QString*>(fileName));
    if (!stream->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        delete stream;
        return nullptr;
    }
    stream->size = stream->file.size();
    return stream;
}

uLong ZCALLBACK qfileZipRead(voidpf, voidpf opaque, void* buffer, uLong size)
{
    auto* stream = static_cast<ZipFileStream*>(opaque);
    char* out = static_cast<char*>(buffer);
    const qint64 wanted = qint64(std::min<quint64>(size, quint64(std::numeric_limits<qint64>::max())));
    qint64 done = 0;
    while (done < wanted && stream->position < stream->size) {
        const qint64 offset = stream->position - stream->windowStart;
        if (offset >= 0 && offset < stream->window.size()) {
            const qint64 count = std::min(wanted - done, stream->window.size() - offset);
            std::memcpy(out + done, stream->window.constData() + offset, size_t(count));
            done += count;
            stream->position += count;
            continue;
        }
        if (!stream->file.seek(stream->position)) {
            stream->failed = true;
            break;
        }
        // Inflating reads whole blocks: they go straight into the caller's buffer.
        if (wanted - done >= ZipFileStream::windowSize) {
            const qint64 count = stream->file.read(out + done, wanted - done);
            if (count <= 0) {
                stream->failed = count < 0;
                break;
            }
            done += count;
            stream->position += count;
            continue;
        }
        stream->window.resize(ZipFileStream::windowSize);
        const qint64 count = stream->file.read(stream->window.data(), ZipFileStream::windowSize);
        if (count <= 0) {
            stream->window.clear();
            stream->failed = count < 0;
            break;
        }
        stream->window.resize(count);
        stream->windowStart = stream->position;
    }
    return uLong(done);
}

uLong ZCALLBACK qfileZipWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK qfileZipTell(voidpf, voidpf opaque)
{
    return ZPOS64_T(static_cast<ZipFileStream*>(opaque)->position);
}

long ZCALLBACK qfileZipSeek(voidpf, voidpf opaque, ZPOS64_T offset, int origin)
{
    auto* stream = static_cast<ZipFileStream*>(opaque);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = stream->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = stream->size;
    // The offset is signed, as for fseek; offsets read from a damaged archive
    // must neither overflow nor land before the start.
    const qint64 delta = qint64(offset);
    if ((delta > 0 && base > std::numeric_limits<qint64>::max() - delta) || base + delta < 0)
        return -1;
    stream->position = base + delta;
    return 0;
}

int ZCALLBACK qfileZipClose(voidpf, voidpf opaque)
{
    delete static_cast<ZipFileStream*>(opaque);
    return 0;
}

int ZCALLBACK qfileZipError(voidpf, voidpf opaque)
{
    auto* stream = static_cast<ZipFileStream*>(opaque);
    return stream->failed || stream->file.error() != QFileDevice::NoError ? 1 : 0;
}

// The entry currently open in the archive, read as it is inflated.
class ZipEntryDevice : public QIODevice
{
public:
    explicit ZipEntryDevice(unzFile zip) : m_zip(zip) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int read = unzReadCurrentFile(m_zip, data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
        return read < 0 ? -1 : read;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile m_zip;
};

class ZipReader
{
public:
    explicit ZipReader(const QString& fileName) : m_fileName(fileName)
    {
        zlib_filefunc64_def functions{qfileZipOpen, qfileZipRead, qfileZipWrite, qfileZipTell, qfileZipSeek, qfileZipClose, qfileZipError, nullptr};
        m_zip = unzOpen2_64(&m_fileName, &functions);
    }
    ~ZipReader()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    bool isOpen() const { return m_zip != nullptr; }
    bool contains(const QString& entry) const
    {
        return unzLocateFile(m_zip, entry.toUtf8().constData(), 2) == UNZ_OK;
    }

    // Streams one entry into the parser; false when it is missing or damaged.
    template <typename Parse>
    bool parse(const QString& entry, Parse parseXml, QString* error)
    {
        if (unzLocateFile(m_zip, entry.toUtf8().constData(), 2) != UNZ_OK
            || unzOpenCurrentFile(m_zip) != UNZ_OK) {
            *error = QStringLiteral("%1 is missing from the workbook").arg(entry);
            return false;
        }
        ZipEntryDevice device(m_zip);
        device.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&device);
        parseXml(xml);
        const bool xmlOk = !xml.hasError();
        const QString xmlError = xml.errorString();
        const int closed = unzCloseCurrentFile(m_zip);
        if (!xmlOk) {
            *error = QStringLiteral("%1: %2").arg(entry, xmlError);
            return false;
        }
        if (closed != UNZ_OK) {
            *error = QStringLiteral("%1 is damaged").arg(entry);
            return false;
        }
        return true;
    }

    // Inflates every entry, which checks its CRC, and counts the worksheets
    // that end as a worksheet must. libxlsxwriter does not notice every failed
    // write (a full disk), so its success alone does not prove a whole file.
    // False as well once `stop` says so, looked at between megabytes.
    bool verifyWorkbook(int expectedWorksheets, const std::function<bool()>& stop)
    {
        int completeWorksheets = 0;
        int status = unzGoToFirstFile(m_zip);
        for (; status == UNZ_OK; status = unzGoToNextFile(m_zip)) {
            char name[512];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
                || unzOpenCurrentFile(m_zip) != UNZ_OK)
                return false;
            // Only the last bytes matter; the rest is inflated into one
            // reused buffer without copying it anywhere.
            static constexpr int bufferSize = 1 << 20;
            std::unique_ptr<char[]> buffer(new char[bufferSize]);
            QByteArray tail;
            int read = 0;
            while ((read = unzReadCurrentFile(m_zip, buffer.get(), bufferSize)) > 0) {
                if (stop()) {
                    unzCloseCurrentFile(m_zip);
                    return false;
                }
                if (read >= 64) {
                    tail = QByteArray(buffer.get() + read - 64, 64);
                } else {
                    tail.append(buffer.get(), read);
                    tail = tail.right(64);
                }
            }
            if (unzCloseCurrentFile(m_zip) != UNZ_OK || read < 0)
                return false;
            const QByteArray entry(name);
            if (entry.startsWith("xl/worksheets/sheet") && entry.endsWith(".xml")) {
                if (!tail.trimmed().endsWith("</worksheet>"))
                    return false;
                ++completeWorksheets;
            }
        }
        return status == UNZ_END_OF_LIST_OF_FILE && completeWorksheets == expectedWorksheets;
    }

private:
    QString m_fileName;
    unzFile m_zip = nullptr;
};

QString relationshipId(const QXmlStreamAttributes& attributes)
{
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
            return attribute.value().toString();
    }
    return QString();
}

struct Relationship
{
    QString type;
    QString target;
};

// Relationship id to (type, target as an archive path).
QHash<QString, Relationship> readRelationships(ZipReader& zip, const QString& part, QString* error, bool* ok)
{
    QHash<QString, Relationship> result;
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    const QString folder = slash < 0 ? QString() : part.left(slash + 1);
    const QString relsPath = folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    if (!zip.contains(relsPath)) {
        *ok = true;
        return result;
    }
    *ok = zip.parse(relsPath, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship") {
                const QXmlStreamAttributes a = xml.attributes();
                QString target = a.value(QStringLiteral("Target")).toString();
                target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QDir::cleanPath(folder + target);
                result.insert(a.value(QStringLiteral("Id")).toString(),
                              {a.value(QStringLiteral("Type")).toString(), target});
            }
        }
    }, error);
    return result;
}

// Texts of shared-string items and inline strings: every <t> of the item,
// phonetic runs left out; "_xHHHH_" stands for a character XML cannot carry.
QString readStringItem(QXmlStreamReader& xml)
{
    QString text;
    const QString endName = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    if (text.contains(QLatin1String("_x"))) {
        static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
        QString decoded;
        qsizetype last = 0;
        auto it = escaped.globalMatch(text);
        while (it.hasNext()) {
            const auto match = it.next();
            decoded += QStringView(text).mid(last, match.capturedStart() - last);
            decoded += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
            last = match.capturedEnd();
        }
        decoded += QStringView(text).mid(last);
        text = decoded;
    }
    return text;
}

bool parseCellReference(QStringView reference, int& row, int& column)
{
    qint64 c = 0;
    qint64 r = 0;
    qsizetype i = 0;
    const auto isAsciiLetter = [](QChar ch) { return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'); };
    const auto isAsciiDigit = [](QChar ch) { return ch >= u'0' && ch <= u'9'; };
    for (; i < reference.size() && isAsciiLetter(reference.at(i)); ++i) {
        c = c * 26 + (reference.at(i).toUpper().unicode() - u'A' + 1);
        if (c > XLSXDocument::maxColumns)
            return false;
    }
    for (; i < reference.size() && isAsciiDigit(reference.at(i)); ++i) {
        r = r * 10 + (reference.at(i).unicode() - u'0');
        if (r > XLSXDocument::maxRows)
            return false;
    }
    if (i != reference.size() || c < 1 || r < 1)
        return false;
    row = int(r);
    column = int(c);
    return true;
}

} // namespace

namespace {

// What a value becomes in a workbook cell.
struct CellValue
{
    Kind kind = Kind::Blank;
    double number = 0.0;
    QString text; // cut to what a cell holds
};

CellValue cellValueOf(const QVariant& value)
{
    CellValue cell;
    if (!value.isValid() || value.isNull())
        return cell;
    if (value.typeId() == QMetaType::Bool) {
        cell.kind = Kind::Boolean;
        cell.number = value.toBool() ? 1.0 : 0.0;
        return cell;
    }
    const bool isNumber = XLSXDocument::isNumberType(value.typeId());
    double number = 0.0;
    if (isNumber) {
        // A float with the digits it carries: 0.1f is stored as 0.1 rather
        // than as 0.10000000149011612, 125.33334f as 125.3333.
        number = value.typeId() == QMetaType::Float ? floatDigits(value.toFloat()) : value.toDouble();
        if (std::isfinite(number)) {
            cell.kind = Kind::Number;
            cell.number = number;
            return cell;
        }
    }
    // NaN and infinities, which a workbook cannot hold as numbers, as texts
    cell.text = cutText(isNumber ? QVariant(number).toString() : value.toString());
    if (!cell.text.isEmpty())
        cell.kind = Kind::Text;
    return cell;
}

// Display width of a cell, -1 for a blank one; `widest` is the column's
// widest so far, which no number can exceed once it is at widestNumber.
int cellWidth(Kind kind, double number, const QString& text, int widest)
{
    switch (kind) {
    case Kind::Blank: return -1;
    // Formatting is the costly part, and a column of samples is at the
    // widest a number can be after its first few.
    case Kind::Number: return widest >= widestNumber ? widestNumber : numberWidth(number);
    case Kind::Boolean: return number != 0.0 ? 4 : 5;
    case Kind::Text: return textWidth(text);
    }
    return -1;
}

// A little room beside the text, as spreadsheet programs leave it; a column
// is at most 255 characters wide.
double columnWidthFor(int widest)
{
    return std::min(255.0, std::max(1.0, widest * 1.1 + 1.0));
}

// libxlsxwriter, loaded when a workbook is first written rather than with
// the program: it brings libcrypto, and the two would cost every start a few
// milliseconds of the dynamic loader's work that only an export needs. Its
// functions keep the types its header gives them.
struct Xlsxwriter
{
    decltype(&workbook_new_opt) workbookNew = nullptr;
    decltype(&lxw_workbook_free) workbookFree = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&worksheet_set_column) setColumn = nullptr;
    decltype(&worksheet_write_number) writeNumber = nullptr;
    decltype(&worksheet_write_boolean) writeBoolean = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_activate) activate = nullptr;
    decltype(&workbook_close) workbookClose = nullptr;
    decltype(&lxw_strerror) errorText = nullptr;
    // Why it cannot be used; empty when every function was found.
    QString error;

    // Loaded on the first call, from any thread; never unloaded.
    static const Xlsxwriter& instance()
    {
        static const Xlsxwriter library = load();
        return library;
    }

private:
    static Xlsxwriter load()
    {
        Xlsxwriter result;
        QLibrary library(QStringLiteral(VASOMER_XLSXWRITER_LIBRARY));
        if (!library.load()) {
            result.error = library.errorString();
            return result;
        }
        const auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
            if (!function && result.error.isEmpty())
                result.error = QStringLiteral("%1 has no %2").arg(library.fileName(), QLatin1String(name));
        };
        find(result.workbookNew, "workbook_new_opt");
        find(result.workbookFree, "lxw_workbook_free");
        find(result.addWorksheet, "workbook_add_worksheet");
        find(result.setColumn, "worksheet_set_column");
        find(result.writeNumber, "worksheet_write_number");
        find(result.writeBoolean, "worksheet_write_boolean");
        find(result.writeString, "worksheet_write_string");
        find(result.activate, "worksheet_activate");
        find(result.workbookClose, "workbook_close");
        find(result.errorText, "lxw_strerror");
        return result;
    }
};

// The workbook file being written: libxlsxwriter in its constant-memory mode
// (rows in order, each written out when the next begins) in a temporary
// folder, checked when complete and only then put in place. For its life the
// calling thread prints numbers in the C locale: libxlsxwriter prints them
// with printf, and a decimal comma would make the workbook unreadable.
//
// libxlsxwriter keeps every sheet's rows in a temporary file of its own until
// the workbook is packed; its temporary files go into the same folder (the
// option tmpdir), where they are removed as soon as they are opened, so that
// they go when closed, and the folder goes with the output.
class WorkbookOutput
{
public:
    bool open(QString& message)
    {
        if (!m_folder.isValid()) {
            m_message = FileUtilities::writeFailureReason(QDir::tempPath(), m_folder.errorString());
            message = m_message;
            return false;
        }
        if (!m_library.error.isEmpty()) {
            m_message = QStringLiteral("The workbook library cannot be loaded: %1").arg(m_library.error);
            message = m_message;
            return false;
        }
        const QByteArray path = QFile::encodeName(workPath());
        QByteArray folder = QFile::encodeName(m_folder.path());
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = folder.data();
        options.use_zip64 = LXW_FALSE;
        errno = 0;
        m_workbook = m_library.workbookNew(path.constData(), &options);
        if (!m_workbook) {
            m_message = temporaryFailure(errno);
            message = m_message;
            return false;
        }
        return true;
    }

    ~WorkbookOutput()
    {
        if (!m_workbook)
            return;
        // Abandoned: nothing is written. libxlsxwriter closes the sheets'
        // temporary files only when it packs them; freed without that, they
        // would stay open, nameless, holding their rows' room on the disk
        // and a file handle each until the program ends.
        for (lxw_worksheet* worksheet : m_worksheets) {
            if (worksheet->optimize_tmpfile) {
                std::fclose(worksheet->optimize_tmpfile);
                worksheet->optimize_tmpfile = nullptr;
            }
        }
        m_library.workbookFree(m_workbook);
    }

    bool failed() const { return m_failure != LXW_NO_ERROR; }
    int sheetCount() const { return int(m_worksheets.size()); }
    // Why the workbook failed so far; empty while it has not.
    QString message() const { return m_message; }

    bool addWorksheet(const QString& name)
    {
        if (failed())
            return false;
        errno = 0;
        lxw_worksheet* worksheet = m_library.addWorksheet(m_workbook, name.toUtf8().constData());
        if (!worksheet) {
            // The name was made acceptable before: what failed is the
            // sheet's temporary file.
            m_failure = LXW_ERROR_CREATING_TMPFILE;
            m_message = temporaryFailure(errno);
            return false;
        }
        m_worksheets.push_back(worksheet);
        return true;
    }

    void setColumnWidth(int column, double width)
    {
        if (!m_worksheets.empty())
            m_library.setColumn(m_worksheets.back(), lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
    }

    // Into the last sheet added; 1-based.
    bool writeCell(int row, int column, Kind kind, double number, const QString& text)
    {
        if (failed() || m_worksheets.empty())
            return false;
        lxw_worksheet* worksheet = m_worksheets.back();
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(column - 1);
        switch (kind) {
        case Kind::Blank: break;
        case Kind::Number: m_failure = m_library.writeNumber(worksheet, r, c, number, nullptr); break;
        case Kind::Boolean: m_failure = m_library.writeBoolean(worksheet, r, c, number != 0.0, nullptr); break;
        case Kind::Text:
            m_failure =
                m_library.writeString(worksheet, r, c, escapeLiteralEscapes(text).toUtf8().constData(), nullptr);
            break;
        }
        if (failed())
            m_message = QString::fromUtf8(m_library.errorText(m_failure));
        return !failed();
    }

    // The sheet the workbook opens on, the first when none is set.
    void activate(int index)
    {
        if (index >= 0 && size_t(index) < m_worksheets.size())
            m_activeSheet = index;
    }

    // Packs the workbook, checks it and puts it in place, in this order.
    // With a task, all that is the task's finishing and commit: a cancel
    // before the commit leaves the file as it was (false, with an empty
    // message), one that comes while the workbook is packed at the latest
    // when the packing returns.
    bool saveAs(const QString& fileName, QString& message, LongTask* task)
    {
        const auto cancelled = [task] { return task && task->isCancelled(); };
        // A cancel is no failure: it has nothing to say.
        const auto stopped = [&message] {
            message.clear();
            return false;
        };
        if (!m_workbook) {
            message = m_message.isEmpty() ? QStringLiteral("The workbook cannot be created") : m_message;
            return false;
        }
        if (failed()) {
            message = m_message;
            return false;
        }
        if (task)
            task->beginFinishing();
        if (cancelled())
            return stopped();
        if (m_activeSheet >= 0)
            m_library.activate(m_worksheets[size_t(m_activeSheet)]);
        errno = 0;
        const lxw_error closed = m_library.workbookClose(m_workbook);
        const int closeError = errno;
        m_workbook = nullptr;
        if (cancelled())
            return stopped();
        if (closed != LXW_NO_ERROR) {
            message = temporaryFailure(closeError);
            return false;
        }

        {
            ZipReader written(workPath());
            if (!written.isOpen() || !written.verifyWorkbook(std::max(1, sheetCount()), cancelled)) {
                if (cancelled())
                    return stopped();
                message = temporaryFailure(closeError);
                return false;
            }
        }

        // libxlsxwriter writes to a path of its own; the finished workbook is
        // moved into place only as a whole.
        const QString targetFolder = QFileInfo(fileName).absolutePath();
        QFile source(workPath());
        if (!source.open(QIODevice::ReadOnly)) {
            message = temporaryFailure(source.errorString());
            return false;
        }
        QSaveFile target(fileName);
        if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            message = FileUtilities::writeFailureReason(targetFolder, target.errorString());
            return false;
        }
        QByteArray chunk;
        while (!(chunk = source.read(1 << 20)).isEmpty()) {
            if (cancelled()) {
                target.cancelWriting();
                return stopped();
            }
            if (!FileUtilities::writeAll(target, chunk.constData(), chunk.size())) {
                message = FileUtilities::writeFailureReason(targetFolder, target.errorString());
                target.cancelWriting();
                return false;
            }
        }
        if (source.error() != QFileDevice::NoError) {
            message = temporaryFailure(source.errorString());
            target.cancelWriting();
            return false;
        }
        QString committing;
        if (FileUtilities::commitSaveFile(target, &committing, task))
            return true;
        if (cancelled())
            return stopped();
        message = FileUtilities::writeFailureReason(targetFolder, committing);
        return false;
    }

private:
    QString workPath() const { return m_folder.filePath(QStringLiteral("workbook.xlsx")); }

    // A failure in the temporary folder, from the C library's error code.
    // The folder named is the system's, where the person can make room; the
    // writer's own is gone by the time they read it.
    QString temporaryFailure(int code) const { return temporaryFailure(code != 0 ? qt_error_string(code) : QString()); }
    QString temporaryFailure(const QString& systemText) const
    {
        return FileUtilities::writeFailureReason(QFileInfo(m_folder.path()).absolutePath(), systemText);
    }

    const Xlsxwriter& m_library = Xlsxwriter::instance();
    // Claimed, so that the next start removes it when the program dies
    // before it goes (ClaimedTemporaryDir::removeLeftovers).
    ClaimedTemporaryDir m_folder;
    const ScopedCNumericLocale m_cLocale;
    lxw_workbook* m_workbook = nullptr;
    std::vector<lxw_worksheet*> m_worksheets;
    lxw_error m_failure = LXW_NO_ERROR;
    QString m_message;
    int m_activeSheet = -1;
};

} // namespace

struct XLSXDocument::Private
{
    std::vector<Sheet> sheets;
    int current = -1;
    std::vector<QString> texts;

    Sheet* currentSheet() { return current >= 0 ? &sheets[size_t(current)] : nullptr; }
    const Sheet* currentSheet() const { return current >= 0 ? &sheets[size_t(current)] : nullptr; }

    QStringList names() const
    {
        QStringList list;
        for (const Sheet& sheet : sheets)
            list.append(sheet.name);
        return list;
    }

    void addSheet(const QString& name)
    {
        Sheet sheet;
        sheet.name = acceptableSheetName(name, names());
        sheets.push_back(std::move(sheet));
        current = int(sheets.size()) - 1;
    }

    // Rows and cells usually come in order: they are then appended.
    static void store(Sheet& sheet, int row, int column, Cell cell)
    {
        cell.column = quint16(column);
        auto r = sheet.rows.empty() || sheet.rows.back().number < row
                     ? sheet.rows.end()
                     : std::lower_bound(sheet.rows.begin(), sheet.rows.end(), row, rowBefore);
        const bool rowExists = r != sheet.rows.end() && r->number == row;
        if (cell.kind == Kind::Blank) {
            if (!rowExists)
                return;
            auto c = std::lower_bound(r->cells.begin(), r->cells.end(), column, cellBefore);
            if (c != r->cells.end() && c->column == column)
                r->cells.erase(c);
            if (r->cells.empty())
                sheet.rows.erase(r);
            return;
        }
        if (!rowExists) {
            r = sheet.rows.insert(r, Row{row, {}});
            // Most rows hold a few cells: one allocation for the first two.
            r->cells.reserve(2);
        }
        std::vector<Cell>& cells = r->cells;
        auto c = cells.empty() || cells.back().column < column
                     ? cells.end()
                     : std::lower_bound(cells.begin(), cells.end(), column, cellBefore);
        if (c != cells.end() && c->column == column)
            *c = cell;
        else
            cells.insert(c, cell);
        sheet.widenRange(row, column);
    }

    Cell textCell(const QString& text)
    {
        Cell cell;
        if (text.isEmpty())
            return cell;
        cell.kind = Kind::Text;
        cell.text = qint32(texts.size());
        texts.push_back(cutText(text));
        return cell;
    }

    Cell makeCell(const QVariant& value)
    {
        const CellValue converted = cellValueOf(value);
        if (converted.kind == Kind::Text)
            return textCell(converted.text);
        Cell cell;
        cell.kind = converted.kind;
        cell.number = converted.number;
        return cell;
    }

    bool parseWorkbook(ZipReader& zip, QString* error);
    bool parseSheet(ZipReader& zip, const QString& path, const std::vector<QString>& shared, Sheet& sheet,
                    QString* error);
};

XLSXDocument::XLSXDocument() : d(std::make_unique<Private>()) {}
XLSXDocument::~XLSXDocument() = default;

bool XLSXDocument::isNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

QString XLSXDocument::acceptableSheetName(const QString& name, const QStringList& taken)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString clean = name;
    for (QChar& c : clean) {
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    }
    if (clean.startsWith(QLatin1Char('\'')))
        clean[0] = QLatin1Char('_');
    if (clean.endsWith(QLatin1Char('\'')))
        clean[clean.size() - 1] = QLatin1Char('_');
    if (clean.trimmed().isEmpty())
        clean = QStringLiteral("Sheet%1").arg(taken.size() + 1);

    auto fit = [](QString text, int length) {
        if (text.size() > length) {
            if (text.at(length - 1).isHighSurrogate())
                --length;
            text.truncate(length);
        }
        return text;
    };
    auto isTaken = [&taken](const QString& candidate) {
        return std::any_of(taken.begin(), taken.end(), [&candidate](const QString& other) {
            return other.compare(candidate, Qt::CaseInsensitive) == 0;
        });
    };
    QString result = fit(clean, maxSheetNameLength);
    for (int number = 2; isTaken(result); ++number) {
        const QString suffix = QStringLiteral(" (%1)").arg(number);
        result = fit(clean, maxSheetNameLength - int(suffix.size())) + suffix;
    }
    return result;
}

QString XLSXDocument::addSheet(const QString& name)
{
    d->addSheet(name);
    return d->currentSheet()->name;
}

QStringList XLSXDocument::sheetNames() const { return d->names(); }

bool XLSXDocument::selectSheet(const QString& name)
{
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (size_t i = 0; i < d->sheets.size(); ++i) {
            if (d->sheets[i].name.compare(name, sensitivity) == 0) {
                d->current = int(i);
                return true;
            }
        }
    }
    return false;
}

QString XLSXDocument::currentSheetName() const
{
    const Sheet* sheet = d->currentSheet();
    return sheet ? sheet->name : QString();
}

bool XLSXDocument::isWorksheet() const
{
    const Sheet* sheet = d->currentSheet();
    return sheet && sheet->worksheet;
}

bool XLSXDocument::write(int row, int column, const QVariant& value)
{
    if (row < 1 || column < 1 || row > maxRows || column > maxColumns)
        return false;
    if (!d->currentSheet())
        d->addSheet(QStringLiteral("Sheet1"));
    Sheet& sheet = *d->currentSheet();
    if (!sheet.worksheet)
        return false;
    d->store(sheet, row, column, d->makeCell(value));
    return true;
}

void XLSXDocument::autosizeColumnWidth()
{
    Sheet* sheet = d->currentSheet();
    if (!sheet)
        return;
    std::vector<int> widest(size_t(sheet->lastColumn), -1);
    for (const Row& row : sheet->rows) {
        for (const Cell& cell : row.cells) {
            int& column = widest[size_t(cell.column - 1)];
            static const QString noText;
            column = std::max(column, cellWidth(cell.kind, cell.number,
                                                cell.kind == Kind::Text ? d->texts[size_t(cell.text)] : noText, column));
        }
    }
    for (size_t c = 0; c < widest.size(); ++c) {
        if (widest[c] >= 0)
            sheet->widths[int(c) + 1] = columnWidthFor(widest[c]);
    }
}

double XLSXDocument::columnWidth(int column) const
{
    const Sheet* sheet = d->currentSheet();
    if (!sheet)
        return 0.0;
    const auto it = sheet->widths.find(column);
    return it == sheet->widths.end() ? 0.0 : it->second;
}

int XLSXDocument::firstRow() const
{
    const Sheet* sheet = d->currentSheet();
    return sheet ? sheet->firstRow : 0;
}

int XLSXDocument::firstColumn() const
{
    const Sheet* sheet = d->currentSheet();
    return sheet ? sheet->firstColumn : 0;
}

int XLSXDocument::lastRow() const
{
    const Sheet* sheet = d->currentSheet();
    return sheet ? sheet->lastRow : 0;
}

int XLSXDocument::lastColumn() const
{
    const Sheet* sheet = d->currentSheet();
    return sheet ? sheet->lastColumn : 0;
}

QVariant XLSXDocument::cellValue(int row, int column) const
{
    const Sheet* sheet = d->currentSheet();
    const Cell* found = sheet ? sheet->find(row, column) : nullptr;
    if (!found)
        return QVariant();
    const Cell& cell = *found;
    switch (cell.kind) {
    case Kind::Blank: return QVariant();
    case Kind::Number: return QVariant(cell.number);
    case Kind::Boolean: return QVariant(cell.number != 0.0);
    case Kind::Text: return QVariant(d->texts[size_t(cell.text)]);
    }
    return QVariant();
}

bool XLSXDocument::saveAs(const QString& fileName, QString* error) const
{
    QString ignored;
    QString& message = error ? *error : ignored;
    WorkbookOutput output;
    if (!output.open(message))
        return false;
    static const QString noText;
    for (const Sheet& sheet : d->sheets) {
        if (!output.addWorksheet(sheet.name))
            break;
        for (const auto& [column, width] : sheet.widths)
            output.setColumnWidth(column, width);
        for (size_t i = 0; i < sheet.rows.size() && !output.failed(); ++i) {
            const Row& row = sheet.rows[i];
            for (size_t j = 0; j < row.cells.size() && !output.failed(); ++j) {
                const Cell& cell = row.cells[j];
                output.writeCell(row.number, cell.column, cell.kind, cell.number,
                                 cell.kind == Kind::Text ? d->texts[size_t(cell.text)] : noText);
            }
        }
        if (output.failed())
            break;
    }
    output.activate(d->current);
    if (output.failed()) {
        message = output.message();
        return false;
    }
    return output.saveAs(fileName, message, nullptr);
}

// --- writing a workbook while it is filled --------------------------------------

struct XLSXStreamWriter::Private
{
    WorkbookOutput output;
    bool opened = false;
    QStringList names;
    // The current sheet: the last cell written, and each column's widest.
    int lastRow = 0;
    int lastColumn = 0;
    std::vector<int> widest;
};

XLSXStreamWriter::XLSXStreamWriter() : d(std::make_unique<Private>()) {}
XLSXStreamWriter::~XLSXStreamWriter() = default;

bool XLSXStreamWriter::open(QString* error)
{
    QString ignored;
    d->opened = d->output.open(error ? *error : ignored);
    return d->opened;
}

QString XLSXStreamWriter::addSheet(const QString& name)
{
    if (!d->opened)
        return QString();
    const QString used = XLSXDocument::acceptableSheetName(name, d->names);
    if (!d->output.addWorksheet(used))
        return QString();
    d->names.append(used);
    d->lastRow = 0;
    d->lastColumn = 0;
    d->widest.clear();
    return used;
}

QStringList XLSXStreamWriter::sheetNames() const
{
    return d->names;
}

bool XLSXStreamWriter::write(int row, int column, const QVariant& value)
{
    if (row < 1 || column < 1 || row > XLSXDocument::maxRows || column > XLSXDocument::maxColumns)
        return false;
    if (!d->opened || (d->names.isEmpty() && addSheet(QStringLiteral("Sheet1")).isEmpty()))
        return false;
    const CellValue cell = cellValueOf(value);
    if (cell.kind == Kind::Blank)
        return true; // nothing to clear: no cell after the last one holds anything yet
    if (row < d->lastRow || (row == d->lastRow && column <= d->lastColumn))
        return false;
    if (!d->output.writeCell(row, column, cell.kind, cell.number, cell.text))
        return false;
    d->lastRow = row;
    d->lastColumn = column;
    if (d->widest.size() < size_t(column))
        d->widest.resize(size_t(column), -1);
    int& widest = d->widest[size_t(column - 1)];
    widest = std::max(widest, cellWidth(cell.kind, cell.number, cell.text, widest));
    return true;
}

void XLSXStreamWriter::autosizeColumnWidth()
{
    for (size_t c = 0; c < d->widest.size(); ++c) {
        if (d->widest[c] >= 0)
            d->output.setColumnWidth(int(c) + 1, columnWidthFor(d->widest[c]));
    }
}

void XLSXStreamWriter::selectSheet(int index)
{
    d->output.activate(index);
}

QString XLSXStreamWriter::errorString() const
{
    return d->output.message();
}

bool XLSXStreamWriter::saveAs(const QString& fileName, QString* error, LongTask* task)
{
    QString ignored;
    QString& message = error ? *error : ignored;
    if (!d->opened) {
        message = QStringLiteral("The workbook was not opened");
        return false;
    }
    d->opened = false;
    return d->output.saveAs(fileName, message, task);
}

// --- reading a workbook --------------------------------------------------------

bool XLSXDocument::Private::parseSheet(ZipReader& zip, const QString& path, const std::vector<QString>& shared,
                                       Sheet& sheet, QString* error)
{
    // Cells are gathered as the file lists them and put in order at the end:
    // a file in any order costs n log n, not n squared.
    struct Placed
    {
        int row;
        Cell cell;
    };
    std::vector<Placed> placed;
    const bool parsed = zip.parse(path, [&](QXmlStreamReader& xml) {
        // Rows and cells without a reference follow the previous one. Both
        // counters stay within 0 .. limit + 1: a number outside the sheet or
        // one that cannot be read (r="0", r="2147483647", r="x", a 16385th
        // column) marks a place outside it, whose cells are dropped, and
        // counting on from there stays outside.
        int row = 0;
        int column = 0;
        // The column ranges of a sheet do not overlap, so they set at most one
        // width per column. Repeated or overlapping ranges in a damaged file
        // would otherwise cost up to 16384 writes each: 20,000 full-width
        // ranges compress to 4 KB and took some 20 s to read.
        int widthsLeft = maxColumns;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"row") {
                const QStringView reference = xml.attributes().value(QStringLiteral("r"));
                bool ok = false;
                const qint64 number = reference.toLongLong(&ok);
                if (reference.isEmpty())
                    row = std::min(row, int(maxRows)) + 1;
                else
                    row = ok && number >= 1 && number <= maxRows ? int(number) : maxRows + 1;
                column = 0;
            } else if (xml.name() == u"col") {
                const QXmlStreamAttributes a = xml.attributes();
                const int first = a.value(QStringLiteral("min")).toInt();
                const int last = std::min(a.value(QStringLiteral("max")).toInt(), int(maxColumns));
                const double width = a.value(QStringLiteral("width")).toDouble();
                if (first >= 1 && width > 0.0 && a.value(QStringLiteral("customWidth")) != u"0") {
                    for (int c = first; c <= last && widthsLeft > 0; ++c, --widthsLeft)
                        sheet.widths[c] = width;
                }
            } else if (xml.name() == u"c") {
                const QXmlStreamAttributes a = xml.attributes();
                int cellRow = row;
                int cellColumn = std::min(column, int(maxColumns)) + 1;
                const QStringView reference = a.value(QStringLiteral("r"));
                if (!reference.isEmpty() && !parseCellReference(reference, cellRow, cellColumn))
                    cellRow = 0;
                column = cellColumn;
                const QString type = a.value(QStringLiteral("t")).toString();
                QString valueText;
                QString inlineText;
                bool hasValue = false;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isEndElement() && xml.name() == u"c")
                        break;
                    if (!xml.isStartElement())
                        continue;
                    if (xml.name() == u"v") {
                        valueText = xml.readElementText();
                        hasValue = true;
                    } else if (xml.name() == u"is") {
                        inlineText = readStringItem(xml);
                        hasValue = true;
                    } else {
                        xml.skipCurrentElement();
                    }
                }
                if (!hasValue || cellRow < 1 || cellRow > maxRows || cellColumn < 1 || cellColumn > maxColumns)
                    continue;
                Cell cell;
                if (type == u"s") {
                    bool ok = false;
                    const qint64 index = valueText.toLongLong(&ok);
                    cell = textCell(ok && index >= 0 && size_t(index) < shared.size() ? shared[size_t(index)]
                                                                                        : QString());
                } else if (type == u"inlineStr") {
                    cell = textCell(inlineText);
                } else if (type == u"b") {
                    cell.kind = Kind::Boolean;
                    cell.number = valueText.trimmed() == u"1" ? 1.0 : 0.0;
                } else if (type == u"str" || type == u"e" || type == u"d") {
                    cell = textCell(valueText);
                } else {
                    bool ok = false;
                    const double number = valueText.toDouble(&ok);
                    if (ok) {
                        cell.kind = Kind::Number;
                        cell.number = number;
                    } else {
                        cell = textCell(valueText);
                    }
                }
                // A blank entry is kept too: it clears what an earlier one put there.
                cell.column = quint16(cellColumn);
                placed.push_back({cellRow, cell});
            }
        }
    }, error);
    if (!parsed)
        return false;

    // The last entry for a cell wins, as it would when stored one by one.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.row != b.row ? a.row < b.row : a.cell.column < b.cell.column;
    });
    for (size_t i = 0; i < placed.size(); ++i) {
        if (i + 1 < placed.size() && placed[i + 1].row == placed[i].row
            && placed[i + 1].cell.column == placed[i].cell.column)
            continue;
        const Placed& entry = placed[i];
        if (entry.cell.kind == Kind::Blank)
            continue;
        if (sheet.rows.empty() || sheet.rows.back().number != entry.row)
            sheet.rows.push_back(Row{entry.row, {}});
        sheet.rows.back().cells.push_back(entry.cell);
        sheet.widenRange(entry.row, entry.cell.column);
    }
    return true;
}

bool XLSXDocument::Private::parseWorkbook(ZipReader& zip, QString* error)
{
    bool ok = false;
    QString workbookPath = QStringLiteral("xl/workbook.xml");
    const QHash<QString, Relationship> packageRelations = readRelationships(zip, QString(), error, &ok);
    if (!ok)
        return false;
    for (const Relationship& relation : packageRelations) {
        if (relation.type.endsWith(QLatin1String("/officeDocument")))
            workbookPath = relation.target;
    }
    const QHash<QString, Relationship> relations = readRelationships(zip, workbookPath, error, &ok);
    if (!ok)
        return false;

    struct Entry
    {
        QString name;
        QString id;
    };
    std::vector<Entry> entries;
    int activeTab = 0;
    if (!zip.parse(workbookPath, [&](QXmlStreamReader& xml) {
            while (!xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == u"sheet")
                    entries.push_back({xml.attributes().value(QStringLiteral("name")).toString(),
                                       relationshipId(xml.attributes())});
                else if (xml.name() == u"workbookView")
                    activeTab = xml.attributes().value(QStringLiteral("activeTab")).toInt();
            }
        }, error))
        return false;

    std::vector<QString> shared;
    for (const Relationship& relation : relations) {
        if (!relation.type.endsWith(QLatin1String("/sharedStrings")))
            continue;
        if (!zip.parse(relation.target, [&](QXmlStreamReader& xml) {
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == u"si")
                        shared.push_back(readStringItem(xml));
                }
            }, error))
            return false;
    }

    for (const Entry& entry : entries) {
        Sheet sheet;
        sheet.name = entry.name;
        const auto relation = relations.constFind(entry.id);
        sheet.worksheet = relation != relations.constEnd() && relation->type.endsWith(QLatin1String("/worksheet"));
        if (sheet.worksheet && !parseSheet(zip, relation->target, shared, sheet, error))
            return false;
        sheets.push_back(std::move(sheet));
    }
    current = sheets.empty() ? -1 : std::clamp(activeTab, 0, int(sheets.size()) - 1);
    return true;
}

bool XLSXDocument::load(const QString& fileName, QString* error)
{
    QString ignored;
    QString& message = error ? *error : ignored;
    if (!QFile::exists(fileName)) {
        message = QStringLiteral("%1 does not exist").arg(fileName);
        return false;
    }
    ZipReader zip(fileName);
    if (!zip.isOpen()) {
        message = QStringLiteral("%1 is not a workbook").arg(fileName);
        return false;
    }
    auto loaded = std::make_unique<Private>();
    if (!loaded->parseWorkbook(zip, &message))
        return false;
    *d = std::move(*loaded);
    return true;
}
