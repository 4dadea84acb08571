#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QFile;

// Appends ";"-separated numbers and texts to a text file while a program runs.
// Every number is followed by the separator, the last of a line included.
// The file stays open for the writer's life; when it cannot be opened every
// write is silently dropped.
class CSVWriter : public QObject
{
    Q_OBJECT

public:
    // Creates the file's folder when missing; removeExisting starts a new file
    // instead of appending to the one at the path.
    explicit CSVWriter(QString path, bool removeExisting = false, QObject* parent = nullptr);
    ~CSVWriter() override;

    void write(int value, bool lineEnd = false);
    void write(float value, int precision, bool lineEnd = false);
    void write(const QList<float>& values, int precision);
    void write(const std::vector<float>& values, int precision);
    void write(QList<int> values);
    void write(std::vector<int> values);
    // count int arguments follow.
    void writeInts(int count, ...);
    // The text as it is: no separator, no line end.
    void write(QString text);
    void writeLineEnd();

private:
    void put(const QString& text);

    QString m_separator;
    QString m_path;
    std::unique_ptr<QFile> m_file;
};
