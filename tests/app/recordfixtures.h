#pragma once

// Stored records for the records-page and export tests: an ".edf" written
// straight through the record-file writer and an ".exp" written by the
// record's own settings code, as the program leaves them in its records folder.

#include "devices/vasomerexperiment.h"
#include "signal/edfwriter.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QtTest>

namespace RecordFixtures {

struct Values
{
    QString rodent;
    QString comment;
    double sbp = 0;
    double dbp = 0;
    double bpm = 0;
};

// An ".edf" with the channels "Pressure" and "Pulse" at `rate` samples per
// second. The writer stores every sample negated, so they are handed over
// negated.
inline bool writeEdf(const QString& path, const QList<double>& pressure, const QList<double>& pulse, int rate)
{
    EDFWriter writer(path, {QStringLiteral("Pressure"), QStringLiteral("Pulse")}, rate, {},
                     {VasomerExperiment::FilePressureRange, VasomerExperiment::FilePulseRange});
    if (!writer.isFileOpen())
        return false;
    const qsizetype n = qMin(pressure.size(), pulse.size());
    QList<float> block;
    block.reserve(2 * n);
    for (qsizetype i = 0; i < n; ++i)
        block.append(float(-pressure.at(i)));
    for (qsizetype i = 0; i < n; ++i)
        block.append(float(-pulse.at(i)));
    writer.writeData(int(n), block.constData());
    return writer.close(true);
}

// A record's results placed: a pressure other than 0 gets its marker time,
// so that it counts as found and reading the samples later does not move the
// marker; 0 is a pressure not found. Nothing is written (autosave is off).
inline void setValues(VasomerExperiment& record, const Values& values)
{
    record.setAutoSave(false);
    record.setRodent(values.rodent);
    record.setComment(values.comment);
    record.setSBP(values.sbp);
    record.setSBPTime(values.sbp != 0 ? 1.0 : 0.0);
    record.setDBP(values.dbp);
    record.setDBPTime(values.dbp != 0 ? 1.5 : 0.0);
    record.setBPM(values.bpm);
}

// The ".exp" of a record with its results placed (setValues).
inline bool writeExp(const QString& path, const Values& values)
{
    VasomerExperiment record(path);
    setValues(record, values);
    return record.save();
}

// A flat record of `seconds` at 10 samples per second: no beats, so loading
// its samples changes none of its values but the heart rate (to 0).
inline bool writeRecord(const QString& folder, const QString& base, const Values& values, int seconds = 1)
{
    QList<double> pressure;
    QList<double> pulse;
    for (int i = 0; i < seconds * 10; ++i) {
        pressure.append(100.0 - i);
        pulse.append(0.0);
    }
    QDir().mkpath(folder);
    return writeEdf(folder + QLatin1Char('/') + base + QStringLiteral(".edf"), pressure, pulse, 10)
           && writeExp(folder + QLatin1Char('/') + base + QStringLiteral(".exp"), values);
}

using TestFiles::readAll;

// The stored record the window tests open ("Rat 7", 117/71 mmHg, 501 bpm),
// written into `model`'s records folder and opened as the records page opens
// one; false where it cannot be written.
template<typename Model>
inline bool openStoredRecord(Model& model)
{
    const QString record = QStringLiteral("2026.12.15-06.15.13.445");
    if (!writeRecord(model.getRecordsFolder(), record, {QStringLiteral("Rat 7"), {}, 117, 71, 501}))
        return false;
    model.openRecord(model.getRecordsFolder() + record + QStringLiteral(".exp"));
    return true;
}

// What a person brings to import, in `folder`: the records
// "2024.01.02-10.11.12.345" (rodent "Imported"), "2024.05.05-05.05.05"
// ("Fresh") and "UPPER" ("Upper"), whose two files carry upper-case suffixes.
inline bool writeImportSources(const QString& folder)
{
    return writeRecord(folder, QStringLiteral("2024.01.02-10.11.12.345"), {QStringLiteral("Imported"), QString(), 120, 80, 400})
           && writeRecord(folder, QStringLiteral("2024.05.05-05.05.05"), {QStringLiteral("Fresh"), QString(), 121, 81, 401})
           && writeRecord(folder, QStringLiteral("UPPER"), {QStringLiteral("Upper"), QString(), 122, 82, 402})
           && QFile::rename(folder + QStringLiteral("/UPPER.edf"), folder + QStringLiteral("/UPPER.EDF"))
           && QFile::rename(folder + QStringLiteral("/UPPER.exp"), folder + QStringLiteral("/UPPER.EXP"));
}

// A record larger on both sides than a flat one, each of its files of its
// own size: 12 s at 1000 Hz make an ".edf" of about 49 KB, a comment of
// 70,000 letters an ".exp" of about 70 KB, so that a disk with 40 KB left
// takes neither and one with 60 KB left the ".edf" only.
inline bool writeLargeRecord(const QString& folder, const QString& base)
{
    QList<double> pressure;
    QList<double> pulse;
    for (int i = 0; i < 12000; ++i) {
        pressure.append(100.0 - i % 90);
        pulse.append(i % 7);
    }
    QDir().mkpath(folder);
    return writeEdf(folder + QLatin1Char('/') + base + QStringLiteral(".edf"), pressure, pulse, 1000)
           && writeExp(folder + QLatin1Char('/') + base + QStringLiteral(".exp"),
                       {QStringLiteral("Rat A"), QString(70000, QLatin1Char('c')), 116, 70, 400});
}

} // namespace RecordFixtures
