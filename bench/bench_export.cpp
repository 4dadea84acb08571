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
// in an interleaved random order; the ratios are of the medians.
//
// Each export is also run once more in a fresh process whose peak resident
// memory is reported: "peak_MB" for the whole process (the loaded records
// included) and "added_MB" for what the export itself added on top.

#include "app/records/multiexperimentviewer.h"
#include "app/records/recordexport.h"
#include "devices/vasomerexperiment.h"
#include "signal/edfwriter.h"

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
#include <utility>
#include <vector>

namespace {

constexpr int RecordCount = 20;
constexpr int Seconds = 60;
constexpr int Rate = 1000;

// The records as the records page holds them after they were viewed.
struct Records
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<VasomerExperiment>> owned;
    QList<VasomerExperiment*> list;
    XLSXHelper::Rows summary;

    Records()
    {
        for (int i = 0; i < RecordCount; ++i) {
            const QString base = dir.filePath(QStringLiteral("2026.12.15-10.%1.00").arg(i, 2, 10, QLatin1Char('0')));
            writeEdf(base + QStringLiteral(".edf"), i);
            {
                VasomerExperiment record(base + QStringLiteral(".exp"));
                record.setAutoSave(false);
                record.setRodent(QStringLiteral("Rat %1").arg(i));
                record.setComment(QStringLiteral("Baseline measurement, cage %1").arg(i % 12));
                record.setSBP(110.5 + i % 30);
                record.setSBPTime(1.25);
                record.setDBP(70.25 + i % 20);
                record.setDBPTime(1.5);
                record.setBPM(350.7 + i % 80);
                if (!record.save())
                    qFatal("could not write the records");
            }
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
        constexpr int n = Seconds * Rate;
        QList<float> block(2 * n);
        for (int s = 0; s < n; ++s) {
            const double t = double(s) / Rate;
            block[s] = -float(160.0 * std::exp(-t / 30.0) * (1.0 + 0.02 * std::sin(t * 40.0)) + 0.1 * seed);
            block[n + s] = -float(0.8 * std::sin(2 * M_PI * 7 * t));
        }
        writer.writeData(n, block.constData());
        if (!writer.close(true))
            qFatal("could not write the records");
    }
};

Records& records()
{
    static Records r;
    return r;
}

bool exportRecords(const QString& path, bool csv)
{
    const Records& r = records();
    return RecordExport::write(r.list, r.summary, false, path, csv);
}

// The values of one record sheet, straight from the record.
struct RecordValues
{
    double sbp, dbp, bpm, rate;
    QList<double> pressure, pulse;

    explicit RecordValues(VasomerExperiment* record)
        : sbp(std::trunc(record->getSBP()))
        , dbp(std::trunc(record->getDBP()))
        , bpm(std::trunc(record->getBPM()))
        , rate(record->getSamplingRate())
        , pressure(record->getPressure())
        , pulse(record->getPulse())
    {
    }
    qsizetype samples() const { return std::min(pressure.size(), pulse.size()); }
};

bool bareXlsx(const QString& path)
{
    const Records& r = records();
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Summary");
    for (int row = 0; row < r.summary.size(); ++row) {
        const QList<QVariant>& cells = r.summary.at(row);
        for (int c = 0; c < cells.size(); ++c) {
            if (cells.at(c).typeId() == QMetaType::Double)
                worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(c), cells.at(c).toDouble(), nullptr);
            else if (!cells.at(c).toString().isEmpty())
                worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(c), cells.at(c).toString().toUtf8().constData(),
                                       nullptr);
        }
    }
    for (VasomerExperiment* record : r.list) {
        const RecordValues v(record);
        sheet = workbook_add_worksheet(book, record->getTitle().toUtf8().constData());
        worksheet_write_string(sheet, 0, 0, "SBP", nullptr);
        worksheet_write_number(sheet, 0, 1, v.sbp, nullptr);
        worksheet_write_string(sheet, 0, 2, "mmHg", nullptr);
        worksheet_write_string(sheet, 1, 0, "DBP", nullptr);
        worksheet_write_number(sheet, 1, 1, v.dbp, nullptr);
        worksheet_write_string(sheet, 1, 2, "mmHg", nullptr);
        worksheet_write_string(sheet, 2, 0, "Pulse", nullptr);
        worksheet_write_number(sheet, 2, 1, v.bpm, nullptr);
        worksheet_write_string(sheet, 2, 2, "bpm", nullptr);
        worksheet_write_string(sheet, 3, 0, "Rodent", nullptr);
        worksheet_write_string(sheet, 3, 1, record->getRodent().toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, 4, 0, "Comment", nullptr);
        worksheet_write_string(sheet, 4, 1, record->getComment().toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, 6, 0, "Sampling rate", nullptr);
        worksheet_write_number(sheet, 6, 1, v.rate, nullptr);
        worksheet_write_string(sheet, 8, 0, "Pressure,mmHg", nullptr);
        worksheet_write_string(sheet, 8, 1, "PPG, V", nullptr);
        for (qsizetype i = 0, n = v.samples(); i < n; ++i) {
            worksheet_write_number(sheet, lxw_row_t(9 + i), 0, v.pressure.at(i), nullptr);
            worksheet_write_number(sheet, lxw_row_t(9 + i), 1, v.pulse.at(i), nullptr);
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

bool bareCsv(const QString& path)
{
    const Records& r = records();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text("\xEF\xBB\xBF");
    text.reserve(64 * 1024 * 1024);
    text.append("Summary\r\n");
    for (const QList<QVariant>& row : r.summary) {
        for (const QVariant& cell : row) {
            if (cell.typeId() == QMetaType::Double)
                appendNumber(text, cell.toDouble());
            else
                text.append(cell.toString().toUtf8()).append(';');
        }
        text.append("\r\n");
    }
    text.append("\r\n\r\n");
    for (VasomerExperiment* record : r.list) {
        const RecordValues v(record);
        text.append(record->getTitle().toUtf8()).append("\r\nSBP;");
        appendNumber(text, v.sbp);
        text.append("mmHg;\r\nDBP;");
        appendNumber(text, v.dbp);
        text.append("mmHg;\r\nPulse;");
        appendNumber(text, v.bpm);
        text.append("bpm;\r\nRodent;").append(record->getRodent().toUtf8());
        text.append(";\r\nComment;").append(record->getComment().toUtf8());
        text.append(";\r\n\r\nSampling rate;");
        appendNumber(text, v.rate);
        text.append("\r\n\r\nPressure,mmHg;PPG, V;\r\n");
        for (qsizetype i = 0, n = v.samples(); i < n; ++i) {
            appendNumber(text, v.pressure.at(i));
            appendNumber(text, v.pulse.at(i));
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
    const int result = Bench::runRepeated(
        argc, argv, "bench_export",
        {Bench::Goal::ratio("export of 20 full records to XLSX / libxlsxwriter", "BM_ExportXLSX/iterations:1/real_time",
                            "BM_BareLibxlsxwriter/iterations:1/real_time", 1.5),
         Bench::Goal::ratio("export of 20 full records to CSV / plain write", "BM_ExportCSV/iterations:1/real_time",
                            "BM_BareCSV/iterations:1/real_time", 1.5)},
        5);
    return result;
}
