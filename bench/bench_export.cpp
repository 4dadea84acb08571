// The full export of 20 records (60 s of pressure and pulse at 1000 Hz each,
// loaded, as after viewing them) with their summary sheet, the way the
// records page hands them over: the record objects and the summary rows in,
// the file out. Timed from the records to the committed file, as XLSX and as
// CSV, each against its floor in the same run:
//  - XLSX: libxlsxwriter called directly (constant memory), writing the same
//    cells straight from the records' values;
//  - CSV: the same text made with std::to_chars and plain byte appends, then
//    written through a QSaveFile. The floor's file must equal the export's
//    byte for byte, or the run fails.
// Goal: each export at most 1.5 times its floor. Every case runs five times
// in an interleaved random order; the ratios are of the medians of the
// benchmark thread's CPU time. Everything on both sides runs on that thread,
// and a run of several seconds on a shared machine waits for a core as long
// again as it works, by the machine's mood: wall-clock ratios of the same
// binaries ranged from 1.2x to 4.2x while other builds ran, CPU ratios from
// 1.1x to 1.3x.
//
// Each export is also run once more in a fresh process whose peak resident
// memory is reported: "peak_MB" for the whole process (the loaded records
// included) and "added_MB" for what the export itself added on top.

#include "app/records/multiexperimentviewer.h"
#include "app/records/recordexport.h"
#include "devices/vasomerexperiment.h"
#include "signal/edfwriter.h"

#include "benchrecords.h"
#include "benchreport.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int RecordCount = 20;
constexpr int Seconds = 60;

using Records = BenchRecords;

Records& records()
{
    static Records r(RecordCount, Seconds);
    return r;
}

bool exportRecords(const QString& path, bool csv)
{
    const Records& r = records();
    return RecordExport::write(r.list, r.summary, false, path, csv);
}

// One cell of the floors' output: a text, or a number.
struct PlainCell
{
    QByteArray text;
    double number = 0.0;
    bool isNumber = false;

    PlainCell(const char* text) : text(text) {}
    PlainCell(QByteArray text) : text(std::move(text)) {}
    PlainCell(double number) : number(number), isNumber(true) {}
};
using PlainRows = std::vector<std::vector<PlainCell>>;

PlainRows plainRows(const XLSXHelper::Rows& rows)
{
    PlainRows plain;
    for (const QList<QVariant>& row : rows) {
        std::vector<PlainCell>& cells = plain.emplace_back();
        for (const QVariant& cell : row) {
            if (cell.typeId() == QMetaType::Double)
                cells.emplace_back(cell.toDouble());
            else
                cells.emplace_back(cell.toString().toUtf8());
        }
    }
    return plain;
}

// One record's sheet, straight from the record: the rows above the samples,
// then the samples.
struct RecordSheet
{
    QByteArray title;
    PlainRows head;
    QList<double> pressure, pulse;

    explicit RecordSheet(VasomerExperiment* record)
        : title(record->getTitle().toUtf8()), pressure(record->getPressure()), pulse(record->getPulse())
    {
        head = {{"SBP", std::trunc(record->getSBP()), "mmHg"},
                {"DBP", std::trunc(record->getDBP()), "mmHg"},
                {"Pulse", std::trunc(record->getBPM()), "bpm"},
                {"Rodent", record->getRodent().toUtf8()},
                {"Comment", record->getComment().toUtf8()},
                {},
                {"Sampling rate", record->getSamplingRate()},
                {},
                {"Pressure,mmHg", "PPG, V"}};
    }
    qsizetype samples() const { return std::min(pressure.size(), pulse.size()); }
};

void writeCells(lxw_worksheet* sheet, const PlainRows& rows)
{
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const PlainCell& cell = rows[r][c];
            if (cell.isNumber)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.number, nullptr);
            else if (!cell.text.isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cell.text.constData(), nullptr);
        }
    }
}

bool bareXlsx(const QString& path)
{
    const Records& r = records();
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book)
        return false;
    writeCells(workbook_add_worksheet(book, "Summary"), plainRows(r.summary));
    for (VasomerExperiment* record : r.list) {
        const RecordSheet sheet(record);
        lxw_worksheet* worksheet = workbook_add_worksheet(book, sheet.title.constData());
        writeCells(worksheet, sheet.head);
        const lxw_row_t first = lxw_row_t(sheet.head.size());
        for (qsizetype i = 0, n = sheet.samples(); i < n; ++i) {
            worksheet_write_number(worksheet, first + lxw_row_t(i), 0, sheet.pressure.at(i), nullptr);
            worksheet_write_number(worksheet, first + lxw_row_t(i), 1, sheet.pulse.at(i), nullptr);
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

void appendNumber(QByteArray& text, double value)
{
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end - digits);
    text.append(';');
}

void appendRows(QByteArray& text, const PlainRows& rows)
{
    for (const std::vector<PlainCell>& row : rows) {
        for (const PlainCell& cell : row) {
            if (cell.isNumber)
                appendNumber(text, cell.number);
            else
                text.append(cell.text).append(';');
        }
        text.append("\r\n");
    }
}

bool bareCsv(const QString& path)
{
    const Records& r = records();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text("\xEF\xBB\xBF");
    text.reserve(64 * 1024 * 1024);
    text.append("Summary\r\n");
    appendRows(text, plainRows(r.summary));
    text.append("\r\n\r\n");
    for (VasomerExperiment* record : r.list) {
        const RecordSheet sheet(record);
        text.append(sheet.title).append("\r\n");
        appendRows(text, sheet.head);
        for (qsizetype i = 0, n = sheet.samples(); i < n; ++i) {
            appendNumber(text, sheet.pressure.at(i));
            appendNumber(text, sheet.pulse.at(i));
            text.append("\r\n");
        }
        text.append("\r\n\r\n");
    }
    return file.write(text) == text.size() && file.commit();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Runs one export in a fresh process of this program, so that neither the
// heap left by earlier runs nor their peak hides what the export costs.
// Returns (peak, added) in MB; zeros where /proc is not available.
std::pair<double, double> freshProcessPeak(const QString& caseName)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure=") + caseName});
    if (!process.waitForFinished(300000))
        return {0.0, 0.0};
    const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 2)
        return {0.0, 0.0};
    return {parts.at(0).toDouble() / 1024.0, parts.at(1).toDouble() / 1024.0};
}

using Work = std::function<bool(const QString&)>;

const std::map<QString, Work>& cases()
{
    static const std::map<QString, Work> all{
        {QStringLiteral("xlsx"), [](const QString& path) { return exportRecords(path, false); }},
        {QStringLiteral("csv"), [](const QString& path) { return exportRecords(path, true); }},
        {QStringLiteral("bare-xlsx"), bareXlsx},
        {QStringLiteral("bare-csv"), bareCsv},
    };
    return all;
}

void run(benchmark::State& state, const QString& caseName, const char* suffix)
{
    records();
    const Work& work = cases().at(caseName);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("study.") + QLatin1String(suffix));
    // Once per case, untimed: the first file of a case pays for its first
    // allocations, and the floor's text is checked against the export's.
    static std::map<QString, std::pair<double, double>> peaks;
    if (!peaks.count(caseName)) {
        if (!work(path)) {
            state.SkipWithError("export failed");
            return;
        }
        if (caseName == u"bare-csv") {
            const QString exported = dir.filePath(QStringLiteral("export.csv"));
            if (!exportRecords(exported, true) || fileBytes(exported) != fileBytes(path)) {
                state.SkipWithError("the floor's text is not the export's");
                return;
            }
        }
        peaks[caseName] = freshProcessPeak(caseName);
    }
    for (auto _ : state) {
        if (!work(path))
            state.SkipWithError("export failed");
    }
    state.counters["peak_MB"] = peaks[caseName].first;
    state.counters["added_MB"] = peaks[caseName].second;
    state.counters["file_MB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}

void BM_BareLibxlsxwriter(benchmark::State& state)
{
    run(state, QStringLiteral("bare-xlsx"), "xlsx");
}

void BM_ExportXLSX(benchmark::State& state)
{
    run(state, QStringLiteral("xlsx"), "xlsx");
}

void BM_BareCSV(benchmark::State& state)
{
    run(state, QStringLiteral("bare-csv"), "csv");
}

void BM_ExportCSV(benchmark::State& state)
{
    run(state, QStringLiteral("csv"), "csv");
}

} // namespace

BENCHMARK(BM_BareLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ExportXLSX)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BareCSV)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ExportCSV)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The child side of freshProcessPeak: prints the peak and the part the
// export added, in kB.
int measure(const QString& caseName)
{
    const auto work = cases().find(caseName);
    if (work == cases().end())
        return 1;
    records();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("study"));
    const long base = statusKilobytes("VmRSS:");
    const bool ok = work->second(path);
    const long peak = statusKilobytes("VmHWM:");
    std::printf("%ld %ld\n", peak, peak - base);
    return ok ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String("--measure=")))
            return measure(argument.mid(10));
    }
    // Each export against its floor: (format, floor's run, floor as shown).
    const std::tuple<std::string, std::string, std::string> pairs[] = {
        {"XLSX", "BM_BareLibxlsxwriter", "libxlsxwriter"},
        {"CSV", "BM_BareCSV", "plain write"},
    };
    std::vector<Bench::Goal> goals;
    for (const auto& [format, floor, shown] : pairs)
        goals.push_back(Bench::Goal::ratio("export of 20 full records to " + format + " / " + shown,
                                           "BM_Export" + format + "/iterations:1/real_time",
                                           floor + "/iterations:1/real_time", 1.5, Bench::Goal::CpuTime));
    const int result = Bench::runRepeated(argc, argv, "bench_export", goals, 5);
    return result;
}
