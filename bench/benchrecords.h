#pragma once

// Stored records for the benchmarks of the records page's work, as the page
// holds them after they were viewed: count pairs of `seconds` of pressure and
// pulse at 1000 Hz each, written frame by frame as a live measurement writes
// its record, with their results placed, loaded, and the summary rows the
// page hands to an export. The folder goes with the object.

#include "app/records/multiexperimentviewer.h"
#include "core/text/texthelper.h"
#include "devices/vasomerexperiment.h"
#include "signal/edfwriter.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

struct BenchRecords
{
    static constexpr int Rate = 1000;

    QTemporaryDir dir;
    std::vector<std::unique_ptr<VasomerExperiment>> owned;
    QList<VasomerExperiment*> list;
    XLSXHelper::Rows summary;
    int seconds = 0;

    BenchRecords(int count, int recordSeconds) : seconds(recordSeconds)
    {
        for (int i = 0; i < count; ++i) {
            const QString base = dir.filePath(nameOf(i));
            writeEdf(base + QStringLiteral(".edf"), i);
            writeExp(base + QStringLiteral(".exp"), i);
            auto record = std::make_unique<VasomerExperiment>(base + QStringLiteral(".exp"));
            record->reload();
            record->setAutoSave(false);
            if (record->getPulse().size() != seconds * Rate)
                qFatal("could not read the records back");
            list.append(record.get());
            owned.push_back(std::move(record));
        }
        MultiExperimentViewer viewer;
        viewer.setExperiments(list);
        summary = viewer.getSummaryData();
        viewer.setExperiments({});
    }

    // One record a minute from ten in the morning, past midnight into the
    // next day where there are many, so that every name is a time a
    // measurement could have started at ("2026.12.16-02.39.00" for the
    // 1,000th), and all names are as long as each other.
    static QString nameOf(int i)
    {
        const QDateTime first(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
        return TextHelper::DateTimeFileString(first.addSecs(60 * qint64(i)));
    }

private:
    void writeEdf(const QString& path, int seed) const
    {
        EDFWriter writer(path, {QStringLiteral("Pressure"), QStringLiteral("Pulse")}, Rate, {},
                         {VasomerExperiment::FilePressureRange, VasomerExperiment::FilePulseRange});
        for (int s = 0; s < seconds * Rate; ++s) {
            const double t = double(s) / Rate;
            const double pressure = 160.0 * std::exp(-t / 30.0) * (1.0 + 0.02 * std::sin(t * 40.0)) + 0.1 * seed;
            writer.writeData({-float(pressure), -float(0.8 * std::sin(2 * M_PI * 7 * t))});
        }
        if (!writer.close(true))
            qFatal("could not write the records");
    }

    // The results placed, with their marker times, so that reading the
    // samples moves no marker.
    static void writeExp(const QString& path, int i)
    {
        VasomerExperiment record(path);
        record.setAutoSave(false);
        const std::pair<const char*, QVariant> properties[] = {
            {"Rodent", QStringLiteral("Rat %1").arg(i)},
            {"Comment", QStringLiteral("Baseline measurement, cage %1").arg(i % 12)},
            {"SBP", 110.5 + i % 30},
            {"SBPTime", 1.25},
            {"DBP", 70.25 + i % 20},
            {"DBPTime", 1.5},
            {"BPM", 350.7 + i % 80},
        };
        for (const auto& [name, value] : properties)
            record.setProperty(name, value);
        if (!record.save())
            qFatal("could not write the records");
    }
};
