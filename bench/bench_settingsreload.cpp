// The records page makes one record object per stored record and reloads it
// from the record's ".exp" file. This measures that, with the record class
// itself, against the floor of parsing the same files with a bare XML reader
// loop, and prints the ratio (of the medians when repeated).

#include "devices/vasomerexperiment.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int RecordCount = 5000;

struct Fixture
{
    QTemporaryDir dir;
    QStringList files;

    Fixture()
    {
        for (int i = 0; i < RecordCount; ++i) {
            const QString path = dir.filePath(QStringLiteral("2026.12.14-10.00.%1.exp").arg(i, 4, 10, QLatin1Char('0')));
            VasomerExperiment record(path);
            record.setAutoSave(false);
            record.setRodent(QStringLiteral("Rat %1").arg(i));
            record.setComment(QStringLiteral("Baseline measurement, cage %1").arg(i % 12));
            record.setSBP(110.5 + i % 30);
            record.setSBPTime(12.345 + i % 7);
            record.setDBP(70.25 + i % 20);
            record.setDBPTime(18.5 + i % 5);
            record.setBPM(350 + i % 80);
            record.setSN(QStringLiteral("VS-%1").arg(1000 + i % 4));
            if (!record.save())
                qFatal("could not write the fixture");
            files.append(path);
        }
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_SettingsObjectsReload(benchmark::State& state)
{
    const QStringList& files = fixture().files;
    for (auto _ : state) {
        double sum = 0;
        for (const QString& path : files) {
            auto record = std::make_unique<VasomerExperiment>(path);
            record->reload();
            sum += record->getSBP();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * files.size());
}
BENCHMARK(BM_SettingsObjectsReload)->Unit(benchmark::kMillisecond);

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
                while (reader.readNextStartElement())
                    total += reader.readElementText().size();
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * files.size());
}
BENCHMARK(BM_BareXmlReaderFloor)->Unit(benchmark::kMillisecond);

// Prints the usual table and, at the end, the ratio of the two runs: of the
// medians where there are repetitions, else of the single runs.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            if (run.run_type == Run::RT_Iteration && run.repetitions > 1)
                continue;
            times[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto settings = times.find("BM_SettingsObjectsReload");
        const auto floor = times.find("BM_BareXmlReaderFloor");
        if (settings != times.end() && floor != times.end() && floor->second > 0)
            std::printf("Settings objects reload / bare XML reader: %.2fx (goal: at most 3x)\n",
                        settings->second / floor->second);
    }

private:
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

