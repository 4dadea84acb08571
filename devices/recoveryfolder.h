#pragma once

#include "devices/recordlibrary.h"

#include <QList>
#include <QString>
#include <QStringList>

// The recovery folder of the data folder, as a new start finds it: the
// record file pairs of finished measurements that the last session did not
// save (RecoveryKeeper wrote them), offered to be saved into the records
// folder or discarded.
//
// Files only: no record object is made.
namespace RecoveryFolder {

// Why files of the folder are no measurement that can be offered.
enum class Damage {
    NoSignalFile, // an ".exp" without its ".edf"
    NoPropertiesFile, // an ".edf" without its ".exp"
    UnreadableSignals, // the ".edf" does not read as a record's signals
    UnreadableProperties, // the ".exp" is no well-formed XML document
};

// A measurement that can be offered: its base name (the record name its
// save would have given it), its pair and the properties its ".exp" holds.
struct Entry
{
    QString name;
    QString edfPath;
    QString expPath;
    RecordProperties properties;
};

// Files that were set aside: the base name, why, and where the files are now.
struct SetAside
{
    QString name;
    Damage damage = Damage::NoSignalFile;
    QStringList files;
};

struct Contents
{
    QList<Entry> entries; // by name
    QList<SetAside> setAside; // by name
};

// Where damaged files are kept: the subfolder "Damaged/" of `folder`.
QString asideFolder(const QString& folder);

// Reads `folder`: first the leftovers of writes cut short go
// (RecordFolder::removeSaveLeftovers: a pair whose ".exp" was complete but
// not yet in place is completed), then every complete pair that reads as a
// record is an entry, and every other ".edf" or ".exp" is moved into the
// aside folder, never to be offered again (a name there already gets
// " (n)"). Other files and subfolders are left alone. Nothing when the
// folder does not exist.
Contents read(const QString& folder);

struct Failure
{
    QString name;
    QString error; // the system's words
};

struct Saved
{
    QString name; // the entry's
    QString expPath; // the record's ".exp" in the records folder
};

struct SaveOutcome
{
    QList<Saved> saved;
    QList<Failure> failed;
};

// Moves the entries' pairs into `recordsFolder` as records, under their
// names. A name that either file of a pair there already has, in any case,
// or that an earlier entry took, gives "<name> (n)" with the first free n
// from 2: nothing is ever overwritten. The pair arrives as a save writes it
// (the ".edf" in place before its ".exp", which goes through a temporary
// name), so that a cut in the middle leaves what the records folder's tidying
// completes. An entry that fails stays in the recovery folder whole.
SaveOutcome saveInto(const QList<Entry>& entries, const QString& recordsFolder);

// Removes the entries' files; the failures, each with the system's words.
QList<Failure> discard(const QList<Entry>& entries);

} // namespace RecoveryFolder
