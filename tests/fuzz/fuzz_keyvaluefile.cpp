/*
 * Reads the input from disk as a key-value file, checks that it gives as many values as keys, then
 * looks up each key ignoring case.
 */
#include "fuzzsupport.h"

#include "core/files/keyvaluefile.h"

// A key-value file read from disk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzSupport::writeInput(data, size, QStringLiteral("items.xml"));
    KeyValueFile file(path, true, false);
    const QList<QString> keys = file.keys();
    FUZZ_EXPECT(keys.size() == file.values().size());
    for (const QString& key : keys)
        file.getValueCaseInsensitive(key);
    return 0;
}
