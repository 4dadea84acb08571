/*
 * Reads EDF and BDF recordings through EDFlib. open() checks the path, opens the file read-only
 * with all annotations and fills the private state from the header: patient fields, start time,
 * prefilter values, sampling rate, and a montage with one channel per signal named by its label.
 * The sample getters seek and read physical samples of one channel, cut the count to what the
 * signal still holds and to INT_MAX, and invert the sign of each sample read; whatever could not
 * be read stays 0. close() and the destructor end the EDFlib handle, and both clear the montage.
 * fileInfo() opens a short-lived reader only to fill an EDFInfo.
 */
#include "signal/edfreader.h"

#include "core/text/texthelper.h"
#include "signal/amplifierchannel.h"
#include "signal/logcategories.h"
#include "signal/montage.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>

// Filled by internalOpen() and read by the getters; the montage is the same object that
// getFileMontage() hands out, so callers see it cleared on close.
struct EDFReader::Private
{
    QSharedPointer<Montage> montage = QSharedPointer<Montage>::create();
    QDateTime start;
    int channelCount = 0;
    float samplingRate = 0.0f;
    QString dimension;
    QList<edf_annotation_struct> annotations;
    edf_hdr_struct header {};
    QString path;
    PatientInfo patient;
    // Stays -1 until a file is opened, and close() sets it back to -1.
    int handle = -1;
    double duration = 0.0;
    qint64 lengthSamples = 0;
    bool opened = false;
    QString error;
    QList<double> readBuffer; // reused by the single-precision getter
    // Keyed by the first two characters of each prefilter entry, e.g. "HP" or "LP".
    QMap<QString, float> filters;
};

namespace {

QString headerText(const char* field)
{
    return QString::fromLocal8Bit(field).trimmed();
}

int monthFromText(const QString& text)
{
    // Gives 1 to 12 from the first three letters in any case, e.g. "March" gives 3; any other text
    // gives 0.
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString prefix = text.toLower().left(3);
    for (int i = 0; i < 12; ++i) {
        if (prefix == QLatin1String(months[i]))
            return i + 1;
    }
    return 0;
}

// Accepts "dd.mm.yyyy" or "dd mon yyyy", e.g. "02 aug 1975" gives 2, 8 and 1975. Any other shape
// leaves the birth fields as the caller set them, and a part that is not a number reads as 0.
void parseBirthDate(const QString& text, PatientInfo& p)
{
    if (text.contains(QLatin1Char('.'))) {
        const QStringList parts = text.split(QLatin1Char('.'));
        if (parts.size() == 3) {
            p.birthDay = parts.at(0).toInt();
            p.birthMonth = parts.at(1).toInt();
            p.birthYear = parts.at(2).toInt();
            return;
        }
    }
    if (text.contains(QLatin1Char(' '))) {
        const QStringList parts = text.split(QLatin1Char(' '));
        if (parts.size() == 3) {
            p.birthDay = parts.at(0).toInt();
            p.birthMonth = monthFromText(parts.at(1));
            p.birthYear = parts.at(2).toInt();
        }
    }
}

int parseGender(const QString& text)
{
    const QString first = text.trimmed().toLower().left(1);
    // Only the first character counts. "1", "m" and one further letter given by code point mean 1,
    // the matching set means 0, and anything else, including empty text, gives -1.
    if (first == QLatin1String("1") || first == QLatin1String("m") || first == QString(QChar(0x043C)))
        return 1;
    if (first == QLatin1String("0") || first == QLatin1String("f") || first == QString(QChar(0x0436)))
        return 0;
    return -1;
}

QMap<QString, float> parseFilters(const QString& text)
{
    QMap<QString, float> filters;
    // Each space-separated entry loses its last two characters, takes its first two as key and
    // reads the text after the first colon as the value. "HP:0.5Hz LP:70Hz" gives {HP: 0.5, LP:
    // 70}. An entry with no colon is read whole, and a repeated key keeps the later value.
    const QStringList parts = text.split(QLatin1Char(' '));
    for (QString part : parts) {
        if (part.isEmpty())
            continue;
        part.chop(2); // "Hz"
        const QString key = part.left(2);
        filters.insert(key, part.mid(part.indexOf(QLatin1Char(':')) + 1).toFloat());
    }
    return filters;
}

const char* openErrorText(int code)
{
    // Text for the debug log only; the user sees openErrorReason() instead.
    switch (code) {
    case EDFLIB_MALLOC_ERROR:
        return "EDFReader: malloc error";
    case EDFLIB_NO_SUCH_FILE_OR_DIRECTORY:
        return "EDFReader: can not open file, no such file or directory";
    case EDFLIB_FILE_CONTAINS_FORMAT_ERRORS:
        return "EDFReader: the file is not EDF(+) or BDF(+) compliant\r\n(it contains format errors)";
    case EDFLIB_MAXFILES_REACHED:
        return "EDFReader: to many files opened";
    case EDFLIB_FILE_READ_ERROR:
        return "EDFReader: a read error occurred";
    case EDFLIB_FILE_ALREADY_OPENED:
        return "EDFReader: file has already been opened";
    default:
        return "EDFReader: unknown error";
    }
}

// The same failures as the person reads them, as a clause.
QString openErrorReason(int code)
{
    switch (code) {
    case EDFLIB_MALLOC_ERROR:
        return EDFReader::tr("there is not enough memory to read it");
    case EDFLIB_NO_SUCH_FILE_OR_DIRECTORY:
        return EDFReader::tr("it cannot be opened");
    case EDFLIB_FILE_CONTAINS_FORMAT_ERRORS:
        return EDFReader::tr("the file is damaged or cut short, or it is no EDF file");
    case EDFLIB_MAXFILES_REACHED:
        return EDFReader::tr("too many files are open");
    case EDFLIB_FILE_READ_ERROR:
        return EDFReader::tr("a read error occurred");
    case EDFLIB_FILE_ALREADY_OPENED:
        return EDFReader::tr("it is open already");
    default:
        return EDFReader::tr("the reader gave no reason");
    }
}

qint64 clampCount(qint64 count)
{
    // A negative count becomes 0, and the top bound fits the int count EDFlib reads.
    return std::clamp<qint64>(count, 0, INT_MAX);
}

} // namespace

EDFReader::EDFReader(const QString& path, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->path = path;
}

EDFReader::EDFReader()
    : d(std::make_unique<Private>())
{
}

EDFReader::~EDFReader()
{
    // The montage is emptied before the handle goes, whether or not a file was ever opened.
    d->montage->clearChannel();
    if (d->opened)
        edfclose_file(d->handle);
}

bool EDFReader::open()
{
    // A second open() rereads nothing and keeps the earlier header.
    if (d->opened)
        return true;
    d->error.clear();
    // The error is cleared first so that errorString() tells only of this attempt.
    d->opened = internalOpen();
    return d->opened;
}

QString EDFReader::errorString() const
{
    return d->error;
}

bool EDFReader::close()
{
    d->montage->clearChannel();
    // The montage is already cleared at this point, so close() on an unopened reader still empties
    // it and returns false.
    if (!d->opened)
        return false;
    const bool ok = edfclose_file(d->handle) == 0;
    // The handle is EDFlib's to give to the next file opened; forget it so that
    // a second close or the destructor cannot shut that other file.
    d->opened = false;
    d->handle = -1;
    return ok;
}

bool EDFReader::isFileOpened() const
{
    return d->opened;
}

void EDFReader::setPath(const QString& path)
{
    d->path = path;
}

QString EDFReader::getPath() const
{
    return d->path;
}

bool EDFReader::internalOpen()
{
    // Checked first so a missing file gets its own message rather than EDFlib's.
    if (!QFile::exists(d->path)) {
        d->error = tr("it is not there");
        return false;
    }

    edf_hdr_struct& header = d->header;
    if (edfopen_file_readonly(d->path.toLocal8Bit().constData(), &header, EDFLIB_READ_ALL_ANNOTATIONS) != 0) {
        // On failure EDFlib leaves its error code in filetype instead of a file type.
        qCDebug(lcEdf).noquote() << openErrorText(header.filetype);
        // EDFlib tells a file it may not open as one that is not there.
        d->error = header.filetype == EDFLIB_NO_SUCH_FILE_OR_DIRECTORY && !QFileInfo(d->path).isReadable()
            ? tr("no permission to read it")
            : openErrorReason(header.filetype);
        return false;
    }

    d->handle = header.handle;
    d->channelCount = header.edfsignals;
    // The division is done on integers before the conversion, so whole seconds remain: a 12.5 s
    // file gives 12.
    d->duration = double(header.file_duration / EDFLIB_TIME_DIMENSION);

    PatientInfo& p = d->patient;
    // Reset so that no field of an earlier open survives a reopen.
    p = PatientInfo();
    p.patientName = headerText(header.patient_name);
    p.adminCode = headerText(header.admincode);
    const QByteArray rawPatient = QByteArray(header.patient).trimmed();
    // The raw patient field is used only when the parsed patient name is empty.
    if (p.patientName.isEmpty() && !rawPatient.isEmpty()) {
        // Old EDF files of the "Kestrelon" recorder keep the patient in code page 1251.
        const bool legacy = QByteArray(header.recording).toLower().contains("kestrelon");
        if (legacy)
            p.patientName = TextHelper::fromWindows1251(rawPatient).trimmed();
        else
            p.patientName = QString::fromUtf8(rawPatient).trimmed();
    }
    p.patientCode = headerText(header.patientcode);
    p.patientAdditional = headerText(header.patient_additional);
    parseBirthDate(headerText(header.birthdate), p);
    p.gender = parseGender(headerText(header.gender));
    p.startYear = header.startdate_year;
    p.startMonth = header.startdate_month;
    p.startDay = header.startdate_day;
    p.startHour = header.starttime_hour;
    p.startMinute = header.starttime_minute;
    p.startSecond = header.starttime_second;
    p.startMillisecond = 0;
    p.equipment = headerText(header.equipment);
    p.recordingAdditional = headerText(header.recording_additional);
    // Falls back to the whole recording field when the additional part is empty.
    if (p.recordingAdditional.isEmpty())
        p.recordingAdditional = headerText(header.recording);
    d->start = QDateTime(QDate(p.startYear, p.startMonth, p.startDay),
                         QTime(p.startHour, p.startMinute, p.startSecond));

    // Only the first signal's prefilter text is read.
    d->filters = parseFilters(QString::fromLatin1(header.signalparam[0].prefilter));

    d->annotations.clear();
    d->montage->clearChannel();
    // Dimension, length and rate come from the first signal alone.
    if (d->channelCount > 0) {
        const edf_param_struct& first = header.signalparam[0];
        d->dimension = headerText(first.physdimension);
        d->lengthSamples = first.smp_in_file;
        // Samples per data record divided by the record length in seconds: 500 samples in a record
        // of EDFLIB_TIME_DIMENSION units gives 500 Hz. A record length of 0 gives a rate of 0.
        d->samplingRate = header.datarecord_duration > 0
            ? float(double(first.smp_in_datarecord) / double(header.datarecord_duration)
                    * double(EDFLIB_TIME_DIMENSION))
            : 0.0f;
        d->montage->setCurrentSampleFreq(d->samplingRate);
        for (int i = 0; i < d->channelCount; ++i) {
            // Each channel is built with scale 0 and type EEG; only its name comes from the file.
            auto* channel = new AmplifierChannel(unsigned(i), 0.0f, EEG);
            channel->setChannelName(QString::fromLocal8Bit(header.signalparam[i].label));
            d->montage->push_back(channel);
        }
        // Annotations are read only when the file has signals, so a file without signals keeps an
        // empty list.
        takeCurrentAnnotations();
    }
    return true;
}

bool EDFReader::takeCurrentAnnotations()
{
    d->annotations.clear();
    edf_annotation_struct annotation {};
    // EDFlib returns a negative value for the first index past its last annotation, which ends the
    // loop.
    for (int index = 0; edf_get_annotation(d->handle, index, &annotation) >= 0; ++index)
        d->annotations.append(annotation);
    return !d->annotations.isEmpty();
}

QList<QString> EDFReader::getChannelNames() const
{
    QList<QString> names;
    for (int i = 0; i < d->channelCount; ++i)
        names.append(getChannelName(i).trimmed());
    return names;
}

QString EDFReader::getChannelName(int index) const
{
    // An index outside the montage gives an empty name rather than failing.
    if (index < 0 || index >= d->montage->size())
        return QString();
    const AmplifierChannel* channel = (*d->montage)[index];
    return channel ? channel->getName() : QString();
}

qint64 EDFReader::availableSamples(int index, qint64 start) const
{
    // Samples from start to the end of the signal, or 0 once start is past it: with 1000 samples
    // in the file and start 900 it gives 100.
    return std::max<qint64>(0, d->header.signalparam[index].smp_in_file - start);
}

qint64 EDFReader::readSignal(int index, qint64 start, qint64 count, double* out)
{
    // Returns the number of samples read, or -1 when the seek fails.
    if (edfseek(d->handle, index, start, EDFSEEK_SET) < 0)
        return -1;
    return edfread_physical_samples(d->handle, index, int(count), out);
}

QList<double> EDFReader::getChannelData(unsigned index, qint64 start, qint64 count)
{
    // Invalid arguments still return a list of zeros, whose length is the requested count clamped
    // to 0 to INT_MAX.
    const bool valid = d->opened && qint64(index) < d->channelCount && start >= 0;
    if (valid)
        count = std::min(count, availableSamples(int(index), start));
    count = clampCount(count);
    QList<double> result(count, 0.0);
    if (!valid || count == 0)
        return result;
    // Read straight into the result: no samples of an earlier call can show
    // through, and what could not be read stays 0.
    double* values = result.data();
    const qint64 read = readSignal(int(index), start, count, values);
    if (read < 0) {
        std::fill(values, values + count, 0.0);
        return result;
    }
    for (qint64 i = 0; i < read; ++i)
        values[i] *= -1.0;
    return result;
}

QList<float> EDFReader::getChannelDataFloat(unsigned index, qint64 start, qint64 count)
{
    const bool valid = d->opened && qint64(index) < d->channelCount && start >= 0;
    if (valid)
        count = std::min(count, availableSamples(int(index), start));
    count = clampCount(count);
    QList<float> result(count, 0.0f);
    if (!valid || count == 0)
        return result;
    // The buffer is reused across calls. Only the first `read` values are copied, and the rest of
    // the result stays at its initial zeros.
    d->readBuffer.resize(count);
    double* values = d->readBuffer.data();
    const qint64 read = readSignal(int(index), start, count, values);
    float* out = result.data();
    for (qint64 i = 0; i < read; ++i)
        out[i] = float(values[i]) * -1.0f;
    return result;
}

// `out` holds one block of `count` values per channel, channel c starting at c * count. Returns -2
// when no file is open, -1 when a read fails (channels before it are already written) and 0
// otherwise.
int EDFReader::getBuffData(unsigned start, qint64 count, double* out)
{
    if (!d->opened)
        return -2;
    if (d->channelCount == 0)
        return 0;
    count = clampCount(count);
    for (int c = 0; c < d->channelCount; ++c) {
        double* target = out + qsizetype(c) * count;
        const qint64 wanted = std::min(count, availableSamples(c, start));
        const qint64 read = wanted > 0 ? readSignal(c, start, wanted, target) : 0;
        if (read < 0)
            return -1;
        for (qint64 i = 0; i < read; ++i)
            target[i] *= -1.0;
        // Pads past the end of the signal with zeros, so every block is exactly `count` long.
        std::fill(target + read, target + count, 0.0);
    }
    return 0;
}

int EDFReader::getChannelBuffData(unsigned index, qint64 start, qint64 count, double* out)
{
    // Returns -2 for no open file or a channel past the last, and -1 for a negative start or a
    // failed read. `out` must hold `count` values.
    if (!d->opened || qint64(index) >= d->channelCount)
        return -2;
    if (start < 0)
        return -1;
    count = clampCount(count);
    const qint64 wanted = std::min(count, availableSamples(int(index), start));
    const qint64 read = wanted > 0 ? readSignal(int(index), start, wanted, out) : 0;
    if (read < 0)
        return -1;
    for (qint64 i = 0; i < read; ++i)
        out[i] *= -1.0;
    std::fill(out + read, out + count, 0.0);
    return 0;
}

QMap<qint64, QString> EDFReader::getAnnotations() const
{
    QMap<qint64, QString> result;
    for (const edf_annotation_struct& annotation : std::as_const(d->annotations)) {
        // Onsets that map to the same millisecond move up to the next free one, so none is lost:
        // two at 1500 ms become 1500 and 1501.
        qint64 key = annotation.onset / 10000; // 100 ns units to ms
        while (result.contains(key))
            ++key;
        result.insert(key, QString::fromUtf8(annotation.annotation));
    }
    return result;
}

void EDFReader::getAnnotationList(QList<edf_annotation_struct>& out) const
{
    out = d->annotations;
}

QString EDFReader::infoFull() const
{
    QMap<QString, QString> entries;
    entries.insert(tr("Duration"), timeToText(d->duration, false));
    entries.insert(tr("Channels"), QString::number(d->channelCount));
    entries.insert(tr("Sampling rate"), QString::number(double(d->samplingRate), 'f', 2) + tr("Hz"));
    entries.insert(tr("Subject"), d->patient.patientName);
    entries.insert(tr("Start time"), d->start.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));

    // Values line up in a column two places past the longest "key:". QMap orders the lines by
    // their translated keys.
    qsizetype longest = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        longest = std::max(longest, it.key().size());
    QString text;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QString head = it.key() + QLatin1Char(':');
        text += head + QString(std::max<qsizetype>(1, longest + 2 - head.size()), QLatin1Char(' '))
              + it.value() + QStringLiteral("\r\n");
    }
    // Trimming drops the trailing line break.
    return text.trimmed();
}

QString EDFReader::infoShort() const
{
    // A negative duration or rate is shown as 0.
    return timeToText(std::max(d->duration, 0.0), false) + QStringLiteral(", ")
         + QString::number(d->channelCount) + QStringLiteral("ch, ")
         + QString::number(double(std::max(d->samplingRate, 0.0f)), 'f', 2) + tr("Hz");
}

EDFInfo EDFReader::fileInfo(const QString& path)
{
    EDFInfo info;
    info.path = path;
    info.exists = QFile::exists(path);
    if (!info.exists)
        return info;
    EDFReader reader(path);
    // When opening fails, only path and exists are set. The temporary reader closes anyway when it
    // goes out of scope.
    if (reader.open()) {
        info.channelCount = reader.channelAmount();
        info.samplingRate = reader.samplingRate();
        info.duration = float(reader.getSeconds());
        info.start = reader.startDate();
        info.dimension = reader.dimension();
        reader.close();
    }
    return info;
}

PatientInfo EDFReader::patientInfo() const
{
    return d->patient;
}

edf_hdr_struct EDFReader::edfHeader() const
{
    return d->header;
}

QSharedPointer<Montage> EDFReader::getFileMontage() const
{
    return d->montage;
}

QMap<QString, float> EDFReader::getFilters() const
{
    return d->filters;
}

double EDFReader::getSeconds() const
{
    return d->duration;
}

qint64 EDFReader::lengthSamples() const
{
    return d->lengthSamples;
}

float EDFReader::samplingRate() const
{
    return d->samplingRate;
}

QDateTime EDFReader::startDate() const
{
    return d->start;
}

QString EDFReader::dimension() const
{
    return d->dimension;
}

int EDFReader::channelAmount() const
{
    return d->channelCount;
}

QString EDFReader::timeToText(double seconds, bool withMilliseconds)
{
    return TextHelper::TimeToText(seconds, withMilliseconds);
}
