// The records page's long work as a person meets it: the full export of 150
// and of 1,000 records (10 s of pressure and pulse at 1000 Hz each, loaded,
// as after viewing them) to XLSX, with its summary sheet.
//  - BM_Export: the file written on the benchmark thread, the window's
//    thread, as the page once did: the floor.
//  - BM_ExportWithProgress: the same file the way the page writes it now,
//    aside with its progress dialog (shown after its usual half second), the
//    records read on the window's thread between its events.
// Beside each, a timer on the window's thread beats every 5 ms and the
// longest gap between two beats is the "stall_ms" counter: how long the
// window could not answer. Goals: with progress at most 1.1 times the floor's
// wall time (medians of three runs each, interleaved), and its longest stall
// under 100 ms. The floor's stall shows what the page used to do.

#include "app/records/multiexperimentviewer.h"
#include "app/records/recordexport.h"
#include "core/longtask.h"
#include "devices/vasomerexperiment.h"
#include "signal/edfwriter.h"
#include "widgets/dialogs/taskprogressdialog.h"

#include "benchreport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int Seconds = 10;
constexpr int Rate = 1000;
constexpr int HeartbeatMs = 5;

struct Records
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<VasomerExperiment>> owned;
    QList<VasomerExperiment*> list;
    XLSXHelper::Rows summary;

    explicit Records(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString base = dir.filePath(QStringLiteral("2026.12.15-%1.%2.00")
                                                  .arg(10 + i / 60, 2, 10, QLatin1Char('0'))
                                                  .arg(i % 60, 2, 10, QLatin1Char('0')));
            writeEdf(base + QStringLiteral(".edf"), i);
            writeExp(base + QStringLiteral(".exp"), i);
            auto record = std::make_unique<VasomerExperiment>(base + QStringLiteral(".exp"));
            record->reload();
            record->setAutoSave(false);
            if (record->getPulse().size() != Seconds * Rate)
                qFatal("could not read the records back");
            list.append(record.get());
            owned.push_back(std::move(record));
        }
        MultiExperimentViewer viewer;
        viewer.setExperiments(list);
        summary = viewer.getSummaryData();
        viewer.setExperiments({});
    }

    static void writeEdf(const QString& path, int seed)
    {
        EDFWriter writer(path, {QStringLiteral("Pressure"), QStringLiteral("Pulse")}, Rate, {},
                         {VasomerExperiment::FilePressureRange, VasomerExperiment::FilePulseRange});
        for (int s = 0; s < Seconds * Rate; ++s) {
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

Records& records(int count)
{
    static std::map<int, std::unique_ptr<Records>> made;
    std::unique_ptr<Records>& r = made[count];
    if (!r)
        r = std::make_unique<Records>(count);
    return *r;
}

// The longest time the window's thread went without its timer's beat.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setInterval(HeartbeatMs);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { beat(); });
        m_since.start();
        m_timer.start();
    }

    // Up to now, also when the last beat is long ago.
    double longestMs()
    {
        beat();
        return double(m_longest) / 1e6;
    }

private:
    void beat()
    {
        m_longest = std::max(m_longest, m_since.nsecsElapsed());
        m_since.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

void exportRecords(benchmark::State& state, bool withProgress)
{
    const int count = int(state.range(0));
    Records& r = records(count);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("study.xlsx"));
    for (auto _ : state) {
        Heartbeat heartbeat;
        bool written = false;
        if (withProgress) {
            LongTask task;
            TaskProgressDialog dialog(&task, QStringLiteral("Export"),
                                      [](int done, int total) { return QStringLiteral("%1 of %2").arg(done).arg(total); });
            task.runAside([&] { written = RecordExport::write(r.list, r.summary, false, path, false, &task); });
            dialog.finish();
        } else {
            written = RecordExport::write(r.list, r.summary, false, path, false);
        }
        state.counters["stall_ms"] = heartbeat.longestMs();
        if (!written)
            state.SkipWithError("export failed");
    }
    state.counters["file_MB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}

void BM_Export(benchmark::State& state)
{
    exportRecords(state, false);
}

void BM_ExportWithProgress(benchmark::State& state)
{
    exportRecords(state, true);
}

} // namespace

BENCHMARK(BM_Export)->Arg(150)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ExportWithProgress)->Arg(150)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using Bench::Goal;
    std::vector<Goal> goals;
    for (const char* count : {"150", "1000"}) {
        const std::string plain = std::string("BM_Export/") + count + "/iterations:1/real_time";
        const std::string shown = std::string("BM_ExportWithProgress/") + count + "/iterations:1/real_time";
        goals.push_back(Goal::ratio(std::string("export of ") + count + " full records, with progress / without",
                                    shown, plain, 1.1));
        goals.push_back(Goal::counterAtMost(std::string("longest stall of the window, ") + count
                                                + " records exported with progress",
                                            shown, "stall_ms", 100.0, 1.0, "ms")
                            .beside(plain));
    }
    return Bench::runRepeated(argc, argv, "bench_longwork", goals, 3);
}
