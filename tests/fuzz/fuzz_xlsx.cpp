/*
 * Writes the input as a workbook file, loads it and, for each sheet, selects it and reads cells
 * and the first column's width. The same file is then converted to CSV whether loading worked or
 * not.
 */
#include "fuzzsupport.h"

#include "core/tables/xlsxdocument.h"
#include "core/tables/xlsxhelper.h"

#include <algorithm>

// A workbook file read into a document (every sheet's corner read back) and
// converted to CSV.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzSupport::writeInput(data, size, QStringLiteral("book.xlsx"));
    XLSXDocument document;
    QString error;
    if (document.load(path, &error)) {
        for (const QString& name : document.sheetNames()) {
            // Every name that sheetNames lists must be selectable, or the run aborts.
            FUZZ_EXPECT(document.selectSheet(name));
            document.isWorksheet();
            // Only a 64 by 64 corner is read, so a sheet that claims 100000 rows still reads 64.
            const int rows = std::min(document.lastRow(), 64);
            const int columns = std::min(document.lastColumn(), 64);
            for (int row = 1; row <= rows; ++row) {
                for (int column = 1; column <= columns; ++column)
                    document.cellValue(row, column);
            }
            document.columnWidth(1);
        }
    }
    XLSXHelper::xlsxFileToCSV(path, FuzzSupport::scratchPath(QStringLiteral("book.csv")), QStringLiteral(";"),
                              QStringLiteral("\r\n"), &error);
    return 0;
}
