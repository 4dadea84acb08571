#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// The entry every fuzz target defines. libFuzzer calls it with generated
// inputs; the replay program calls it with the committed corpus, so that a
// build without clang still runs every seed and every crash reproducer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace FuzzSupport {

// A QCoreApplication in test mode for standard paths, made on first use and
// kept for the whole run.
void ensureApplication();

QByteArray bytes(const uint8_t* data, size_t size);

// Writes the input into a private temporary folder under the given name and
// returns the path, for the readers that take a file name.
QString writeInput(const uint8_t* data, size_t size, const QString& name);
// A path in the same folder for files a reader writes.
QString scratchPath(const QString& name);

// Splits the input at the first bytes equal to `separator`: the first parts
// become arguments of the function under test, the rest stays in the last.
QList<QByteArray> splitInput(const QByteArray& input, char separator, int parts);

[[noreturn]] void fail(const char* condition, const char* file, int line);

} // namespace FuzzSupport

// A failed expectation is a finding: abort so that libFuzzer keeps the input
// and the replay test fails.
#define FUZZ_EXPECT(condition)                                                                                 \
    do {                                                                                                       \
        if (!(condition))                                                                                      \
            FuzzSupport::fail(#condition, __FILE__, __LINE__);                                                 \
    } while (false)
