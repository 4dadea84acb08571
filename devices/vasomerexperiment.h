#pragma once

#include "core/settings/settingproperty.h"
#include "core/settings/zrsettings.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QVariant>

class PeakFinder;

// One blood-pressure record: its properties live in the ".exp" settings file
// (autosaved on every change), its pressure and pulse samples in the ".edf"
// beside it, read on first use. The analysis finds the heart rate and places
// the systolic and diastolic markers.
//
// Marker times are seconds from the start of the signal data; a time or a
// pressure of 0 means "not set" and lets the analysis place the marker.
class VasomerExperiment : public ZRSettings
{
    Q_OBJECT

    Q_PROPERTY(QString Rodent READ getRodent WRITE setRodent RESET resetRodent NOTIFY changedRodent)
    Q_PROPERTY(QString Comment READ getComment WRITE setComment RESET resetComment NOTIFY changedComment)
    Q_PROPERTY(double SBP READ getSBP WRITE setSBP RESET resetSBP NOTIFY changedSBP)
    Q_PROPERTY(double SBPTime READ getSBPTime WRITE setSBPTime RESET resetSBPTime NOTIFY changedSBPTime)
    Q_PROPERTY(double DBP READ getDBP WRITE setDBP RESET resetDBP NOTIFY changedDBP)
    Q_PROPERTY(double DBPTime READ getDBPTime WRITE setDBPTime RESET resetDBPTime NOTIFY changedDBPTime)
    Q_PROPERTY(double BPM READ getBPM WRITE setBPM RESET resetBPM NOTIFY changedBPM)
    Q_PROPERTY(QString SN READ getSN WRITE setSN RESET resetSN NOTIFY changedSN)

    Q_CLASSINFO("RodentNoDefault", "true")
    Q_CLASSINFO("RodentSpecialType", "Stretch")
    Q_CLASSINFO("CommentNoDefault", "true")
    Q_CLASSINFO("CommentSpecialType", "Stretch")
    Q_CLASSINFO("RodentEditable", "true")
    Q_CLASSINFO("RodentDefault", "\"\"")
    Q_CLASSINFO("CommentEditable", "true")
    Q_CLASSINFO("CommentDefault", "\"\"")
    Q_CLASSINFO("SBPEditable", "true")
    Q_CLASSINFO("SBPDefault", "0")
    Q_CLASSINFO("SBPTimeEditable", "true")
    Q_CLASSINFO("SBPTimeDefault", "0")
    Q_CLASSINFO("DBPEditable", "true")
    Q_CLASSINFO("DBPDefault", "0")
    Q_CLASSINFO("DBPTimeEditable", "true")
    Q_CLASSINFO("DBPTimeDefault", "0")
    Q_CLASSINFO("BPMEditable", "true")
    Q_CLASSINFO("BPMDefault", "0")
    Q_CLASSINFO("SNEditable", "true")
    Q_CLASSINFO("SNDefault", "\"\"")

public:
    // Reads nothing; the owner calls reload() for the properties.
    explicit VasomerExperiment(QString path = QString(), QObject* parent = nullptr);
    ~VasomerExperiment() override;

    // Accessors of the eight properties, invokable, setter first.
    VASOMER_SETTING(QString, Rodent)
    VASOMER_SETTING(QString, Comment)
    VASOMER_SETTING(double, SBP)
    VASOMER_SETTING(double, SBPTime)
    VASOMER_SETTING(double, DBP)
    VASOMER_SETTING(double, DBPTime)
    VASOMER_SETTING(double, BPM)
    VASOMER_SETTING(QString, SN)

public:
    // The signal data; an empty list (or a rate of 0) makes them try to load
    // the ".edf" first.
    QList<double> getPressure();
    QList<double> getPulse();
    double getSamplingRate();
    void setSamplingRate(double rate);

    // Results of the last analysis.
    QList<QPointF> getHeartRatePoints() const; // (time s, beats per minute)
    QList<QPointF> getPulseAmplitudePoints() const; // (time s, amplitude)
    QList<int> getPeaks() const;

    // The cuff pressure at a time; 0 outside the data.
    double getPressureAt(double seconds);
    // Whether a marker holds a result: placed within the data (after its
    // first sample) at a pressure above 0. A marker the analysis did not find
    // sits at 0 s; older files hold the first sample's pressure there, which
    // is noise around 0 and must read as not found too.
    static bool isMarkerFound(double seconds, double pressure);
    bool isSBPFound() const;
    bool isDBPFound() const;
    // Whether the heart rate holds a result: above 0 and finite. A pulse
    // without beats leaves it at 0.
    bool isBPMFound() const;
    // A found pressure as getPressureText shows it: the nearest whole number.
    static double wholePressure(double value);
    // "132/88", "?/88", or "?" when neither pressure was found.
    QString getPressureText() const;
    // The same for values that are not a record's.
    static QString pressureText(double sbp, double sbpTime, double dbp, double dbpTime);
    // The file name of the ".exp" without suffix; "?" without a path.
    QString getTitle() const;
    // Rows for the export: results and names, and unless essentialOnly the
    // sampling rate and every sample.
    QList<QList<QVariant>> getExportData(bool essentialOnly);

    // Reads pressure, pulse and sampling rate from the ".edf" beside the
    // ".exp", completes unset markers from its "SBP" and "DBP" annotations and
    // analyses the record. Loading is looking, not changing: what it finds is
    // kept in the object, and the ".exp" is left as it is.
    virtual void loadData();
    // Why the record's ".edf" cannot be read (readSignalFile's reason),
    // reading it first when the samples are not there yet; empty when they
    // are, and for a record without a file of its own (a live one).
    QString signalFileError();

    // The analysis: heart rate, per-beat points, and the markers that are not
    // set (all of them when resetMarkers). False, with nothing changed (no
    // property, no file, no signal), when the record's ".edf" cannot be read
    // (signalFileError says why): without its samples the analysis would
    // replace the record's results with none.
    bool recalculate(bool resetMarkers);
    // Marker placed at a time, with the cuff pressure at that time; a time at
    // or before the start of the data places no marker and gets pressure 0.
    // Nothing changes when the record's ".edf" cannot be read.
    void setSBPAtTime(double seconds);
    void setDBPAtTime(double seconds);

    // Physical ranges of "Pressure" and "Pulse" in the ".edf" (each stands for
    // -d to d). With EDF's digital range one step is close to the step of the
    // device's converters.
    static constexpr double FilePressureRange = 8191.75;
    static constexpr double FilePulseRange = 1.799945068359375;

    // The ".edf" that belongs to an ".exp" path: the suffix replaced, nothing
    // else, unless only a file whose suffix differs in case exists ("X.EDF"
    // beside "X.exp"); empty when the path has no suffix.
    static QString edfPathFor(const QString& expPath);

    // The signals of a record's ".edf": "Pressure" and "Pulse" with their
    // true signs, the file's sampling rate and its annotations (onset in
    // milliseconds, text). False, with the outputs untouched, when the file
    // cannot be read or lacks either signal or a rate; `reason` (when given)
    // then says why, as a clause for the person ("it holds no samples").
    // The one rule by which a signal file is a record's: loading, the
    // recovery folder and the import all go by it.
    struct FileSignals
    {
        QList<double> pressure;
        QList<double> pulse;
        double samplingRate = 0.0;
        QMap<qint64, QString> annotations;
    };
    static bool readSignalFile(const QString& edfPath, FileSignals* out, QString* reason = nullptr);

signals:
    void changedRodent(QString value);
    void changedComment(QString value);
    void changedSBP(double value);
    void changedSBPTime(double value);
    void changedDBP(double value);
    void changedDBPTime(double value);
    void changedBPM(double value);
    void changedSN(QString value);
    void bpResetted();
    void dataUpdated();


protected:
    // For the live record, which fills the lists from its device.
    void setSignals(const QList<double>& pressure, const QList<double>& pulse);
    void clearSignals();
    // The record's peak finder, made once the sampling rate is known; null
    // before that.
    PeakFinder* peakFinder();

private:
    QList<double> analysedPulse() const;
    // Whether the record's samples are not there and its ".edf" cannot be read.
    bool signalsUnreadable();

    QList<double> m_pressure;
    QList<double> m_pulse;
    double m_samplingRate = 0.0;
    QList<QPointF> m_heartRatePoints;
    QList<QPointF> m_pulseAmplitudePoints;
    QList<int> m_peaks;
    PeakFinder* m_peakFinder = nullptr;
    bool m_loading = false;
    // Why the last reading of the ".edf" failed; empty after one that read it.
    QString m_loadError;
};
