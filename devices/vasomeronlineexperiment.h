#pragma once

#include "devices/recordfiles/recordpairwriter.h"
#include "devices/vasomerexperiment.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// The record a device panel fills while its device measures: it mirrors the
// device's history, shows a heart rate about once a second, collects the raw
// converter values when asked to, and is saved as a record file pair.
//
// While it records it has no file: its path is empty and autosave is off.
// After a successful save it is bound to the saved ".exp", so later edits of
// the rodent or comment go into that file, until the next reset.
class VasomerOnlineExperiment : public VasomerExperiment
{
    Q_OBJECT
public:
    explicit VasomerOnlineExperiment(QObject* parent = nullptr);
    ~VasomerOnlineExperiment() override;

    // A live record never reads files.
    void loadData() override;

    // Starts a fresh record: no samples, no results, markers at -1 s.
    void reset();
    // history: the device's processed history, pressure then pulse (further
    // lists are not used). The lists are taken as they are, without copying
    // samples. Ignored while the record is finished.
    void setData(const QList<QList<double>>& history);
    // One raw frame, one list per channel (MPX x 0.25, AC, DC, IR).
    void addRawData(const QList<QList<double>>& frame);
    // Ends the record when its measurement has stopped: the pressure and
    // pulse become exactly what its saved ".edf" will give back (each sample
    // on a step of the file's 16-bit range, the last second completed with
    // the file's zeros), and that is analysed as a stored record is analysed
    // when read, so that the saved pair shows the very numbers seen now. The
    // markers already set stay. A finished record takes no more data until
    // it is reset.
    void finish();
    bool isFinished() const;
    QList<QList<double>> getRawData() const;

    QDateTime getStartTime() const;
    // Base name of the record files: the start time stamp, with " (SN)" when
    // asked for and the serial number is not empty. Characters that cannot
    // stand in a file name are replaced by "_".
    QString getRecordName() const;
    void setAppendSNToName(bool append);
    bool getAppendSNToName() const;

    // Writes the record file pair into folder. On failure the error text
    // (when asked for) says why; a short or rate-less record writes nothing.
    // The pair is written as RecordPairWriter writes every pair, over the
    // pair an earlier save of the record wrote: a failed save leaves no file
    // of its own and keeps that pair, and what a save cut short leaves is
    // completed or removed by RecordPairWriter::tidy.
    bool saveRecord(QString folder, QString* error = nullptr);
    // Writes the pair that saveRecord would write into `folder`, in the same
    // way and with the same checks, and leaves the record as it is: not
    // finished by it, not bound to the files. A pair of the same name there
    // is replaced as a save replaces it. Where the system refused a file
    // (a folder it may not write in, a full disk), the error text is the
    // system's words for it; otherwise it is the text saveRecord gives.
    bool saveCopy(const QString& folder, QString* error = nullptr);
    // Writes only the ".exp" of the pair saveCopy wrote into `folder`, in
    // its place: a few hundred bytes, for edits of the properties that must
    // reach the copy at once. On failure the error text (when asked for) is
    // the system's words.
    bool saveCopyProperties(const QString& folder, QString* error = nullptr);

    // The moments after each file operation of a save, and for tests of
    // saves cut short a cut at one of them (RecordPairWriter::setCut).
    using SaveStep = RecordPairWriter::Step;
    using SaveCut = RecordPairWriter::Cut;
    void setSaveCut(SaveCut cut);

    // The wall clock in milliseconds since the epoch that paces the live heart
    // rate; replaceable for tests.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);

    // A serial number as it may stand in a file name: every character other
    // than letters, digits, blank, "_", "-" and "." becomes "_", and so does a
    // leading dot.
    static QString fileNameSafe(const QString& text);

signals:
    void startDateChanged();
    void pulseCalculated(double bpm);

private:
    struct SampleLists
    {
        QList<double> pressure;
        QList<double> pulse;
    };
    enum class FileResult { Written, NotOpened, NotWritten };
    // Writes the signal file of the record: pressure and pulse (and the raw
    // channels when withRaw), completed to whole seconds, then the markers
    // as annotations when withMarkers.
    // When it fails, `systemError` (when given) gets the system's words, if any.
    FileResult writeSignalFile(const QString& path, const SampleLists& samples, bool withRaw, bool withMarkers,
                               QString* systemError = nullptr);
    // The samples as they go into the file: the device's own values, kept
    // aside when the record was finished.
    SampleLists samplesToSave();
    // A rate and at least a second of samples; else the error says why.
    bool canBeSaved(QString* error);
    // The pair of the record's name in `folder`, each file under a temporary
    // name until complete; the ".exp" path written when asked for. On failure
    // `systemError` gets the system's words for it, where the system gave any.
    bool writePair(const QString& folder, QString* error, QString* writtenExpPath, QString* systemError = nullptr);
    // The record's ".exp" as a save writes it: the properties' XML document.
    // False when a value cannot be written as XML, `failure` then saying why.
    bool propertiesFile(QByteArray* bytes, FileOperations::FileFailure* failure);

    QDateTime m_start;
    // The samples as the device gave them, while the record is finished.
    SampleLists m_deviceSamples;
    bool m_finished = false;
    qint64 m_lastHeartRateTime = 0;
    QList<QList<double>> m_raw;
    bool m_appendSN = false;
    Clock m_clock;
    SaveCut m_saveCut;
};
