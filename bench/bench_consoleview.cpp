// The console view under load: 100,000 entries written by four threads while
// the view is shown, until the view shows them all. Reports entries per
// second and the heap the view holds for them (the console's own copy of the
// entries not counted). The baseline is a view that rewrites its whole
// document for every entry, on a count small enough to finish; the same
// counts run through the real view for comparison.

#include "core/globalconsole.h"
#include "widgets/console/globalconsolewidget.h"

#include <QApplication>
#include <QTextEdit>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int Writers = 4;

// Bytes in use on the heap; 0 where the C library does not tell.
double heapInUse()
{
#ifdef __GLIBC__
    return double(mallinfo2().uordblks);
#else
    return 0.0;
#endif
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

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

// The whole-document rewrite: every entry goes in front of the accumulated
// markup, which is set again.
class RewritingView : public QTextEdit
{
public:
    RewritingView()
    {
        setReadOnly(true);
        setLineWrapMode(QTextEdit::NoWrap);
        setUndoRedoEnabled(false);
        connect(GlobalConsole::Instance(), &GlobalConsole::newEntry, this, &RewritingView::newEntry,
                Qt::QueuedConnection);
    }
    void newEntry(const QString& text)
    {
        ++received;
        m_text = text + QStringLiteral("<br>") + m_text;
        setHtml(m_text);
    }
    int received = 0;

private:
    QString m_text;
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
}

void BM_ConsoleView(benchmark::State& state)
{
    runView<GlobalConsoleWidget>(state, [](GlobalConsoleWidget& view, int total) {
        return view.document()->blockCount() >= total + 1;
    });
}
BENCHMARK(BM_ConsoleView)
    ->Arg(250)
    ->Arg(500)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_ConsoleViewRewritingBaseline(benchmark::State& state)
{
    runView<RewritingView>(state, [](RewritingView& view, int total) { return view.received >= total; });
}
BENCHMARK(BM_ConsoleViewRewritingBaseline)
    ->Arg(250)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The console mirrors every entry to the debug output.
    qInstallMessageHandler(quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
