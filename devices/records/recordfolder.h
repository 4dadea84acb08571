#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Files of a records folder that are not records: the ".edf" of a save while
// it is being written, and what a save leaves behind when the program is
// killed or the machine stops in the middle of it.
namespace RecordFolder {

// Makes a new, empty file beside `edfPath` ("<name>.edf"), named
// "<name>.edf.<six letters>.part", for the record's data while it is being
// written; the file is renamed to `edfPath` once complete. Only ".bdf" makes
// the writer choose BDF+, so the name keeps the EDF+ format, and a listing of
// ".edf" files does not take it for a record. Empty when the file cannot be
// made, and then `error` (when given) holds the system's words.
QString createUnfinishedEdf(const QString& edfPath, QString* error = nullptr);
// The same for a record's properties: "<name>.exp.<six letters>.part" beside
// `expPath`, written whole (QSaveFile) and renamed to `expPath` after the
// ".edf" of the pair is in place, so that a save cut short never leaves an
// ".exp" without its ".edf".
QString createUnfinishedExp(const QString& expPath, QString* error = nullptr);
// A name of that kind for `path` ("<path>.<six letters>.part"), without
// making the file: for a file that is written by a copy which makes it (an
// import). Another draw gives another name where this one is taken.
QString unfinishedName(const QString& path);

// Tidies what interrupted saves left in `folder`. Meant to be called when the
// records folder is first opened, before it is listed. Removed are files named
//  - "<name>.edf.<six letters>.part": the ".edf" of a save that never finished
//    (createUnfinishedEdf);
//  - "<name>.exp.<six letters>.part" (createUnfinishedExp), and QSaveFile's
//    temporary of it ("...part.<six letters>"), except in the one case below;
//  - "<name>.<suffix>.<six letters>" where "<name>.<suffix>" exists beside it
//    and the suffix is "exp", "xlsx" or "csv", or the suffix is "exp" and the
//    record's "<name>.edf" exists: the temporary file of a save through
//    QSaveFile, on systems where it has a name (Windows, and file systems
//    without unnamed temporary files). QSaveFile's six letters are random
//    upper and lower case; names whose letters are all of one case
//    ("x.exp.backup") are taken for the user's own and kept.
// A save that was cut after its ".edf" went into place and before its ".exp"
// did leaves "<name>.edf" with a complete "<name>.exp.<six letters>.part"
// beside it: that file is put in place as "<name>.exp" where there is none,
// or where the one there is older (a pair written again, its ".edf" and the
// new properties already written, cut before they took the name), so the
// record keeps the properties it was last written with. A part file that
// does not read as a record's properties (propertiesKind()) is only removed.
// Nothing else is touched: no folder, no file of another name, nothing in
// subfolders, nothing that is no regular file (a named pipe, a socket or a
// device of such a name is left where it is). Returns the names removed or
// put in place.
QStringList removeSaveLeftovers(const QString& folder);

// What the ".exp" at `expPath` holds.
enum class PropertiesKind {
    // A well-formed XML document whose root element names the record's class
    // ("VasomerOnlineExperiment" or "VasomerExperiment"), as every version
    // of the program has written them.
    Record,
    // A well-formed XML document of another kind (an "<html>" page).
    OtherDocument,
    // No regular file that can be read, or no well-formed XML document (cut
    // off, empty, garbage).
    Unreadable,
};
// Reads only a regular file, and never waits on what stands at the name.
PropertiesKind propertiesKind(const QString& expPath);

// Whether the two files hold the same bytes. Both must be regular files that
// can be read; false otherwise.
bool sameContents(const QString& first, const QString& second);

// The other file of a record's pair: `path` with its suffix replaced by
// `suffix`. Records copied from Windows may carry "X.EDF" beside "X.exp"; on
// a case-sensitive file system that pair is found too: when no file has the
// exact name but one in the same folder differs from it only in the case of
// the suffix, that file's path is returned. Otherwise the exact name (which
// need not exist); empty when `path` has no suffix.
QString companionFile(const QString& path, const QString& suffix);

// The base names that a pair's file ("*.edf", "*.exp") in `folder` holds, in
// lower case: a name is taken whatever its case, as on Windows.
QSet<QString> takenNames(const QString& folder);
// `name` where `taken` (lower case) does not hold it, else the first free of
// "name (2)", "name (3)" ...: a record that comes into a folder never replaces
// one that is there.
QString freeName(const QString& name, const QSet<QString>& taken);

} // namespace RecordFolder
