#include "devices/vasomeronlineexperiment.h"

#include "core/files/claimedtemporarydir.h"
#include "core/files/fileoperations.h"
#include "core/files/fileutilities.h"
#include "core/text/texthelper.h"
#include "devices/logcategories.h"
#include "devices/peakfinder.h"
#include "devices/sampletime.h"
#include "devices/vasomerprotocol.h"
#include "signal/edfwriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cmath>

namespace {

// The live heart rate: at most once per this many milliseconds ...
constexpr qint64 HeartRatePeriodMs = 1000;
// ... over this many seconds of the newest pulse.
constexpr int HeartRateWindowSeconds = 3;

// Physical range of the raw ".edf" signals: one step is one converter count.
constexpr double RawRange = 32767.0;

// Raw values back to converter counts, by the scales the frames were decoded with.
constexpr double MpxCountsPerValue = 1.0 / VasomerProtocol::MpxScale;
constexpr double AcDcVoltsPerCount = VasomerProtocol::AcDcScale;
constexpr double IrVoltsPerCount = VasomerProtocol::IrScale;
constexpr int RawChannelCount = 4;

qint64 wallClockMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

bool isInsideFolder(const QString& path, const QString& folder)
{
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    return QFileInfo(file).absolutePath() == root;
}

} // namespace

VasomerOnlineExperiment::VasomerOnlineExperiment(QObject* parent)
    : VasomerExperiment(QString(), parent)
    , m_start(QDateTime::currentDateTime())
    , m_clock(&wallClockMs)
{
    setAutoSave(false);
    reset();
}

VasomerOnlineExperiment::~VasomerOnlineExperiment() = default;

void VasomerOnlineExperiment::loadData()
{
}

void VasomerOnlineExperiment::reset()
{
    setAutoSave(false);
    setFilepath(QString());
    clearSignals();
    m_raw.clear();
    m_deviceSamples = SampleLists();
    m_finished = false;
    setBPM(0.0);
    setDBPAtTime(-1.0);
    setSBPAtTime(-1.0);
    m_start = QDateTime::currentDateTime();
    emit startDateChanged();
    setFilepath(QString());
}

void VasomerOnlineExperiment::setData(const QList<QList<double>>& history)
{
    if (history.size() < 2)
        return;
    // A finished record is what its measurement gave: frames still on their
    // way when the measurement stopped (the last tick's, bytes already sent)
    // are no part of it. The next reset starts a record that follows again.
    if (m_finished)
        return;
    // The device hands out its history as lists that share its storage, so
    // taking them costs nothing however long the history is.
    setSignals(history.at(0), history.at(1));
    emit dataUpdated();

    const double rate = getSamplingRate();
    if (!(rate > 0))
        return;
    const qint64 now = m_clock();
    const qsizetype window = qsizetype(HeartRateWindowSeconds * rate);
    const QList<double>& pulse = history.at(1);
    // A wall clock set back (by hand or by a time service) must not silence
    // the heart rate until it has caught up with the last computation.
    const qint64 elapsed = now - m_lastHeartRateTime;
    if ((elapsed >= 0 && elapsed <= HeartRatePeriodMs) || pulse.size() <= window)
        return;
    m_lastHeartRateTime = now;
    PeakFinder* finder = peakFinder();
    if (!finder)
        return;
    finder->findPeaks(pulse.mid(pulse.size() - window), 0, -1);
    emit pulseCalculated(finder->heartRate());
}

void VasomerOnlineExperiment::addRawData(const QList<QList<double>>& frame)
{
    if (frame.size() != m_raw.size()) {
        // Another channel layout: the raw data start over with it.
        m_raw = frame;
        return;
    }
    for (qsizetype c = 0; c < frame.size(); ++c)
        m_raw[c].append(frame.at(c));
}

QList<QList<double>> VasomerOnlineExperiment::getRawData() const
{
    return m_raw;
}

VasomerOnlineExperiment::SampleLists VasomerOnlineExperiment::samplesToSave()
{
    if (m_finished)
        return m_deviceSamples;
    return {getPressure(), getPulse()};
}

bool VasomerOnlineExperiment::isFinished() const
{
    return m_finished;
}

void VasomerOnlineExperiment::finish()
{
    // The results belong to the samples in hand: they never go into a file
    // a save wrote earlier.
    const bool autoSave = getAutoSave();
    setAutoSave(false);
    const auto restoreAutoSave = qScopeGuard([this, autoSave] { setAutoSave(autoSave); });

    const SampleLists device = samplesToSave();
    const qsizetype n = qMin(device.pressure.size(), device.pulse.size());
    const double rate = getSamplingRate();
    if (n > 0 && rate >= 1) {
        // The file's own arithmetic decides each sample's step (EDFlib rounds
        // toward zero, and reads its range back from the header's text), so
        // the samples take the same way a save and a later reading take:
        // through a file written and read by the same code.
        // Claimed: a crash meanwhile leaves it for the next start to remove.
        ClaimedTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("finished.edf"));
        FileSignals stored;
        if (folder.isValid() && writeSignalFile(path, device, false, false) == FileResult::Written
            && readSignalFile(path, &stored) && stored.samplingRate == double(int(rate))) {
            m_deviceSamples = device;
            m_finished = true;
            setSignals(stored.pressure, stored.pulse);
        } else {
            // Analysed as they came: a reading of the saved pair may then
            // differ from these results by the file's rounding.
            qCDebug(lcDevices).noquote() << "Record not finished through a file in" << folder.path()
                                         << folder.errorString();
        }
    }
    recalculate(false);
}

QDateTime VasomerOnlineExperiment::getStartTime() const
{
    return m_start;
}

QString VasomerOnlineExperiment::fileNameSafe(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('_') || c == QLatin1Char('-')
              || c == QLatin1Char('.')))
            c = QLatin1Char('_');
    }
    if (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    return safe;
}

QString VasomerOnlineExperiment::getRecordName() const
{
    QString name = TextHelper::DateTimeFileString(m_start, true);
    const QString sn = getSN();
    if (m_appendSN && !sn.isEmpty())
        name += QStringLiteral(" (") + fileNameSafe(sn.trimmed()) + QLatin1Char(')');
    return name;
}

void VasomerOnlineExperiment::setAppendSNToName(bool append)
{
    m_appendSN = append;
    emit startDateChanged();
}

bool VasomerOnlineExperiment::getAppendSNToName() const
{
    return m_appendSN;
}

void VasomerOnlineExperiment::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(&wallClockMs);
}

void VasomerOnlineExperiment::setSaveCut(SaveCut cut)
{
    m_saveCut = std::move(cut);
}

VasomerOnlineExperiment::FileResult VasomerOnlineExperiment::writeSignalFile(const QString& path,
                                                                             const SampleLists& samples,
                                                                             bool withRaw, bool withMarkers,
                                                                             QString* systemError)
{
    const QList<double>& pressure = samples.pressure;
    const QList<double>& pulse = samples.pulse;
    const qsizetype n = qMin(pressure.size(), pulse.size());
    QList<QString> names{QStringLiteral("Pressure"), QStringLiteral("Pulse")};
    QList<double> ranges{FilePressureRange, FilePulseRange};
    if (withRaw) {
        names << QStringLiteral("MPX") << QStringLiteral("AC") << QStringLiteral("DC") << QStringLiteral("IR");
        ranges << RawRange << RawRange << RawRange << RawRange;
    }

    const int recordRate = int(getSamplingRate());
    EDFWriter writer(path, names, recordRate, {}, ranges);
    PatientInfo info;
    info.patientName = getRodent();
    info.patientAdditional = getComment();
    info.equipment = getSN();
    const QDate day = m_start.date();
    const QTime time = m_start.time();
    info.startYear = day.year();
    info.startMonth = day.month();
    info.startDay = day.day();
    info.startHour = time.hour();
    info.startMinute = time.minute();
    info.startSecond = time.second();
    info.startMillisecond = time.msec();
    writer.setPatientInfo(info);
    writer.takeStartTime(m_start.toMSecsSinceEpoch());
    if (!writer.isFileOpen()) {
        if (systemError)
            *systemError = writer.errorString();
        return FileResult::NotOpened;
    }

    // The raw lists may reach further back than the 120 s of pressure and
    // pulse; their last n samples are the ones that belong to the same frames.
    const int channels = int(names.size());
    QList<qsizetype> rawOffset;
    if (withRaw) {
        for (const QList<double>& channel : std::as_const(m_raw))
            rawOffset.append(channel.size() - n);
    }
    const double rawFactor[RawChannelCount] = {MpxCountsPerValue, 1.0 / AcDcVoltsPerCount, 1.0 / AcDcVoltsPerCount,
                                               1.0 / IrVoltsPerCount};

    // The writer stores every value negated: hand it the negated samples so
    // that the file holds their true signs. One second per call; the last
    // second is completed with zeros.
    const qsizetype total = qsizetype(std::ceil(double(n) / recordRate)) * recordRate;
    QList<float> block(qsizetype(channels) * recordRate, 0.0f);
    for (qsizetype first = 0; first < total; first += recordRate) {
        const int count = int(qMin<qsizetype>(recordRate, total - first));
        float* out = block.data();
        for (int c = 0; c < channels; ++c) {
            float* column = out + qsizetype(c) * count;
            for (int k = 0; k < count; ++k) {
                const qsizetype i = first + k;
                double value = 0.0;
                if (i < n) {
                    if (c == 0)
                        value = pressure.at(i);
                    else if (c == 1)
                        value = pulse.at(i);
                    else
                        value = m_raw.at(c - 2).at(rawOffset.at(c - 2) + i) * rawFactor[c - 2];
                }
                column[k] = float(-value);
            }
        }
        writer.writeData(count, out);
    }

    if (withMarkers) {
        const auto onsetMs = [](double seconds) { return int(SampleTime::truncated(seconds * 1000.0)); };
        if (getSBPTime() > 0)
            writer.addAnnotation(QStringLiteral("SBP"), onsetMs(getSBPTime()), 0);
        if (getDBPTime() > 0)
            writer.addAnnotation(QStringLiteral("DBP"), onsetMs(getDBPTime()), 0);
    }
    if (writer.close(true))
        return FileResult::Written;
    if (systemError)
        *systemError = writer.errorString();
    return FileResult::NotWritten;
}

bool VasomerOnlineExperiment::canBeSaved(QString* error)
{
    const double rate = getSamplingRate();
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!(rate >= 1))
        return fail(tr("Invalid sampling rate"));
    const SampleLists samples = samplesToSave();
    if (rate > double(qMin(samples.pressure.size(), samples.pulse.size())))
        return fail(tr("Experiment is too short"));
    return true;
}

bool VasomerOnlineExperiment::saveRecord(QString folder, QString* error)
{
    if (!canBeSaved(error))
        return false;
    // What is saved is what the record shows: a record saved while it still
    // follows its device (streamed, never measured) is finished first, so
    // that its ".exp" holds the results its samples give when read back.
    if (!m_finished)
        finish();
    QString expPath;
    if (!writePair(folder, error, &expPath))
        return false;
    // From here on edits of the rodent or comment rewrite the saved ".exp".
    setFilepath(expPath);
    setAutoSave(true);
    return true;
}

bool VasomerOnlineExperiment::saveCopy(const QString& folder, QString* error)
{
    if (!canBeSaved(error))
        return false;
    QString systemError;
    if (writePair(folder, error, nullptr, &systemError))
        return true;
    if (error && !systemError.isEmpty())
        *error = systemError;
    return false;
}

bool VasomerOnlineExperiment::propertiesFile(QByteArray* bytes, FileOperations::FileFailure* failure)
{
    bool ok = false;
    QString why;
    *bytes = metaDescriptor()->saveAsXmlString(&ok, &why).toUtf8();
    if (!ok) {
        failure->reason = FileOperations::failureReasonOf(why);
        failure->systemText = why;
    }
    return ok;
}

bool VasomerOnlineExperiment::saveCopyProperties(const QString& folder, QString* error)
{
    QByteArray properties;
    FileOperations::FileFailure why;
    if (!propertiesFile(&properties, &why)) {
        if (error)
            *error = RecordPairWriter::failureText(why);
        return false;
    }
    RecordPairWriter writer(FileUtilities::FolderSlash(folder) + getRecordName(), RecordPairWriter::Placing::Replace);
    writer.setCut(m_saveCut);
    if (writer.writeExp(properties) && writer.place())
        return true;
    if (error && !writer.wasCut())
        *error = RecordPairWriter::failureText(writer.failure());
    return false;
}

bool VasomerOnlineExperiment::writePair(const QString& folder, QString* error, QString* writtenExpPath,
                                        QString* systemError)
{
    // The system's words for what it refused, where it gave any.
    const auto tell = [systemError](const QString& text) {
        if (systemError && !text.isEmpty())
            *systemError = text;
    };
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const SampleLists samples = samplesToSave();
    const qsizetype n = qMin(samples.pressure.size(), samples.pulse.size());

    const QString base = FileUtilities::FolderSlash(folder) + getRecordName();
    const QString expPath = base + QStringLiteral(".exp");
    const QString edfPath = base + QStringLiteral(".edf");
    auto cannotOpen = [&fail](const QString& path) {
        return fail(tr("Cannot open") + QStringLiteral(" \"") + path + QStringLiteral("\" ") + tr("for record"));
    };
    // The name is made safe above; this only guards the guarantee.
    if (!isInsideFolder(expPath, FileUtilities::FolderSlash(folder)))
        return cannotOpen(expPath);

    // What stands at the record's names must be files that may be written,
    // as when they were opened for writing directly: a folder or a read-only
    // file there is not replaced.
    for (const QString& path : {expPath, edfPath}) {
        const QFileInfo existing(path);
        if (existing.exists() && (!existing.isFile() || !existing.isWritable())) {
            tell(qt_error_string(existing.isFile() ? EACCES : EISDIR));
            return cannotOpen(path);
        }
    }
    FileUtilities::createIfNotExists(folder);

    // A save again replaces the record's pair once the new one is whole; a
    // save cut short leaves what the next start's tidy completes or removes
    // (RecordPairWriter).
    RecordPairWriter writer(base, RecordPairWriter::Placing::Replace);
    writer.setCut(m_saveCut);
    // Where the failure came from: cut short (a kill in a test) says nothing.
    const auto failed = [&](const QString& path, bool opening) {
        if (writer.wasCut())
            return false;
        tell(writer.failure().systemText);
        if (opening)
            return cannotOpen(path);
        return fail(tr("Cannot write") + QStringLiteral(" \"") + path + QStringLiteral("\" ") + tr("for record"));
    };

    // The properties as the finished ".exp" will hold them (the root element
    // names this class); a value XML cannot carry fails here, before any
    // sample is written.
    QByteArray properties;
    if (FileOperations::FileFailure why; !propertiesFile(&properties, &why)) {
        tell(why.systemText);
        return cannotOpen(expPath);
    }
    if (!writer.writeExp(properties))
        return failed(expPath, true);

    bool withRaw = m_raw.size() == RawChannelCount;
    for (const QList<double>& channel : std::as_const(m_raw))
        withRaw = withRaw && channel.size() >= n;
    // EDFlib writes the file itself, without a way back: a failed save
    // leaves nothing of it.
    bool opened = false;
    const bool edfWritten = writer.writeEdf([&](const QString& part, FileOperations::FileFailure* failure) {
        QString why;
        const FileResult result = writeSignalFile(part, samples, withRaw, true, &why);
        opened = result != FileResult::NotOpened;
        failure->reason = FileOperations::failureReasonOf(why);
        failure->systemText = why;
        return result == FileResult::Written;
    });
    if (!edfWritten)
        return failed(edfPath, !opened);
    if (!writer.place()) {
        qCDebug(lcDevices).noquote() << "Record" << writer.failedPath()
                                     << "not moved into place:" << writer.failure().systemText;
        return failed(writer.failedPath(), false);
    }
    if (writtenExpPath)
        *writtenExpPath = expPath;
    return true;
}
