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

#include "benchrecords.h"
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
constexpr int HeartbeatMs = 5;

using Records = BenchRecords;

Records& records(int count)
{
    static std::map<int, std::unique_ptr<Records>> made;
    std::unique_ptr<Records>& r = made[count];
    if (!r)
        r = std::make_unique<Records>(count, Seconds);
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
