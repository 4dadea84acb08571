#include "fuzzsupport.h"

#include "core/tables/numerictablecsv.h"

// A numeric table file, text or binary, and every value read back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzSupport::writeInput(data, size, QStringLiteral("table.csv"));
    NumericTableCSV table;
    table.load(path);
    for (int column = 0; column < table.headerCount(); ++column) {
        table.doubleValuesAt(column);
        table.valuesAt(column, 1, 3);
    }
    table.valueAt(0, table.count());
    return 0;
}
