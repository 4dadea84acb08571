#pragma once

#include "core/files/fileoperations.h"
#include "devices/recordfiles/recordfolder.h"
#include "devices/recordfiles/recordpairwriter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LongTask;
class VasomerExperiment;

// What the records page lists of one record: the properties of its ".exp",
// read by a streaming pass over the file, without a record object.
struct RecordProperties
{
    QString rodent;
    QString comment;
    QString sn;
    double sbp = 0;
    double sbpTime = 0;
    double dbp = 0;
    double dbpTime = 0;
    double bpm = 0;

    // "132/88", "?/88", or "?", as VasomerExperiment::getPressureText.
    QString pressureText() const;
};

// The records of a records folder and the rules of that folder: every ".edf"
// paired with the ".exp" of the same base name (a missing ".exp" is written
// with default values), records imported under names that clash with none
// in the folder, pairs moved to the recycle bin, records recalculated.
//
// A lab's folder holds thousands of records and the page shows them all, so
// a listed record is its ".exp" path and the properties the table shows. The
// whole VasomerExperiment (samples, analysis, autosave) is made the first
// time someone asks for it and kept, owned here, until the next reload or
// release; its later changes are announced by recordChanged().
//
// A record is known by the path of its ".exp", compared exactly.
class RecordLibrary : public QObject
{
    Q_OBJECT
public:
    explicit RecordLibrary(QObject* parent = nullptr);
    ~RecordLibrary() override;

    // One listed record as read from the folder: its ".exp" path, title and
    // shown properties; `hasExp` false when the ".exp" is still to be written.
    struct Listed
    {
        QString path;
        QString title;
        RecordProperties properties;
        bool hasExp = true;
    };
    using Listing = QList<Listed>;

    // Lists `folder` again: one record per ".edf" (hidden files aside), in
    // the order of a folder listing by name. The records made before are
    // released first (release()). The same as tidyBeforeFirstListing(folder)
    // then adopt(list(folder)).
    void reload(const QString& folder);
    // To be called before each listing of `folder`: before the library's
    // first, what writes cut short left there (a save, an import or the
    // recovery offer's save ended by a crash or a power cut) is tidied
    // (RecordPairWriter::tidy), so that no part file is taken for a record
    // and a record's ".exp" still under its part name takes its name. Later
    // calls leave the folder alone: the part files there then are of writes
    // still under way. Files only.
    void tidyBeforeFirstListing(const QString& folder);
    // The reading half of reload(): only reads files, so it may run on any
    // thread. With a task its total is the number of records and it advances
    // as each is read; a cancelled task gives an empty listing.
    //
    // A record whose ".exp" name holds something that is no regular file (a
    // named pipe, a device, a socket) is left out and left alone: its
    // properties cannot be read, and writing them would replace what stands
    // there. `notFiles` (when given) gets those ".exp" names, by name.
    static Listing list(const QString& folder, LongTask* task = nullptr, QStringList* notFiles = nullptr);
    // The other half, on the library's thread: the listing replaces the
    // records (released first), and a record without ".exp" gets one with
    // default values written.
    void adopt(Listing listing);
    // Lets go of every record object made so far (deleteLater, so that a
    // pointer still held until the event loop runs stays valid) and of the
    // listing. Whoever borrowed them must have let go first.
    void release();

    int count() const;
    // The ".exp" path, the title (the file's base name) and the shown
    // properties of the i-th listed record (0 <= i < count()); the properties
    // are those of the record object once it exists.
    QString path(int i) const;
    QString title(int i) const;
    QString rodent(int i) const;
    QString comment(int i) const;
    QString pressureText(int i) const;
    // All the shown properties at once (the record object's once it exists);
    // defaults for an index out of range.
    RecordProperties properties(int i) const;
    // The listed record with exactly this ".exp" path, or -1.
    int indexOf(const QString& path) const;

    // The record object of the i-th record, made on first use; null for an
    // index out of range.
    VasomerExperiment* experiment(int i);
    // The same by ".exp" path; null when no listed record has that path.
    VasomerExperiment* findExperiment(const QString& path);
    // Whether the i-th record object has been made.
    bool hasExperiment(int i) const;

    // Edits of the table: the record's Rodent or Comment, which its ".exp"
    // keeps at once (autosave). Nothing happens when the value is the same.
    void setRodent(int i, const QString& rodent);
    void setComment(int i, const QString& comment);

    // The ".exp" of a record, read without a record object: each element
    // named after a property gives its value, as the record's own reading
    // does; a number that does not read as one keeps its default. False when
    // the file cannot be opened or is no regular file (the defaults are
    // returned).
    static RecordProperties readProperties(const QString& expPath, bool* ok = nullptr);

    // A recalculation resets the markers a person may have placed: when both
    // pressures are set, `confirm` is asked first. False when nothing was
    // done: no record, not confirmed, or its ".edf" cannot be read, which
    // is found before anyone is asked (`unreadable`, when given, then gets
    // VasomerExperiment::signalFileError; it is emptied otherwise).
    static bool recalculate(VasomerExperiment* record, const std::function<bool()>& confirm,
                            QString* unreadable = nullptr);

    // Moves a file to the recycle bin as FileOperations::moveToTrash does; tests
    // put another in its place.
    using TrashMover = std::function<bool(const QString& path, QString* trashedPath, FileOperations::FileFailure* failure)>;
    // A record that was not moved to the recycle bin.
    struct RemovalFailure
    {
        QString title; // the record's base name
        QString file; // the name of its file that did not go
        FileOperations::FileFailure failure;
        // Where its ".edf" lies when the ".edf" went and could not be brought
        // back beside the ".exp" that stayed; empty when the record is whole
        // in its folder.
        QString edfAt;
        // Nothing was moved: the removal's journal could not be written
        // (`failure` says why, `file` names the journal).
        bool journalNotWritten = false;
    };
    struct RemovalResult
    {
        int removed = 0;
        QList<RemovalFailure> failed;
    };
    // Both files of each record's pair, whatever the case of their suffixes,
    // to the system recycle bin: the ".edf" first, so that the record leaves
    // the listing in one step, then the ".exp". A record goes whole or stays
    // whole: when its ".exp" does not go, its ".edf" is brought back from the
    // bin (where that fails too, the failure says where the ".edf" is). A
    // file already gone counts as moved. Release the records first. Files
    // only: may run on any thread. With a task its total is the number of
    // records and it advances with each; a cancelled task leaves the rest in
    // place, each pair whole.
    //
    // Before the first file moves, a journal in each folder
    // (removalJournalName(), written whole through QSaveFile) names its
    // pairs and where they go; it goes once every pair is whole in one
    // place or its failure is told. The pairs of a folder whose journal
    // cannot be written stay, and their failures say why. When the program's
    // end cuts a removal short (a kill, a power cut), the journal is left
    // for finishInterruptedRemovals.
    static RemovalResult moveToTrash(const QStringList& expPaths, LongTask* task = nullptr,
                                     const TrashMover& mover = {});

    // The name of the removal's journal in a records folder.
    static QString removalJournalName();

    // What a start did with a record of a removal that the program's end
    // cut short.
    struct InterruptedRemoval
    {
        enum class Outcome {
            // Both files had gone to the recycle bin before the end.
            InRecycleBin,
            // The end split the pair; the file that stayed, `file`, has
            // now followed the other into the recycle bin.
            Completed,
            // Both are in the records folder: the removal had not reached it.
            InFolder,
            // The ".edf" is in the recycle bin and the ".exp", `file`, could
            // not follow it (`failure`): the pair is still split.
            DataInRecycleBin,
            // The ".exp" was gone and the ".edf", `file`, could not follow it.
            NotRemoved,
        };
        QString title; // the record's base name
        Outcome outcome = Outcome::InFolder;
        QString file;
        FileOperations::FileFailure failure;
    };
    // Finishes the removal that a journal in `folder` names (moveToTrash),
    // to be called when the program starts, before the folder is listed:
    // each pair the end split between the folder and the recycle bin is
    // completed in the bin, as the person asked. What each named pair is
    // now, in the journal's order; a pair still split stays in the journal
    // for the next start, the rest leave it. A journal that is not wholly of
    // pairs of this folder is removed unread. Empty when there was no
    // journal. Files only; never waits on the bin.
    //
    // The bin's notes it touches are only those provably the program's: a
    // note is the removal's when the journal names its file (a file of a
    // named pair, by the names Qt gives in the bin: the file's own, or with
    // "-" and four digits), it lies in the bin that file goes to, is a
    // regular file made since the removal began (the journal's time) and is
    // empty or names exactly that file's path. Of those, a note whose file
    // is not in the bin (the end came between the note and its move) is
    // removed before the files that stayed follow (FileOperations::
    // removeStrayTrashNotes), and an empty one whose file is there (Qt's
    // move, which writes the note after it) is written
    // (FileOperations::completeTrashNotes). Every other note stays: one of
    // another program, of a person, of an earlier removal, or one that
    // names another path, whatever its name.
    static QList<InterruptedRemoval> finishInterruptedRemovals(const QString& folder, const TrashMover& mover = {});

    // Copies chosen ".edf" files (and the ".exp" beside each, when there is
    // one) into `folder`. A base name that either file of a pair in the
    // folder already has, in any case, or that an earlier file of the same
    // import took, gives "<base> (n)" with the first free n from 2. Nothing
    // is ever overwritten. A pair comes whole or not at all: both files are
    // copied under part names (RecordPairWriter, whose tidy completes them) and
    // take their names only once both are complete; whatever a failure
    // leaves is removed, and the next file is tried.
    struct Rename
    {
        QString from; // the chosen file's name
        QString to; // the name it got
    };
    // A chosen file that was not imported: nothing of it is in the folder.
    struct ImportFailure
    {
        QString chosen; // the chosen file's name
        // The name of the file the failure was met on: a chosen file or the
        // ".exp" beside it when reading failed, else its name in the folder.
        QString file;
        FileOperations::FileFailure failure;
        // Not Record when the ".exp" beside it (`file`) was read but holds no
        // record's properties (RecordFolder::propertiesKind: cut off, empty,
        // garbage, another document), by which the recovery folder sets a
        // pair aside too; `failure` then says nothing.
        RecordFolder::PropertiesKind properties = RecordFolder::PropertiesKind::Record;
        // Not empty when the chosen ".edf" was read but holds no record's
        // signals, by the rule by which the recovery folder sets a pair
        // aside too (VasomerExperiment::readSignalFile): its reason. `file`
        // then names the ".edf" and `failure` says nothing.
        QString unreadableSignals;
    };
    struct ImportResult
    {
        int imported = 0; // records placed whole, renamed ones too
        QList<Rename> renamed; // of the records imported
        QList<ImportFailure> failed;
        QString lastFolder; // the folder of the last chosen file (absolute)
    };
    // A chosen ".edf" and the ".exp" that lay beside it when it was chosen.
    struct ImportSource
    {
        QString edf;
        QString exp; // empty when none lay beside it
    };
    // The chosen ".edf" files with the ".exp" beside each as they lie now:
    // to be taken when the files are chosen, so that an ".exp" that goes
    // before its turn to be copied is missed, and its pair not imported,
    // rather than never known.
    static QList<ImportSource> importSources(const QStringList& chosen);
    //
    // A pair comes as it was chosen: an ".edf" chosen with an ".exp" beside
    // it is imported only with that ".exp" (one gone by its turn fails as
    // missing in reading, naming it); one chosen without comes alone. An
    // ".exp" that holds no record's properties keeps its pair out (a
    // failure with `properties` telling what it holds): listed, the record
    // would show properties made up, and they would replace the ".exp" at
    // the record's first change. An ".edf" that holds no record's signals
    // keeps its pair out as well (`unreadableSignals` says why): listed, its
    // first recalculation could not read it. The chosen files are only read.
    //
    // Files only: may run on any thread. With a task its total is the number
    // of chosen files and it advances with each; a cancelled task copies no
    // further file (each pair copied stays whole).
    //
    // For tests of imports cut short, `cut` is given to each pair's writer
    // (RecordPairWriter::setCut): a cut ends the import right there, its
    // files left as a kill at that moment leaves them.
    static ImportResult importFiles(const QString& folder, const QList<ImportSource>& sources,
                                    LongTask* task = nullptr, const RecordPairWriter::Cut& cut = {});
    // The same with the sources taken at the call (importSources).
    static ImportResult importFiles(const QString& folder, const QStringList& chosen, LongTask* task = nullptr);

signals:
    // A record object changed something the table shows (Rodent, Comment,
    // or a pressure or marker time).
    void recordChanged(int index);
    // Before the listing changes and after it has (reload, release).
    void aboutToChange();
    void changed();

private:
    struct Private;
    std::unique_ptr<Private> const d;
};
