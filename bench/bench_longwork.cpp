// The records page's long work as a person meets it, on 150 and on 1,000
// full records (10 s of pressure and pulse at 1000 Hz each, the ".edf" with
// its ".exp"): the export to XLSX, the import of chosen records into the
// records folder, their removal to the recycle bin and the listing of the
// folder. Each path twice:
//  - the floor: the plain call on the benchmark thread, the window's thread,
//    as the page once did;
//  - the page's way: aside, as the page runs it now. The export, the import
//    and the removal show their progress dialog (after its usual half
//    second), the export reading the records on the window's thread between
//    its events; the listing shows no dialog, only the table's notice that it
//    is reading the folder.
// The removal has a third path, Qt's own move of each file to the bin
// (QFile::moveToTrash, no journal), which the removal once used: the
// removal's way, with its journal and each note written before its move,
// at most 1.1 times its wall time.
// The export's records are loaded, as after viewing them, and its file has
// the summary sheet.
// Beside each, a timer on the window's thread beats every 5 ms and the
// longest gap between two beats is the "stall_ms" counter: how long the
// window could not answer. Goals for every path: the page's way at most 1.1
// times the floor's wall time (medians of runs interleaved at random: three
// each for the export, nine for the shorter paths), and its longest stall
// under 100 ms. The floor's stall shows what the page used
// to do.
//
// The import and the removal use up what they work on: each run gets a fresh
// empty folder or fresh copies of the records, made before its timed part,
// and the disk is synced first so that the floor and the page's way meet it
// alike. The removal's recycle bin is that of a home folder of the
// benchmark's own (HOME and XDG_DATA_HOME, set before anything reads them),
// emptied between runs; a run whose files are not all found there fails, and
// none is removed when the bin would lie elsewhere.

#include "app/records/multiexperimentviewer.h"
#include "app/records/recordexport.h"
#include "core/threads/longtask.h"
#include "devices/records/recordlibrary.h"
#include "devices/vasomerexperiment.h"
#include "signal/edfwriter.h"
#include "widgets/dialogs/taskprogressdialog.h"

#include "benchrecords.h"
#include "benchreport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

constexpr int Seconds = 10;
constexpr int HeartbeatMs = 5;
// The runs of the import, the removal and the listing are short and wait on
// a disk that other work shares: more of them make a steadier median.
constexpr int FileRepeats = 9;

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

// --- import, removal, listing ------------------------------------------------

// The home folder whose recycle bin the removal fills; set by main().
QString& benchHome()
{
    static QString home;
    return home;
}

QString trashFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Trash"));
}

QStringList fileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList pathsIn(const QString& folder, const QString& pattern)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

// The writes of earlier runs and of the preparation reach the disk before a
// timed run, so that none of them is left for the run to wait on.
void syncDisk()
{
    ::sync();
}

// The page's way with the long work: aside, with the progress dialog that
// shows once it has run half a second, as the page's runTask does.
void runWithProgress(const QString& title, int total, const std::function<void(LongTask*)>& work)
{
    LongTask task;
    task.setTotal(total);
    TaskProgressDialog dialog(&task, title,
                              [](int done, int all) { return QStringLiteral("%1 of %2").arg(done).arg(all); });
    task.runAside([&] { work(&task); });
    dialog.finish();
}

void importRecords(benchmark::State& state, bool withProgress)
{
    const int count = int(state.range(0));
    const Records& r = records(count);
    const QStringList chosen = pathsIn(r.dir.path(), QStringLiteral("*.edf"));
    QTemporaryDir into;
    syncDisk();
    RecordLibrary::ImportResult result;
    for (auto _ : state) {
        Heartbeat heartbeat;
        if (withProgress)
            runWithProgress(QStringLiteral("Import records"), int(chosen.size()),
                            [&](LongTask* task) { result = RecordLibrary::importFiles(into.path(), chosen, task); });
        else
            result = RecordLibrary::importFiles(into.path(), chosen);
        state.counters["stall_ms"] = heartbeat.longestMs();
    }
    // Every pair copied, none renamed or failed: the folder was empty.
    if (fileNames(into.path()) != fileNames(r.dir.path()) || result.imported != count || !result.renamed.isEmpty()
        || !result.failed.isEmpty())
        state.SkipWithError("the import did not copy every record");
}

void BM_Import(benchmark::State& state)
{
    importRecords(state, false);
}

void BM_ImportWithProgress(benchmark::State& state)
{
    importRecords(state, true);
}

// Why a removal may not run: the recycle bin would not be the benchmark's
// own. Files on the home's volume go to the home's bin, others to a bin at
// the top of their volume, which must not be touched.
QString trashProblem(const QString& folder)
{
    const QString home = benchHome();
    if (home.isEmpty() || QDir::homePath() != home)
        return QStringLiteral("the home folder is not the benchmark's own");
    if (!trashFolder().startsWith(home + QLatin1Char('/')))
        return QStringLiteral("the recycle bin is not in the benchmark's home folder");
    if (QStorageInfo(folder).rootPath() != QStorageInfo(home).rootPath())
        return QStringLiteral("the records are not on the home folder's volume");
    return QString();
}

// How a removal's files go to the bin: the records library's way, aside
// with the page's progress or on the window's thread, or Qt's own move of
// each file alone (QFile::moveToTrash, which the records library used
// until it wrote the bin's note before the move): the floor of a move.
enum class Removal { Plain, WithProgress, QtMoveOnly };

void removeRecords(benchmark::State& state, Removal way)
{
    const int count = int(state.range(0));
    const Records& r = records(count);
    // Fresh copies, since the removal takes them away.
    QTemporaryDir folder;
    const QStringList names = fileNames(r.dir.path());
    for (const QString& name : names) {
        if (!QFile::copy(r.dir.filePath(name), folder.filePath(name))) {
            state.SkipWithError("could not copy the records");
            return;
        }
    }
    const QStringList expPaths = pathsIn(folder.path(), QStringLiteral("*.exp"));
    const QString problem = trashProblem(folder.path());
    if (!problem.isEmpty()) {
        const std::string why = problem.toStdString();
        state.SkipWithError(why.c_str());
        return;
    }
    // The bin as a person's usually is, without this name already in it.
    QDir(trashFolder()).removeRecursively();
    syncDisk();
    for (auto _ : state) {
        Heartbeat heartbeat;
        if (way == Removal::WithProgress) {
            runWithProgress(QStringLiteral("Remove"), int(expPaths.size()),
                            [&](LongTask* task) { RecordLibrary::moveToTrash(expPaths, task); });
        } else if (way == Removal::QtMoveOnly) {
            for (const QString& exp : expPaths) {
                QFile edf(exp.left(exp.size() - 4) + QStringLiteral(".edf"));
                QFile properties(exp);
                edf.moveToTrash();
                properties.moveToTrash();
            }
        } else {
            RecordLibrary::moveToTrash(expPaths);
        }
        state.counters["stall_ms"] = heartbeat.longestMs();
    }
    // Each file is in the home's bin under its own name, with its note of
    // where it came from, so that none went to another bin; the folder is
    // empty.
    const QString trash = trashFolder();
    QSet<QString> notes;
    for (const QString& name : names)
        notes.insert(name + QStringLiteral(".trashinfo"));
    const QStringList trashed = fileNames(trash + QStringLiteral("/files"));
    const QStringList noted = fileNames(trash + QStringLiteral("/info"));
    const bool inHomeTrash = QSet<QString>(trashed.begin(), trashed.end()) == QSet<QString>(names.begin(), names.end())
                             && QSet<QString>(noted.begin(), noted.end()) == notes;
    const bool left = !fileNames(folder.path()).isEmpty();
    QDir(trash).removeRecursively();
    if (left)
        state.SkipWithError("records were still in place after their removal");
    else if (!inHomeTrash)
        state.SkipWithError("removed records are missing from the benchmark's own recycle bin");
}

void BM_Remove(benchmark::State& state)
{
    removeRecords(state, Removal::Plain);
}

void BM_RemoveWithProgress(benchmark::State& state)
{
    removeRecords(state, Removal::WithProgress);
}

void BM_RemoveQtMove(benchmark::State& state)
{
    removeRecords(state, Removal::QtMoveOnly);
}

void listRecords(benchmark::State& state, bool aside)
{
    const int count = int(state.range(0));
    const Records& r = records(count);
    const QString folder = r.dir.path();
    syncDisk();
    RecordLibrary::Listing listing;
    for (auto _ : state) {
        Heartbeat heartbeat;
        if (aside) {
            // As the page's listFolder: the table's notice after half a
            // second, no progress dialog.
            QLabel reading(QStringLiteral("Reading the folder…"));
            QTimer notice;
            notice.setSingleShot(true);
            QObject::connect(&notice, &QTimer::timeout, &reading, &QWidget::show);
            notice.start(500);
            LongTask task;
            task.runAside([&] { listing = RecordLibrary::list(folder, &task); });
            notice.stop();
            reading.hide();
        } else {
            listing = RecordLibrary::list(folder);
        }
        state.counters["stall_ms"] = heartbeat.longestMs();
    }
    if (listing.size() != count)
        state.SkipWithError("the listing missed records");
}

void BM_List(benchmark::State& state)
{
    listRecords(state, false);
}

void BM_ListAside(benchmark::State& state)
{
    listRecords(state, true);
}

// As the export's runs, but more of them.
void fileRuns(benchmark::internal::Benchmark* runs)
{
    runs->Arg(150)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(FileRepeats)->UseRealTime();
}

} // namespace

BENCHMARK(BM_Export)->Arg(150)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ExportWithProgress)->Arg(150)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Import)->Apply(fileRuns);
BENCHMARK(BM_ImportWithProgress)->Apply(fileRuns);
BENCHMARK(BM_Remove)->Apply(fileRuns);
BENCHMARK(BM_RemoveWithProgress)->Apply(fileRuns);
BENCHMARK(BM_RemoveQtMove)->Apply(fileRuns);
BENCHMARK(BM_List)->Apply(fileRuns);
BENCHMARK(BM_ListAside)->Apply(fileRuns);

// The page's way of one path against its floor: the wall time, and the
// window's longest stall beside the floor's.
void addGoals(std::vector<Bench::Goal>& goals, const std::string& floor, const std::string& pageWay,
              const std::string& what, const std::string& done, const std::string& how)
{
    using Bench::Goal;
    for (const char* count : {"150", "1000"}) {
        const std::string plain = floor + "/" + count + "/real_time";
        const std::string shown = pageWay + "/" + count + "/real_time";
        goals.push_back(Goal::ratio(what + " of " + count + " full records, " + how + " / without", shown, plain,
                                    1.1));
        goals.push_back(Goal::counterAtMost(std::string("longest stall of the window, ") + count + " records " + done
                                                + " " + how,
                                            shown, "stall_ms", 100.0, 1.0, "ms")
                            .beside(plain));
    }
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of its own before anything reads the environment: the removal
    // fills its recycle bin, never the person's.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/bench_longwork-home-XXXXXX"));
    const QString dataHome = home.filePath(QStringLiteral(".local/share"));
    if (!home.isValid() || !QDir().mkpath(dataHome)) {
        std::fprintf(stderr, "bench_longwork: no temporary home folder\n");
        return 1;
    }
    benchHome() = QDir(home.path()).canonicalPath();
    qputenv("HOME", QFile::encodeName(benchHome()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(QDir(dataHome).canonicalPath()));
    QApplication app(argc, argv);
    std::vector<Bench::Goal> goals;
    addGoals(goals, "BM_Export", "BM_ExportWithProgress", "export", "exported", "with progress");
    addGoals(goals, "BM_Import", "BM_ImportWithProgress", "import", "imported", "with progress");
    addGoals(goals, "BM_Remove", "BM_RemoveWithProgress", "removal", "removed", "with progress");
    // The removal's own move of each file, with its journal and the bin's
    // note written first, against Qt's move alone.
    for (const char* count : {"150", "1000"})
        goals.push_back(Bench::Goal::ratio(std::string("removal of ") + count
                                               + " full records, the records library's / Qt's move of each file",
                                           std::string("BM_Remove/") + count + "/real_time",
                                           std::string("BM_RemoveQtMove/") + count + "/real_time", 1.1));
    addGoals(goals, "BM_List", "BM_ListAside", "listing", "listed", "aside");
    return Bench::runRepeated(argc, argv, "bench_longwork", goals, 3);
}
