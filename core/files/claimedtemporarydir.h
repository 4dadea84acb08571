#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QLockFile;

// A temporary folder of the program's own for work files that must not
// outlive the work (a workbook while it is packed): made as QTemporaryDir
// makes it, "<temporary folder>/<application name>-XXXXXX", which only its
// owner may enter, and claimed for its whole life by a lock file inside it
// (QLockFile). A program killed or crashed before the folder goes leaves it
// behind, with a lock whose native lock no running process holds any more:
// a later start tells such a leftover from the folder of an instance that
// still runs by that native lock alone, never by a process number or an age.
//
// What makes a folder of the temporary folder provably one the program made,
// and so the only kind removeLeftovers() removes: a folder (no link) of this
// user named "<application name>-" and six letters or digits, that holds
// the program's lock file (lockFileName()), a small regular file (no link)
// that names, in QLockFile's form (LockHolder), a run of this program on
// this computer. A folder of such a name without that lock is a person's
// ("Vasomer-Backup", a note "Vasomer-Note02"), another program's or another
// computer's, or one being made: it is kept, however old, and the log says
// so. Its name, its age or a process number alone proves nothing.
//
// The folder and everything in it go with the object. Not copyable; may be
// made and used on any thread, one at a time.
class ClaimedTemporaryDir
{
public:
    ClaimedTemporaryDir();
    ~ClaimedTemporaryDir();
    ClaimedTemporaryDir(const ClaimedTemporaryDir&) = delete;
    ClaimedTemporaryDir& operator=(const ClaimedTemporaryDir&) = delete;

    // Whether the folder was made and claimed; false, with the system's
    // reason in errorString(), when either failed (nothing is left then).
    bool isValid() const;
    QString errorString() const;
    QString path() const;
    QString filePath(const QString& fileName) const;

    // The name of the lock file inside every such folder.
    static QString lockFileName();

    // Removes from `folder` (the system's temporary folder when empty) what
    // earlier runs of this program left: the folders that are provably the
    // program's (see above) whose lock no running process holds, with all
    // they hold. Kept are folders another running instance holds, folders
    // of other users, links, every other name, a folder without the
    // program's lock file, one whose lock is no small regular file (a named
    // pipe, a device, a link: never opened for reading, nothing waits on it)
    // or names no run of this program on this computer, and one whose lock
    // cannot be asked whether it is held. Nothing is done where the
    // application has no name. Files only: runs on any thread; a temporary
    // folder of many entries takes a while. Returns the names of the
    // folders removed.
    static QStringList removeLeftovers(const QString& folder = QString());

private:
    QTemporaryDir m_dir;
    // Goes before the folder: the lock file is removed by its owner.
    std::unique_ptr<QLockFile> m_lock;
    QString m_error;
};
