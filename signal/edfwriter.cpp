#include "signal/edfwriter.h"

#include "signal/logcategories.h"
#include "signal/montage.h"
#include "signal/veltrixcommon.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <edflib.h>

#include <algorithm>
#include <cerrno>

namespace {

// EDFlib keeps at most this many bytes of an annotation text when writing and
// silently cuts the rest.
constexpr int MaxAnnotationBytes = 40;
// Every data record carries this many annotation signals; EDFlib stores one
// annotation per annotation signal per data record and drops what does not fit.
constexpr int AnnotationSignals = 2;
constexpr int MaxLabelBytes = 15;

constexpr int EdfDigitalMinimum = -32768;
constexpr int EdfDigitalMaximum = 32767;
constexpr int BdfDigitalMinimum = -8388608;
constexpr int BdfDigitalMaximum = 8388607;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Cuts an annotation text to what EDFlib keeps, at a character boundary, so
// that the stored text stays valid UTF-8. Sets `cut` when anything was lost.
QByteArray annotationBytes(const QString& text, bool* cut)
{
    QByteArray bytes = text.toUtf8();
    *cut = false;
    if (bytes.size() > MaxAnnotationBytes) {
        qsizetype end = MaxAnnotationBytes;
        while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        bytes.truncate(end);
        *cut = true;
    }
    return bytes;
}

// The header keeps a physical limit in 8 characters, and EDFlib cuts longer
// numbers there (-1.799945068359375 is stored as -1.79994) while it converts
// the samples with the full value, so that every reader would get back values
// off by more than a digital step. EDFlib is therefore given the limit as the
// header can hold it, nudged away from zero by a trifle so that EDFlib's own
// cutting of the digits lands on the same text. Limits that fit are left as
// they are, so samples on a digital step stay exact.
double headerLimit(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 6);
    const qsizetype point = text.indexOf('.');
    if (point < 0 || point > 8)
        return value; // EDFlib cannot store it anyway; leave it to refuse
    text.truncate(8);
    bool ok = false;
    const double stored = text.toDouble(&ok);
    if (!ok || stored == value || (stored == 0.0 && value != 0.0))
        return value;
    return stored * (1.0 + 1e-12);
}

QByteArray labelBytes(const QString& label)
{
    return label.toUtf8().left(MaxLabelBytes);
}

} // namespace

ChannelDim::ChannelDim(const QString& label, double physicalMinimum, double physicalMaximum,
                       const QString& unit, const QMap<QString, float>& prefilter)
    : label(label)
    , physicalMinimum(physicalMinimum)
    , physicalMaximum(physicalMaximum)
    , unit(unit)
    , prefilter(prefilter)
{
}

EDFWriter::EDFWriter(const QString& path, QList<ChannelDim> channels, int samplingRate)
    : m_path(path)
    , m_samplingRate(samplingRate)
    , m_channels(std::move(channels))
{
    initFromChannels();
}

EDFWriter::EDFWriter(const QString& path, QList<QString> channelNames, int samplingRate,
                     QMap<QString, float> prefilter, QList<double> dimensions)
    : m_path(path)
    , m_samplingRate(samplingRate)
{
    m_channels.reserve(channelNames.size());
    for (const QString& name : channelNames)
        m_channels.append(ChannelDim(name, -2000.0, 2000.0, QStringLiteral("uV"), prefilter));
    if (!dimensions.isEmpty())
        setChannelPhysicalDimensions(dimensions);
    initFromChannels();
}

EDFWriter::EDFWriter() = default;

EDFWriter::~EDFWriter()
{
    if (m_fileOpen)
        close(true);
}

void EDFWriter::initFromChannels()
{
    m_isBDF = isFilenameBDF(m_path);
    m_channelCount = int(m_channels.size());
    m_labels.clear();
    for (const ChannelDim& channel : std::as_const(m_channels))
        m_labels.append(channel.label);
    setInternalBuffSize(m_samplingRate, unsigned(m_channelCount));
    open();
}

bool EDFWriter::open()
{
    if (m_fileOpen)
        return true;
    if (m_path.isEmpty() || m_channelCount < 1 || m_samplingRate < 1) {
        qCDebug(lcEdf) << "EDFWriter: nothing to write to" << m_path << "with" << m_channelCount
                       << "channels at" << m_samplingRate << "Hz";
        return false;
    }
    m_isBDF = isFilenameBDF(m_path);
    const QByteArray encodedPath = m_path.toLocal8Bit();
    // Truncating a file that EDFlib has open (a record being read or written)
    // would destroy it; EDFlib itself would refuse it only after the damage.
    if (edflib_is_file_used(encodedPath.constData())) {
        qCDebug(lcEdf) << "EDFWriter: the file is in use and is left untouched:" << m_path;
        return false;
    }

    m_error.clear();
    const QFileInfo fileInfo(m_path);
    VeltrixCommon::CreateDirIfNotExists(fileInfo.absolutePath());
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCDebug(lcEdf) << "EDFWriter: cannot create" << m_path << file.errorString();
        m_error = file.errorString();
        return false;
    }
    m_startTime = nowMs();
    emit recordStarted(m_path);
    file.close();

    errno = 0;
    m_handle = edfopen_file_writeonly(encodedPath.constData(),
                                      m_isBDF ? EDFLIB_FILETYPE_BDFPLUS : EDFLIB_FILETYPE_EDFPLUS,
                                      m_channelCount);
    if (m_handle < 0) {
        noteSystemError(errno);
        qCDebug(lcEdf) << "EDFWriter: EDFlib cannot open" << m_path << "for writing, error" << m_handle;
        m_handle = -1;
        // Only the empty file made just above goes; nothing else was there any more.
        QFile::remove(m_path);
        return false;
    }
    edf_set_number_of_annotation_signals(m_handle, AnnotationSignals);

    m_fileOpen = true;
    const qsizetype needed = qsizetype(m_channelCount) * m_samplingRate;
    if (m_recordBuffer.size() < needed)
        m_recordBuffer.resize(needed);
    m_filled = 0;
    m_recordsWritten = 0;
    m_recordsInFile = 0;
    m_annotationCount = 0;
    m_writeFailed = false;
    initCurrentFile(m_channelCount);
    if (m_patientInfoSet)
        writePatientInfo();
    emit recordStarted(m_path);
    return true;
}

void EDFWriter::initCurrentFile(int channelCount)
{
    if (!m_fileOpen)
        return;
    const int count = std::min({channelCount, m_channelCount, int(m_channels.size())});
    for (int i = 0; i < count; ++i) {
        const ChannelDim& channel = m_channels.at(i);
        const QString label = i < m_labels.size() ? m_labels.at(i) : channel.label;
        edf_set_label(m_handle, i, labelBytes(label).constData());
        edf_set_prefilter(m_handle, i, prefilterHeader(channel.prefilter).constData());
        edf_set_physical_dimension(m_handle, i, channel.unit.toLocal8Bit().constData());
        edf_set_physical_minimum(m_handle, i, headerLimit(channel.physicalMinimum));
        edf_set_physical_maximum(m_handle, i, headerLimit(channel.physicalMaximum));
        // BDF keeps 24 bits per sample: the caller's physical range over the
        // full 24-bit digital range gives 256 times the resolution of EDF.
        edf_set_digital_minimum(m_handle, i, m_isBDF ? BdfDigitalMinimum : EdfDigitalMinimum);
        edf_set_digital_maximum(m_handle, i, m_isBDF ? BdfDigitalMaximum : EdfDigitalMaximum);
        edf_set_samplefrequency(m_handle, i, m_samplingRate);
    }
}

QByteArray EDFWriter::prefilterHeader(const QMap<QString, float>& prefilter)
{
    if (prefilter.isEmpty())
        return QByteArrayLiteral("0");
    QString text;
    for (auto it = prefilter.cbegin(); it != prefilter.cend(); ++it)
        text += it.key() + QLatin1Char(':') + QString::number(double(it.value()), 'f', 1)
              + QStringLiteral("Hz ");
    return text.toLatin1();
}

void EDFWriter::writePatientInfo()
{
    if (!m_fileOpen)
        return;
    const PatientInfo& p = m_patientInfo;
    // EDFlib refuses what is outside its ranges (gender -1, a zero birth date,
    // years it cannot store) and keeps its defaults; that is what we want.
    edf_set_equipment(m_handle, p.equipment.toLocal8Bit().constData());
    edf_set_startdatetime(m_handle, p.startYear, p.startMonth, p.startDay, p.startHour,
                          p.startMinute, p.startSecond);
    edf_set_patientname(m_handle, p.patientName.toLocal8Bit().constData());
    edf_set_patientcode(m_handle, p.patientCode.toLocal8Bit().constData());
    edf_set_patient_additional(m_handle, p.patientAdditional.toLocal8Bit().constData());
    edf_set_birthdate(m_handle, p.birthYear, p.birthMonth, p.birthDay);
    edf_set_gender(m_handle, p.gender);
    edf_set_recording_additional(m_handle, p.recordingAdditional.toLocal8Bit().constData());
    edf_set_admincode(m_handle, p.adminCode.toLocal8Bit().constData());
}

void EDFWriter::setPatientInfo(const PatientInfo& info)
{
    m_patientInfo = info;
    m_patientInfoSet = true;
    writePatientInfo();
}

void EDFWriter::fillOutPutBuffer(int stride, const float* data, int count, int offset)
{
    const qsizetype rate = m_samplingRate;
    const int channels = m_channelCount;
    double* buffer = m_recordBuffer.data() + m_filled;
    const float* source = data + offset;
    if (count == 1) { // one frame per call is how records are written
        for (int c = 0; c < channels; ++c)
            buffer[c * rate] = -1.0 * double(source[qsizetype(c) * stride]);
        return;
    }
    for (int c = 0; c < channels; ++c) {
        const float* from = source + qsizetype(c) * stride;
        double* to = buffer + c * rate;
        for (int k = 0; k < count; ++k)
            to[k] = -1.0 * double(from[k]);
    }
}

bool EDFWriter::writeRecord()
{
    if (!m_fileOpen)
        return false;
    bool ok = true;
    for (int c = 0; c < m_channelCount; ++c) {
        // EDFlib writes through the C library, which leaves the reason in errno.
        errno = 0;
        if (edfwrite_physical_samples(m_handle, m_recordBuffer.data() + qsizetype(c) * m_samplingRate) != 0) {
            noteSystemError(errno);
            ok = false;
        }
    }
    if (ok) {
        ++m_recordsInFile;
    } else {
        if (!m_writeFailed)
            qCDebug(lcEdf) << "EDFWriter: EDFlib could not write a data record to" << m_path;
        m_writeFailed = true;
    }
    return ok;
}

void EDFWriter::writeData(int count, const float* data)
{
    if (!m_fileOpen || count <= 0 || !data || m_channelCount < 1 || m_samplingRate < 1)
        return;
    const qsizetype needed = qsizetype(m_channelCount) * m_samplingRate;
    if (m_recordBuffer.size() < needed)
        m_recordBuffer.resize(needed);

    // A call may carry any number of samples; each completed record goes to
    // the file and the rest waits in the buffer, which is never overrun.
    int offset = 0;
    while (offset < count) {
        const int room = m_samplingRate - m_filled;
        if (room <= 0) { // cannot happen while the counters are sound; never loop forever
            m_filled = 0;
            continue;
        }
        const int n = std::min(count - offset, room);
        fillOutPutBuffer(count, data, n, offset);
        m_filled += n;
        offset += n;
        if (m_filled == m_samplingRate)
            completeRecord();
    }
}

void EDFWriter::completeRecord()
{
    ++m_recordsWritten;
    emit recordDurationChanged(m_recordsWritten);
    writeRecord();
    m_filled = 0;
}

void EDFWriter::writeData(const QList<float>& data)
{
    writeValues(data.constData(), data.size());
}

void EDFWriter::writeData(std::initializer_list<float> data)
{
    writeValues(data.begin(), qsizetype(data.size()));
}

void EDFWriter::writeValues(const float* values, qsizetype size)
{
    if (m_channelCount < 1)
        return;
    // One frame per call is how a live measurement writes, a thousand times a
    // second for every second of it: the frame goes straight to its slots,
    // without the general path's checks and loop. open() sized the buffer.
    if (size == m_channelCount && m_fileOpen && m_filled < m_samplingRate) {
        double* slot = m_recordBuffer.data() + m_filled;
        for (int c = 0; c < m_channelCount; ++c)
            slot[qsizetype(c) * m_samplingRate] = -1.0 * double(values[c]);
        if (++m_filled == m_samplingRate)
            completeRecord();
        return;
    }
    writeData(int(size / m_channelCount), values);
}

void EDFWriter::writeData(const QList<QList<float>>& channels)
{
    if (channels.size() != m_channelCount) {
        qCDebug(lcEdf) << "EDFWriter: Wrong number of channels provided -" << channels.size()
                       << ", should be" << m_channelCount;
        return;
    }
    if (channels.isEmpty())
        return;
    const qsizetype n = channels.first().size();
    for (qsizetype i = 0; i < channels.size(); ++i) {
        if (channels.at(i).size() != n) {
            qCDebug(lcEdf) << "EDFWriter: non homogenous data on channel" << i << ", it has length"
                           << channels.at(i).size() << ", should be" << n;
            return;
        }
    }
    QList<float> joined;
    joined.reserve(n * channels.size());
    for (const QList<float>& channel : channels)
        joined.append(channel);
    writeData(joined);
}

void EDFWriter::writeRemainderToFile()
{
    if (!m_fileOpen || m_channelCount < 1 || m_samplingRate < 1)
        return;
    const qsizetype needed = qsizetype(m_channelCount) * m_samplingRate;
    if (m_recordBuffer.size() < needed)
        m_recordBuffer.resize(needed);
    for (int c = 0; c < m_channelCount; ++c) {
        double* record = m_recordBuffer.data() + qsizetype(c) * m_samplingRate;
        std::fill(record + m_filled, record + m_samplingRate, 0.0);
    }
    writeRecord();
    m_filled = 0;
}

QString EDFWriter::errorString() const
{
    return m_error;
}

void EDFWriter::noteSystemError(int code)
{
    if (m_error.isEmpty() && code != 0)
        m_error = qt_error_string(code);
}

bool EDFWriter::close(bool writeRemainder)
{
    if (!m_fileOpen)
        return false;
    // The pending part of the last second is written padded with zeros; a file
    // without any record gets one, since a file with none cannot be read back.
    if (writeRemainder && (m_filled > 0 || m_recordsInFile == 0))
        writeRemainderToFile();

    bool ok = !m_writeFailed;
    const int capacity = m_recordsInFile * AnnotationSignals;
    if (m_annotationCount > capacity) {
        qCDebug(lcEdf) << "EDFWriter:" << m_annotationCount << "annotations do not fit into"
                       << m_recordsInFile << "data records of" << m_path << "- EDFlib keeps only" << capacity;
        ok = false;
    }

    m_fileOpen = false;
    errno = 0;
    const int result = edfclose_file(m_handle);
    if (result != 0)
        noteSystemError(errno);
    // EDFlib hands the same handle to the next file it opens; never touch it again.
    m_handle = -1;
    if (result != 0) {
        qCDebug(lcEdf) << "EDFWriter: EDFlib could not finish" << m_path;
        ok = false;
    }
    emit recordStopped(m_path);
    return ok;
}

int EDFWriter::addAnnotation(const QString& text, int onsetMs, int durationMs)
{
    qint64 onset = onsetMs;
    if (onsetMs < 0)
        onset = m_shift + (m_startTime > 0 ? nowMs() - m_startTime : 0);
    const qint64 duration = std::max(durationMs, 0);
    if (!m_fileOpen) {
        qCDebug(lcEdf) << "EDFWriter: annotation" << text << "not written, the file is not open";
        return int(onset);
    }
    bool cut = false;
    const QByteArray bytes = annotationBytes(text, &cut);
    if (cut)
        qCDebug(lcEdf) << "EDFWriter: annotation" << text << "is longer than" << MaxAnnotationBytes
                       << "bytes and is stored as" << QString::fromUtf8(bytes);
    if (edfwrite_annotation_utf8(m_handle, onset * 10, duration * 10, bytes.constData()) == 0)
        ++m_annotationCount;
    else
        qCDebug(lcEdf) << "EDFWriter: EDFlib refused the annotation" << text;
    return int(onset);
}

QPair<bool, qint64> EDFWriter::addAnnotationR(const QString& text)
{
    if (m_startTime == 0)
        return {false, 0};
    m_lastAnnotationTime = m_shift + (nowMs() - m_startTime);
    if (!m_fileOpen) {
        qCDebug(lcEdf) << "EDFWriter: annotation" << text << "not written, the file is not open";
        return {false, m_lastAnnotationTime};
    }
    bool cut = false;
    const QByteArray bytes = annotationBytes(text, &cut);
    if (cut)
        qCDebug(lcEdf) << "EDFWriter: annotation" << text << "is longer than" << MaxAnnotationBytes
                       << "bytes and is stored as" << QString::fromUtf8(bytes);
    const bool written = edfwrite_annotation_utf8(m_handle, m_lastAnnotationTime * 10, 1, bytes.constData()) == 0;
    if (written)
        ++m_annotationCount;
    return {written && !cut, m_lastAnnotationTime};
}

void EDFWriter::takeStartTime(qint64 msSinceEpoch)
{
    m_startTime = msSinceEpoch;
}

void EDFWriter::resetStartTime()
{
    m_startTime = 0;
}

void EDFWriter::pauseRecord()
{
    if (m_startTime > 0)
        m_shift += nowMs() - m_startTime;
}

void EDFWriter::continueRecord()
{
    m_startTime = nowMs();
}

void EDFWriter::clearShift()
{
    if (m_filled > 0)
        writeRemainderToFile();
    m_filled = 0;
    m_recordsWritten = 0;
}

float EDFWriter::getDurationSeconds() const
{
    return float(m_recordsWritten);
}

QString EDFWriter::getPatientName() const
{
    return m_patientInfo.patientName;
}

QString EDFWriter::path() const
{
    return m_path;
}

bool EDFWriter::isFileOpen() const
{
    return m_fileOpen;
}

void EDFWriter::setPath(const QString& path)
{
    m_path = path;
}

void EDFWriter::setChannelPhysicalDimensions(const QList<double>& ranges)
{
    QList<QPair<double, double>> pairs;
    pairs.reserve(ranges.size());
    for (double r : ranges)
        pairs.append({-r, r});
    setChannelPhysicalDimensions(pairs);
}

void EDFWriter::setChannelPhysicalDimensions(const QList<QPair<double, double>>& ranges)
{
    const qsizetype count = std::min(ranges.size(), m_channels.size());
    for (qsizetype i = 0; i < count; ++i) {
        m_channels[i].physicalMinimum = ranges.at(i).first;
        m_channels[i].physicalMaximum = ranges.at(i).second;
    }
}

void EDFWriter::setInternalBuffSize(int samplingRate, unsigned channelCount)
{
    // The file's signal count is fixed once EDFlib has it; a different count
    // would make every later record land on the wrong signals.
    if (m_fileOpen) {
        qCDebug(lcEdf) << "EDFWriter: the channel count cannot change while" << m_path << "is open";
        return;
    }
    m_channelCount = int(channelCount);
    m_recordBuffer.resize(qsizetype(std::max(samplingRate, 0)) * channelCount);
}

void EDFWriter::setChannelLabels(const QList<QString>& labels)
{
    m_labels = labels;
}

void EDFWriter::setChannelLabels(QSharedPointer<Montage> montage)
{
    m_labels = montage ? montage->getChannelNames() : QList<QString>();
}

bool EDFWriter::isFilenameBDF(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".bdf"), Qt::CaseInsensitive);
}
