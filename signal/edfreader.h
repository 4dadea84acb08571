#pragma once

#include "signal/edfwriter.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <edflib.h>

#include <memory>

class Montage;

// Summary of a record file, as EDFReader::fileInfo finds it.
struct EDFInfo
{
    bool exists = false;
    QString path;
    QString description; // not filled from the file; free for callers
    QDateTime start;
    int channelCount = 0;
    float samplingRate = 0.0f;
    float duration = 0.0f; // seconds
    QString dimension;     // physical dimension of the first signal
};

// Reads an EDF(+) or BDF(+) file through EDFlib: header, patient fields,
// signals as physical samples and annotations. Every sample is returned
// multiplied by -1, matching EDFWriter, which stores every sample negated.
class EDFReader : public QObject
{
    Q_OBJECT

public:
    explicit EDFReader(const QString& path, QObject* parent = nullptr);
    EDFReader();
    // Closes the file only when it is still open: EDFlib hands a closed
    // file's handle to the next file it opens.
    ~EDFReader() override;

    bool open();
    // Why the last open() failed, in words for the person ("the file is
    // damaged or cut short, or it is no EDF file"); empty after one that
    // succeeded.
    QString errorString() const;
    bool close();
    bool isFileOpened() const;
    void setPath(const QString& path);
    QString getPath() const;

    QList<QString> getChannelNames() const;
    QString getChannelName(int index) const;

    // At most the samples the signal holds from `start` on; never more than asked.
    QList<double> getChannelData(unsigned index, qint64 start, qint64 count);
    QList<float> getChannelDataFloat(unsigned index, qint64 start, qint64 count);
    // `out` holds channel count x count values (channel after channel) or
    // count values; places past the end of a signal are set to 0.
    // Results: 0 done, -1 EDFlib failed, -2 not open or no such channel.
    int getBuffData(unsigned start, qint64 count, double* out);
    int getChannelBuffData(unsigned index, qint64 start, qint64 count, double* out);

    QMap<qint64, QString> getAnnotations() const;
    void getAnnotationList(QList<edf_annotation_struct>& out) const;

    QString infoFull() const;
    QString infoShort() const;
    static EDFInfo fileInfo(const QString& path);

    PatientInfo patientInfo() const;
    edf_hdr_struct edfHeader() const;
    QSharedPointer<Montage> getFileMontage() const;
    QMap<QString, float> getFilters() const;
    double getSeconds() const;
    qint64 lengthSamples() const;
    float samplingRate() const;
    QDateTime startDate() const;
    QString dimension() const;
    int channelAmount() const;

    static QString timeToText(double seconds, bool withMilliseconds);

protected:
    bool internalOpen();
    bool takeCurrentAnnotations();

private:
    // Reads the raw (not negated) physical samples of one signal into `out`,
    // clamped to the signal's length. Returns the number read or -1.
    qint64 readSignal(int index, qint64 start, qint64 count, double* out);
    qint64 availableSamples(int index, qint64 start) const;

    struct Private;
    std::unique_ptr<Private> const d;
};
