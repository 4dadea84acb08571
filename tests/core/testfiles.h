#pragma once

// File helpers shared by the core tests: whole-file reads and writes, the
// test data folder, a file size limit that acts like a full disk, and running
// a scenario under another locale.

#include "testsupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VASOMER_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VASOMER_TEST_ASAN 1
#endif
#endif

namespace TestFiles {

// Empty when the file cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

#ifdef VASOMER_TEST_DATA_DIR
inline QString dataFile(const char* name)
{
    return QStringLiteral(VASOMER_TEST_DATA_DIR "/") + QString::fromLatin1(name);
}
#endif

#ifdef Q_OS_LINUX
// For a scenario's child process only: files may not grow beyond the limit,
// as on a full disk, and writes past it fail instead of ending the process.
inline bool limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// For a scenario's child process only: memory requests beyond the limit fail
// (std::bad_alloc) instead of taking the machine's memory. AddressSanitizer
// reserves terabytes of address space for itself, so its builds run without
// the limit.
inline bool limitAddressSpace(rlim_t bytes)
{
#ifdef VASOMER_TEST_ASAN
    Q_UNUSED(bytes);
    return true;
#else
    rlimit limit{bytes, bytes};
    return setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

// The environment of a full-disk scenario: how many rows to write and the
// file size limit, so that one scenario serves a large save (one that fails
// while it writes) and a small one (whose bytes Qt holds back until the
// commit).
struct FullDiskCase
{
    int rows;
    rlim_t limit;
};

inline FullDiskCase fullDiskCase(int defaultRows, rlim_t defaultLimit)
{
    bool rowsGiven = false;
    bool limitGiven = false;
    const int rows = qEnvironmentVariableIntValue("VASOMER_FULL_DISK_ROWS", &rowsGiven);
    const int limit = qEnvironmentVariableIntValue("VASOMER_FULL_DISK_LIMIT", &limitGiven);
    return FullDiskCase{rowsGiven ? rows : defaultRows, limitGiven ? rlim_t(limit) : defaultLimit};
}

inline QMap<QString, QString> fullDiskEnvironment(int rows, int limit)
{
    return {{QStringLiteral("VASOMER_FULL_DISK_ROWS"), QString::number(rows)},
            {QStringLiteral("VASOMER_FULL_DISK_LIMIT"), QString::number(limit)}};
}
#endif

// Runs the scenario with LC_ALL and LANG set to the locale and compares what
// it writes.
inline void compareScenarioInLocale(const QString& scenario, const QString& locale, const QString& expected)
{
    const auto result =
        TestSupport::runScenario(scenario, {{QStringLiteral("LC_ALL"), locale}, {QStringLiteral("LANG"), locale}});
    QVERIFY2(result.finished, qPrintable(result.errors));
    QCOMPARE(result.output, expected);
}

} // namespace TestFiles
