#pragma once

#include "core/files/fileoperations.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Writes one record's pair ("<base>.edf" and "<base>.exp") into a records
// folder the one way every writer of records does it (a measurement's save,
// an import, the recovery offer's save), and tidies what a writer cut short
// left behind (tidy(), which reads exactly what the writer makes).
//
// Each file is written whole under a part name of the program's own
// ("<file>.vasomer-part-<eight letters or digits>", see partName()), the
// only temporary a writer makes: written into directly and flushed to the
// disk before it takes its name. Then the ".edf" takes its name first and
// the ".exp" last: a listing goes by ".edf"
// files, so a writer cut short (a kill, a power cut) leaves part files only,
// or the placed ".edf" with its complete ".exp" still under its part name,
// which tidy() puts in place. A pair whose ".exp" cannot take its name
// leaves no new ".edf" standing without it.
//
// Failures are told in one form: FileOperations::FileFailure (failureText() gives
// its words), with the path of the file it was met on.
//
// A writer lives for one pair. Part files it made and did not place are
// removed when it goes, unless a cut (setCut) stood for a kill there.
class RecordPairWriter
{
public:
    // How the files take their names.
    enum class Placing {
        // Only where no file has the name: nothing is ever overwritten (an
        // import, the recovery offer's save).
        New,
        // Over the pair of the same name that an earlier save of the same
        // record wrote (a measurement saved again).
        Replace,
    };
    // The moments after each file operation.
    enum class Step {
        ExpTemporaryCreated,
        ExpTemporaryWritten,
        EdfTemporaryCreated,
        EdfTemporaryWritten,
        EdfInPlace,
        ExpInPlace,
    };
    // For tests of writes cut short: called after each step; true ends the
    // write right there, the files left as a kill at that moment leaves
    // them.
    using Cut = std::function<bool(Step step)>;

    // `basePath`: the folder and the record's name without a suffix.
    RecordPairWriter(const QString& basePath, Placing placing);
    ~RecordPairWriter();
    RecordPairWriter(const RecordPairWriter&) = delete;
    RecordPairWriter& operator=(const RecordPairWriter&) = delete;

    QString edfPath() const;
    QString expPath() const;

    void setCut(Cut cut);
    // A cut ended the write.
    bool wasCut() const;

    // Fills a part file that was made empty for it: true when it is whole.
    using Fill = std::function<bool(const QString& partPath, FileOperations::FileFailure* failure)>;
    // The ".exp" as these bytes.
    bool writeExp(const QByteArray& bytes);
    // The ".exp" copied from `source`.
    bool copyExp(const QString& source);
    // The ".edf" written by `fill` (EDFlib writes the file itself).
    bool writeEdf(const Fill& fill);
    // The ".edf" copied from `source`.
    bool copyEdf(const QString& source);
    // The ".edf" moved from `source` straight to its name when the pair is
    // placed, and moved back when the ".exp" cannot follow: the file is
    // never in two places, nor in none. (Across disks it is copied to a part
    // file first, and `source` goes once the pair is in place.)
    void moveEdf(const QString& source);

    // Gives both files their names, the ".edf" first. False when one could
    // not take its name: then nothing of this write stands at the pair's
    // names (the ".edf" of an earlier save stays replaced, as its new ".edf"
    // is whole and the same record's). A writer given only an ".exp"
    // replaces the ".exp" of a pair that is there (Placing::Replace).
    bool place();

    // Why the last step failed, and the path of the file it was met on (a
    // source when `failure().reading`, else the pair's file or its part).
    const FileOperations::FileFailure& failure() const;
    QString failedPath() const;

    // The system's words for a failure; for one the system gave none for
    // (something that is no ordinary file), its words for an invalid
    // argument.
    static QString failureText(const FileOperations::FileFailure& failure);

    // The part name a writer gives `path`'s file, with `tag` for the random
    // part; a name a person does not type.
    static QString partName(const QString& path, const QString& tag);
    // The file name a part takes when it is placed ("r.exp" for
    // "r.exp.vasomer-part-k3j9x2qa"); empty for a name that is no part
    // name a writer gives, which isPartName() tells.
    static QString placedName(const QString& partFileName);
    static bool isPartName(const QString& fileName);

    // Tidies what writers cut short left in `folder`; meant for when the
    // folder is first opened, before it is listed.
    //
    // What is provably a writer's, and so the only thing the tidy touches: a
    // regular file (no link, no named pipe, socket or device, nothing in
    // subfolders) whose name is one partName() gives, "<file>.edf" or
    // "<file>.exp" then ".vasomer-part-" and eight small letters or digits.
    // The mark is one no person types and no other program gives. Nothing
    // else is a writer's, whatever its name or age looks like: no earlier
    // version named its part files otherwise, so a person's
    // "<record>.exp.<six letters>.part", a copy such as "R.exp.Backup" or a
    // ".part" of a download stays as it is, beside the record it resembles.
    //
    // What becomes of a writer's file:
    //  - an ".edf"'s part file: removed;
    //  - an ".exp"'s part file: put in place as "<base>.exp" beside a regular
    //    "<base>.edf" (any case of its suffix) when it holds a record's
    //    properties (RecordFolder::propertiesKind(), which a part cut off
    //    while it was written does not hold) and there is no
    //    "<base>.exp", or the one there is older (the pair was written
    //    again and cut between its two renames); removed otherwise.
    // Returns the names removed or put in place.
    static QStringList tidy(const QString& folder);

private:
    struct Private;
    std::unique_ptr<Private> const d;
};
