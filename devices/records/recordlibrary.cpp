#include "devices/records/recordlibrary.h"

#include "core/files/fileutilities.h"
#include "core/files/moveaside.h"
#include "core/threads/longtask.h"
#include "devices/logcategories.h"
#include "devices/recordfiles/recordfolder.h"
#include "devices/recordfiles/recordpairwriter.h"
#include "devices/vasomerexperiment.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <QVariant>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

constexpr qsizetype SuffixLength = 4; // ".edf", ".exp"

// A number as the record's own reading takes it: the text converted to the
// property's type, and a text that does not convert leaves the value alone.
void assignNumber(double& target, const QString& text)
{
    QVariant value(text);
    if (value.convert(QMetaType::fromType<double>()))
        target = value.toDouble();
}

// The ".exp" elements of the properties the listing keeps.
struct TextField
{
    QLatin1String name;
    QString RecordProperties::*member;
};
struct NumberField
{
    QLatin1String name;
    double RecordProperties::*member;
};
const TextField TextFields[] = {
    {QLatin1String("Rodent"), &RecordProperties::rodent},
    {QLatin1String("Comment"), &RecordProperties::comment},
    {QLatin1String("SN"), &RecordProperties::sn},
};
const NumberField NumberFields[] = {
    {QLatin1String("SBP"), &RecordProperties::sbp},       {QLatin1String("SBPTime"), &RecordProperties::sbpTime},
    {QLatin1String("DBP"), &RecordProperties::dbp},       {QLatin1String("DBPTime"), &RecordProperties::dbpTime},
    {QLatin1String("BPM"), &RecordProperties::bpm},
};

RecordProperties defaults()
{
    RecordProperties p;
    p.rodent = VasomerExperiment::defaultRodent();
    p.comment = VasomerExperiment::defaultComment();
    p.sn = VasomerExperiment::defaultSN();
    p.sbp = VasomerExperiment::defaultSBP();
    p.sbpTime = VasomerExperiment::defaultSBPTime();
    p.dbp = VasomerExperiment::defaultDBP();
    p.dbpTime = VasomerExperiment::defaultDBPTime();
    p.bpm = VasomerExperiment::defaultBPM();
    return p;
}

} // namespace

QString RecordProperties::pressureText() const
{
    return VasomerExperiment::pressureText(sbp, sbpTime, dbp, dbpTime);
}

struct RecordLibrary::Private
{
    struct Entry
    {
        QString path;
        QString title;
        RecordProperties properties;
        VasomerExperiment* record = nullptr;
    };
    QList<Entry> entries;
    // The first record of each path, for look-ups among thousands.
    QHash<QString, int> byPath;
    bool tidied = false;

    bool valid(int i) const { return i >= 0 && i < entries.size(); }

    void drop(RecordLibrary* library)
    {
        for (const Entry& entry : std::as_const(entries)) {
            if (entry.record) {
                entry.record->disconnect(library);
                entry.record->deleteLater();
            }
        }
        entries.clear();
        byPath.clear();
    }
};

RecordLibrary::RecordLibrary(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {}

RecordLibrary::~RecordLibrary()
{
    for (const Private::Entry& entry : std::as_const(d->entries))
        delete entry.record;
}

void RecordLibrary::release()
{
    emit aboutToChange();
    d->drop(this);
    emit changed();
}

void RecordLibrary::reload(const QString& folder)
{
    tidyBeforeFirstListing(folder);
    adopt(list(folder));
}

void RecordLibrary::tidyBeforeFirstListing(const QString& folder)
{
    if (d->tidied)
        return;
    d->tidied = true;
    RecordPairWriter::tidy(folder);
}

RecordLibrary::Listing RecordLibrary::list(const QString& folder, LongTask* task, QStringList* notFiles)
{
    // One pass over the folder finds both kinds of file: a lab keeps
    // thousands of records in it. The ".exp" of an ".edf" may differ in the
    // case of its suffix ("X.EDF" with "X.EXP" from a Windows machine).
    QStringList edfNames;
    QSet<QString> expNames;
    QHash<QString, QString> expByLowerName;
    // ".exp" names that hold no regular file.
    QSet<QString> odd;
    // Hidden files stay out, as in any folder listing: "._x.edf" is what
    // some systems leave on a stick beside "x.edf", not a record.
    // An empty name would list the current folder. System: a named pipe,
    // a device or a socket at an ".exp" name is found, to be left alone.
    QDirIterator it(folder.isEmpty() ? QString() : folder, QDir::Files | QDir::System);
    while (!folder.isEmpty() && it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        const bool regular = it.fileInfo().isFile();
        if (name.endsWith(QLatin1String(".edf"), Qt::CaseInsensitive)) {
            if (regular)
                edfNames.append(name);
        } else if (name.endsWith(QLatin1String(".exp"), Qt::CaseInsensitive)) {
            if (!regular)
                odd.insert(name);
            expNames.insert(name);
            expByLowerName.insert(name.toLower(), name);
        }
    }
    // The order of a folder listing by name.
    std::sort(edfNames.begin(), edfNames.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });

    if (task)
        task->setTotal(int(edfNames.size()));
    const QString prefix = FileUtilities::FolderSlash(QDir(folder).absolutePath());
    Listing listing;
    listing.reserve(edfNames.size());
    for (const QString& edfName : std::as_const(edfNames)) {
        if (task && task->isCancelled())
            return Listing();
        const QString base = edfName.left(edfName.size() - SuffixLength);
        QString expName = base + QStringLiteral(".exp");
        bool exists = expNames.contains(expName);
        if (!exists) {
            const QString other = expByLowerName.value(expName.toLower());
            // The base name as written: "x.edf" does not pair with "X.exp".
            if (!other.isEmpty() && other.startsWith(base)) {
                expName = other;
                exists = true;
            }
        }
        if (exists && odd.contains(expName)) {
            if (notFiles)
                notFiles->append(expName);
            if (task)
                task->advance();
            continue;
        }
        Listed entry;
        entry.path = prefix + expName;
        entry.title = base;
        entry.hasExp = exists;
        entry.properties = exists ? readProperties(entry.path) : defaults();
        listing.append(std::move(entry));
        if (task)
            task->advance();
    }
    return listing;
}

void RecordLibrary::adopt(Listing listing)
{
    emit aboutToChange();
    d->drop(this);
    d->entries.reserve(listing.size());
    d->byPath.reserve(listing.size());
    for (Listed& listed : listing) {
        // A record without properties gets its defaults written.
        if (!listed.hasExp) {
            VasomerExperiment record(listed.path);
            record.save();
        }
        Private::Entry entry;
        entry.path = std::move(listed.path);
        entry.title = std::move(listed.title);
        entry.properties = std::move(listed.properties);
        if (!d->byPath.contains(entry.path))
            d->byPath.insert(entry.path, int(d->entries.size()));
        d->entries.append(std::move(entry));
    }
    emit changed();
}

int RecordLibrary::count() const
{
    return int(d->entries.size());
}

QString RecordLibrary::path(int i) const
{
    return d->valid(i) ? d->entries.at(i).path : QString();
}

QString RecordLibrary::title(int i) const
{
    return d->valid(i) ? d->entries.at(i).title : QString();
}

QString RecordLibrary::rodent(int i) const
{
    if (!d->valid(i))
        return QString();
    const Private::Entry& entry = d->entries.at(i);
    return entry.record ? entry.record->getRodent() : entry.properties.rodent;
}

QString RecordLibrary::comment(int i) const
{
    if (!d->valid(i))
        return QString();
    const Private::Entry& entry = d->entries.at(i);
    return entry.record ? entry.record->getComment() : entry.properties.comment;
}

QString RecordLibrary::pressureText(int i) const
{
    if (!d->valid(i))
        return QString();
    const Private::Entry& entry = d->entries.at(i);
    return entry.record ? entry.record->getPressureText() : entry.properties.pressureText();
}

RecordProperties RecordLibrary::properties(int i) const
{
    if (!d->valid(i))
        return defaults();
    const Private::Entry& entry = d->entries.at(i);
    if (!entry.record)
        return entry.properties;
    const VasomerExperiment* record = entry.record;
    RecordProperties p;
    p.rodent = record->getRodent();
    p.comment = record->getComment();
    p.sn = record->getSN();
    p.sbp = record->getSBP();
    p.sbpTime = record->getSBPTime();
    p.dbp = record->getDBP();
    p.dbpTime = record->getDBPTime();
    p.bpm = record->getBPM();
    return p;
}

int RecordLibrary::indexOf(const QString& path) const
{
    return d->byPath.value(path, -1);
}

bool RecordLibrary::hasExperiment(int i) const
{
    return d->valid(i) && d->entries.at(i).record;
}

VasomerExperiment* RecordLibrary::experiment(int i)
{
    if (!d->valid(i))
        return nullptr;
    Private::Entry& entry = d->entries[i];
    if (entry.record)
        return entry.record;
    // The values read at listing time, as a reload of the file would give
    // them; nothing is written while they are set.
    // A listed record's folder exists: no look at the disk for it, which
    // would cost a select-all over thousands of records more than the
    // records themselves.
    auto* record = new VasomerExperiment;
    record->setListedFilepath(entry.path);
    record->setAutoSave(false);
    const RecordProperties& p = entry.properties;
    record->setRodent(p.rodent);
    record->setComment(p.comment);
    record->setSBP(p.sbp);
    record->setSBPTime(p.sbpTime);
    record->setDBP(p.dbp);
    record->setDBPTime(p.dbpTime);
    record->setBPM(p.bpm);
    record->setSN(p.sn);
    record->setAutoSave(true);
    // The listing keeps no second copy of what the record now holds.
    entry.properties = RecordProperties();
    entry.record = record;
    // One connection for the six properties the table shows.
    connect(record, &AbstractSettings::propertyChanged, this, [this, i](const QString& name) {
        static const QStringList shown{QStringLiteral("Rodent"), QStringLiteral("Comment"), QStringLiteral("SBP"),
                                       QStringLiteral("SBPTime"), QStringLiteral("DBP"), QStringLiteral("DBPTime")};
        if (shown.contains(name))
            emit recordChanged(i);
    });
    return record;
}

VasomerExperiment* RecordLibrary::findExperiment(const QString& path)
{
    return experiment(indexOf(path));
}

void RecordLibrary::setRodent(int i, const QString& rodent)
{
    if (d->valid(i) && this->rodent(i) != rodent)
        experiment(i)->setRodent(rodent);
}

void RecordLibrary::setComment(int i, const QString& comment)
{
    if (d->valid(i) && this->comment(i) != comment)
        experiment(i)->setComment(comment);
}

RecordProperties RecordLibrary::readProperties(const QString& expPath, bool* ok)
{
    RecordProperties p = defaults();
    QFile file(expPath);
    // Never waits on a named pipe or a device that stands at the name.
    const bool opened = FileOperations::openRegularFile(file);
    if (ok)
        *ok = opened;
    if (!opened)
        return p;
    // As the record's own reading: every element named after a property,
    // at any depth, the last one winning; an element whose text an error
    // cut off gives nothing.
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        QString* text = nullptr;
        double* number = nullptr;
        for (const TextField& field : TextFields) {
            if (name == field.name)
                text = &(p.*field.member);
        }
        for (const NumberField& field : NumberFields) {
            if (name == field.name)
                number = &(p.*field.member);
        }
        if (!text && !number)
            continue;
        const QString value = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (reader.hasError())
            break;
        if (text)
            *text = value;
        else
            assignNumber(*number, value);
    }
    return p;
}

bool RecordLibrary::recalculate(VasomerExperiment* record, const std::function<bool()>& confirm,
                                QString* unreadable)
{
    if (unreadable)
        unreadable->clear();
    if (!record)
        return false;
    // No question about a reset that cannot happen.
    if (const QString why = record->signalFileError(); !why.isEmpty()) {
        if (unreadable)
            *unreadable = why;
        return false;
    }
    if (record->getSBP() != 0 && record->getDBP() != 0 && !(confirm && confirm()))
        return false;
    if (record->recalculate(true))
        return true;
    if (unreadable)
        *unreadable = record->signalFileError();
    return false;
}

namespace {

// The journal's form: <RecordRemoval to="RecycleBin" started="ms"> and one
// <Pair edf="x.edf" exp="x.exp"/> per record, in the removal's order;
// "started" is the time the removal began, in milliseconds since 1970 (UTC),
// absent in journals of earlier versions.
const QLatin1String JournalRoot("RecordRemoval");
const QLatin1String JournalPair("Pair");
const QLatin1String JournalBin("RecycleBin");
const QLatin1String JournalStarted("started");

// The names of a pair's two files in their folder.
struct PairNames
{
    QString edf;
    QString exp;
};

QString journalIn(const QString& folder)
{
    return folder + QLatin1Char('/') + RecordLibrary::removalJournalName();
}

// The journal of a removal from one folder, written whole, in place of any
// before it.
bool writeRemovalJournal(const QString& journal, const QList<PairNames>& pairs, const QDateTime& started,
                         FileOperations::FileFailure* failure)
{
    QSaveFile file(journal);
    QString error;
    if (file.open(QIODevice::WriteOnly)) {
        QXmlStreamWriter xml(&file);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement(JournalRoot);
        xml.writeAttribute(QStringLiteral("to"), JournalBin);
        if (started.isValid())
            xml.writeAttribute(JournalStarted, QString::number(started.toMSecsSinceEpoch()));
        for (const PairNames& pair : pairs) {
            xml.writeEmptyElement(JournalPair);
            xml.writeAttribute(QStringLiteral("edf"), pair.edf);
            xml.writeAttribute(QStringLiteral("exp"), pair.exp);
        }
        xml.writeEndElement();
        xml.writeEndDocument();
        if (FileUtilities::commitSaveFile(file, &error))
            return true;
    } else {
        error = file.errorString();
    }
    if (failure) {
        failure->reason = FileOperations::failureReasonOf(error);
        failure->reading = false;
        failure->systemText = error;
    }
    return false;
}

// A name the journal may give: a file of the journal's own folder.
bool plainName(const QString& name, const char* suffix)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name.size() > SuffixLength && name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// The pairs a journal names; false when it is not wholly of this form, or
// names a file that is no record's of its own folder.
bool readRemovalJournal(const QString& journal, QList<PairNames>* pairs, QDateTime* started)
{
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != JournalRoot
        || xml.attributes().value(QLatin1String("to")) != JournalBin)
        return false;
    bool isNumber = false;
    const qint64 ms = xml.attributes().value(JournalStarted).toLongLong(&isNumber);
    if (isNumber)
        *started = QDateTime::fromMSecsSinceEpoch(ms);
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes attributes = xml.attributes();
        PairNames pair{attributes.value(QLatin1String("edf")).toString(),
                       attributes.value(QLatin1String("exp")).toString()};
        if (xml.name() != JournalPair || !plainName(pair.edf, ".edf") || !plainName(pair.exp, ".exp")
            || pair.edf.left(pair.edf.size() - SuffixLength) != pair.exp.left(pair.exp.size() - SuffixLength))
            return false;
        pairs->append(pair);
        xml.skipCurrentElement();
    }
    return !xml.hasError() && !pairs->isEmpty();
}

bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString RecordLibrary::removalJournalName()
{
    return QStringLiteral(".removal-journal");
}

RecordLibrary::RemovalResult RecordLibrary::moveToTrash(const QStringList& expPaths, LongTask* task,
                                                       const TrashMover& mover)
{
    const TrashMover move = mover ? mover : TrashMover(&FileOperations::moveToTrash);
    if (task)
        task->setTotal(int(expPaths.size()));
    RemovalResult result;
    // What a kill in the middle leaves is finished at the next start: a
    // journal in each folder names its pairs before the first file moves.
    // One journal for the whole removal, not one per pair: its writing waits
    // for the disk, which a thousand records would feel a thousand times.
    struct Pair
    {
        QString path;
        QString edf;
        QString exp;
        QString journal;
    };
    QList<Pair> pairs;
    QMap<QString, QList<PairNames>> journals;
    for (const QString& path : expPaths) {
        Pair pair{path, RecordFolder::companionFile(path, QStringLiteral("edf")),
                  RecordFolder::companionFile(path, QStringLiteral("exp")),
                  journalIn(QFileInfo(path).absolutePath())};
        journals[pair.journal].append({QFileInfo(pair.edf).fileName(), QFileInfo(pair.exp).fileName()});
        pairs.append(pair);
    }
    QMap<QString, FileOperations::FileFailure> unwritten;
    const QDateTime started = QDateTime::currentDateTime();
    for (auto it = journals.constBegin(); it != journals.constEnd(); ++it) {
        FileOperations::FileFailure why;
        if (!writeRemovalJournal(it.key(), it.value(), started, &why))
            unwritten.insert(it.key(), why);
    }

    for (const Pair& pair : std::as_const(pairs)) {
        if (task && task->isCancelled())
            break;
        RemovalFailure failure;
        failure.title = QFileInfo(pair.path).completeBaseName();
        if (unwritten.contains(pair.journal)) {
            failure.file = removalJournalName();
            failure.failure = unwritten.value(pair.journal);
            failure.journalNotWritten = true;
            result.failed.append(failure);
            if (task)
                task->advance();
            continue;
        }
        QString edfTrashed;
        const auto gone = [&](const QString& file, QString* trashed) {
            failure.failure = FileOperations::FileFailure();
            return move(file, trashed, &failure.failure) || failure.failure.reason == FileOperations::FileFailure::Missing;
        };
        if (!gone(pair.edf, &edfTrashed)) {
            // In place, unless it went elsewhere than the bin and could not
            // be brought back: then the record is whole no more.
            failure.file = QFileInfo(pair.edf).fileName();
            failure.edfAt = edfTrashed;
            result.failed.append(failure);
        } else if (QString expTrashed; gone(pair.exp, &expTrashed)) {
            ++result.removed;
        } else {
            // The ".edf" comes back beside the ".exp" that stayed, rather
            // than leave properties that no listing shows.
            failure.file = QFileInfo(pair.exp).fileName();
            if (!edfTrashed.isEmpty() && !FileOperations::restoreFromTrash(edfTrashed, pair.edf))
                failure.edfAt = edfTrashed;
            result.failed.append(failure);
        }
        if (task)
            task->advance();
    }
    // Each pair is whole in one place, or its failure tells where its files
    // are: nothing is left for the next start to finish.
    for (auto it = journals.constBegin(); it != journals.constEnd(); ++it) {
        if (!unwritten.contains(it.key()))
            QFile::remove(it.key());
    }
    return result;
}

QList<RecordLibrary::InterruptedRemoval> RecordLibrary::finishInterruptedRemovals(const QString& folder,
                                                                                  const TrashMover& mover)
{
    QList<InterruptedRemoval> done;
    if (folder.isEmpty())
        return done;
    const QDir dir(folder);
    const QString journal = journalIn(dir.absolutePath());
    if (!QFileInfo(journal).isFile())
        return done;
    QList<PairNames> pairs;
    QDateTime started;
    if (!readRemovalJournal(journal, &pairs, &started)) {
        qCWarning(lcDevices) << "A removal journal that names no record pairs of its folder was removed:" << journal;
        QFile::remove(journal);
        return done;
    }
    // An earlier version's journal gives no time of its own; it was written
    // just before the first move.
    if (!started.isValid())
        started = QFileInfo(journal).lastModified();
    // The clock of the file system's times may lag the one read when the
    // removal began by a tick.
    constexpr int ClockSlackSeconds = 1;
    const QDateTime since = started.isValid() ? started.addSecs(-ClockSlackSeconds) : QDateTime();
    QStringList named;
    for (const PairNames& pair : std::as_const(pairs))
        named << dir.absoluteFilePath(pair.edf) << dir.absoluteFilePath(pair.exp);
    // A note that the end caught before its move names a file that is not
    // in the bin: it goes before the files that stayed follow, which then
    // take their own names there.
    if (since.isValid()) {
        const int stray = FileOperations::removeStrayTrashNotes(named, since);
        if (stray > 0)
            qCInfo(lcDevices) << "Removed" << stray
                              << "recycle bin notes of files an interrupted removal had not moved, from" << journal;
    }
    const TrashMover move = mover ? mover : TrashMover(&FileOperations::moveToTrash);
    using Outcome = InterruptedRemoval::Outcome;
    QList<PairNames> split;
    for (const PairNames& pair : std::as_const(pairs)) {
        const QString edf = dir.absoluteFilePath(pair.edf);
        const QString exp = dir.absoluteFilePath(pair.exp);
        InterruptedRemoval removal;
        removal.title = pair.edf.left(pair.edf.size() - SuffixLength);
        // What stayed follows what went, as the person asked: the order of a
        // removal (the ".edf" first) leaves the ".exp" behind.
        const auto follow = [&](const QString& file, Outcome otherwise) {
            QString trashed;
            removal.file = QFileInfo(file).fileName();
            if (move(file, &trashed, &removal.failure) || removal.failure.reason == FileOperations::FileFailure::Missing) {
                removal.outcome = Outcome::Completed;
                removal.failure = FileOperations::FileFailure();
                return;
            }
            removal.outcome = otherwise;
            split.append(pair);
        };
        const bool edfHere = present(edf);
        const bool expHere = present(exp);
        if (edfHere && expHere)
            removal.outcome = Outcome::InFolder;
        else if (!edfHere && !expHere)
            removal.outcome = Outcome::InRecycleBin;
        else if (expHere)
            follow(exp, Outcome::DataInRecycleBin);
        else
            follow(edf, Outcome::NotRemoved);
        done.append(removal);
    }
    // A file that the program's end caught right after Qt's move (which
    // earlier versions used, and which writes the bin's note only after the
    // move) has a note that names nothing: the journal proves the move the
    // program's own (the file named, gone from the folder, the note made
    // since the removal began).
    if (since.isValid()) {
        const int notes = FileOperations::completeTrashNotes(named, since);
        if (notes > 0)
            qCInfo(lcDevices) << "Wrote the recycle bin's notes of" << notes
                              << "files that an interrupted removal had moved, from" << journal;
    }
    // A pair still split waits for the next start to try again; the rest is
    // done with.
    if (split.isEmpty() || !writeRemovalJournal(journal, split, started, nullptr))
        QFile::remove(journal);
    return done;
}

namespace {

// Copies a record's ".edf" and its ".exp" (none when `expSource` is empty) to
// `target` + ".edf" and ".exp", both or neither, as every pair is written
// (RecordPairWriter). False, with the file and the reason, when something
// failed or the ".exp" holds no record's properties; nothing of the copy is
// left then.
bool importPair(const QString& edfSource, const QString& expSource, const QString& target,
                RecordLibrary::ImportFailure* failure, const RecordPairWriter::Cut& cut, bool* wasCut)
{
    RecordPairWriter writer(target, RecordPairWriter::Placing::New);
    writer.setCut(cut);
    bool placed = false;
    if (writer.copyEdf(edfSource) && (expSource.isEmpty() || writer.copyExp(expSource))) {
        // Judged once it was read whole, so that a file that cannot be read
        // at all is told with the system's reason; by the rule the recovery
        // folder keeps, the signals before the properties.
        if (VasomerExperiment::FileSignals read; !VasomerExperiment::readSignalFile(edfSource, &read,
                                                                                    &failure->unreadableSignals)) {
            *wasCut = writer.wasCut();
            failure->file = QFileInfo(edfSource).fileName();
            failure->failure.reading = true;
            return false;
        }
        const auto kind = expSource.isEmpty() ? RecordFolder::PropertiesKind::Record
                                              : RecordFolder::propertiesKind(expSource);
        if (kind != RecordFolder::PropertiesKind::Record) {
            *wasCut = writer.wasCut();
            failure->file = QFileInfo(expSource).fileName();
            failure->failure.reading = true;
            failure->properties = kind;
            return false;
        }
        placed = writer.place();
    }
    *wasCut = writer.wasCut();
    if (placed)
        return true;
    failure->file = QFileInfo(writer.failedPath()).fileName();
    failure->failure = writer.failure();
    return false;
}

} // namespace

QList<RecordLibrary::ImportSource> RecordLibrary::importSources(const QStringList& chosen)
{
    QList<ImportSource> sources;
    sources.reserve(chosen.size());
    for (const QString& edf : chosen) {
        const QString exp = RecordFolder::companionFile(edf, QStringLiteral("exp"));
        sources.append({edf, QFileInfo(exp).isFile() ? exp : QString()});
    }
    return sources;
}

RecordLibrary::ImportResult RecordLibrary::importFiles(const QString& folder, const QStringList& chosen,
                                                      LongTask* task)
{
    return importFiles(folder, importSources(chosen), task);
}

RecordLibrary::ImportResult RecordLibrary::importFiles(const QString& folder, const QList<ImportSource>& sources,
                                                      LongTask* task, const RecordPairWriter::Cut& cut)
{
    if (task)
        task->setTotal(int(sources.size()));
    ImportResult result;
    // Also when a cancel leaves the last file uncopied.
    if (!sources.isEmpty())
        result.lastFolder = QFileInfo(sources.last().edf).absolutePath();
    // A base name is taken when either file of a pair has it, in any case: a
    // leftover ".exp" must never become the properties of an imported record,
    // and nothing stored is ever overwritten. Names given earlier in the same
    // import count as taken too.
    QSet<QString> taken = RecordFolder::takenNames(folder);

    for (const ImportSource& source : sources) {
        if (task && task->isCancelled())
            break;
        const QFileInfo info(source.edf);
        result.lastFolder = info.absolutePath();
        const QString base = RecordFolder::freeName(info.completeBaseName(), taken);
        const bool clash = base != info.completeBaseName();
        ImportFailure failure;
        failure.chosen = info.fileName();
        // The properties that lay beside the ".edf" when it was chosen come
        // with it or the pair stays out: alone, the record would lose them.
        bool wasCut = false;
        const bool imported =
            importPair(source.edf, source.exp, FileUtilities::FolderSlash(folder) + base, &failure, cut, &wasCut);
        // A cut stands for a kill: nothing after it happens.
        if (wasCut)
            return result;
        if (imported) {
            ++result.imported;
            taken.insert(MoveAside::folded(base));
            if (clash)
                result.renamed.append({info.fileName(), base + QLatin1Char('.') + info.suffix()});
        } else {
            // A name found taken stays so for the rest of the import.
            if (!failure.failure.reading && failure.failure.reason == FileOperations::FileFailure::Exists)
                taken.insert(MoveAside::folded(base));
            result.failed.append(failure);
        }
        if (task)
            task->advance();
    }
    return result;
}
