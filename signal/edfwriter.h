#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSharedPointer>
#include <QString>

#include <initializer_list>

class Montage;

// Patient and recording fields of a record-file header. The writer hands them
// to EDFlib; the reader fills them back from a file.
struct PatientInfo
{
    int gender = -1; // 0 female, 1 male, -1 not given
    int startYear = 0;
    int startMonth = 0;
    int startDay = 0;
    int startHour = 0;
    int startMinute = 0;
    int startSecond = 0;
    int startMillisecond = 0; // kept for callers; EDF+ has no room for it in the header
    int birthYear = 0;        // birth date 0/0/0: not given
    int birthMonth = 0;
    int birthDay = 0;
    QString patientName;
    QString equipment;
    QString patientCode;
    QString patientAdditional;
    QString recordingAdditional;
    QString adminCode;
};

// One signal of a record file, in channel order.
struct ChannelDim
{
    QString label;
    double physicalMinimum = -2000.0;
    double physicalMaximum = 2000.0;
    QString unit = QStringLiteral("uV");
    QMap<QString, float> prefilter; // e.g. {"HP", 0.5} for a 0.5 Hz high-pass

    ChannelDim() = default;
    ChannelDim(const QString& label, double physicalMinimum, double physicalMaximum,
               const QString& unit = QStringLiteral("uV"),
               const QMap<QString, float>& prefilter = {});
};

// Writes multichannel sample streams into an EDF+ file (BDF+ when the path
// ends in ".bdf") through EDFlib. Samples are buffered into one-second data
// records; every sample is stored multiplied by -1, and EDFReader negates
// again on reading, so a caller that negates on both sides stores true signs.
class EDFWriter : public QObject
{
    Q_OBJECT

public:
    EDFWriter(const QString& path, QList<ChannelDim> channels, int samplingRate);
    EDFWriter(const QString& path, QList<QString> channelNames, int samplingRate,
              QMap<QString, float> prefilter, QList<double> dimensions);
    EDFWriter();
    // Closes a file that is still open (with its pending samples), since an
    // EDF file that EDFlib never closed has a wrong header.
    ~EDFWriter() override;

    bool open();
    // False when EDFlib failed to finish the file, a data record could not be
    // written or annotations had to be dropped.
    bool close(bool writeRemainder);

    // `data` holds `count` samples of every channel, channel after channel.
    void writeData(int count, const float* data);
    void writeData(const QList<float>& data);
    // The same for values given in place, as in writeData({pressure, pulse}):
    // a frame written this way costs no list of its own.
    void writeData(std::initializer_list<float> data);
    void writeData(const QList<QList<float>>& channels);

    int addAnnotation(const QString& text, int onsetMs, int durationMs);
    QPair<bool, qint64> addAnnotationR(const QString& text);

    void setPatientInfo(const PatientInfo& info);
    void takeStartTime(qint64 msSinceEpoch);
    void resetStartTime();
    void pauseRecord();
    void continueRecord();
    void clearShift();

    float getDurationSeconds() const;
    QString getPatientName() const;
    QString path() const;
    bool isFileOpen() const;
    // The system's words for the first failure of the file since it was
    // last opened (it could not be made, a data record or the end of the
    // file could not be written: a full disk, a refused folder); empty when
    // there was none, or the system gave no reason.
    QString errorString() const;
    void setPath(const QString& path);

    void setChannelPhysicalDimensions(const QList<double>& ranges);
    void setChannelPhysicalDimensions(const QList<QPair<double, double>>& ranges);
    void setInternalBuffSize(int samplingRate, unsigned channelCount);
    void initCurrentFile(int channelCount);

signals:
    void recordStarted(QString path);
    void recordDurationChanged(int seconds);
    void recordStopped(QString path);

protected:
    void initFromChannels();
    static QByteArray prefilterHeader(const QMap<QString, float>& prefilter);
    // Copies `count` samples per channel, starting at data[c * stride + offset],
    // negated behind the samples already buffered for the current record.
    void fillOutPutBuffer(int stride, const float* data, int count, int offset);
    void writeRemainderToFile();
    void writePatientInfo();
    void setChannelLabels(const QList<QString>& labels);
    void setChannelLabels(QSharedPointer<Montage> montage);
    static bool isFilenameBDF(const QString& fileName);

private:
    bool writeRecord();
    // Counts, announces and writes the record the buffer now holds in full.
    void completeRecord();
    void writeValues(const float* values, qsizetype size);

    bool m_fileOpen = false;
    QString m_path;
    PatientInfo m_patientInfo;
    QList<QString> m_labels;
    int m_handle = -1;
    int m_samplingRate = 0;
    int m_filled = 0;
    int m_channelCount = 0;
    int m_recordsWritten = 0;
    qint64 m_shift = 0;
    qint64 m_startTime = 0;
    qint64 m_lastAnnotationTime = 0;
    QList<double> m_recordBuffer;
    bool m_isBDF = false;
    QList<ChannelDim> m_channels;

    // Bookkeeping for what EDFlib actually received, so that close() can
    // tell whether the file holds everything it was given.
    int m_recordsInFile = 0;
    int m_annotationCount = 0;
    bool m_writeFailed = false;
    bool m_patientInfoSet = false;
    QString m_error;
    // Keeps the system's words for a failure just met, unless an earlier
    // failure of the same file has them.
    void noteSystemError(int code);
};
