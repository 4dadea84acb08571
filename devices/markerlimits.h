#pragma once

#include <QList>

class VasomerExperiment;

// Where a record's SBP and DBP markers may stand, so that a moved marker
// never makes a result that cannot be: SBP strictly before DBP in time (once
// the other one holds a result), and neither where the cuff pressure reads
// 0 mmHg (a pressure that reads 0 is "not found"). A marker moves from where
// it stands toward the time asked for and stops at the last place on the way
// where it may stand, whatever moved it (a drag, a key, a menu).
//
// Stored results are not judged: a marker that already stands where it may
// not (a record of an older version) moves freely until it reaches a place
// where it may stand, and is held from there on.
class MarkerLimits
{
public:
    enum class Marker { SBP, DBP };
    // What stopped a move.
    enum class Limit { None, OtherMarker, NoPressure };
    struct Move
    {
        double seconds = 0.0;
        Limit limit = Limit::None;
    };

    // The cuff pressure sampled at `samplingRate` from time 0, and the times
    // of the two markers with whether each holds a result.
    MarkerLimits(QList<double> pressure, double samplingRate, double sbpSeconds, bool sbpFound, double dbpSeconds,
                 bool dbpFound);
    // The limits of a record as it stands (its samples are loaded).
    static MarkerLimits of(VasomerExperiment& record);

    // Whether the marker may stand at that time.
    bool allows(Marker marker, double seconds) const;
    // Where the marker standing at `from` ends when moved toward `to`, and
    // what stopped it short of `to`.
    Move move(Marker marker, double from, double to) const;

private:
    bool hasPressure(double seconds) const;
    bool inOrder(Marker marker, double seconds) const;

    QList<double> m_pressure;
    double m_rate = 0.0;
    double m_sbp = 0.0;
    bool m_sbpFound = false;
    double m_dbp = 0.0;
    bool m_dbpFound = false;
};
