#include "devices/vasomerexperiment.h"

#include "core/files/fileutilities.h"
#include "devices/peakfinder.h"
#include "devices/recordfiles/recordfolder.h"
#include "devices/sampletime.h"
#include "signal/edfreader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <cmath>

namespace {

// Peak detection suited to the pulse of a rodent's tail: a beat must fall by
// 0.01 on each side within 50 ms.
constexpr double PeakMinRise = 0.01;
constexpr double PeakWindowSeconds = 0.05;

// Markers before this time are not trusted: the cuff is still being pumped or
// has only just begun to deflate.
constexpr double EarliestMarkerSeconds = 4.0;

QString wholeOrUnknown(double value)
{
    return value > 0 ? QString::number(VasomerExperiment::wholePressure(value), 'f', 0) : QStringLiteral("?");
}

// Toward zero, as the export shows results; a value read from a damaged
// ".exp" (NaN, huge) must not reach the integer conversion.
int truncatedInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(qBound(-2147483647.0, value, 2147483647.0));
}

} // namespace

VasomerExperiment::VasomerExperiment(QString path, QObject* parent)
    : ZRSettings(path, true, parent, ZRSettings::XML)
{
}

VasomerExperiment::~VasomerExperiment()
{
    delete m_peakFinder;
}

QList<double> VasomerExperiment::getPressure()
{
    if (m_pressure.isEmpty())
        loadData();
    return m_pressure;
}

QList<double> VasomerExperiment::getPulse()
{
    if (m_pulse.isEmpty())
        loadData();
    return m_pulse;
}

double VasomerExperiment::getSamplingRate()
{
    if (m_samplingRate == 0)
        loadData();
    return m_samplingRate;
}

void VasomerExperiment::setSamplingRate(double rate)
{
    m_samplingRate = rate;
}

QList<QPointF> VasomerExperiment::getHeartRatePoints() const
{
    return m_heartRatePoints;
}

QList<QPointF> VasomerExperiment::getPulseAmplitudePoints() const
{
    return m_pulseAmplitudePoints;
}

QList<int> VasomerExperiment::getPeaks() const
{
    return m_peaks;
}

double VasomerExperiment::getPressureAt(double seconds)
{
    if (m_pressure.isEmpty())
        loadData();
    // Compared as a double first: a huge or NaN time must not reach the
    // integer conversion.
    const double position = SampleTime::truncated(seconds * m_samplingRate); // toward zero
    if (!(position >= 0) || position >= double(m_pressure.size()))
        return 0.0;
    return m_pressure.at(qsizetype(position));
}

bool VasomerExperiment::isMarkerFound(double seconds, double pressure)
{
    return seconds > 0 && pressure > 0 && std::isfinite(seconds) && std::isfinite(pressure);
}

bool VasomerExperiment::isSBPFound() const
{
    return isMarkerFound(m_SBPTime, m_SBP);
}

bool VasomerExperiment::isDBPFound() const
{
    return isMarkerFound(m_DBPTime, m_DBP);
}

bool VasomerExperiment::isBPMFound() const
{
    return m_BPM > 0 && std::isfinite(m_BPM);
}

double VasomerExperiment::wholePressure(double value)
{
    return std::round(value);
}

QString VasomerExperiment::getPressureText() const
{
    return pressureText(m_SBP, m_SBPTime, m_DBP, m_DBPTime);
}

QString VasomerExperiment::pressureText(double sbp, double sbpTime, double dbp, double dbpTime)
{
    const bool sbpFound = isMarkerFound(sbpTime, sbp);
    const bool dbpFound = isMarkerFound(dbpTime, dbp);
    if (!sbpFound && !dbpFound)
        return QStringLiteral("?");
    return wholeOrUnknown(sbpFound ? sbp : 0.0) + QLatin1Char('/') + wholeOrUnknown(dbpFound ? dbp : 0.0);
}

QString VasomerExperiment::getTitle() const
{
    const QString path = getFilepath();
    if (path.isEmpty())
        return QStringLiteral("?");
    return FileUtilities::filename(path, false);
}

QList<QList<QVariant>> VasomerExperiment::getExportData(bool essentialOnly)
{
    QList<QList<QVariant>> rows;
    const QString mmHg = QCoreApplication::translate("Generic", "mmHg");
    // A result that was not found is an empty cell, not a number.
    rows.append({QCoreApplication::translate("Generic", "SBP"),
                 isSBPFound() ? QVariant(truncatedInt(m_SBP)) : QVariant(), mmHg});
    rows.append({QCoreApplication::translate("Generic", "DBP"),
                 isDBPFound() ? QVariant(truncatedInt(m_DBP)) : QVariant(), mmHg});
    rows.append({QCoreApplication::translate("Generic", "Pulse"),
                 isBPMFound() ? QVariant(truncatedInt(m_BPM)) : QVariant(),
                 QCoreApplication::translate("Generic", "bpm")});
    rows.append({QCoreApplication::translate("Generic", "Rodent"), m_Rodent});
    rows.append({QCoreApplication::translate("Generic", "Comment"), m_Comment});
    if (essentialOnly)
        return rows;

    const double rate = getSamplingRate();
    rows.append(QList<QVariant>());
    rows.append({QCoreApplication::translate("Generic", "Sampling rate"), rate});
    rows.append(QList<QVariant>());
    rows.append({QCoreApplication::translate("Generic", "Pressure") + QLatin1Char(',') + mmHg,
                 QCoreApplication::translate("Generic", "PPG") + QStringLiteral(", ")
                     + QCoreApplication::translate("Generic", "V")});
    const qsizetype n = qMin(m_pressure.size(), m_pulse.size());
    rows.reserve(rows.size() + n);
    for (qsizetype i = 0; i < n; ++i)
        rows.append({m_pressure.at(i), m_pulse.at(i)});
    return rows;
}

QString VasomerExperiment::edfPathFor(const QString& expPath)
{
    return RecordFolder::companionFile(expPath, QStringLiteral("edf"));
}

bool VasomerExperiment::readSignalFile(const QString& edfPath, FileSignals* out, QString* reason)
{
    QString why;
    const auto tell = qScopeGuard([&why, reason] {
        if (reason)
            *reason = why;
    });
    const QFileInfo info(edfPath);
    // Only a regular file is opened: a named pipe would hold the reading.
    if (edfPath.isEmpty() || !info.exists()) {
        why = tr("it is not there");
        return false;
    }
    if (!info.isFile()) {
        why = tr("it is not an ordinary file");
        return false;
    }
    EDFReader reader(edfPath);
    if (!reader.open()) {
        why = reader.errorString();
        return false;
    }
    const qint64 length = reader.lengthSamples();
    const QList<QString> names = reader.getChannelNames();
    const qsizetype pressureIndex = names.indexOf(QStringLiteral("Pressure"));
    const qsizetype pulseIndex = names.indexOf(QStringLiteral("Pulse"));
    if (pressureIndex < 0 || pulseIndex < 0) {
        reader.close();
        why = tr("it holds no \"Pressure\" and \"Pulse\" signals of a measurement");
        return false;
    }
    QList<double> pressure = length > 0 ? reader.getChannelData(unsigned(pressureIndex), 0, length) : QList<double>();
    QList<double> pulse = length > 0 ? reader.getChannelData(unsigned(pulseIndex), 0, length) : QList<double>();
    const double rate = reader.samplingRate();
    QMap<qint64, QString> annotations = reader.getAnnotations();
    reader.close();
    // A file that gives no samples or no rate is not a record.
    if (pressure.isEmpty() || pulse.isEmpty() || !(rate > 0)) {
        why = tr("it holds no samples");
        return false;
    }
    // The reader negates every sample, as the writer did: undo it.
    for (double& v : pressure)
        v = -v;
    for (double& v : pulse)
        v = -v;
    out->pressure = std::move(pressure);
    out->pulse = std::move(pulse);
    out->samplingRate = rate;
    out->annotations = std::move(annotations);
    return true;
}

void VasomerExperiment::loadData()
{
    // Loading analyses the record, and the analysis asks for data when the
    // pulse is empty: never start a second load from inside the first.
    if (m_loading)
        return;
    const QScopedValueRollback<bool> loading(m_loading, true);
    // Showing, listing or exporting a record reads it; only what the user
    // changes afterwards goes into its ".exp". The markers and results found
    // here stay in the object (and on the screen) until then.
    const bool autoSave = getAutoSave();
    setAutoSave(false);
    const auto restoreAutoSave = qScopeGuard([this, autoSave] { setAutoSave(autoSave); });

    m_samplingRate = 0.0;
    m_pressure.clear();
    m_pulse.clear();

    // A record without a file has nothing to read. A file that gives
    // nothing leaves the record empty, so that a later access tries again.
    m_loadError.clear();
    if (getFilepath().isEmpty())
        return;
    FileSignals file;
    if (!readSignalFile(edfPathFor(getFilepath()), &file, &m_loadError))
        return;
    m_samplingRate = file.samplingRate;
    m_pressure = std::move(file.pressure);
    m_pulse = std::move(file.pulse);

    // Markers the ".exp" lacks come from the first annotations of the ".edf".
    const QMap<qint64, QString>& annotations = file.annotations;
    auto firstOnset = [&annotations](const QString& text, double* seconds) {
        for (auto it = annotations.constBegin(); it != annotations.constEnd(); ++it) {
            if (it.value() == text) {
                *seconds = double(it.key()) / 1000.0;
                return true;
            }
        }
        return false;
    };
    double t = 0.0;
    if ((m_SBP == 0 || m_SBPTime == 0) && firstOnset(QStringLiteral("SBP"), &t))
        setSBPAtTime(t);
    if ((m_DBP == 0 || m_DBPTime == 0) && firstOnset(QStringLiteral("DBP"), &t))
        setDBPAtTime(t);

    recalculate(false);
}

QString VasomerExperiment::signalFileError()
{
    return signalsUnreadable() ? m_loadError : QString();
}

bool VasomerExperiment::signalsUnreadable()
{
    if (m_pulse.isEmpty())
        loadData();
    return m_pulse.isEmpty() && !m_loadError.isEmpty();
}

void VasomerExperiment::setSignals(const QList<double>& pressure, const QList<double>& pulse)
{
    m_pressure = pressure;
    m_pulse = pulse;
}

void VasomerExperiment::clearSignals()
{
    m_pressure.clear();
    m_pulse.clear();
    m_peaks.clear();
    m_heartRatePoints.clear();
    m_pulseAmplitudePoints.clear();
}

PeakFinder* VasomerExperiment::peakFinder()
{
    // A finder is bound to one rate for its life: it is made only once the
    // record knows its rate, and made anew if the rate was changed since.
    if (!(m_samplingRate > 0))
        return nullptr;
    if (m_peakFinder && m_peakFinder->samplingRate() != m_samplingRate) {
        delete m_peakFinder;
        m_peakFinder = nullptr;
    }
    if (!m_peakFinder)
        m_peakFinder = new PeakFinder(m_samplingRate, PeakMinRise, PeakWindowSeconds);
    return m_peakFinder;
}

QList<double> VasomerExperiment::analysedPulse() const
{
    // A saved record's last second is completed with frames of zeros on
    // every signal, which read back as values within a digital step of 0.
    // The step from the last beat down to that padding looks like one more
    // beat and would change the heart rate of a record read back from its
    // file. So the analysis leaves out trailing frames in which pressure and
    // pulse both lie within a digital step of 0 (at most one second less a
    // frame: no more was padded); the lists themselves keep them. Such frames
    // carry no beat in any record.
    const double pressureStep = 2.0 * FilePressureRange / 65535.0;
    const double pulseStep = 2.0 * FilePulseRange / 65535.0;
    const qsizetype n = m_pulse.size();
    const qsizetype limit = qsizetype(qMax(0.0, std::ceil(m_samplingRate) - 1.0));
    qsizetype end = n;
    while (end > 0 && n - end < limit && std::fabs(m_pulse.at(end - 1)) <= pulseStep
           && (end - 1 >= m_pressure.size() || std::fabs(m_pressure.at(end - 1)) <= pressureStep))
        --end;
    return end == n ? m_pulse : m_pulse.first(end);
}

bool VasomerExperiment::recalculate(bool resetMarkers)
{
    // The samples are read before anything is reset: a record whose ".edf"
    // cannot be read keeps the results it holds.
    if (signalsUnreadable())
        return false;

    // A recalculation the user asked for (the one that resets the markers)
    // changes the record: its results go into the ".exp" once, when they are
    // all known. The record's data may have been read just now, which by
    // itself writes nothing, so the results found then are written here too.
    const bool autoSave = getAutoSave();
    if (resetMarkers)
        setAutoSave(false);

    if (resetMarkers) {
        setDBP(0.0);
        setDBPTime(0.0);
        setSBP(0.0);
        setSBPTime(0.0);
    }

    PeakFinder* finder = peakFinder();
    if (finder) {
        m_peaks = finder->findPeaks(analysedPulse(), 0, -1);
        m_heartRatePoints.clear();
        const QList<QPointF> intervals = finder->getBeatIntervals();
        m_heartRatePoints.reserve(intervals.size());
        // Only an interval within the accepted heart rates measures one: a
        // longer one spans beats the cuff suppressed (or noise before them),
        // and would show a rate near 0 that the heart never had.
        const double shortest = 60.0 / finder->maxHeartRate();
        const double longest = 60.0 / finder->minHeartRate();
        for (const QPointF& point : intervals) {
            if (point.y() >= shortest && point.y() <= longest)
                m_heartRatePoints.append(QPointF(point.x(), 60.0 / point.y()));
        }
        m_pulseAmplitudePoints = finder->getPulseAmplitudes();
        setBPM(finder->heartRate());
    } else {
        // No rate, no analysis: a record without data has no beats.
        m_peaks.clear();
        m_heartRatePoints.clear();
        m_pulseAmplitudePoints.clear();
        setBPM(0.0);
    }

    if (finder && m_peaks.size() > 2) {
        const QList<int> regular = finder->regularBeats(m_peaks);
        const int k = finder->findSbpOnset(regular);
        double sbp = 0.0;
        double dbp = 0.0;
        if (k >= 0 && k < regular.size())
            sbp = regular.at(k) / m_samplingRate;
        if (sbp >= EarliestMarkerSeconds) {
            dbp = finder->findDbpTime(sbp, m_pressure);
            if (dbp < EarliestMarkerSeconds)
                dbp = 0.0;
        } else {
            sbp = 0.0;
        }
        if (m_SBP == 0 || m_SBPTime == 0)
            setSBPAtTime(sbp);
        if (m_DBP == 0 || m_DBPTime == 0)
            setDBPAtTime(dbp);
    }

    if (resetMarkers) {
        setAutoSave(autoSave);
        if (autoSave && !getFilepath().isEmpty())
            save();
        emit bpResetted();
    }
    return true;
}

// A marker at 0 s is one the analysis did not find: its value is 0, not the
// first sample, which reads as a pressure of about 0 mmHg.
void VasomerExperiment::setSBPAtTime(double seconds)
{
    if (signalsUnreadable())
        return;
    setSBPTime(seconds);
    setSBP(seconds > 0 ? getPressureAt(seconds) : 0.0);
}

void VasomerExperiment::setDBPAtTime(double seconds)
{
    if (signalsUnreadable())
        return;
    setDBPTime(seconds);
    setDBP(seconds > 0 ? getPressureAt(seconds) : 0.0);
}
