#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QFile;
class QIODevice;

// A table of values in named columns, stored as ";"-separated text or as a
// short text head followed by big-endian binary records ("[Binary]" form).
// Besides loading and saving whole tables it records continuously: the head
// once, then the newest row each time one was added.
class NumericTableCSV : public QObject
{
    Q_OBJECT

public:
    enum CellNumberFormat {
        CellNumberFormat_Double = 0,
        CellNumberFormat_Int8 = 1,
        CellNumberFormat_Int16 = 2,
        CellNumberFormat_Int = 3,
        CellNumberFormat_Int32 = 3,
        CellNumberFormat_Int64 = 4,
        CellNumberFormat_Double_1precision = 5,
        CellNumberFormat_Double_2precision = 6,
        CellNumberFormat_Double_3precision = 7,
        CellNumberFormat_Text = 13
    };
    Q_ENUM(CellNumberFormat)

    explicit NumericTableCSV(QObject* parent = nullptr);
    ~NumericTableCSV() override;

    // Replaces the headers and removes all rows; the cell formats stay.
    void setHeaders(QList<QString> headers);
    // A new name gets the format and an int 0 in every existing row.
    void addHeader(const QString& name, CellNumberFormat format = CellNumberFormat_Double);
    int headerCount() const;
    QList<QString> headers() const;
    int columnIndex(const QString& name) const;
    void setCellFormat(const QString& name, CellNumberFormat format);
    void setCellFormat(int column, CellNumberFormat format);
    QMap<int, CellNumberFormat> cellFormats() const;

    // Rows up to the given one are created, filled with 0.0.
    void setValue(int row, int column, QVariant value);
    void setValue(int row, const QString& name, QVariant value);
    void setColumnValue(int column, QVariant value);
    void setColumnValue(const QString& name, QVariant value);
    // The integer 0 for a cell that does not exist.
    QVariant valueAt(int column, int row) const;
    QVariant valueAt(const QString& name, int row) const;
    double doubleValueAt(int column, int row) const;
    double doubleValueAt(const QString& name, int row) const;
    // Rows from..to-1; a negative `to` means up to the last row.
    QList<QVariant> valuesAt(int column, int from = 0, int to = -1) const;
    QList<QVariant> valuesAt(const QString& name, int from = 0, int to = -1) const;
    QList<double> doubleValuesAt(int column, int from = 0, int to = -1) const;
    QList<double> doubleValuesAt(const QString& name, int from = 0, int to = -1) const;
    int count() const;
    void resetValues();

    QString currentFilePath() const;
    // False for a missing, unreadable or malformed file (no columns, an
    // unknown binary type, a binary record cut short); complete rows read
    // before a cut record are kept.
    bool load(const QString& path);
    bool save(const QString& path, bool text = true);

    bool startContinuousRecord(const QString& path, bool text = true);
    bool writeLastLine();
    bool stopWriting();

protected:
    bool writeHeaders(QIODevice* file, bool text);
    bool writeDataLine(QIODevice* file, int row, bool text);

private:
    CellNumberFormat formatOf(int column) const;
    bool loadBinary(QFile& file);
    bool loadText(QFile& file);

    QList<QString> m_headers;
    QList<QList<QVariant>> m_values;
    QString m_separator;
    QString m_currentFilePath;
    QMap<int, CellNumberFormat> m_cellFormats;
    std::unique_ptr<QFile> m_recordFile;
    bool m_recordStarted = false;
    bool m_recordText = true;
    QList<CellNumberFormat> m_writeFormats;
};
