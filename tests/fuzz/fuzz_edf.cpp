/*
 * Writes the input to a scratch file and drives the record reader over it: static file info, then
 * header, annotation and summary queries, then sample reads per channel and one buffer read across
 * all channels.
 */
#include "fuzzsupport.h"

#include "signal/edfreader.h"
#include "signal/montage.h"

#include <algorithm>
#include <vector>

// A record file read through the reader: header, every signal's first
// samples, annotations and the summaries.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzSupport::writeInput(data, size, QStringLiteral("record.edf"));
    EDFReader::fileInfo(path);

    EDFReader reader(path);
    // Input the reader cannot open ends the run here, after only fileInfo has seen it.
    if (!reader.open())
        return 0;
    reader.getChannelNames();
    reader.infoFull();
    reader.infoShort();
    reader.getAnnotations();
    reader.patientInfo();
    reader.startDate();
    reader.dimension();
    reader.getFilters();
    reader.getFileMontage();
    const int channels = reader.channelAmount();
    // Reads are capped at 256 samples, so a header that claims a huge length cannot slow a run.
    const qint64 count = std::min<qint64>(reader.lengthSamples(), 256);
    for (int channel = 0; channel < channels; ++channel) {
        reader.getChannelData(unsigned(channel), 0, count);
        // This range starts at count / 2, e.g. 128 for a count of 256.
        reader.getChannelDataFloat(unsigned(channel), count / 2, count);
    }
    if (channels > 0 && count > 0) {
        std::vector<double> all(size_t(channels) * size_t(count));
        reader.getBuffData(0, count, all.data());
    }
    reader.close();
    return 0;
}
