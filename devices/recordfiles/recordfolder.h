#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class QFileInfo;

// The rules of a folder of record pairs: what an ".exp" holds, which files
// pair, and the names a record that comes into the folder takes. (How a pair
// is written into it, and what a write cut short leaves: RecordPairWriter.)
namespace RecordFolder {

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

// Whether `info` names a regular file itself: no link (the program writes
// a record's files as plain files, so a link is a person's), nor a named
// pipe, a socket, a device or a folder, which a read would wait on or a
// rename would pass on to a record's name.
bool isRegularFile(const QFileInfo& info);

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

// The base names that a pair's file ("*.edf", "*.exp") in `folder` holds,
// folded (MoveAside::folded): a name is taken whatever its case, as on
// Windows. A name given later is added to them folded too.
QSet<QString> takenNames(const QString& folder);
// `name` where `taken` (folded) does not hold it, else the first free of
// "name (2)", "name (3)" ... (MoveAside::freeName): a record that comes into a
// folder never replaces one that is there.
QString freeName(const QString& name, const QSet<QString>& taken);
// Whether `candidate` is a name freeName() may give for `name`: the name
// itself, or it followed by " (n)".
bool isFreeNameOf(const QString& candidate, const QString& name);

} // namespace RecordFolder
