#pragma once

#include "core/files/fileoperations.h"
#include "devices/records/recordlibrary.h"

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
    ForeignProperties, // the ".exp" is an XML document, but no record's properties
    NotAFile, // a named pipe, a socket or a device stands at a file's name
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
    // Empty when every file is in the aside folder; else the system's words
    // for why one stayed where it was (a file, not a folder, at the aside
    // folder's name: nothing there is moved away to make room).
    QString notMoved;
};

struct Contents
{
    QList<Entry> entries; // by name
    QList<SetAside> setAside; // by name
    // The names of measurements found whole in the records folder already
    // (a save there was cut short after its files were in place): their
    // files left the recovery folder.
    QStringList alreadySaved;
};

// Where damaged files are kept: the subfolder "Damaged/" of `folder`.
QString asideFolder(const QString& folder);

// Reads `folder`: first the leftovers of writes cut short go
// (RecordPairWriter::tidy: a pair whose ".exp" was complete but not yet in
// place is completed), then every complete pair that reads as a
// record is an entry, and every other ".edf" or ".exp" is moved into the
// aside folder, never to be offered again (a name there already gets
// " (n)"). Other files and subfolders are left alone. Nothing when the
// folder does not exist.
//
// Only regular files are read, and nothing waits on what stands at a name: a
// named pipe, a socket or a device of a pair's name is set aside with its
// pair (NotAFile). An ".exp" must hold a record's properties
// (RecordFolder::propertiesKind).
//
// With `recordsFolder`, a save into it that was cut short is not offered
// again: once that folder is tidied (RecordPairWriter::tidy,
// which it then is whenever the recovery folder holds a pair's file), a
// pair whose two files equal those of a record there under its name, and
// an ".exp" left alone whose equal is the ".exp" of a record there under its
// name or its name followed by " (n)" (the ".edf" went first), are removed
// and named in `alreadySaved`.
Contents read(const QString& folder, const QString& recordsFolder = QString());

struct Failure
{
    QString name;
    // Why, in the one form the pair's writer gives (RecordPairWriter::
    // failureText() gives its words).
    FileOperations::FileFailure failure;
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
// from 2: nothing is ever overwritten. The pair arrives as every pair is
// written (RecordPairWriter: its ".edf" moved in first, then its ".exp"
// through a part file), so that a cut in the middle leaves what the records
// folder's tidy completes. An entry that fails stays in the recovery folder
// whole.
SaveOutcome saveInto(const QList<Entry>& entries, const QString& recordsFolder);

// Removes the entries' files; the failures, each with the system's words.
QList<Failure> discard(const QList<Entry>& entries);

} // namespace RecoveryFolder
