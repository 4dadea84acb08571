// Export of one full record (120,000 rows of three numbers) to XLSX and CSV,
// against libxlsxwriter writing the same cells directly.
//
// Besides the time, each case is run once more in a fresh process whose peak
// resident memory is reported: "peak_MB" for the whole process (the input data
// included) and "added_MB" for what the export itself added on top.

#include "core/xlsxdocument.h"
#include "core/xlsxhelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>


namespace {

constexpr int rowCount = 120000;

double sample(int row, int column)
{
    return 100.0 + column * 10.0 + double((row * 7919 + column * 104729) % 100000) / 997.0;
}

const XLSXHelper::SheetList& sheetList()
{
    static const XLSXHelper::SheetList sheets = [] {
        XLSXHelper::Rows rows;
        rows.reserve(rowCount);
        for (int r = 0; r < rowCount; ++r)
            rows.append(QList<QVariant>{sample(r, 0), sample(r, 1), sample(r, 2)});
        return XLSXHelper::SheetList{{QStringLiteral("Record"), rows}};
    }();
    return sheets;
}

const std::vector<double>& plainValues()
{
    static const std::vector<double> values = [] {
        std::vector<double> v;
        v.reserve(size_t(rowCount) * 3);
        for (int r = 0; r < rowCount; ++r)
            for (int c = 0; c < 3; ++c)
                v.push_back(sample(r, c));
        return v;
    }();
    return values;
}

bool bareLibrary(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Record");
    const std::vector<double>& values = plainValues();
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < 3; ++c)
            worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), values[size_t(r) * 3 + size_t(c)], nullptr);
    return workbook_close(workbook) == LXW_NO_ERROR;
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

void run(benchmark::State& state, const std::function<bool(const QString&)>& work, const char* suffix,
         const QString& caseName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.") + QLatin1String(suffix));
    for (auto _ : state) {
        if (!work(path))
            state.SkipWithError("export failed");
    }
    const auto [peak, added] = freshProcessPeak(caseName);
    state.counters["peak_MB"] = peak;
    state.counters["added_MB"] = added;
    state.counters["file_MB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}

void BM_BareLibxlsxwriter(benchmark::State& state)
{
    plainValues();
    run(state, bareLibrary, "xlsx", QStringLiteral("bare"));
}

void BM_DataToXLSX(benchmark::State& state)
{
    sheetList();
    run(state, [](const QString& path) { return XLSXHelper::dataToXLSX(sheetList(), path); }, "xlsx",
        QStringLiteral("xlsx"));
}

void BM_DataToCSV(benchmark::State& state)
{
    sheetList();
    run(state, [](const QString& path) { return XLSXHelper::dataToCSV(sheetList(), path); }, "csv",
        QStringLiteral("csv"));
}

} // namespace

BENCHMARK(BM_BareLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DataToXLSX)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DataToCSV)->Unit(benchmark::kMillisecond)->Iterations(5);

// The child side of freshProcessPeak: prints the peak and the part the
// export added, in kB.
int measure(const QString& caseName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record"));
    if (caseName == u"bare")
        plainValues();
    else
        sheetList();
    const long base = statusKilobytes("VmRSS:");
    bool ok = false;
    if (caseName == u"bare")
        ok = bareLibrary(path);
    else if (caseName == u"xlsx")
        ok = XLSXHelper::dataToXLSX(sheetList(), path);
    else if (caseName == u"csv")
        ok = XLSXHelper::dataToCSV(sheetList(), path);
    const long peak = statusKilobytes("VmHWM:");
    std::printf("%ld %ld\n", peak, peak - base);
    return ok ? 0 : 1;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String("--measure=")))
            return measure(argument.mid(10));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
