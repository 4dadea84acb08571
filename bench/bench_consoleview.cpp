// The console view under load: 10,000 and 100,000 entries written by four
// threads while the view is shown, until the view shows them all. Reports
// the time, entries per second and the heap the view holds for them, measured
// the same way for both sides: the heap in use (mallinfo2, mapped blocks
// included) with the view alive, less the heap in use once it is gone; the
// console's own copy of the entries is not counted. The floor is a plain
// QPlainTextEdit appending the same entries. Three repetitions; the goals
// compare medians.

#include "core/logging/globalconsole.h"
#include "widgets/console/globalconsolewidget.h"

#include "benchreport.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int Writers = 4;
constexpr int Entries = 100000;

// Bytes in use on the heap, the large blocks the allocator maps apart
// included; 0 where the C library does not tell.
double heapInUse()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
#else
    return 0.0;
#endif
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// `total` is a multiple of the writer count.
void writeFromThreads(int total)
{
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < Writers; ++t) {
        workers.emplace_back(QThread::create([t, total] {
            for (int i = 0; i < total / Writers; ++i)
                GlobalConsole::writeItem(QStringLiteral("worker %1 sample %2 <b>ok</b>").arg(t).arg(i),
                                         QStringLiteral("DATA"));
        }));
    }
    for (auto& worker : workers)
        worker->start();
    for (auto& worker : workers)
        worker->wait();
}

// The floor: the same entries, each appended as it arrives to a plain
// QPlainTextEdit set up as the view is (read-only, no wrapping, no undo),
// rendered from the same markup, oldest on top, and nothing else kept.
class AppendingView : public QPlainTextEdit
{
public:
    AppendingView()
    {
        setReadOnly(true);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setUndoRedoEnabled(false);
        connect(GlobalConsole::Instance(), &GlobalConsole::newEntry, this, &AppendingView::newEntry,
                Qt::QueuedConnection);
    }
    void newEntry(const QString& text)
    {
        ++received;
        appendHtml(text);
    }
    int received = 0;
};

template<typename View>
void runView(benchmark::State& state, const std::function<bool(View&, int)>& done)
{
    const int total = int(state.range(0));
    double viewBytes = 0.0;
    for (auto _ : state) {
        GlobalConsole::freeData();
        auto view = std::make_unique<View>();
        view->resize(800, 600);
        view->show();
        QCoreApplication::processEvents();
        writeFromThreads(total);
        while (!done(*view, total))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        state.PauseTiming();
        QCoreApplication::processEvents();
        const double withView = heapInUse();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        viewBytes = withView - heapInUse();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * total);
    state.counters["view_MB"] = viewBytes / (1024.0 * 1024.0);
    state.counters["bytes_per_entry"] = viewBytes / total;
}

void BM_ConsoleView(benchmark::State& state)
{
    runView<GlobalConsoleWidget>(state, [](GlobalConsoleWidget& view, int total) {
        return view.document()->blockCount() >= total + 1;
    });
}
BENCHMARK(BM_ConsoleView)->Arg(10000)->Arg(Entries)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);

void BM_PlainAppendFloor(benchmark::State& state)
{
    runView<AppendingView>(state, [](AppendingView& view, int total) { return view.received >= total; });
}
BENCHMARK(BM_PlainAppendFloor)->Arg(10000)->Arg(Entries)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The console mirrors every entry to the debug output.
    qInstallMessageHandler(quiet);
    const std::string view = "BM_ConsoleView/" + std::to_string(Entries) + "/real_time";
    const std::string floor = "BM_PlainAppendFloor/" + std::to_string(Entries) + "/real_time";
    return Bench::runBenchmarks(
        argc, argv, "bench_consoleview",
        {Bench::Goal::ratio("100,000 entries shown / plain append", view, floor, 1.5),
         Bench::Goal::counterRatio("heap per entry / plain append", view, floor, "bytes_per_entry", 1.5, 1.0, "B")});
}
