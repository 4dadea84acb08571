/*
 * Writes values to one file that the constructor opens once. Every write goes through put, which
 * encodes the text as UTF-8 and drops it when the file did not open. Each number gets the
 * separator after it, so writing 1 and then 2 gives "1;2;". Single-value writes leave the line
 * open unless lineEnd is set, while the list and variadic writes always end their line.
 */
#include "core/tables/csvwriter.h"

#include "core/files/fileutilities.h"

#include <QFile>
#include <QFileInfo>

#include <cstdarg>

CSVWriter::CSVWriter(QString path, bool removeExisting, QObject* parent)
    : QObject(parent), m_separator(QStringLiteral(";")), m_path(std::move(path))
{
    FileUtilities::createIfNotExists(QFileInfo(m_path).absolutePath());
    if (removeExisting)
        QFile::remove(m_path);
    // Append keeps earlier content when removeExisting is false; Text mode lets the platform
    // translate the "\n" line ends.
    auto file = std::make_unique<QFile>(m_path);
    if (file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        m_file = std::move(file);
}

CSVWriter::~CSVWriter()
{
    if (m_file)
        m_file->close();
}

void CSVWriter::put(const QString& text)
{
    if (m_file)
        m_file->write(text.toUtf8());
}

void CSVWriter::write(int value, bool lineEnd)
{
    put(QString::number(value, 10) + m_separator);
    if (lineEnd)
        writeLineEnd();
}

void CSVWriter::write(float value, int precision, bool lineEnd)
{
    put(QString::number(double(value), 'f', precision) + m_separator);
    if (lineEnd)
        writeLineEnd();
}

void CSVWriter::write(const QList<float>& values, int precision)
{
    QString line;
    // An empty list still writes the line end, so it yields an empty line.
    for (const float value : values)
        line += QString::number(double(value), 'f', precision) + m_separator;
    put(line + QLatin1Char('\n'));
}

void CSVWriter::write(const std::vector<float>& values, int precision)
{
    QString line;
    for (const float value : values)
        line += QString::number(double(value), 'f', precision) + m_separator;
    put(line + QLatin1Char('\n'));
}

void CSVWriter::write(QList<int> values)
{
    QString line;
    for (const int value : values)
        line += QString::number(value, 10) + m_separator;
    put(line + QLatin1Char('\n'));
}

void CSVWriter::write(std::vector<int> values)
{
    QString line;
    for (const int value : values)
        line += QString::number(value, 10) + m_separator;
    put(line + QLatin1Char('\n'));
}

void CSVWriter::writeInts(int count, ...)
{
    QString line;
    va_list arguments;
    va_start(arguments, count);
    // count must match the number of int arguments passed, because va_arg reads exactly count of
    // them.
    for (int i = 0; i < count; ++i)
        line += QString::number(va_arg(arguments, int), 10) + m_separator;
    va_end(arguments);
    put(line + QLatin1Char('\n'));
}

void CSVWriter::write(QString text)
{
    put(text);
}

void CSVWriter::writeLineEnd()
{
    put(QStringLiteral("\n"));
}
