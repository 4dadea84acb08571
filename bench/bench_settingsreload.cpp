// The records page makes one record object per stored record and reloads it
// from the record's ".exp" file. This measures that, with the record class
// itself, against the floor of parsing the same files with a bare XML reader
// loop. Five repetitions; the goal compares medians.

#include "devices/vasomerexperiment.h"

#include "benchreport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Each iteration loads every one of these records once, so the items processed are counted per
// record.
constexpr int RecordCount = 5000;

struct Fixture
{
    QTemporaryDir dir;
    QStringList files;

    // The records are written once into a temporary folder, which is removed with the fixture when
    // the program ends.
    Fixture()
    {
        for (int i = 0; i < RecordCount; ++i) {
            // The index is padded to four digits with zeros (7 becomes 0007), so the names sort in
            // record order.
            const QString path = dir.filePath(QStringLiteral("2026.12.14-10.00.%1.exp").arg(i, 4, 10, QLatin1Char('0')));
            VasomerExperiment record(path);
            // With autosave off, the setters only fill the object, and the single save() below
            // writes the file.
            record.setAutoSave(false);
            record.setRodent(QStringLiteral("Rat %1").arg(i));
            record.setComment(QStringLiteral("Baseline measurement, cage %1").arg(i % 12));
            // The values vary with the index, e.g. i = 31 gives SBP 110.5 + 1 = 111.5 and DBP
            // 70.25 + 11 = 81.25.
            record.setSBP(110.5 + i % 30);
            record.setSBPTime(12.345 + i % 7);
            record.setDBP(70.25 + i % 20);
            record.setDBPTime(18.5 + i % 5);
            record.setBPM(350 + i % 80);
            record.setSN(QStringLiteral("VS-%1").arg(1000 + i % 4));
            // A failed write aborts the run, since a smaller fixture would time fewer files than
            // the goal assumes.
            if (!record.save())
                qFatal("could not write the fixture");
            files.append(path);
        }
    }
};

Fixture& fixture()
{
    // As a function-local static, the fixture is built on the first call only, and main makes that
    // call before any timing.
    static Fixture instance;
    return instance;
}

void BM_SettingsObjectsReload(benchmark::State& state)
{
    const QStringList& files = fixture().files;
    for (auto _ : state) {
        double sum = 0;
        for (const QString& path : files) {
            // A new object is made for each file, so its construction is timed along with the
            // reload.
            auto record = std::make_unique<VasomerExperiment>(path);
            record->reload();
            // The summed value goes to DoNotOptimize, so the loads cannot be dropped as unused.
            sum += record->getSBP();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * files.size());
}
BENCHMARK(BM_SettingsObjectsReload)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareXmlReaderFloor(benchmark::State& state)
{
    const QStringList& files = fixture().files;
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QXmlStreamReader reader(QString::fromUtf8(file.readAll()));
            if (reader.readNextStartElement()) { // the root, named after the class
                // The floor reads each child of the root as plain text and converts nothing to
                // numbers.
                while (reader.readNextStartElement())
                    total += reader.readElementText().size();
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * files.size());
}
BENCHMARK(BM_BareXmlReaderFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Building the fixture here keeps its cost out of the first benchmark's timing.
    fixture();
    // The goal fails if the reload's median is more than 3 times the bare reader's median.
    return Bench::runBenchmarks(argc, argv, "bench_settingsreload",
                                {Bench::Goal::ratio("5000 records reloaded / bare XML reader", "BM_SettingsObjectsReload",
                                                    "BM_BareXmlReaderFloor", 3.0)});
}

