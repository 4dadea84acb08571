#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

class QDateTime;

// The file operations the program needs beyond Qt's, each sure of what it
// does to the files on every system: a file replaced or named in one step,
// copied and flushed, opened without waiting on a pipe, moved to the recycle
// bin and back; whether a folder is the user's own, and why an operation
// failed. fileoperations_unix.cpp serves every system but Windows,
// fileoperations_win.cpp Windows.
namespace FileOperations {

// Gives the finished file `from` the name `to`, replacing a file of that name
// in one step: at every moment `to` is either the old file or the whole new
// one. The new file's data is flushed to the disk first. Both paths should be
// in the same folder (a move across file systems fails). False, with the
// system's error text when asked for, when the move failed; `from` and `to`
// are then as they were.
bool replaceFile(const QString& from, const QString& to, QString* error = nullptr);

// Opens `file` (its file name set) for reading when it names a regular file,
// or a link to one, and leaves it closed otherwise. Whatever the name
// stands for, the call never waits: a named pipe with no writer, a socket or
// a device behind a name that a file should have is not opened for reading.
// False when it was not opened, with the system's error text when the system
// refused it; the text stays empty for something that is no regular file.
// With Links::NotFollowed a symbolic link at the name is no regular file
// either, whatever it leads to.
enum class Links { Followed, NotFollowed };
bool openRegularFile(QFile& file, QString* error = nullptr, Links links = Links::Followed);

// Why a file operation below failed, sorted by what a person can do about
// it; the system's own words come with it for the reasons that have none of
// their own.
struct FileFailure
{
    enum Reason {
        NoRoom,        // the disk (or the user's share of it) is full, or takes no file that large
        NoPermission,  // the system refuses this user, or the disk is read-only
        Missing,       // the file, or its folder, is not there
        Exists,        // a file of the target's name is already there
        NoRecycleBin,  // the system has no recycle bin for the file
        NotAFile,      // the name stands for no ordinary file: a folder, a named pipe, a device
        Other
    };
    Reason reason = Other;
    bool reading = false; // met while reading the source, not while writing
    QString systemText;   // the system's error text
};

// Copies the file `from` into the new file `to`, which is made here and never
// replaces one (failing with Exists), and flushes it to the disk. A source
// that is no ordinary file fails with NotAFile, without waiting for a named
// pipe's writer. On any failure nothing of `to` is left behind and `failure`
// says why.
bool copyToNewFile(const QString& from, const QString& to, FileFailure* failure = nullptr);

// Gives the file `from` the name `to` in the same folder, in one step and
// only where no file has that name (else it fails with Exists): nothing is
// ever replaced.
bool renameNew(const QString& from, const QString& to, FileFailure* failure = nullptr);

// Moves a file to the system's recycle bin; `trashedPath` gets where it lies
// there. False, the file where it was, when it did not go (Missing when there
// was no file). Never waits on the bin: elsewhere than on Windows a bin
// whose folders take no new file fails at once with NoRecycleBin, the
// folder and the system's reason in the text, and the bin's note of the
// file is written whole before the file moves.
bool moveToTrash(const QString& path, QString* trashedPath = nullptr, FileFailure* failure = nullptr);

// Writes the recycle bin's note of each file that was moved from one of
// `paths` and whose note the program's end left empty: Qt 6.4's move, which
// earlier versions used, makes the note empty before the move and writes it
// after, so that a kill in between leaves a file the bin cannot put back. A note is written only
// where all of this holds: nothing stands at the path now; the note is in
// the bin a file from that path goes to, under the file's name or the same
// with "-" and four digits (the names Qt gives), beside its file; it is an
// empty regular file, made no earlier than `since` (when the removal
// began). The number of notes written. Nothing elsewhere (0): the system
// keeps its bin's notes itself.
int completeTrashNotes(const QStringList& paths, const QDateTime& since);

// Removes the recycle bin's notes that name a file from one of `paths` that
// is not in the bin: the note of a move that the program's end cut short
// between the note, which moveToTrash writes first, and the move (the file
// then still at its path, or moved in later under another name). A note is
// removed only where all of this holds: it is in the bin a file from that
// path goes to, under the file's name or the same with "-" and four digits
// (the names Qt gives); no file of its name is in the bin; it is a regular
// file, made no earlier than `since` (when the removal began); and it is
// empty or names exactly that path. The number of notes removed. Nothing
// elsewhere (0): the system keeps its bin's notes itself.
int removeStrayTrashNotes(const QStringList& paths, const QDateTime& since);

// Takes a file that moveToTrash put into the recycle bin back to `path`,
// where no file may stand, and drops the bin's note of it.
bool restoreFromTrash(const QString& trashedPath, const QString& path, FileFailure* failure = nullptr);

// Whether `path` is a folder itself (not a link to one, nor a junction) and
// belongs to the user this process runs as: in a temporary folder that all
// users share, what another user made is not this program's to remove.
bool isOwnFolder(const QString& path);

// Takes the native lock of the open lock file `file` without waiting, as
// every holder of a lock in QLockFile's manner holds it while it lives:
// Free (taken now, and held through `file` until it is closed), Held (by a
// process that runs), or Unknown where the file system keeps no such locks
// (some network shares), with the system's reason in `error`. Windows: a
// holder keeps its file open against writers, so that a file that could be
// opened is Free.
enum class NativeLock { Free, Held, Unknown };
NativeLock takeNativeLock(QFile& file, QString* error = nullptr);

// Sends what was written to the open file `fd` (QFileDevice::handle()) out
// to the disk and returns when it is there. Its result is not looked at, as
// QSaveFile::commit() does not look at its own: some file systems do not sync.
void syncFile(int fd);

// The reason behind a system error text as Qt gives it after a failed file
// operation (QFileDevice::errorString(), qt_error_string() of the error
// code), by the same rules as the operations above; Other for any other text.
FileFailure::Reason failureReasonOf(const QString& systemText);

} // namespace FileOperations
