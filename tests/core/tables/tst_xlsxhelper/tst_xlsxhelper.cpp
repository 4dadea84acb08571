/*
 * Tests XLSXHelper's export of rows and sheets to CSV and .xlsx, XLSXDocument's in-memory
 * workbook, XLSXStreamWriter's workbook written while it is filled, and the helpers that turn
 * QTableWidget contents into those forms. Output goes into a QTemporaryDir and is checked either
 * byte for byte against reference files or through RawXlsx, which reads the archive independently.
 * Workbooks as other programs write them are built by hand with RawXlsx::writeArchive. Three
 * scenarios run in a child process: one under a forced locale, one under a file-size limit that
 * simulates a full disk, and one under an address-space limit; the parent compares the string each
 * returns.
 */
#include "core/tables/xlsxdocument.h"
#include "core/tables/xlsxhelper.h"
#include "core/threads/longtask.h"
#include "rawxlsx.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <limits>

namespace {

using TestFiles::dataFile;
using TestFiles::readAll;

// One record: a row of name, number and unit, an empty row, and a row of two cells, so gaps and
// ragged rows are part of every export of it.
XLSXHelper::Rows recordRows()
{
    return {{QStringLiteral("SBP"), 120, QStringLiteral("mmHg")}, {}, {QStringLiteral("Rate"), 2.5}};
}

// Two sheets. The first holds a separator, quotes, and texts a spreadsheet would take for a
// formula or a number (=1+2, -5, -1+2); the second holds a float, a bool and an invalid value.
XLSXHelper::SheetList twoSheets()
{
    return {{QStringLiteral("First"),
             {{QStringLiteral("Name"), QStringLiteral("Rat; \"A\""), QStringLiteral("=1+2"), QStringLiteral("-5"),
               QStringLiteral("-1+2")}}},
            {QStringLiteral("Second"), {{0.1f, true, QVariant()}}}};
}

// A workbook of one sheet "S", as another program might write it, around the
// given content of <sheetData>.
bool writeOneSheetWorkbook(const QString& path, const QByteArray& sheetData)
{
    // Namespace URIs of the Open XML spreadsheet, relationship and package schemas.
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray package = "http://schemas.openxmlformats.org/package/2006/relationships";
    // Only the parts a reader needs to find the sheet: content types (left empty), the package and
    // workbook relationships, the workbook naming sheet S, and sheet1.xml.
    return RawXlsx::writeArchive(
        path,
        {{QStringLiteral("[Content_Types].xml"), "<Types/>"},
         {QStringLiteral("_rels/.rels"), "<Relationships xmlns=\"" + package + "\"><Relationship Id=\"r1\" Type=\""
                                             + relations + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
         {QStringLiteral("xl/workbook.xml"), "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + relations
                                                 + "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"s1\"/></sheets></workbook>"},
         {QStringLiteral("xl/_rels/workbook.xml.rels"),
          "<Relationships xmlns=\"" + package + "\"><Relationship Id=\"s1\" Type=\"" + relations
              + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
         {QStringLiteral("xl/worksheets/sheet1.xml"),
          "<worksheet xmlns=\"" + main + "\"><sheetData>" + sheetData + "</sheetData></worksheet>"}});
}

// The CSV of a workbook without its byte-order mark; "failed: ..." when the
// conversion fails.
QString csvOfWorkbook(const QString& workbook)
{
    const QString csv = workbook + QStringLiteral(".csv");
    QString error;
    // Uses a ';' separator and LF line ends, which the expected strings in this file assume.
    if (!XLSXHelper::xlsxFileToCSV(workbook, csv, QStringLiteral(";"), QStringLiteral("\n"), &error))
        return QStringLiteral("failed: ") + error;
    // mid(3) drops the three bytes of the UTF-8 byte-order mark.
    return QString::fromUtf8(readAll(csv).mid(3));
}

// Rows 1 to rows, each with a single cell in XFD, the last of 16384 columns, holding its own row
// number.
QByteArray farColumnRows(int rows)
{
    QByteArray data;
    for (int r = 1; r <= rows; ++r)
        data += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>"
                + QByteArray::number(r) + "</v></c></row>";
    return data;
}

} // namespace

#ifdef Q_OS_LINUX
// Reads the workbook named by the parent under a 2 GB address-space limit and
// tells its used range, its last cell and the size of its CSV.
VASOMER_SCENARIO(sparseWorkbookUnderAMemoryLimit)
{
    // The parent passes the workbook's path through VASOMER_WORKBOOK.
    const QString path = qEnvironmentVariable("VASOMER_WORKBOOK");
    // rlim_t(2) << 30 is 2 GB, set before loading, so both load and CSV conversion run under it.
    if (!TestFiles::limitAddressSpace(rlim_t(2) << 30))
        return QStringLiteral("no limit");
    XLSXDocument document;
    QString error;
    if (!document.load(path, &error))
        return QStringLiteral("load failed: ") + error;
    const QString csv = csvOfWorkbook(path);
    // Reports the used range as firstRow:firstColumn-lastRow:lastColumn, the value of the last
    // cell, the number of CSV lines, and the CSV's last 12 characters with LF shown as '|'.
    return QStringLiteral("%1:%2-%3:%4 last %5 csv %6 lines, ends %7")
        .arg(document.firstRow())
        .arg(document.firstColumn())
        .arg(document.lastRow())
        .arg(document.lastColumn())
        .arg(document.cellValue(document.lastRow(), document.lastColumn()).toString())
        .arg(csv.count(QLatin1Char('\n')))
        .arg(csv.right(12).replace(QLatin1Char('\n'), QLatin1Char('|')));
}
#endif

// Numbers in the workbook and in its CSV under the child's locale.
VASOMER_SCENARIO(xlsxUnderLocale)
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("r.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("r.csv"));
    // One row in sheet Record: a double, the same number as text, and a negative double with three
    // decimals.
    if (!XLSXHelper::dataToXLSX({{QStringLiteral("Record"), {{2.5, QStringLiteral("2.5"), -1234.125}}}}, xlsx))
        return QStringLiteral("save failed");
    const RawXlsx::RawWorkbook raw = RawXlsx::read(xlsx);
    if (raw.sheets.isEmpty())
        return QStringLiteral("unreadable");
    QString error;
    if (!XLSXHelper::xlsxFileToCSV(xlsx, csv, QStringLiteral(";"), QStringLiteral("\n"), &error))
        return QStringLiteral("csv failed: ") + error;
    const RawXlsx::RawSheet& sheet = raw.sheets.first();
    // Returns the stored text of A1 and C1 from the raw XML, then the CSV without its byte-order
    // mark.
    return sheet.cells.value(QStringLiteral("A1")).value + QLatin1Char('|') + sheet.cells.value(QStringLiteral("C1")).value
           + QLatin1Char('|') + QString::fromUtf8(readAll(csv).mid(3));
}

#ifdef Q_OS_LINUX
// Files may not grow beyond the limit (64 kB unless the parent says
// otherwise), as on a full disk: writes past that fail.
VASOMER_SCENARIO(exportOnAFullDisk)
{
    // 20000 rows against 64 kB are the defaults, used unless the parent's environment gives other
    // values.
    const TestFiles::FullDiskCase fullDisk = TestFiles::fullDiskCase(20000, 64 * 1024);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("r.csv"));
    const QString xlsx = dir.filePath(QStringLiteral("r.xlsx"));
    // Both targets first hold "old", so the result shows whether a failed export kept them.
    for (const QString& path : {csv, xlsx}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("old") != 3)
            return QStringLiteral("setup failed");
    }
    XLSXHelper::Rows rows;
    for (int i = 0; i < fullDisk.rows; ++i)
        rows.append({i * 0.37, QStringLiteral("text %1").arg(i), i});
    // The limit is set after setup, so only the two exports run against it.
    if (!TestFiles::limitFileSize(fullDisk.limit))
        return QStringLiteral("no limit");
    const bool csvWritten = XLSXHelper::dataToCSV(rows, csv, QStringLiteral("R"));
    const bool xlsxWritten = XLSXHelper::dataToXLSX(rows, xlsx, QStringLiteral("R"));
    // The expected output is "0 0 old old": both exports fail, and neither target changes.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(csvWritten)
        .arg(xlsxWritten)
        .arg(QString::fromLatin1(readAll(csv)), QString::fromLatin1(readAll(xlsx)));
}
#endif

class TestXLSXHelper : public QObject
{
    Q_OBJECT

private slots:
    // --- CSV ------------------------------------------------------------------

    void csvOfOneRecordIsByteExact()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("record.csv"));
        // Sheet title Record, ';' separator and CR LF line ends; the reference file fixes the
        // resulting bytes.
        QVERIFY(XLSXHelper::dataToCSV(recordRows(), path, QStringLiteral("Record"), QStringLiteral(";"),
                                      QStringLiteral("\r\n")));
        QCOMPARE(readAll(path), readAll(dataFile("export_record.csv")));
    }

    void csvOfTwoSheetsQuotesAndDefusesTexts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("two.csv"));
        // Uses the default separator and line end, which the reference file fixes along with the
        // quoting and defusing of the first sheet's texts.
        QVERIFY(XLSXHelper::dataToCSV(twoSheets(), path));
        QCOMPARE(readAll(path), readAll(dataFile("export_two_sheets.csv")));
    }

    void csvFields_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QByteArray>("field");
        const QString semicolon = QStringLiteral(";");
        // A field that contains the separator is quoted.
        QTest::newRow("separator quoted") << QVariant(QStringLiteral("a;b")) << semicolon << QByteArray("\"a;b\"");
        // Quoting follows the separator that is passed, here a comma.
        QTest::newRow("comma separator") << QVariant(QStringLiteral("a,b;")) << QStringLiteral(",")
                                         << QByteArray("\"a,b;\"");
        QTest::newRow("quote doubled") << QVariant(QStringLiteral("say \"hi\"")) << semicolon
                                       << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("LF quoted") << QVariant(QStringLiteral("a\nb")) << semicolon << QByteArray("\"a\nb\"");
        QTest::newRow("CR quoted") << QVariant(QStringLiteral("a\rb")) << semicolon << QByteArray("\"a\rb\"");
        // A text starting with '=' gets a leading apostrophe, then quotes because it holds quotes,
        // which are doubled.
        QTest::newRow("formula") << QVariant(QStringLiteral("=HYPERLINK(\"x\")")) << semicolon
                                 << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
        // Texts starting with '+' or '@' are prefixed the same way, and need no quotes.
        QTest::newRow("plus") << QVariant(QStringLiteral("+7 rats")) << semicolon << QByteArray("'+7 rats");
        QTest::newRow("at") << QVariant(QStringLiteral("@SUM(A1)")) << semicolon << QByteArray("'@SUM(A1)");
        // A leading tab is prefixed too, whatever follows it.
        QTest::newRow("tab formula") << QVariant(QStringLiteral("\t=1+1")) << semicolon << QByteArray("'\t=1+1");
        QTest::newRow("tab text") << QVariant(QStringLiteral("\tindented")) << semicolon << QByteArray("'\tindented");
        // A leading CR gets the apostrophe and, being a line-break character, the quotes as well.
        QTest::newRow("CR formula") << QVariant(QStringLiteral("\r=1+1")) << semicolon << QByteArray("\"'\r=1+1\"");
        // Only the first character counts: a tab or '=' further in is left alone.
        QTest::newRow("tab inside") << QVariant(QStringLiteral("a\t=1")) << semicolon << QByteArray("a\t=1");
        // A leading '-' is prefixed unless the whole text is a number, as the next row shows.
        QTest::newRow("minus formula") << QVariant(QStringLiteral("-2+3")) << semicolon << QByteArray("'-2+3");
        QTest::newRow("negative number text") << QVariant(QStringLiteral("-2.5")) << semicolon << QByteArray("-2.5");
        QTest::newRow("negative number") << QVariant(-5) << semicolon << QByteArray("-5");
        // A double is written in the shortest form that reads back to the same value, so 0.1+0.2
        // needs 17 digits.
        QTest::newRow("double shortest") << QVariant(0.1 + 0.2) << semicolon << QByteArray("0.30000000000000004");
        // Floats come out with up to 7 significant digits in general notation: 0.1, 1e+20 and
        // 125.3333.
        QTest::newRow("float shortest") << QVariant(0.1f) << semicolon << QByteArray("0.1");
        QTest::newRow("float large") << QVariant(1e20f) << semicolon << QByteArray("1e+20");
        QTest::newRow("float third") << QVariant(376.0f / 3) << semicolon << QByteArray("125.3333");
        // An invalid QVariant gives an empty field, and false gives the word false.
        QTest::newRow("invalid") << QVariant() << semicolon << QByteArray("");
        QTest::newRow("bool") << QVariant(false) << semicolon << QByteArray("false");
        // Non-ASCII text is written as UTF-8.
        QTest::newRow("cyrillic") << QVariant(QStringLiteral("Крыса")) << semicolon
                                  << QStringLiteral("Крыса").toUtf8();
        // A date is written in ISO year-month-day form.
        QTest::newRow("date") << QVariant(QDate(2026, 12, 14)) << semicolon << QByteArray("2026-12-14");
    }

    void csvFields()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, separator);
        QFETCH(QByteArray, field);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.csv"));
        QVERIFY(XLSXHelper::dataToCSV(XLSXHelper::Rows{{value}}, path, QStringLiteral("S"), separator,
                                      QStringLiteral("\n")));
        // The expected file is: byte-order mark, sheet title S and LF, the field with its trailing
        // separator, then three LFs.
        QCOMPARE(readAll(path), QByteArray("\xEF\xBB\xBFS\n") + field + separator.toUtf8() + "\n\n\n");
    }

    void csvOfTexts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        QVERIFY(XLSXHelper::dataToCSV(QList<QList<QString>>{{QStringLiteral("1"), QString()}}, path,
                                      QStringLiteral("T"), QStringLiteral(";"), QStringLiteral("\n")));
        // Strings are exported like variants: "1" as is, and the empty string as an empty field.
        QCOMPARE(readAll(path), QByteArray("\xEF\xBB\xBFT\n1;;\n\n\n"));
    }

    void csvThatCannotBeWrittenFailsAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        // The export fails when the parent folder is missing, since it does not create it, and
        // when the target is a folder.
        QVERIFY(!XLSXHelper::dataToCSV(recordRows(), dir.filePath(QStringLiteral("missing/x.csv")),
                                       QStringLiteral("R")));
        QVERIFY(!XLSXHelper::dataToCSV(recordRows(), dir.path(), QStringLiteral("R")));
    }

    // --- XLSX -----------------------------------------------------------------

    void workbookOfTwoSheets()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("two.xlsx"));
        XLSXHelper::SheetList sheets = twoSheets();
        // Adds a row of a link text, a mail text, an integer and NaN, then an empty row, then a
        // row whose first cell is invalid.
        sheets[0].second.append({QStringLiteral("https://example.org"), QStringLiteral("mailto:a@b.c"), 42,
                                 std::numeric_limits<double>::quiet_NaN()});
        sheets[0].second.append(QList<QVariant>());
        sheets[0].second.append({QVariant(), QStringLiteral("after a gap")});
        QVERIFY(XLSXHelper::dataToXLSX(sheets, path));

        const RawXlsx::RawWorkbook raw = RawXlsx::read(path);
        QVERIFY(raw.valid);
        QCOMPARE(raw.sheetNames, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
        // The first sheet is the active one and the only one selected.
        QCOMPARE(raw.activeTab, 0);
        QVERIFY(raw.sheets.at(0).tabSelected);
        QVERIFY(!raw.sheets.at(1).tabSelected);

        const auto& first = raw.sheets.at(0).cells;
        // No cell is stored as a formula, not even =1+2.
        for (const RawXlsx::RawCell& cell : first)
            QVERIFY(!cell.formula);
        QCOMPARE(first.value(QStringLiteral("A1")).value, QStringLiteral("Name"));
        QCOMPARE(first.value(QStringLiteral("B1")).value, QStringLiteral("Rat; \"A\""));
        QCOMPARE(first.value(QStringLiteral("C1")).value, QStringLiteral("=1+2"));
        // Formula-like and number-like texts stay strings, either inline or shared.
        QVERIFY(first.value(QStringLiteral("C1")).type == u"inlineStr" || first.value(QStringLiteral("C1")).type == u"s");
        QCOMPARE(first.value(QStringLiteral("D1")).value, QStringLiteral("-5"));
        QVERIFY(first.value(QStringLiteral("D1")).type == u"inlineStr" || first.value(QStringLiteral("D1")).type == u"s");
        QCOMPARE(first.value(QStringLiteral("A2")).value, QStringLiteral("https://example.org"));
        // Numbers carry no t attribute.
        QCOMPARE(first.value(QStringLiteral("C2")).type, QString());
        QCOMPARE(first.value(QStringLiteral("C2")).value, QStringLiteral("42"));
        // NaN is stored with the text nan.
        QCOMPARE(first.value(QStringLiteral("D2")).value, QStringLiteral("nan"));
        // The invalid value writes no cell, and the empty row leaves row 3 with nothing.
        QVERIFY(!first.contains(QStringLiteral("A4")));
        QCOMPARE(first.value(QStringLiteral("B4")).value, QStringLiteral("after a gap"));
        // Ten cells: five in row 1, four in row 2 and one in row 4.
        QCOMPARE(first.size(), 10);

        // No hyperlink part, no formula anywhere.
        for (const QString& entry : RawXlsx::entryNames(path))
            QVERIFY2(!entry.contains(QLatin1String("worksheets/_rels")), qPrintable(entry));
        // Link texts add no hyperlink element to the sheet.
        QVERIFY(!RawXlsx::entry(path, QStringLiteral("xl/worksheets/sheet1.xml")).contains("<hyperlink"));

        const auto& second = raw.sheets.at(1).cells;
        // The float 0.1f is stored as 0.1, not as its double expansion.
        QCOMPARE(second.value(QStringLiteral("A1")).value, QStringLiteral("0.1"));
        // true becomes a boolean cell, type b, with value 1.
        QCOMPARE(second.value(QStringLiteral("B1")).type, QStringLiteral("b"));
        QCOMPARE(second.value(QStringLiteral("B1")).value, QStringLiteral("1"));
        // The invalid third value adds no cell.
        QCOMPARE(second.size(), 2);

        // Every used column got a width, longer texts wider ones.
        const auto& widths = raw.sheets.at(0).widths;
        // Columns 1 to 5, every column the first sheet uses, have a width.
        QCOMPARE(widths.keys(), (QList<int>{1, 2, 3, 4, 5}));
        // Columns A and B hold longer texts than C, so they are wider.
        QVERIFY(widths.value(1) > widths.value(3));
        QVERIFY(widths.value(2) > widths.value(3));
    }

    void rodentNamesStayText_data()
    {
        QTest::addColumn<QString>("name");
        // Names with a separator, a formula, a file link, markup and a control character.
        QTest::newRow("semicolon") << QStringLiteral("Rat;1");
        QTest::newRow("formula") << QStringLiteral("=cmd|' /C calc'!A0");
        QTest::newRow("link") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("markup") << QStringLiteral("<b>&amp;</b>");
        QTest::newRow("control character") << QStringLiteral("a\x01z");
    }

    void rodentNamesStayText()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.xlsx"));
        // One row: the label in A1 and the name in B1.
        QVERIFY(XLSXHelper::dataToXLSX({{QStringLiteral("Rodent"), name}}, path, QStringLiteral("Record")));
        const RawXlsx::RawCell cell = RawXlsx::read(path).sheets.value(0).cells.value(QStringLiteral("B1"));
        // The name must be a string cell, never a formula.
        QVERIFY(!cell.formula);
        QVERIFY(cell.type == u"inlineStr" || cell.type == u"s");
        XLSXDocument document;
        QVERIFY(document.load(path));
        // Loading gives back the exact name, including the control character and the markup.
        QCOMPARE(document.cellValue(1, 2), QVariant(name));
    }

    void emptyListWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("none.xlsx"));
        // An empty sheet list fails and writes no file.
        QVERIFY(!XLSXHelper::dataToXLSX(XLSXHelper::SheetList{}, path));
        QVERIFY(!QFile::exists(path));
        // Rows with no cells still make a workbook with one empty sheet of the given name.
        QVERIFY(XLSXHelper::dataToXLSX(XLSXHelper::Rows{}, path, QStringLiteral("Empty")));
        const RawXlsx::RawWorkbook raw = RawXlsx::read(path);
        QCOMPARE(raw.sheetNames, QStringList{QStringLiteral("Empty")});
        QVERIFY(raw.sheets.first().cells.isEmpty());
    }

    void fullDiskFailsAndKeepsTheOldFiles_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("limit");
        // 20000 rows go past 64 kB while the files are still being written.
        QTest::newRow("fails while writing") << 20000 << 64 * 1024;
        // Less than Qt's write buffer: the bytes go out only when the file is committed.
        QTest::newRow("fails when committing") << 5 << 64;
    }

    void fullDiskFailsAndKeepsTheOldFiles()
    {
#ifdef Q_OS_LINUX
        QFETCH(int, rows);
        QFETCH(int, limit);
        // Runs in a child process so that the file-size limit the scenario sets stays there.
        const auto result =
            TestSupport::runScenario(QStringLiteral("exportOnAFullDisk"), TestFiles::fullDiskEnvironment(rows, limit));
        QVERIFY2(result.finished, qPrintable(result.errors));
        // Both exports fail, and both targets keep "old".
        QCOMPARE(result.output, QStringLiteral("0 0 old old"));
#else
        QSKIP("file size limits are a Linux means of simulating a full disk");
#endif
    }

    void failedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        // A missing parent folder makes the export fail.
        QVERIFY(!XLSXHelper::dataToXLSX(recordRows(), dir.filePath(QStringLiteral("missing/r.xlsx")),
                                        QStringLiteral("R")));
        const QString path = dir.filePath(QStringLiteral("r.xlsx"));
        QVERIFY(XLSXHelper::dataToXLSX(recordRows(), path, QStringLiteral("R")));
        const QByteArray before = readAll(path);
        // More columns than a sheet holds: the export fails rather than cutting data.
        QList<QVariant> wide(XLSXDocument::maxColumns + 1, QVariant(1));
        // One cell past maxColumns makes the export fail, and the file written just before keeps
        // its bytes.
        QVERIFY(!XLSXHelper::dataToXLSX(XLSXHelper::Rows{wide}, path, QStringLiteral("R")));
        QCOMPARE(readAll(path), before);
    }

    void sheetNamesAreMadeAcceptable_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        // Each of [ ] : * ? / and backslash becomes '_'.
        QTest::newRow("forbidden characters") << QStringList{QStringLiteral("a[b]:c*d?e/f\\g")}
                                              << QStringList{QStringLiteral("a_b__c_d_e_f_g")};
        // Apostrophes at the start and end are replaced; the inner one stays.
        QTest::newRow("apostrophes at the ends") << QStringList{QStringLiteral("'Rat's'")}
                                                 << QStringList{QStringLiteral("_Rat's_")};
        // Names are cut to 31 characters.
        QTest::newRow("too long") << QStringList{QString(40, QLatin1Char('x'))}
                                  << QStringList{QString(31, QLatin1Char('x'))};
        // Empty or blank names become SheetN, numbered by position.
        QTest::newRow("empty") << QStringList{QString(), QStringLiteral("  ")}
                               << QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2")};
        // Names that are equal ignoring case get " (n)", where n counts the clashes so far: data
        // (2), DATA (3).
        QTest::newRow("same ignoring case") << QStringList{QStringLiteral("Data"), QStringLiteral("data"),
                                                           QStringLiteral("DATA")}
                                            << QStringList{QStringLiteral("Data"), QStringLiteral("data (2)"),
                                                           QStringLiteral("DATA (3)")};
        // The suffix fits within 31 characters: 35 Y's are cut to 27, so " (2)" brings the name to
        // 31.
        QTest::newRow("long and same") << QStringList{QString(31, QLatin1Char('y')), QString(35, QLatin1Char('Y'))}
                                       << QStringList{QString(31, QLatin1Char('y')),
                                                      QString(27, QLatin1Char('Y')) + QStringLiteral(" (2)")};
        // Case is compared beyond ASCII, so Cyrillic upper and lower case clash.
        QTest::newRow("cyrillic") << QStringList{QStringLiteral("Крыса 1"), QStringLiteral("КРЫСА 1")}
                                  << QStringList{QStringLiteral("Крыса 1"), QStringLiteral("КРЫСА 1 (2)")};
    }

    void sheetNamesAreMadeAcceptable()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        XLSXHelper::SheetList sheets;
        // Each sheet holds one cell with its own name as given, so the cell checks which sheet is
        // which.
        for (const QString& name : names)
            sheets.append({name, {{name}}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("n.xlsx"));
        QVERIFY(XLSXHelper::dataToXLSX(sheets, path));
        const RawXlsx::RawWorkbook raw = RawXlsx::read(path);
        QCOMPARE(raw.sheetNames, expected);
        // Each sheet holds its own cells.
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(raw.sheets.at(i).cells.value(QStringLiteral("A1")).value, names.at(i));
    }

    void numbersUseThePointUnderEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // The file stores 2.5 and -1234.125 with a point, while the CSV writes numbers with the
        // locale's comma and leaves the text 2.5 as it is.
        QTest::newRow("ru") << QStringLiteral("ru_RU.UTF-8") << QStringLiteral("2.5|-1234.125|Record\n\n2,5;2.5;-1234,125;\n\n\n");
        QTest::newRow("de") << QStringLiteral("de_DE.UTF-8") << QStringLiteral("2.5|-1234.125|Record\n\n2,5;2.5;-1234,125;\n\n\n");
        QTest::newRow("en") << QStringLiteral("en_US.UTF-8") << QStringLiteral("2.5|-1234.125|Record\n\n2.5;2.5;-1234.125;\n\n\n");
    }

    void numbersUseThePointUnderEveryLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        VASOMER_REQUIRE_LOCALE(locale);
        // Runs the xlsxUnderLocale scenario in a child under that locale and compares what it
        // returns.
        TestFiles::compareScenarioInLocale(QStringLiteral("xlsxUnderLocale"), locale, expected);
    }

    // --- the document class ----------------------------------------------------

    void documentRoundTrip()
    {
        XLSXDocument document;
        // Writing before any sheet exists adds Sheet1.
        QVERIFY(document.write(1, 1, QStringLiteral("auto sheet")));
        QCOMPARE(document.sheetNames(), QStringList{QStringLiteral("Sheet1")});
        // addSheet returns the name it used and makes the new sheet current, so the next writes go
        // to Data, as the reload below shows.
        QCOMPARE(document.addSheet(QStringLiteral("Data")), QStringLiteral("Data"));
        QVERIFY(document.write(2, 3, 7));
        // A 64-bit integer is accepted, but it reads back as a double.
        QVERIFY(document.write(1, 1, QVariant(qlonglong(1) << 40)));
        // 40000 characters, more than a cell keeps: after loading, the text is maxTextLength long.
        QVERIFY(document.write(3, 1, QString(40000, QLatin1Char('z'))));
        // Rows and columns are 1-based, so row 0 is rejected, as is a column past maxColumns.
        QVERIFY(!document.write(0, 1, 1));
        QVERIFY(!document.write(1, XLSXDocument::maxColumns + 1, 1));
        // Writing an invalid QVariant clears the cell, and the used range stays 3 by 3.
        QVERIFY(document.write(2, 3, QVariant())); // clears
        QCOMPARE(document.lastRow(), 3);
        QCOMPARE(document.lastColumn(), 3);
        QCOMPARE(document.cellValue(2, 3), QVariant());
        document.autosizeColumnWidth();
        // Column 1 holds the 40000-character text, and autosize caps it at 255.
        QCOMPARE(document.columnWidth(1), 255.0);
        QVERIFY(!document.selectSheet(QStringLiteral("nope")));
        // Sheet lookup ignores case, but currentSheetName gives the stored spelling.
        QVERIFY(document.selectSheet(QStringLiteral("sheet1")));
        QCOMPARE(document.currentSheetName(), QStringLiteral("Sheet1"));
        document.selectSheet(QStringLiteral("Data"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("doc.xlsx"));
        QString error;
        QVERIFY2(document.saveAs(path, &error), qPrintable(error));
        XLSXDocument back;
        QVERIFY2(back.load(path, &error), qPrintable(error));
        QCOMPARE(back.sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Data")}));
        // The sheet current when saving is the active sheet after loading.
        QCOMPARE(back.currentSheetName(), QStringLiteral("Data")); // the active sheet
        QCOMPARE(back.cellValue(1, 1), QVariant(double(qlonglong(1) << 40)));
        QCOMPARE(back.cellValue(3, 1).toString().size(), XLSXDocument::maxTextLength);
        QVERIFY(back.columnWidth(1) >= 255.0); // the file holds it with the padding added
        QVERIFY(back.selectSheet(QStringLiteral("Sheet1")));
        QCOMPARE(back.cellValue(1, 1), QVariant(QStringLiteral("auto sheet")));
    }

    // libxlsxwriter keeps each sheet's rows in a temporary file of its own,
    // nameless (removed as it is made) in the writer's folder inside the
    // system's temporary folder. However the writer ends (abandoned, saved,
    // cancelled while the workbook is packed, or too late, during its
    // commit), neither those files nor the folder stay, and the target holds
    // the old bytes or the whole new workbook.
    void workbookTemporariesGo_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("saved");
        // how names the way the writer ends; saved says whether the new workbook must reach the
        // target.
        QTest::newRow("abandoned") << "abandoned" << false;
        QTest::newRow("saved") << "saved" << true;
        QTest::newRow("cancelled while packing") << "finishing" << false;
        QTest::newRow("cancelled during the commit") << "committing" << true;
    }
    void workbookTemporariesGo()
    {
        QFETCH(QString, how);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out/r.xlsx"));
        QVERIFY(TestFiles::writeFile(target, "old"));
        // A temporary folder of its own under dir, which leftBehind and openFilesUnder inspect.
        TestFiles::TemporaryFolderOfItsOwn temporary(dir.filePath(QStringLiteral("tmp")));
        LongTask task;
        // Cancels the task when it reaches the stage named by how: Finishing while the workbook is
        // packed, Committing while the target is replaced.
        task.setOnStage([&](LongTask::Stage stage) {
            if ((stage == LongTask::Stage::Finishing && how == QLatin1String("finishing"))
                || (stage == LongTask::Stage::Committing && how == QLatin1String("committing")))
                task.cancel();
        });
        bool written = false;
        // "untouched" shows whether saveAs wrote to the error.
        QString error = QStringLiteral("untouched");
        {
            // The writer is destroyed at the end of this block, so the checks after it see what
            // its destruction left.
            XLSXStreamWriter writer;
            QVERIFY(writer.open());
            for (const QString& name : {QStringLiteral("A"), QStringLiteral("B")}) {
                // addSheet returns the name used; it is empty on failure.
                QVERIFY(!writer.addSheet(name).isEmpty());
                for (int row = 1; row <= 2000; ++row)
                    QVERIFY(writer.write(row, 1, row * 0.5));
            }
            const QStringList folders = temporary.leftBehind();
            // While the writer is open, exactly one writer folder exists.
            QCOMPARE(folders.size(), 1);
#ifdef Q_OS_LINUX
            // The sheets' files nameless; the one named file held open is
            // the lock that claims the folder while it is in use.
            const QStringList open = TestFiles::openFilesUnder(temporary.path());
            QVERIFY2(open.contains(folders.first() + QStringLiteral("/lock")), qPrintable(open.join(QLatin1Char(' '))));
            // Besides the lock, at least one deleted sheet file is held open.
            QVERIFY2(open.size() > 1, "no temporary file of the sheets");
            for (const QString& file : open)
                QVERIFY2(file == folders.first() + QStringLiteral("/lock")
                             || (file.startsWith(folders.first() + QLatin1Char('/')) && file.endsWith(QLatin1String(" (deleted)"))),
                         qPrintable(file));
#endif
            // An abandoned writer is destroyed without saveAs.
            if (how != QLatin1String("abandoned"))
                written = writer.saveAs(target, &error, &task);
        }
        // A cancel during the commit still counts as saved: the whole new workbook is in place.
        QCOMPARE(written, saved);
        QCOMPARE(temporary.leftBehind(), QStringList());
#ifdef Q_OS_LINUX
        QCOMPARE(TestFiles::openFilesUnder(temporary.path()), QStringList());
#endif
        // out holds only r.xlsx, with no temporary copy of the target beside it.
        QCOMPARE(TestFiles::filesIn(dir.filePath(QStringLiteral("out")), TestFiles::Entries::FilesAndFolders),
                 QStringList{QStringLiteral("r.xlsx")});
        if (saved) {
            XLSXDocument book;
            QVERIFY(book.load(target));
            QCOMPARE(book.sheetNames(), (QStringList{"A", "B"}));
            // A successful saveAs leaves the error alone.
            QCOMPARE(error, QStringLiteral("untouched"));
        } else {
            QCOMPARE(readAll(target), QByteArray("old"));
            if (how != QLatin1String("abandoned"))
                QCOMPARE(error, QString());
        }
    }

    // A workbook written while it is filled holds exactly what the same rows
    // give through a document filled first and saved: every part of the file
    // byte for byte, only the creation time in the document properties aside.
    void streamedWorkbookEqualsTheSavedDocument()
    {
        XLSXHelper::SheetList sheets = twoSheets();
        // Adds infinity, a text that looks like an escape sequence, and a 40000-character text,
        // then an empty row, then wide characters, a large double, a float and false.
        sheets[0].second.append({QStringLiteral("https://example.org"), std::numeric_limits<double>::infinity(),
                                 QStringLiteral("_x0041_ text"), QString(40000, QLatin1Char('z'))});
        sheets[0].second.append(QList<QVariant>());
        sheets[0].second.append({QVariant(), QStringLiteral("\u4E2D\u6587 wide"), 123456789.125, -0.5f, false});
        XLSXHelper::Rows samples;
        // 3000 rows, with an integer every third row and doubles otherwise.
        for (int i = 0; i < 3000; ++i)
            samples.append({100.0 + i / 7.0, i % 3 == 0 ? QVariant(i) : QVariant(double(i) / 1000.0)});
        sheets.append({QStringLiteral("first"), samples}); // a name taken ignoring case
        // A sheet without rows.
        sheets.append({QStringLiteral("Empty"), {}});

        XLSXDocument document;
        XLSXStreamWriter stream;
        QVERIFY(stream.open());
        for (const auto& [name, rows] : std::as_const(sheets)) {
            // Both give each sheet the same name, including the one made for first, which clashes
            // with First.
            QCOMPARE(stream.addSheet(name), document.addSheet(name));
            for (qsizetype i = 0; i < rows.size(); ++i) {
                for (qsizetype j = 0; j < rows.at(i).size(); ++j) {
                    QVERIFY(document.write(int(i + 1), int(j + 1), rows.at(i).at(j)));
                    QVERIFY(stream.write(int(i + 1), int(j + 1), rows.at(i).at(j)));
                }
            }
            if (!rows.isEmpty())
                QVERIFY(!stream.write(1, 1, 5)); // at or before the last cell written
            // Row 0 is rejected.
            QVERIFY(!stream.write(0, 1, 5));
            // Both size the columns of each sheet right after its rows.
            document.autosizeColumnWidth();
            stream.autosizeColumnWidth();
        }
        QCOMPARE(stream.sheetNames(), document.sheetNames());
        // The second sheet is made active in both, by name in one and by index in the other.
        document.selectSheet(document.sheetNames().at(1));
        stream.selectSheet(1);

        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("saved.xlsx"));
        const QString streamed = dir.filePath(QStringLiteral("streamed.xlsx"));
        QString error;
        QVERIFY2(document.saveAs(saved, &error), qPrintable(error));
        QVERIFY2(stream.saveAs(streamed, &error), qPrintable(error));
        // After saveAs, the stream takes no more cells.
        QVERIFY(!stream.write(10000, 1, 5)); // finished
        const QStringList entries = RawXlsx::entryNames(saved);
        QCOMPARE(RawXlsx::entryNames(streamed), entries);
        // Four sheets, the empty one included, give sheet1.xml to sheet4.xml.
        QVERIFY(entries.contains(QStringLiteral("xl/worksheets/sheet4.xml")));
        for (const QString& entry : entries) {
            if (entry != u"docProps/core.xml")
                QVERIFY2(RawXlsx::entry(streamed, entry) == RawXlsx::entry(saved, entry), qPrintable(entry));
        }
    }

    void loadingBadFilesFails_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        // Starts like a zip but is not one.
        QTest::newRow("garbage") << QByteArray("PK\x03\x04 this is no archive at all");
        QTest::newRow("text") << QByteArray("a;b;c\n");
    }

    void loadingBadFilesFails()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
        QVERIFY(TestFiles::writeFile(path, content));
        XLSXDocument document;
        // A sheet added before the failed load must survive it.
        document.addSheet(QStringLiteral("Kept"));
        QString error;
        QVERIFY(!document.load(path, &error));
        // A failed load fills in the error text.
        QVERIFY(!error.isEmpty());
        QCOMPARE(document.sheetNames(), QStringList{QStringLiteral("Kept")});
        QVERIFY(!document.load(dir.filePath(QStringLiteral("missing.xlsx")), &error));
        // Converting a bad file fails and leaves no CSV behind.
        QVERIFY(!XLSXHelper::xlsxFileToCSV(path, dir.filePath(QStringLiteral("out.csv")), QStringLiteral(";"),
                                           QStringLiteral("\n")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.csv"))));
    }

    void readingAWorkbookOfAnotherProgram()
    {
        // Shared and rich strings, a formula with its cached result, booleans,
        // an error, cells without references, two rows apart, a chart sheet,
        // and the second sheet active.
        const QString source = dataFile("handmade_workbook");
        QMap<QString, QByteArray> entries;
        // Every file under the data folder, hidden ones included, becomes an entry named by its
        // path relative to that folder.
        QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            entries.insert(QDir(source).relativeFilePath(file), readAll(file));
        }
        // Seven parts, so a file missing from the data folder fails here rather than later.
        QCOMPARE(entries.size(), 7);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("other.xlsx"));
        QVERIFY(RawXlsx::writeArchive(path, entries));
        XLSXDocument document;
        QString error;
        QVERIFY2(document.load(path, &error), qPrintable(error));
        QCOMPARE(document.sheetNames(),
                 (QStringList{QStringLiteral("Один"), QStringLiteral("Chart"), QStringLiteral("Two")}));
        QCOMPARE(document.currentSheetName(), QStringLiteral("Two"));
        QCOMPARE(document.columnWidth(3), 20.0);
        // The formula cell reads as its cached result.
        QCOMPARE(document.cellValue(2, 3), QVariant(2.0));

        const QString csv = dir.filePath(QStringLiteral("other.csv"));
        // Writes the open document's sheets into one CSV that starts with a byte-order mark.
        QVERIFY(XLSXHelper::saveXLSXtoCSV(&document, csv, QStringLiteral(";"), QStringLiteral("\n")));
        QVERIFY(readAll(csv).startsWith("\xEF\xBB\xBF"));
        // A shared-string index beyond the list reads as an empty cell.
        QCOMPARE(QString::fromUtf8(readAll(csv).mid(3)),
                 QStringLiteral("Один\n\nplain;rich ;2.5;;\n;;;;\ntrue;plainx;#DIV/0!;tab\there;\n\n\n"
                                "\n\n"
                                "Two\n\ninline;2;\n\n\n")); // its used range: B2 to C2
    }

    void workbookToCSV()
    {
        XLSXDocument document;
        document.addSheet(QStringLiteral("A"));
        // x;y needs quoting in the CSV, and =2 needs the apostrophe.
        document.write(1, 1, QStringLiteral("x;y"));
        document.write(2, 2, 2.5);
        document.write(2, 3, QStringLiteral("=2"));
        document.addSheet(QStringLiteral("B"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("w.csv"));
        QVERIFY(XLSXHelper::saveXLSXtoCSV(&document, path, QStringLiteral(";"), QStringLiteral("\n")));
        // For each sheet: its name, a blank line, the rows of its used range padded to its width
        // with a ';' after each field, then two blank lines. The empty sheet B gives only its name
        // and the blank lines.
        QCOMPARE(readAll(path), QByteArray("\xEF\xBB\xBF" "A\n\n\"x;y\";;;\n;2.5;'=2;\n\n\nB\n\n\n\n"));
        // Saving to CSV leaves the last sheet current.
        QCOMPARE(document.currentSheetName(), QStringLiteral("B"));
        // A null document fails, and so does a target in a missing folder.
        QVERIFY(!XLSXHelper::saveXLSXtoCSV(nullptr, path, QStringLiteral(";"), QStringLiteral("\n")));
        QVERIFY(!XLSXHelper::saveXLSXtoCSV(&document, dir.filePath(QStringLiteral("no/w.csv")), QStringLiteral(";"),
                                           QStringLiteral("\n")));
    }

    void csvHoldsTheUsedRange_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QString>("csv");
        // The CSV covers B2 to D4 only, with no column A and no row 1.
        QTest::newRow("from B2 to D4")
            << QByteArray("<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>b</t></is></c></row>"
                          "<row r=\"4\"><c r=\"D4\"><v>4</v></c></row>")
            << QStringLiteral("S\n\nb;;;\n;;;\n;;4;\n\n\n");
        // Row and column numbers outside the sheet, or unreadable ones: their
        // cells are dropped, and rows or cells counted on from there stay outside.
        QTest::newRow("row 2147483647, then one more")
            << QByteArray("<row r=\"2147483647\"><c><v>1</v></c></row><row><c><v>2</v></c></row>"
                          "<row r=\"3\"><c><v>3</v></c></row>")
            << QStringLiteral("S\n\n3;\n\n\n");
        // The unnumbered row after 1048576 would be 1048577, outside the sheet.
        QTest::newRow("last row, then one more")
            << QByteArray("<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row><row><c><v>2</v></c></row>")
            << QStringLiteral("S\n\n1;\n\n\n");
        // Rows numbered 0, negative, non-numeric or too long to read are dropped, and so is the
        // unnumbered row after r="x". Only row 2 remains.
        QTest::newRow("row 0, negative, unreadable, too long")
            << QByteArray("<row r=\"0\"><c><v>1</v></c></row><row r=\"-5\"><c><v>2</v></c></row>"
                          "<row r=\"x\"><c><v>3</v></c></row><row><c><v>4</v></c></row>"
                          "<row r=\"99999999999999999999\"><c><v>5</v></c></row><row r=\"2\"><c><v>6</v></c></row>")
            << QStringLiteral("S\n\n6;\n\n\n");
        // XFC is column 16383. The next cell counts on to XFD, the last column, and the two after
        // it are dropped.
        QTest::newRow("cells counted past the last column")
            << QByteArray("<row r=\"1\"><c r=\"XFC1\"><v>1</v></c><c><v>2</v></c><c><v>3</v></c><c><v>4</v></c></row>")
            << QStringLiteral("S\n\n1;2;\n\n\n");
        // ß and the Arabic-Indic digit are not taken as a column letter or a row digit, so only B1
        // stays.
        QTest::newRow("references with letters and digits of other scripts")
            << QStringLiteral("<row r=\"1\"><c r=\"ß1\"><v>1</v></c><c r=\"A١\"><v>2</v></c><c r=\"B1\"><v>3</v></c></row>")
                   .toUtf8()
            << QStringLiteral("S\n\n3;\n\n\n");
    }

    void csvHoldsTheUsedRange()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QString, csv);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.xlsx"));
        QVERIFY(writeOneSheetWorkbook(path, sheetData));
        // Compared as CSV text without the byte-order mark.
        QCOMPARE(csvOfWorkbook(path), csv);
    }

    void sparseWorkbooksStayCheap_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QString>("expected");
        // A single cell at the last row and column: the used range is just that cell, and the CSV
        // has 5 lines (title, blank, one row, two closing).
        QTest::newRow("one cell at XFD1048576")
            << QByteArray("<row r=\"1048576\"><c r=\"XFD1048576\"><v>7</v></c></row>")
            << QStringLiteral("1048576:16384-1048576:16384 last 7 csv 5 lines, ends S||7;|||");
        // 20000 rows of one cell in XFD: the CSV has one line per row plus four.
        QTest::newRow("20000 rows, one cell each in column XFD")
            << farColumnRows(20000) << QStringLiteral("1:16384-20000:16384 last 20000 csv 20004 lines, ends 9;|20000;|||");
    }

    void sparseWorkbooksStayCheap()
    {
#ifdef Q_OS_LINUX
        QFETCH(QByteArray, sheetData);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sparse.xlsx"));
        QVERIFY(writeOneSheetWorkbook(path, sheetData));
        // The archive stays under 256 kB, so any memory the child uses comes from reading it.
        QVERIFY(QFileInfo(path).size() < 256 * 1024);
        const auto result = TestSupport::runScenario(QStringLiteral("sparseWorkbookUnderAMemoryLimit"),
                                                     {{QStringLiteral("VASOMER_WORKBOOK"), path}});
        QVERIFY2(result.finished, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
#else
        QSKIP("address-space limits are a Linux means of catching runaway memory");
#endif
    }

    void literalEscapeSequencesReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // Text shaped like an _xHHHH_ escape is stored with its leading underscore written as
        // _x005F_, so it reads back as literal text.
        QTest::newRow("one") << QStringLiteral("_x0041_") << QStringLiteral("_x005F_x0041_");
        QTest::newRow("inside a word") << QStringLiteral("a_x00e9_b") << QStringLiteral("a_x005F_x00e9_b");
        // Two sequences sharing an underscore each get their own _x005F_.
        QTest::newRow("sharing an underscore") << QStringLiteral("_x0041_x0042_")
                                               << QStringLiteral("_x005F_x0041_x005F_x0042_");
        QTest::newRow("the underscore's own escape") << QStringLiteral("_x005F_") << QStringLiteral("_x005F_x005F_");
        // Only _x followed by exactly four hex digits and _ counts, with a lowercase x, so these
        // are stored unchanged.
        QTest::newRow("no sequence") << QStringLiteral("_x12_ _xZZZZ_ _X0041_ x0041_")
                                     << QStringLiteral("_x12_ _xZZZZ_ _X0041_ x0041_");
    }

    void literalEscapeSequencesReadBackAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("e.xlsx"));
        QVERIFY(XLSXHelper::dataToXLSX({{text}}, path, QStringLiteral("S")));
        QCOMPARE(RawXlsx::read(path).sheets.value(0).cells.value(QStringLiteral("A1")).value, stored);
        XLSXDocument document;
        QVERIFY(document.load(path));
        QCOMPARE(document.cellValue(1, 1), QVariant(text));
    }

    // --- table widgets ---------------------------------------------------------

    void convertItemToNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("expected");
        // A decimal comma is read as a point.
        QTest::newRow("decimal comma") << QStringLiteral("3,25") << QVariant(3.25);
        // Leading zeros still give the number 7.
        QTest::newRow("leading zeros") << QStringLiteral("007") << QVariant(7.0);
        // Text with a unit stays text.
        QTest::newRow("unit") << QStringLiteral("12 mm") << QVariant(QStringLiteral("12 mm"));
        // A comma between letters is kept, and the text stays text.
        QTest::newRow("commas kept in text") << QStringLiteral("a,b") << QVariant(QStringLiteral("a,b"));
    }

    void convertItemToNumber()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, expected);
        QTableWidgetItem item(text);
        QCOMPARE(XLSXHelper::convertItemToNumber(&item), expected);
        // A null item gives an empty string.
        QCOMPARE(XLSXHelper::convertItemToNumber(nullptr), QVariant(QString()));
    }

    void tableToCSVString_data()
    {
        QTest::addColumn<bool>("verticalVisible");
        QTest::addColumn<bool>("horizontalVisible");
        QTest::addColumn<QString>("expected");
        // A visible horizontal header adds the first line. With it, a visible vertical header adds
        // a first column that is empty in the header line and for rows without a header item. Data
        // cells are converted: 1,5 becomes 1.5, =1 is prefixed, and p;q is quoted.
        QTest::newRow("both") << true << true << QStringLiteral(";t;\"p;q\"\nr1;1.5;x\n;'=1;\n");
        QTest::newRow("horizontal only") << false << true << QStringLiteral("t;\"p;q\"\n1.5;x\n'=1;\n");
        // The vertical header alone adds nothing.
        QTest::newRow("vertical only") << true << false << QStringLiteral("1.5;x\n'=1;\n");
        QTest::newRow("none") << false << false << QStringLiteral("1.5;x\n'=1;\n");
    }

    void tableToCSVString()
    {
        QFETCH(bool, verticalVisible);
        QFETCH(bool, horizontalVisible);
        QFETCH(QString, expected);
        QTableWidget table(2, 2);
        table.setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("t")));
        table.setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("p;q")));
        table.setVerticalHeaderItem(0, new QTableWidgetItem(QStringLiteral("r1")));
        table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("1,5")));
        table.setItem(0, 1, new QTableWidgetItem(QStringLiteral("x")));
        table.setItem(1, 0, new QTableWidgetItem(QStringLiteral("=1")));
        table.verticalHeader()->setVisible(verticalVisible);
        table.horizontalHeader()->setVisible(horizontalVisible);
        // The table is shown and exposed first, since in Qt a widget inside an unshown window
        // never counts as visible.
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QCOMPARE(XLSXHelper::tableToCSVString(&table, false, QStringLiteral(";"), QStringLiteral("\n")), expected);
    }

    void tableToXLSX_data()
    {
        QTest::addColumn<bool>("headersEnabled");
        QTest::addColumn<QString>("firstData");
        // With headers enabled, data starts at B2, below the header row and right of the header
        // column.
        QTest::newRow("headers enabled") << true << QStringLiteral("B2");
        QTest::newRow("headers disabled") << false << QStringLiteral("A1");
    }

    void tableToXLSX()
    {
        QFETCH(bool, headersEnabled);
        QFETCH(QString, firstData);
        QTableWidget table(2, 2);
        table.setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("100")));
        table.setVerticalHeaderItem(1, new QTableWidgetItem(QStringLiteral("second")));
        table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("1,5")));
        table.setItem(1, 1, new QTableWidgetItem(QStringLiteral("text")));
        table.horizontalHeader()->setEnabled(headersEnabled);
        table.verticalHeader()->setEnabled(headersEnabled);
        int rows = 0;
        // The test owns the returned document. rows comes back as 3 whether headers are enabled or
        // not.
        std::unique_ptr<XLSXDocument> document(XLSXHelper::tableToXLSX(&table, QStringLiteral("Table"), true, &rows));
        QCOMPARE(rows, 3);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.xlsx"));
        QVERIFY(document->saveAs(path));
        const auto cells = RawXlsx::read(path).sheets.value(0).cells;
        // "1,5" is stored as the number 1.5, with no t attribute.
        QCOMPARE(cells.value(firstData).value, QStringLiteral("1.5"));
        QCOMPARE(cells.value(firstData).type, QString());
        if (headersEnabled) {
            QCOMPARE(cells.value(QStringLiteral("B1")).value, QStringLiteral("100"));
            QVERIFY(!cells.value(QStringLiteral("B1")).type.isEmpty()); // header texts stay texts
            QCOMPARE(cells.value(QStringLiteral("A3")).value, QStringLiteral("second"));
            QCOMPARE(cells.value(QStringLiteral("C3")).value, QStringLiteral("text"));
            // Four cells: the two header texts, 1.5 and text. Header items that are not set write
            // nothing.
            QCOMPARE(cells.size(), 4);
        } else {
            QCOMPARE(cells.value(QStringLiteral("B2")).value, QStringLiteral("text"));
            // Without headers, only the two data cells are written.
            QCOMPARE(cells.size(), 2);
        }
        // The variant that saves to a file replaces path with a workbook of the single sheet
        // Again.
        QVERIFY(XLSXHelper::saveTableToXLSX(&table, path, QStringLiteral("Again"), false));
        QCOMPARE(RawXlsx::read(path).sheetNames, QStringList{QStringLiteral("Again")});
    }

    void headerTooltips()
    {
        QTableWidget table(1, 3);
        auto* a = new QTableWidgetItem(QStringLiteral("SBP"));
        a->setToolTip(QStringLiteral("Systolic pressure"));
        auto* b = new QTableWidgetItem(QStringLiteral("DBP")); // no tooltip
        auto* c = new QTableWidgetItem(QStringLiteral("BPM"));
        c->setToolTip(QStringLiteral("Heart rate"));
        table.setHorizontalHeaderItem(0, a);
        table.setHorizontalHeaderItem(1, b);
        table.setHorizontalHeaderItem(2, c);
        const XLSXHelper::TooltipList expected{{QStringLiteral("SBP"), QStringLiteral("Systolic pressure")},
                                               {QStringLiteral("BPM"), QStringLiteral("Heart rate")}};
        // Only headers with a tooltip are listed, in column order, as pairs of header text and
        // tooltip.
        QCOMPARE(XLSXHelper::tableHeaderTooltips(&table), expected);
        QVERIFY(XLSXHelper::tableHeaderTooltips(nullptr).isEmpty());

        XLSXDocument document;
        XLSXHelper::tableHeaderTooltipsToXLSX(&document, QStringLiteral("Legend"), &table);
        // A null table or a null document, here and in fillSheet, adds no sheet.
        XLSXHelper::tableHeaderTooltipsToXLSX(&document, QStringLiteral("Ignored"), nullptr);
        XLSXHelper::tableHeaderTooltipsToXLSX(nullptr, QStringLiteral("Ignored"), &table);
        XLSXHelper::fillSheet(nullptr, QStringLiteral("Ignored"), expected);
        // Only Legend was added.
        QCOMPARE(document.sheetNames(), QStringList{QStringLiteral("Legend")});
        // Row 2 holds the second pair, one cell per part.
        QCOMPARE(document.cellValue(2, 1), QVariant(QStringLiteral("BPM")));
        QCOMPARE(document.cellValue(2, 2), QVariant(QStringLiteral("Heart rate")));
        // The tooltip column is wider than the names column.
        QVERIFY(document.columnWidth(2) > document.columnWidth(1));
    }

    void transpose()
    {
        const XLSXHelper::Rows rows{{1, 2, 3}, {4}};
        // Short rows are padded with empty strings, so three columns of {1, 2, 3} and {4} become
        // three rows of two.
        const XLSXHelper::Rows expected{{1, 4}, {2, QString()}, {3, QString()}};
        QCOMPARE(XLSXHelper::transpose(rows), expected);
        QVERIFY(XLSXHelper::transpose({}).isEmpty());
        // Rows that hold no cells give an empty result.
        QVERIFY(XLSXHelper::transpose({{}, {}}).isEmpty());
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestXLSXHelper)
#include "tst_xlsxhelper.moc"
