/*
 * Helpers shared by the fuzz targets: a core application created on first need, one temporary
 * folder for the whole process, byte conversion, splitting input on a separator, and a failed
 * expectation that reports and aborts. writeInput goes through scratchPath, which creates the
 * application before it uses the folder.
 */
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace FuzzSupport {

namespace {

QTemporaryDir& folder()
{
    // Created on first use and kept across runs, so each input overwrites the same file names.
    static QTemporaryDir dir;
    return dir;
}

} // namespace

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Static because QCoreApplication keeps its argc and argv references for its lifetime.
    static int argc = 1;
    static char name[] = "vasomer-fuzz";
    static char* argv[] = {name, nullptr};
    QStandardPaths::setTestModeEnabled(true);
    // Never destroyed: libFuzzer ends the process with exit(), and the
    // parsers may still hold objects parented to the application then.
    new QCoreApplication(argc, argv);
}

QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString scratchPath(const QString& name)
{
    ensureApplication();
    if (!folder().isValid())
        fail("temporary folder", __FILE__, __LINE__);
    return folder().filePath(name);
}

QString writeInput(const uint8_t* data, size_t size, const QString& name)
{
    const QString path = scratchPath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        fail("input written", __FILE__, __LINE__);
    file.close();
    return path;
}

QList<QByteArray> splitInput(const QByteArray& input, char separator, int parts)
{
    QList<QByteArray> result;
    qsizetype from = 0;
    // Splits at most parts - 1 times, so the last part keeps any later separators; "a\0b\0c" split
    // into 2 parts gives "a" and "b\0c".
    while (result.size() < parts - 1) {
        const qsizetype at = input.indexOf(separator, from);
        if (at < 0)
            break;
        result.append(input.mid(from, at - from));
        from = at + 1;
    }
    result.append(input.mid(from));
    // Pads with empty arrays so that callers can index every part.
    while (result.size() < parts)
        result.append(QByteArray());
    return result;
}

void fail(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: expectation failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace FuzzSupport
