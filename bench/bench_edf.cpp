// Writing and reading back a two-minute, two-channel 1000 Hz record with
// annotations, through EDFWriter/EDFReader and through EDFlib called directly
// on the same data. Our layer should cost at most 1.5 times the bare library.
//
// The baseline does the library work the layer does: the same header, the
// samples negated as the layer stores them, one-second records channel after
// channel, the same annotations; on reading, both signals into lists negated
// back and the annotations into a map by millisecond. Each benchmark makes one
// untimed round first, so that whichever runs first does not pay for the
// process's first file and allocations. The cases run nine times each, in an
// interleaved random order, so that a busy spell of the machine falls on all
// of them alike; the ratios at the end are of the medians.

#include "signal/edfreader.h"
#include "signal/edfwriter.h"

#include "benchreport.h"

#include <benchmark/benchmark.h>
#include <edflib.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr int Rate = 1000;
constexpr int Seconds = 120;
constexpr int Frames = Rate * Seconds;
constexpr double PressureRange = 8191.75;
constexpr double PulseRange = 1.799945068359375;
constexpr double Pi = 3.14159265358979323846;

struct Data
{
    QList<float> pressure;
    QList<float> pulse;
    Data()
    {
        pressure.reserve(Frames);
        pulse.reserve(Frames);
        for (int i = 0; i < Frames; ++i) {
            pressure.append(float(160.0 * std::exp(-double(i) / 40000.0) * (1.0 + 0.02 * std::sin(i / 20.0))));
            pulse.append(float(0.8 * std::sin(2.0 * Pi * i / 137.0)));
        }
    }
};

const Data& data()
{
    static const Data d;
    return d;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

enum class Way {
    Blocks,
    Frames,
    FramesInLists,
};

void writeWithLayer(const QString& path, Way way)
{
    const Data& d = data();
    EDFWriter writer(path, QList<QString>{QStringLiteral("Pressure"), QStringLiteral("Pulse")}, Rate,
                     QMap<QString, float>(), QList<double>{PressureRange, PulseRange});
    if (way == Way::Frames) {
        // one frame per call, the way a live measurement writes
        for (int i = 0; i < Frames; ++i)
            writer.writeData({-d.pressure.at(i), -d.pulse.at(i)});
    } else if (way == Way::FramesInLists) {
        // the same, the caller making a new list for every frame
        for (int i = 0; i < Frames; ++i)
            writer.writeData(QList<float>{-d.pressure.at(i), -d.pulse.at(i)});
    } else {
        // one-second blocks, channel after channel, as EDFlib takes them
        QList<float> block(2 * Rate);
        for (int second = 0; second < Seconds; ++second) {
            for (int k = 0; k < Rate; ++k) {
                block[k] = -d.pressure.at(second * Rate + k);
                block[Rate + k] = -d.pulse.at(second * Rate + k);
            }
            writer.writeData(Rate, block.constData());
        }
    }
    for (int s = 1; s < Seconds; s += 2)
        writer.addAnnotation(QStringLiteral("SBP"), s * 1000 + 123, -1);
    writer.close(true);
}

double readWithLayer(const QString& path)
{
    EDFReader reader(path);
    reader.open();
    const QList<double> pressure = reader.getChannelData(0, 0, reader.lengthSamples());
    const QList<double> pulse = reader.getChannelData(1, 0, reader.lengthSamples());
    const QMap<qint64, QString> annotations = reader.getAnnotations();
    reader.close();
    return pressure.value(1000) + pulse.value(1000) + double(annotations.size());
}

void writeDirect(const QByteArray& path)
{
    const Data& d = data();
    const int handle = edfopen_file_writeonly(path.constData(), EDFLIB_FILETYPE_EDFPLUS, 2);
    edf_set_number_of_annotation_signals(handle, 2);
    const double ranges[] = {PressureRange, PulseRange};
    const char* labels[] = {"Pressure", "Pulse"};
    for (int s = 0; s < 2; ++s) {
        edf_set_label(handle, s, labels[s]);
        edf_set_prefilter(handle, s, "0");
        edf_set_physical_dimension(handle, s, "uV");
        edf_set_physical_minimum(handle, s, -ranges[s]);
        edf_set_physical_maximum(handle, s, ranges[s]);
        edf_set_digital_minimum(handle, s, -32768);
        edf_set_digital_maximum(handle, s, 32767);
        edf_set_samplefrequency(handle, s, Rate);
    }
    // one record buffer for both channels, filled negated, as the layer's
    QList<double> record(2 * Rate);
    const QList<float>* channels[] = {&d.pressure, &d.pulse};
    for (int second = 0; second < Seconds; ++second) {
        for (int c = 0; c < 2; ++c) {
            const float* from = channels[c]->constData() + qsizetype(second) * Rate;
            double* to = record.data() + qsizetype(c) * Rate;
            for (int k = 0; k < Rate; ++k)
                to[k] = -1.0 * double(from[k]);
        }
        for (int c = 0; c < 2; ++c)
            edfwrite_physical_samples(handle, record.data() + qsizetype(c) * Rate);
    }
    for (int s = 1; s < Seconds; s += 2)
        edfwrite_annotation_utf8(handle, (s * 1000 + 123) * 10LL, 0, "SBP");
    edfclose_file(handle);
}

double readDirect(const QByteArray& path)
{
    edf_hdr_struct header;
    if (edfopen_file_readonly(path.constData(), &header, EDFLIB_READ_ALL_ANNOTATIONS) != 0)
        return 0.0;
    QList<edf_annotation_struct> annotations;
    edf_annotation_struct annotation {};
    for (int index = 0; edf_get_annotation(header.handle, index, &annotation) >= 0; ++index)
        annotations.append(annotation);
    QList<double> signal[2];
    for (int c = 0; c < 2; ++c) {
        const int n = int(header.signalparam[c].smp_in_file);
        signal[c] = QList<double>(n, 0.0);
        double* values = signal[c].data();
        edfseek(header.handle, c, 0, EDFSEEK_SET);
        const int read = edfread_physical_samples(header.handle, c, n, values);
        for (int i = 0; i < read; ++i)
            values[i] *= -1.0;
    }
    QMap<qint64, QString> byTime;
    for (const edf_annotation_struct& a : std::as_const(annotations)) {
        qint64 key = a.onset / 10000;
        while (byTime.contains(key))
            ++key;
        byTime.insert(key, QString::fromUtf8(a.annotation));
    }
    edfclose_file(header.handle);
    return signal[0].value(1000) + signal[1].value(1000) + double(byTime.size());
}

void BM_RecordFileLayer(benchmark::State& state)
{
    data();
    const Way way = Way(state.range(0));
    const QString path = folder().filePath(QStringLiteral("layer.edf"));
    writeWithLayer(path, way);
    benchmark::DoNotOptimize(readWithLayer(path));
    for (auto _ : state) {
        writeWithLayer(path, way);
        benchmark::DoNotOptimize(readWithLayer(path));
    }
}

void BM_RecordFileEDFlib(benchmark::State& state)
{
    data();
    const QByteArray path = folder().filePath(QStringLiteral("direct.edf")).toLocal8Bit();
    writeDirect(path);
    benchmark::DoNotOptimize(readDirect(path));
    for (auto _ : state) {
        writeDirect(path);
        benchmark::DoNotOptimize(readDirect(path));
    }
}

} // namespace

BENCHMARK(BM_RecordFileEDFlib)->Unit(benchmark::kMillisecond)->UseRealTime();
// 0: one-second blocks; 1: one frame per call; 2: one frame per call in a new
// QList each time (no goal: it shows what the caller's own list costs)
BENCHMARK(BM_RecordFileLayer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // Keep the record-sized buffers (about 1 MB each) in the heap and the heap
    // from shrinking between rounds. Otherwise glibc's moving thresholds decide,
    // by the order of earlier allocations, whether a round maps and faults in
    // fresh pages for them, and that, not the work, set the ratio (0.4x to 1x
    // between runs of the same binary).
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    return Bench::runRepeated(
        argc, argv, "bench_edf",
        {Bench::Goal::ratio("record file, one-second blocks / EDFlib", "BM_RecordFileLayer/0/real_time",
                            "BM_RecordFileEDFlib/real_time", 1.5),
         Bench::Goal::ratio("record file, frame by frame / EDFlib", "BM_RecordFileLayer/1/real_time",
                            "BM_RecordFileEDFlib/real_time", 1.5)},
        9);
}
