// The live record's per-frame step must not grow with the device history
// (compare 1 s and 120 s of history: the times should be about equal), and a
// two-minute record must be analysed, saved and loaded within a click.
// Floors, in the same run:
//  - the analysis against the peak finder alone over the same pulse, the
//    bulk of its work (the rest: a copy of the pulse without its padding,
//    the regular beats, the systolic onset and the diastolic search);
//  - the save and load against the same steps done bare: the peak finder
//    over the pulse, both signals written to an EDF+ file by EDFlib in
//    one-second records with the two marker annotations, the record's eight
//    properties written as XML, both files flushed to disk and renamed into
//    place as the record's are, then both read back and the pulse analysed
//    again (as loading a record does).
// Five repetitions; the goals compare medians.

#include "core/files/fileoperations.h"
#include "devices/peakfinder.h"
#include "devices/vasomerexperiment.h"
#include "devices/vasomeronlineexperiment.h"

#include "benchreport.h"

#include <benchmark/benchmark.h>
#include <edflib.h>

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <vector>

namespace {

constexpr double Rate = 1000.0;
constexpr double Pi = 3.14159265358979323846;

// A deflating cuff with the pulse returning at 140 mmHg, full from 100 mmHg.
QList<QList<double>> history(int seconds)
{
    QList<double> pressure;
    QList<double> pulse;
    const int n = int(seconds * Rate);
    for (int i = 0; i < n; ++i) {
        const double t = i / Rate;
        const double p = 200.0 * (1.0 - double(i) / n);
        const double a = p >= 140 ? 0.0 : (p <= 100 ? 1.0 : (140 - p) / 40);
        pressure.append(p);
        pulse.append(a * std::sin(2 * Pi * 5 * t));
    }
    return {pressure, pulse};
}

void BM_LiveFrame(benchmark::State& state)
{
    const QList<QList<double>> h = history(int(state.range(0)));
    VasomerOnlineExperiment record;
    record.setSamplingRate(Rate);
    // A fixed clock: the heart rate runs once, the frames after it are the
    // plain per-frame path.
    record.setClock([] { return qint64(1); });
    for (auto _ : state) {
        record.setData(h);
        benchmark::DoNotOptimize(record.getPressure().size());
    }
}

void BM_Recalculate(benchmark::State& state)
{
    const QList<QList<double>> h = history(120);
    VasomerOnlineExperiment record;
    record.setSamplingRate(Rate);
    record.setData(h);
    for (auto _ : state)
        record.recalculate(true);
}

void BM_SaveAndLoad(benchmark::State& state)
{
    const QList<QList<double>> h = history(120);
    QTemporaryDir dir;
    for (auto _ : state) {
        VasomerOnlineExperiment record;
        record.setSamplingRate(Rate);
        record.setData(h);
        record.recalculate(false);
        record.saveRecord(dir.path() + QStringLiteral("/") + QString::number(state.iterations()));
        VasomerExperiment stored(record.getFilepath());
        stored.reload();
        benchmark::DoNotOptimize(stored.getPulse().size());
    }
}

void BM_PeakFinderFloor(benchmark::State& state)
{
    const QList<QList<double>> h = history(120);
    PeakFinder finder(Rate, 0.01, 0.05);
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.findPeaks(h.at(1), 0, -1).size());
}

const char* const PropertyNames[] = {"Rodent", "Comment", "SBP", "SBPTime", "DBP", "DBPTime", "BPM", "SN"};

void writeBare(const QString& base, const QList<QList<double>>& h, PeakFinder& finder)
{
    const QList<int> peaks = finder.findPeaks(h.at(1), 0, -1);
    const QString edfPart = base + QStringLiteral(".edf.part");
    const QByteArray edf = edfPart.toLocal8Bit();
    const int handle = edfopen_file_writeonly(edf.constData(), EDFLIB_FILETYPE_EDFPLUS, 2);
    const double ranges[] = {VasomerExperiment::FilePressureRange, VasomerExperiment::FilePulseRange};
    for (int c = 0; c < 2; ++c) {
        edf_set_samplefrequency(handle, c, int(Rate));
        edf_set_physical_maximum(handle, c, ranges[c]);
        edf_set_physical_minimum(handle, c, -ranges[c]);
        edf_set_digital_maximum(handle, c, 32767);
        edf_set_digital_minimum(handle, c, -32768);
        edf_set_label(handle, c, c == 0 ? "Pressure" : "Pulse");
    }
    const int perRecord = int(Rate);
    std::vector<double> record(size_t(perRecord), 0.0);
    for (qsizetype at = 0; at < h.at(0).size(); at += perRecord) {
        for (int c = 0; c < 2; ++c) {
            const qsizetype n = std::min<qsizetype>(perRecord, h.at(c).size() - at);
            std::fill(record.begin(), record.end(), 0.0);
            for (qsizetype k = 0; k < n; ++k)
                record[size_t(k)] = -h.at(c).at(at + k);
            edfwrite_physical_samples(handle, record.data());
        }
    }
    edfwrite_annotation_utf8(handle, peaks.value(10) * 10LL, -1, "SBP");
    edfwrite_annotation_utf8(handle, peaks.value(20) * 10LL, -1, "DBP");
    edfclose_file(handle);

    const QString expPart = base + QStringLiteral(".exp.part");
    QFile file(expPart);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("VasomerExperiment"));
    for (const char* name : PropertyNames)
        xml.writeTextElement(QLatin1String(name), QString::number(peaks.size()));
    xml.writeEndElement();
    xml.writeEndDocument();
    file.close();
    // As the record does: both files flushed to disk, then moved into place.
    FileOperations::replaceFile(edfPart, base + QStringLiteral(".edf"));
    FileOperations::replaceFile(expPart, base + QStringLiteral(".exp"));
}

qsizetype readBare(const QString& base, PeakFinder& finder)
{
    qsizetype total = 0;
    QFile file(base + QStringLiteral(".exp"));
    if (file.open(QIODevice::ReadOnly)) {
        QXmlStreamReader xml(&file);
        if (xml.readNextStartElement()) {
            while (xml.readNextStartElement())
                total += xml.readElementText().size();
        }
    }
    edf_hdr_struct header;
    const QByteArray edf = (base + QStringLiteral(".edf")).toLocal8Bit();
    if (edfopen_file_readonly(edf.constData(), &header, EDFLIB_READ_ALL_ANNOTATIONS) != 0)
        return total;
    QList<double> signal[2];
    for (int c = 0; c < 2; ++c) {
        const int n = int(header.signalparam[c].smp_in_file);
        signal[c] = QList<double>(n, 0.0);
        edfread_physical_samples(header.handle, c, n, signal[c].data());
        for (double& v : signal[c])
            v = -v;
    }
    edf_annotation_struct annotation{};
    for (int i = 0; edf_get_annotation(header.handle, i, &annotation) >= 0; ++i)
        ++total;
    edfclose_file(header.handle);
    return total + finder.findPeaks(signal[1], 0, -1).size();
}

void BM_BareSaveAndLoadFloor(benchmark::State& state)
{
    const QList<QList<double>> h = history(120);
    QTemporaryDir dir;
    PeakFinder finder(Rate, 0.01, 0.05);
    for (auto _ : state) {
        const QString base = dir.path() + QStringLiteral("/bare") + QString::number(state.iterations());
        writeBare(base, h, finder);
        benchmark::DoNotOptimize(readBare(base, finder));
    }
}

} // namespace

BENCHMARK(BM_LiveFrame)->Arg(1)->Arg(120)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Recalculate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PeakFinderFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareSaveAndLoadFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // Both sides allocate record-sized lists (about 1 MB each). Kept in the
    // heap, they are not mapped and faulted in afresh on one side and reused
    // on the other by the order of earlier allocations.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    QCoreApplication app(argc, argv);
    return Bench::runBenchmarks(
        argc, argv, "bench_experiment",
        {Bench::Goal::ratio("live frame, 120 s / 1 s of history", "BM_LiveFrame/120", "BM_LiveFrame/1", 1.5,
                            Bench::Goal::CpuTime),
         Bench::Goal::ratio("analysis of 120 s / peak finder alone", "BM_Recalculate", "BM_PeakFinderFloor", 2.0,
                            Bench::Goal::CpuTime),
         Bench::Goal::ratio("save and load of 120 s / EDFlib and XML bare", "BM_SaveAndLoad/real_time",
                            "BM_BareSaveAndLoadFloor/real_time", 1.5)});
}
