/*
 * Reads and writes .xlsx zip archives directly with minizip and QXmlStreamReader, so tests can
 * check a workbook without the document classes. entry and entryNames open the archive afresh on
 * each call. read takes the sheet names and active tab from xl/workbook.xml and reads the shared
 * strings once. It then reads each sheet from xl/worksheets/sheetN.xml by its position, resolving
 * shared-string cells through that list. writeArchive packs a map of entry names to bytes into a
 * new archive.
 */
#include "rawxlsx.h"

#include <QFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace RawXlsx {

// Returns an entry's whole uncompressed content. It returns an empty array when the archive cannot
// be opened or the entry is not found; the 1 passed to unzLocateFile makes the name match
// case-sensitive.
QByteArray entry(const QString& fileName, const QString& entryName)
{
    QByteArray bytes;
    unzFile zip = unzOpen64(QFile::encodeName(fileName).constData());
    if (!zip)
        return bytes;
    if (unzLocateFile(zip, entryName.toUtf8().constData(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        int read = 0;
        // Reads 64 kB at a time until unzReadCurrentFile returns 0 at the end or a negative error
        // code; on an error, the bytes read so far are returned.
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, read);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return bytes;
}

QStringList entryNames(const QString& fileName)
{
    QStringList names;
    unzFile zip = unzOpen64(QFile::encodeName(fileName).constData());
    if (!zip)
        return names;
    // Walks the entries in archive order until unzGoToNextFile reports there are no more.
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
            names.append(QString::fromUtf8(name));
    }
    unzClose(zip);
    return names;
}

namespace {

// Collects each <si> item in order, concatenating all its <t> runs, so list index n is shared
// string n and rich text comes out as plain text.
QStringList sharedStrings(const QString& fileName)
{
    QStringList list;
    QXmlStreamReader xml(entry(fileName, QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            current.clear();
        else if (xml.isStartElement() && xml.name() == u"t")
            current += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == u"si")
            list.append(current);
    }
    return list;
}

// Builds a RawSheet from one sheet's XML: cells keyed by their r reference, the column widths, and
// the tabSelected flag of the sheet view.
RawSheet readSheet(const QByteArray& bytes, const QStringList& shared)
{
    RawSheet sheet;
    QXmlStreamReader xml(bytes);
    QString reference;
    RawCell cell;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto a = xml.attributes();
            if (xml.name() == u"sheetView") {
                sheet.tabSelected = a.value(QStringLiteral("tabSelected")) == u"1";
            } else if (xml.name() == u"col") {
                // Every column from min to max gets the same width; for example, min 2 and max 4
                // sets columns 2, 3 and 4.
                for (int c = a.value(QStringLiteral("min")).toInt(); c <= a.value(QStringLiteral("max")).toInt(); ++c)
                    sheet.widths[c] = a.value(QStringLiteral("width")).toDouble();
            } else if (xml.name() == u"c") {
                reference = a.value(QStringLiteral("r")).toString();
                // A fresh RawCell for each <c>, so no type, formula flag or value carries over
                // from the previous cell.
                cell = RawCell();
                cell.type = a.value(QStringLiteral("t")).toString();
            } else if (xml.name() == u"f") {
                cell.formula = true;
            } else if (xml.name() == u"v" || xml.name() == u"t") {
                cell.value = xml.readElementText();
                if (cell.type == u"s")
                    cell.value = shared.value(cell.value.toInt());
            }
        } else if (xml.isEndElement() && xml.name() == u"c") {
            // The cell is stored at its end tag; a cell without an r attribute is stored under an
            // empty key.
            sheet.cells.insert(reference, cell);
        }
    }
    return sheet;
}

} // namespace

// valid only says that workbook.xml was found and not empty. The sheets are then read by position,
// as sheet1.xml, sheet2.xml and so on.
RawWorkbook read(const QString& fileName)
{
    RawWorkbook workbook;
    const QByteArray bytes = entry(fileName, QStringLiteral("xl/workbook.xml"));
    if (bytes.isEmpty())
        return workbook;
    workbook.valid = true;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet")
            workbook.sheetNames.append(xml.attributes().value(QStringLiteral("name")).toString());
        else if (xml.isStartElement() && xml.name() == u"workbookView")
            workbook.activeTab = xml.attributes().value(QStringLiteral("activeTab")).toInt();
    }
    // libxlsxwriter names the parts by sheet position.
    const QStringList shared = sharedStrings(fileName);
    for (int i = 0; i < workbook.sheetNames.size(); ++i)
        workbook.sheets.append(
            readSheet(entry(fileName, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1)), shared));
    return workbook;
}

bool writeArchive(const QString& fileName, const QMap<QString, QByteArray>& entries)
{
    // APPEND_STATUS_CREATE starts a new archive at that path.
    zipFile zip = zipOpen64(QFile::encodeName(fileName).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    // Entries go in the map's key order, and adding stops after the first failed step.
    for (auto it = entries.constBegin(); it != entries.constEnd() && ok; ++it) {
        // Zero-initialised, so no timestamp or file attributes are set for the entry.
        zip_fileinfo info{};
        ok = zipOpenNewFileInZip64(zip, it.key().toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK
             && zipWriteInFileInZip(zip, it.value().constData(), unsigned(it.value().size())) == ZIP_OK
             && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // The archive is closed even after a failure, and true needs every step and the close to
    // succeed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace RawXlsx
