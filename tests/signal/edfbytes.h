/*
 * parse reads the 256-byte general header and then the per-signal fields, which are stored one
 * block per field across all signals. It then decodes every data record into the File's records
 * and tals lists, and parseFile wraps this for a path. Signal converts digital values to physical
 * ones from its own limits, and physicalSamples uses it to collect one signal's values across all
 * records. Builder goes the other way: it lays out a header and one record from its fields, so a
 * test can alter any field before writing.
 */
#pragma once

// A small EDF(+)/BDF(+) reader and writer for the tests, written from the
// published file format alone (fixed-width ASCII header, little-endian
// two's-complement samples, annotation signals holding TALs). It checks the
// bytes that EDFWriter makes without going through EDFlib, and it makes files
// that EDFlib would never write (damaged headers, legacy encodings).

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cmath>

namespace EdfBytes {

struct Signal
{
    QByteArray label;
    QByteArray transducer;
    QByteArray dimension;
    QByteArray physicalMinimum;
    QByteArray physicalMaximum;
    QByteArray digitalMinimum;
    QByteArray digitalMaximum;
    QByteArray prefilter;
    int samplesPerRecord = 0;

    // Annotation signals are recognised by label alone, after trimming the space padding; both the
    // EDF and the BDF spelling count.
    bool isAnnotation() const { return label.trimmed() == "EDF Annotations" || label.trimmed() == "BDF Annotations"; }
    double physMin() const { return physicalMinimum.trimmed().toDouble(); }
    double physMax() const { return physicalMaximum.trimmed().toDouble(); }
    int digMin() const { return digitalMinimum.trimmed().toInt(); }
    int digMax() const { return digitalMaximum.trimmed().toInt(); }
    double toPhysical(int digital) const
    {
        // This maps the digital range linearly onto the physical range. With physical -100..100
        // and digital -32768..32767, digital 0 gives -100 + 32768*200/65535, about 0.0015.
        return physMin() + (double(digital) - digMin()) * (physMax() - physMin()) / (double(digMax()) - digMin());
    }
    // Physical units per digital step, the same slope toPhysical uses.
    double step() const { return (physMax() - physMin()) / (double(digMax()) - digMin()); }
};

// Time-stamped annotation list entry: "+onset[\x15duration]\x14text\x14\0".
struct Tal
{
    QByteArray onset;
    QByteArray duration; // empty when the TAL has none
    QList<QByteArray> texts;
};

struct File
{
    bool valid = false;
    QString error;
    QByteArray version;
    QByteArray patient;
    QByteArray recording;
    QByteArray startDate;
    QByteArray startTime;
    // parse requires this to equal 256 times one plus the signal count.
    int headerBytes = 0;
    QByteArray reserved;
    // parse decodes exactly this many records, as read from the header.
    int recordCount = 0;
    QByteArray recordDuration;
    QList<Signal> signalList;
    bool bdf = false;
    // The byte size of the data given to parse, header included.
    qint64 fileSize = 0;
    // records[r][s] = digital samples of signal s in record r (annotation signals: empty)
    QList<QList<QList<int>>> records;
    // tals[r] = the TALs of all annotation signals in record r, in order
    QList<QList<Tal>> tals;

    // BDF samples take 3 bytes and EDF samples take 2.
    int bytesPerSample() const { return bdf ? 3 : 2; }
    // Bytes in one data record, annotation signals included. Two EDF signals of 10 and 60 samples
    // make 140 bytes.
    qint64 recordSize() const
    {
        qint64 size = 0;
        for (const Signal& s : signalList)
            size += qint64(s.samplesPerRecord) * bytesPerSample();
        return size;
    }
};

// Each TAL ends in a NUL, and a NUL where a TAL would start ends the list, so NUL padding after
// the last TAL is ignored. A TAL without a NUL runs to the end of the bytes.
inline QList<Tal> parseTals(const QByteArray& bytes)
{
    QList<Tal> tals;
    qsizetype pos = 0;
    while (pos < bytes.size() && bytes.at(pos) != '\0') {
        const qsizetype end = bytes.indexOf('\0', pos);
        const QByteArray tal = bytes.mid(pos, end < 0 ? -1 : end - pos);
        pos = end < 0 ? bytes.size() : end + 1;
        // The part before the first \x14 holds the onset and an optional duration; the rest are
        // texts. For example "+0\x14\x14" splits into "+0", "", "", which gives onset +0, no
        // duration and one empty text once the trailing empty part goes.
        QList<QByteArray> parts = tal.split('\x14');
        Tal entry;
        const QByteArray head = parts.takeFirst();
        const qsizetype mark = head.indexOf('\x15');
        entry.onset = mark < 0 ? head : head.left(mark);
        entry.duration = mark < 0 ? QByteArray() : head.mid(mark + 1);
        // a TAL ends in \x14, which leaves one empty part behind
        if (!parts.isEmpty() && parts.last().isEmpty())
            parts.removeLast();
        entry.texts = parts;
        tals.append(entry);
    }
    return tals;
}

// Returns valid false with an error when the data is shorter than the 256-byte header, when the
// signal count or header size is bad, or when a record is cut short. Otherwise the fields are read
// in file order.
inline File parse(const QByteArray& data)
{
    File f;
    f.fileSize = data.size();
    if (data.size() < 256) {
        f.error = QStringLiteral("shorter than a header");
        return f;
    }
    qsizetype pos = 0;
    // Each call reads the next fixed-width field and advances pos, so the order of calls must
    // follow the header layout exactly.
    auto take = [&](int n) { QByteArray field = data.mid(pos, n); pos += n; return field; };
    f.version = take(8);
    // A first version byte of 0xFF marks BDF; any other first byte is read as EDF.
    f.bdf = static_cast<unsigned char>(f.version.at(0)) == 0xFF;
    f.patient = take(80);
    f.recording = take(80);
    f.startDate = take(8);
    f.startTime = take(8);
    f.headerBytes = take(8).trimmed().toInt();
    f.reserved = take(44);
    f.recordCount = take(8).trimmed().toInt();
    f.recordDuration = take(8);
    const int ns = take(4).trimmed().toInt();
    // The general header is 256 bytes and each signal adds 256, so 2 signals need 768. The data
    // must also hold the whole header before the signal fields are read.
    if (ns <= 0 || f.headerBytes != 256 * (ns + 1) || data.size() < f.headerBytes) {
        f.error = QStringLiteral("bad signal count or header size");
        return f;
    }
    f.signalList.resize(ns);
    // Per-signal fields are stored field by field (all labels, then all transducers, and so on),
    // which is why each loop walks every signal.
    for (Signal& s : f.signalList) s.label = take(16);
    for (Signal& s : f.signalList) s.transducer = take(80);
    for (Signal& s : f.signalList) s.dimension = take(8);
    for (Signal& s : f.signalList) s.physicalMinimum = take(8);
    for (Signal& s : f.signalList) s.physicalMaximum = take(8);
    for (Signal& s : f.signalList) s.digitalMinimum = take(8);
    for (Signal& s : f.signalList) s.digitalMaximum = take(8);
    for (Signal& s : f.signalList) s.prefilter = take(80);
    for (Signal& s : f.signalList) s.samplesPerRecord = take(8).trimmed().toInt();
    // Skips each signal's 32-byte reserved field, leaving pos at the first data record.
    pos += 32 * ns; // reserved

    const qint64 recordSize = f.recordSize();
    // Each signal's chunk follows the previous one. An annotation chunk becomes TALs while its
    // entry in record stays empty, which keeps record indexes aligned with signalList.
    for (int r = 0; r < f.recordCount; ++r) {
        QList<QList<int>> record;
        QList<Tal> recordTals;
        for (const Signal& s : std::as_const(f.signalList)) {
            const int bytes = s.samplesPerRecord * f.bytesPerSample();
            // A short file ends parsing with valid false; the records decoded before it stay in
            // f.records.
            if (pos + bytes > data.size()) {
                f.error = QStringLiteral("file ends inside record %1").arg(r);
                return f;
            }
            const QByteArray chunk = data.mid(pos, bytes);
            pos += bytes;
            QList<int> samples;
            if (s.isAnnotation()) {
                recordTals.append(parseTals(chunk));
            } else {
                for (int k = 0; k < s.samplesPerRecord; ++k) {
                    const auto* b = reinterpret_cast<const unsigned char*>(chunk.constData()) + k * f.bytesPerSample();
                    int value;
                    if (f.bdf) {
                        // Three little-endian bytes are sign-extended from bit 23: bytes FF FF FF
                        // give 0xFFFFFF, and subtracting 0x1000000 gives -1.
                        value = b[0] | (b[1] << 8) | (b[2] << 16);
                        if (value & 0x800000)
                            value -= 0x1000000;
                    } else {
                        // The cast through qint16 gives the two's-complement sign, so bytes 00 80
                        // give -32768.
                        value = qint16(quint16(b[0] | (b[1] << 8)));
                    }
                    samples.append(value);
                }
            }
            record.append(samples);
        }
        f.records.append(record);
        f.tals.append(recordTals);
    }
    Q_UNUSED(recordSize);
    f.valid = true;
    return f;
}

// A file that cannot be opened gives valid false with the error "cannot open"; otherwise its whole
// content is parsed.
inline File parseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        File f;
        f.error = QStringLiteral("cannot open");
        return f;
    }
    return parse(file.readAll());
}

// Physical samples of ordinary signal `index` (annotation signals not counted)
// over all records.
inline QList<double> physicalSamples(const File& f, int index)
{
    // Maps an index among the non-annotation signals to its position in signalList. With labels A,
    // EDF Annotations, B, index 1 finds B at position 2.
    int fileIndex = -1;
    for (int i = 0, ordinary = 0; i < f.signalList.size(); ++i) {
        if (f.signalList.at(i).isAnnotation())
            continue;
        if (ordinary++ == index) {
            fileIndex = i;
            break;
        }
    }
    QList<double> values;
    // An index beyond the ordinary signals gives an empty list.
    if (fileIndex < 0)
        return values;
    const Signal& s = f.signalList.at(fileIndex);
    for (const auto& record : f.records)
        for (int digital : record.at(fileIndex))
            values.append(s.toPhysical(digital));
    return values;
}

// Cuts text to width or pads it with spaces to width, giving one fixed-width ASCII header field.
inline QByteArray field(const QByteArray& text, int width)
{
    return text.left(width).leftJustified(width, ' ');
}

// Writes a one-record EDF file by hand: `signalLabels` ordinary signals of
// `samples` samples each (all zero), plus one "EDF Annotations" signal when
// `plus` is set. Fields not given take plain valid values.
struct Builder
{
    QByteArray version = "0";
    QByteArray patient = "X X X X";
    QByteArray recording = "Startdate 02-AUG-2021 X X X";
    QByteArray startDate = "02.08.21";
    QByteArray startTime = "10.11.12";
    bool plus = true;
    QList<QByteArray> signalLabels = {"Pressure"};
    QByteArray prefilter = "HP:0.5Hz LP:70.0Hz";
    int samples = 10;
    QByteArray annotationTals; // extra TALs after the time-keeping one

    QByteArray bytes() const
    {
        // The annotation signal is always last, so the per-signal loops below treat index ns - 1
        // specially when plus is set.
        QList<QByteArray> labels = signalLabels;
        if (plus)
            labels.append("EDF Annotations");
        const int ns = int(labels.size());
        const int annotationSamples = 60;
        QByteArray h;
        h += field(version, 8);
        h += field(patient, 80);
        h += field(recording, 80);
        h += field(startDate, 8);
        h += field(startTime, 8);
        // The header size parse expects: 256 bytes plus 256 per signal.
        h += field(QByteArray::number(256 * (ns + 1)), 8);
        // EDF+C in the reserved field marks a continuous EDF+ file; plain EDF leaves the field
        // blank.
        h += field(plus ? "EDF+C" : "", 44);
        // The record count and the record duration are both written as 1.
        h += field("1", 8);
        h += field("1", 8);
        h += field(QByteArray::number(ns), 4);
        for (const QByteArray& l : labels) h += field(l, 16);
        for (int i = 0; i < ns; ++i) h += field("", 80);
        for (int i = 0; i < ns; ++i) h += field(plus && i == ns - 1 ? "" : "uV", 8);
        // Ordinary signals span -100..100 uV and the annotation signal spans -1..1, both over the
        // full 16-bit digital range.
        for (int i = 0; i < ns; ++i) h += field(plus && i == ns - 1 ? "-1" : "-100", 8);
        for (int i = 0; i < ns; ++i) h += field(plus && i == ns - 1 ? "1" : "100", 8);
        for (int i = 0; i < ns; ++i) h += field("-32768", 8);
        for (int i = 0; i < ns; ++i) h += field("32767", 8);
        for (int i = 0; i < ns; ++i) h += field(plus && i == ns - 1 ? "" : prefilter, 80);
        for (int i = 0; i < ns; ++i)
            h += field(QByteArray::number(plus && i == ns - 1 ? annotationSamples : samples), 8);
        for (int i = 0; i < ns; ++i) h += field("", 32);
        QByteArray record;
        // Ordinary samples are all zero, at 2 bytes each.
        for (int i = 0; i < int(signalLabels.size()); ++i)
            record += QByteArray(samples * 2, '\0');
        if (plus) {
            // Writes the time-keeping TAL +0 with an empty text and its NUL, then any extra TALs,
            // all padded with NULs to the annotation signal's 120 bytes.
            QByteArray tal = QByteArray("+0\x14\x14", 4) + QByteArray(1, '\0') + annotationTals;
            tal = tal.leftJustified(annotationSamples * 2, '\0');
            record += tal;
        }
        return h + record;
    }

    // Returns false when the file cannot be opened or the write fails; an existing file is
    // truncated first.
    bool write(const QString& path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return file.write(bytes()) >= 0;
    }
};

} // namespace EdfBytes
