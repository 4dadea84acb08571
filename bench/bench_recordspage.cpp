// The records page over a folder of 5,000 record pairs, each case beside the
// floor it is compared with, in the same run:
//  - the page's reload (list the folder, one record object per pair read from
//    its ".exp", the table rebuilt, the old records released) against a bare
//    streaming pass: list the folder and read each ".exp" with a
//    QXmlStreamReader on the file (no whole-file string); goal at most 2x;
//  - the memory each listed record costs while the page shows all 5,000
//    (heap in use with the folder listed, less with it empty); goal at most
//    4 KiB;
//  - select-all: the selection extended to whole rows, a record object made
//    for each of the 5,000 (the first select-all after a reload) and all of
//    them laid out in the several-records table with their statistics;
//    reported per 1,000 rows against a 16.7 ms frame;
//  - start-up: the model and the main window made and shown, over a records
//    folder of 5,000 and of 50,000 pairs against an empty one; goal at most
//    1.15x. (The 50,000 pairs carry empty ".edf" files: nothing at start-up
//    may read them, and the listing costs the same.)
//  - a page of 5,000 records shown and closed with accessibility active,
//    without and with a walk over its whole accessibility tree (every cell);
//    the goal is that it stays quick (seconds, not the minute it once took);
// (The export's figures are bench_export's.)
// The pairs are written by the program's own writers: the ".edf" through
// EDFWriter, the ".exp" through the record's settings code.

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pagedatabase.h"
#include "app/records/multiexperimentviewer.h"
#include "app/records/recordexport.h"
#include "app/shell/mainwindow.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/vasomerexperiment.h"
#include "signal/edfwriter.h"

#include "benchreport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QAccessible>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>
#include <QXmlStreamReader>

#include <malloc.h>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int RecordCount = 5000;
constexpr int ExportCount = 20;
constexpr int ShortSeconds = 2;
constexpr int LongSeconds = 60;
constexpr int Rate = 1000;

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<VasomerModel> model;
    QStringList expFiles;
    std::unique_ptr<PageDatabase> page;

    Fixture()
    {
        model = std::make_unique<VasomerModel>(dir.filePath(QStringLiteral("data")));
        const QString folder = model->getRecordsFolder();
        for (int i = 0; i < RecordCount; ++i) {
            const QString base = folder + QStringLiteral("2026.12.14-%1.%2.%3")
                                              .arg(i / 3600, 2, 10, QLatin1Char('0'))
                                              .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                              .arg(i % 60, 2, 10, QLatin1Char('0'));
            // The newest records are the long ones: they sort to the top.
            const int seconds = i >= RecordCount - ExportCount ? LongSeconds : ShortSeconds;
            writeEdf(base + QStringLiteral(".edf"), seconds, i);
            VasomerExperiment record(base + QStringLiteral(".exp"));
            record.setAutoSave(false);
            record.setRodent(QStringLiteral("Rat %1").arg(i));
            record.setComment(QStringLiteral("Baseline measurement, cage %1").arg(i % 12));
            record.setSBP(110.5 + i % 30);
            record.setSBPTime(1.25);
            record.setDBP(70.25 + i % 20);
            record.setDBPTime(1.5);
            record.setBPM(350 + i % 80);
            record.setSN(QStringLiteral("VS-%1").arg(1000 + i % 4));
            if (!record.save())
                qFatal("could not write the fixture");
            expFiles.append(record.getFilepath());
        }
        page = std::make_unique<PageDatabase>();
        page->resize(1600, 1000);
        page->show();
    }

    static void writeEdf(const QString& path, int seconds, int seed)
    {
        EDFWriter writer(path, {QStringLiteral("Pressure"), QStringLiteral("Pulse")}, Rate, {},
                         {VasomerExperiment::FilePressureRange, VasomerExperiment::FilePulseRange});
        const int n = seconds * Rate;
        QList<float> block(2 * n);
        for (int s = 0; s < n; ++s) {
            const double t = double(s) / Rate;
            block[s] = -float(200.0 * std::exp(-t / 20.0) + 0.1 * (seed % 7));
            block[n + s] = -float(0.2 * std::sin(2 * M_PI * 7 * t));
        }
        writer.writeData(n, block.constData());
        if (!writer.close(true))
            qFatal("could not write the fixture");
    }

    QTableView* table() const { return page->findChild<QTableView*>(QStringLiteral("recordsTable")); }
    int rowCount() const { return table()->model()->rowCount(); }
    MultiExperimentViewer* several() const { return page->findChild<MultiExperimentViewer*>(); }

    // The 20 long records, as the several-records table holds them.
    QList<VasomerExperiment*> exportRecords()
    {
        QList<VasomerExperiment*> records;
        for (int i = RecordCount - ExportCount; i < RecordCount; ++i)
            records.append(page->findExperiment(expFiles.at(i)));
        return records;
    }
};

// Made in main and gone before the application object: the page's widgets
// must not outlive it.
std::unique_ptr<Fixture> g_fixture;

Fixture& fixture()
{
    return *g_fixture;
}

void dropReleasedRecords()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_PageReload(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.page->reload();
        dropReleasedRecords(); // the old records go in the same pass of the event loop
    }
    if (f.rowCount() != RecordCount)
        state.SkipWithError("records missing");
    state.SetItemsProcessed(state.iterations() * RecordCount);
}
BENCHMARK(BM_PageReload)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareStreamingFloor(benchmark::State& state)
{
    const QString folder = fixture().model->getRecordsFolder();
    qsizetype files = 0;
    for (auto _ : state) {
        qsizetype total = 0;
        files = 0;
        QDirIterator it(folder, QDir::Files);
        while (it.hasNext()) {
            it.next();
            if (!it.fileName().endsWith(QLatin1String(".exp"), Qt::CaseInsensitive))
                continue;
            QFile file(it.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            ++files;
            QXmlStreamReader reader(&file);
            if (reader.readNextStartElement()) {
                while (reader.readNextStartElement())
                    total += reader.readElementText().size();
            }
        }
        benchmark::DoNotOptimize(total);
    }
    if (files != RecordCount)
        state.SkipWithError("records missing");
    state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_BareStreamingFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// Heap in use with the page listing all records, less with the folder empty
// (moved aside for the moment), per record.
void BM_MemoryPerRecord(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString folder = QDir(f.model->getRecordsFolder()).absolutePath();
    const QString aside = folder + QStringLiteral("-aside");
    double perRecord = 0.0;
    for (auto _ : state) {
        if (!QDir().rename(folder, aside) || !QDir().mkpath(folder)) {
            state.SkipWithError("folder not moved aside");
            break;
        }
        f.page->reload();
        dropReleasedRecords();
        malloc_trim(0);
        const double empty = heapInUse();
        QDir().rmdir(folder);
        QDir().rename(aside, folder);
        f.page->reload();
        dropReleasedRecords();
        QCoreApplication::processEvents();
        const double listed = heapInUse();
        if (f.rowCount() != RecordCount)
            state.SkipWithError("records missing");
        perRecord = (listed - empty) / RecordCount;
    }
    state.counters["bytes_per_record"] = perRecord;
}
BENCHMARK(BM_MemoryPerRecord)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_SelectAll(benchmark::State& state)
{
    Fixture& f = fixture();
    QTableView* table = f.table();
    for (auto _ : state) {
        // Each time over a fresh listing: the first select-all makes every
        // record object, and that is the one a person waits for.
        state.PauseTiming();
        table->clearSelection();
        f.page->reload();
        dropReleasedRecords();
        state.ResumeTiming();
        table->selectAll();
    }
    if (f.several()->getExperiments().size() != RecordCount)
        state.SkipWithError("not all records shown");
    table->clearSelection();
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

// Shown at 1366 x 768 and laid out, its first frame painted.
void showAndPaint(QWidget* window)
{
    window->resize(1366, 768);
    window->show();
    QElapsedTimer limit;
    limit.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// Every object the accessibility tree holds under `node`, as a client that
// lists the whole window does (the desktop test's search, a screen reader's
// review mode): each is asked for its name and role.
int walkAccessible(QAccessibleInterface* node)
{
    if (!node)
        return 0;
    benchmark::DoNotOptimize(node->text(QAccessible::Name));
    benchmark::DoNotOptimize(node->role());
    int visited = 1;
    const int children = node->childCount();
    for (int i = 0; i < children; ++i)
        visited += walkAccessible(node->child(i));
    return visited;
}

// A records page of 5,000 records made, shown (which lists the folder) and
// closed with accessibility active, as with a screen reader or the desktop
// test's bus; with the argument 1 the whole accessibility tree of the shown
// page is walked too.
void BM_ShowCloseAccessible(benchmark::State& state)
{
    const bool walk = state.range(0) != 0;
    QAccessible::setActive(true);
    int visited = 0;
    for (auto _ : state) {
        auto page = std::make_unique<PageDatabase>();
        showAndPaint(page.get());
        if (walk)
            visited = walkAccessible(QAccessible::queryAccessibleInterface(page.get()));
        page->close();
        page.reset();
        dropReleasedRecords();
        QCoreApplication::processEvents();
    }
    QAccessible::setActive(false);
    if (walk && visited < 4 * RecordCount)
        state.SkipWithError("the table's cells were not all reached");
    state.counters["accessible_objects"] = visited;
}
BENCHMARK(BM_ShowCloseAccessible)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// A data folder whose records folder holds `pairs` record pairs (real
// ".exp" files, empty ".edf" files), made once per size.
QString startUpFolder(int pairs)
{
    static QTemporaryDir root;
    static std::map<int, QString> made;
    if (made.count(pairs))
        return made[pairs];
    const QString data = root.filePath(QStringLiteral("data-%1").arg(pairs));
    const QString records = data + QStringLiteral("/Records/");
    QDir().mkpath(records);
    const QByteArray properties = [] {
        QFile file(fixture().expFiles.first());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    for (int i = 0; i < pairs; ++i) {
        const QString base = records + QStringLiteral("2026.12.14-%1.%2.%3.%4")
                                           .arg(i / 360000 % 24, 2, 10, QLatin1Char('0'))
                                           .arg(i / 6000 % 60, 2, 10, QLatin1Char('0'))
                                           .arg(i / 100 % 60, 2, 10, QLatin1Char('0'))
                                           .arg(i % 100 * 10, 3, 10, QLatin1Char('0'));
        QFile exp(base + QStringLiteral(".exp"));
        QFile edf(base + QStringLiteral(".edf"));
        if (!exp.open(QIODevice::WriteOnly) || exp.write(properties) != properties.size()
            || !edf.open(QIODevice::WriteOnly))
            qFatal("could not write the start-up fixture");
    }
    made[pairs] = data;
    return data;
}

// The program's start as main makes it: the model over the data folder, then
// the main window, shown and laid out, its first frame painted.
void BM_StartUp(benchmark::State& state)
{
    const QString data = startUpFolder(int(state.range(0)));
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    for (auto _ : state) {
        auto model = std::make_unique<VasomerModel>(data);
        model->getSettings()->setStartFullscreen(false);
        auto window = std::make_unique<MainWindow>();
        showAndPaint(window.get());
        state.PauseTiming();
        window.reset();
        model.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(RecordCount)->Arg(10 * RecordCount)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_fixture = std::make_unique<Fixture>();
    using Bench::Goal;
    const double perThousandRows = 1000.0 / RecordCount;
    const int result = Bench::runBenchmarks(
        argc, argv, "bench_recordspage",
        {Goal::ratio("records page reload, 5,000 pairs / bare streaming pass", "BM_PageReload",
                     "BM_BareStreamingFloor", 2.0),
         Goal::counterAtMost("memory per listed record, 5,000 shown", "BM_MemoryPerRecord", "bytes_per_record", 4.0,
                             1.0 / 1024, "KiB"),
         Goal::time("select-all, per 1,000 rows", "BM_SelectAll", 16.7, perThousandRows, "ms"),
         Goal::time("5,000 rows shown and closed, accessibility active", "BM_ShowCloseAccessible/0", 2000),
         Goal::time("the same, every accessible cell visited", "BM_ShowCloseAccessible/1", 3000),
         // The wall time includes waiting for the window system; the CPU time
         // of this thread is steadier on a busy machine.
         Goal::ratio("start-up, 5,000 pairs / none", "BM_StartUp/5000", "BM_StartUp/0", 1.15, Goal::CpuTime),
         Goal::ratio("start-up, 50,000 pairs / none", "BM_StartUp/50000", "BM_StartUp/0", 1.15, Goal::CpuTime)});
    g_fixture.reset();
    return result;
}
