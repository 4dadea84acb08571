// Saving 1,000 records into an empty records folder, by each of the three
// ways a record pair comes into it, beside the floor they are compared with,
// in the same run:
//  - the measurement's save: 1,000 finished live records of 2 s (the
//    shortest that may be saved, so that the files' handling weighs more
//    than the signals' writing) saved by VasomerOnlineExperiment::saveRecord;
//  - the import: 1,000 stored pairs copied in by RecordLibrary::importFiles;
//  - the recovery offer's save: 1,000 pairs of the recovery folder moved in
//    by RecoveryFolder::saveInto (the folder read first, untimed);
//  - (beside them, for the recovery copy that follows edits: a kept
//    two-minute measurement's pair written again, and its ".exp" alone, as
//    the keeper writes it at once after each key;)
//  - the floor: the same 1,000 pairs' bytes, each file written under a
//    temporary name, flushed to the disk and renamed into place, the ".edf"
//    first: what any pair writer that survives a power cut does at least.
// Each run starts on an empty folder; five repetitions, medians. The files'
// flushes to the disk weigh most, and vary much on a shared machine; the
// code before the pair writer was one took 0.70x to 0.75x of the floor for
// each of the three (run beside this one), so a goal of 1.0x leaves that
// figure a tenth and the disk's noise above it.

#include "core/files/fileoperations.h"
#include "devices/records/recordlibrary.h"
#include "devices/records/recoveryfolder.h"
#include "devices/vasomeronlineexperiment.h"

#include "benchreport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int RecordCount = 1000;
constexpr double Rate = 1000.0;
constexpr double Pi = 3.14159265358979323846;

// Finished records of two seconds, each of its own name (the serial number
// is part of it).
std::vector<std::unique_ptr<VasomerOnlineExperiment>> makeRecords()
{
    QList<double> pressure;
    QList<double> pulse;
    const int n = int(2 * Rate);
    for (int i = 0; i < n; ++i) {
        pressure.append(160.0 - 60.0 * i / n);
        pulse.append(std::sin(2 * Pi * 5 * i / Rate));
    }
    std::vector<std::unique_ptr<VasomerOnlineExperiment>> records;
    for (int i = 0; i < RecordCount; ++i) {
        auto record = std::make_unique<VasomerOnlineExperiment>();
        record->setSamplingRate(Rate);
        record->setSN(QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')));
        record->setAppendSNToName(true);
        record->setData({pressure, pulse});
        record->setRodent(QStringLiteral("Rat %1").arg(i));
        record->finish();
        records.push_back(std::move(record));
    }
    return records;
}

// A finished measurement of two minutes, as a panel keeps it unsaved.
std::unique_ptr<VasomerOnlineExperiment> longRecord()
{
    QList<double> pressure;
    QList<double> pulse;
    const int n = int(120 * Rate);
    for (int i = 0; i < n; ++i) {
        pressure.append(200.0 - 150.0 * i / n);
        pulse.append(std::sin(2 * Pi * 5 * i / Rate));
    }
    auto record = std::make_unique<VasomerOnlineExperiment>();
    record->setSamplingRate(Rate);
    record->setData({pressure, pulse});
    record->setRodent(QStringLiteral("Rat"));
    record->finish();
    return record;
}

// The pairs the records write, in `folder` (made once, read by the cases
// that copy or move stored pairs).
struct StoredPairs
{
    QTemporaryDir dir;
    QStringList edfPaths;

    StoredPairs()
    {
        auto records = makeRecords();
        for (const auto& record : records) {
            if (!record->saveCopy(dir.path()))
                qFatal("could not write the pairs");
            edfPaths.append(dir.filePath(record->getRecordName() + QStringLiteral(".edf")));
        }
    }
};

StoredPairs& stored()
{
    static StoredPairs pairs;
    return pairs;
}

void BM_MeasurementSaves(benchmark::State& state)
{
    auto records = makeRecords();
    // Made and removed outside the timing.
    std::unique_ptr<QTemporaryDir> dir;
    for (auto _ : state) {
        state.PauseTiming();
        dir = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        for (const auto& record : records) {
            if (!record->saveRecord(dir->path()))
                state.SkipWithError("a save failed");
        }
    }
}

void BM_Import(benchmark::State& state)
{
    const QStringList chosen = stored().edfPaths;
    std::unique_ptr<QTemporaryDir> dir;
    for (auto _ : state) {
        state.PauseTiming();
        dir = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        const RecordLibrary::ImportResult result = RecordLibrary::importFiles(dir->path(), chosen);
        if (result.imported != RecordCount)
            state.SkipWithError("an import failed");
    }
}

void BM_OfferSave(benchmark::State& state)
{
    std::unique_ptr<QTemporaryDir> dir;
    for (auto _ : state) {
        state.PauseTiming();
        dir = std::make_unique<QTemporaryDir>();
        const QString recovery = dir->filePath(QStringLiteral("Recovery"));
        const QString records = dir->filePath(QStringLiteral("Records"));
        QDir().mkpath(recovery);
        for (const QString& edf : std::as_const(stored().edfPaths)) {
            const QString exp = edf.chopped(4) + QStringLiteral(".exp");
            QFile::copy(edf, recovery + QLatin1Char('/') + QFileInfo(edf).fileName());
            QFile::copy(exp, recovery + QLatin1Char('/') + QFileInfo(exp).fileName());
        }
        const RecoveryFolder::Contents contents = RecoveryFolder::read(recovery);
        state.ResumeTiming();
        const RecoveryFolder::SaveOutcome outcome = RecoveryFolder::saveInto(contents.entries, records);
        if (outcome.saved.size() != RecordCount)
            state.SkipWithError("an offered save failed");
    }
}

bool writeBare(const QString& path, const QByteArray& bytes)
{
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return FileOperations::replaceFile(part, path);
}

void BM_BarePairsFloor(benchmark::State& state)
{
    struct Pair
    {
        QString name;
        QByteArray edf;
        QByteArray exp;
    };
    std::vector<Pair> pairs;
    for (const QString& edf : std::as_const(stored().edfPaths)) {
        QFile a(edf);
        QFile b(edf.chopped(4) + QStringLiteral(".exp"));
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
            qFatal("could not read the pairs");
        pairs.push_back({QFileInfo(edf).completeBaseName(), a.readAll(), b.readAll()});
    }
    std::unique_ptr<QTemporaryDir> dir;
    for (auto _ : state) {
        state.PauseTiming();
        dir = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        for (const Pair& pair : pairs) {
            const QString base = dir->filePath(pair.name);
            if (!writeBare(base + QStringLiteral(".edf"), pair.edf)
                || !writeBare(base + QStringLiteral(".exp"), pair.exp))
                state.SkipWithError("a bare write failed");
        }
    }
}

// The recovery copy of a finished two-minute measurement written again, as
// its keeper does after an edit: the whole pair.
void BM_KeptPairRewrite(benchmark::State& state)
{
    const std::unique_ptr<VasomerOnlineExperiment> record = longRecord();
    QTemporaryDir dir;
    record->saveCopy(dir.path());
    for (auto _ : state) {
        if (!record->saveCopy(dir.path()))
            state.SkipWithError("a rewrite failed");
    }
}

// What the keeper writes at once after a key: the copy's ".exp" alone.
void BM_KeptPropertiesWrite(benchmark::State& state)
{
    const std::unique_ptr<VasomerOnlineExperiment> record = longRecord();
    QTemporaryDir dir;
    record->saveCopy(dir.path());
    for (auto _ : state) {
        if (!record->saveCopyProperties(dir.path()))
            state.SkipWithError("a write failed");
    }
}

} // namespace

BENCHMARK(BM_MeasurementSaves)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OfferSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KeptPairRewrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KeptPropertiesWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BarePairsFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return Bench::runBenchmarks(
        argc, argv, "bench_recordsave",
        {Bench::Goal::ratio("1,000 measurement saves / bare pair writes", "BM_MeasurementSaves/iterations:1/repeats:5/real_time",
                            "BM_BarePairsFloor/iterations:1/repeats:5/real_time", 1.0),
         Bench::Goal::ratio("import of 1,000 pairs / bare pair writes", "BM_Import/iterations:1/repeats:5/real_time",
                            "BM_BarePairsFloor/iterations:1/repeats:5/real_time", 1.0),
         Bench::Goal::ratio("offered save of 1,000 pairs / bare pair writes", "BM_OfferSave/iterations:1/repeats:5/real_time",
                            "BM_BarePairsFloor/iterations:1/repeats:5/real_time", 1.0),
         Bench::Goal::ratio("recovery copy: properties alone / whole pair", "BM_KeptPropertiesWrite/repeats:5/real_time",
                            "BM_KeptPairRewrite/repeats:5/real_time", 0.5)});
}
