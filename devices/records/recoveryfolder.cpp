#include "devices/records/recoveryfolder.h"

#include "core/files/fileoperations.h"
#include "core/files/fileutilities.h"
#include "core/files/moveaside.h"
#include "devices/logcategories.h"
#include "devices/recordfiles/recordfolder.h"
#include "devices/recordfiles/recordpairwriter.h"
#include "devices/vasomerexperiment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <cerrno>

namespace RecoveryFolder {

namespace {

const QString EdfSuffix = QStringLiteral("edf");
const QString ExpSuffix = QStringLiteral("exp");

// The files of one base name, by their suffix in lower case.
struct Pair
{
    QString edf;
    QString exp;
    // One of them is no regular file (a named pipe, a socket, a device).
    bool notAFile = false;
};

// The records folder as far as the recovery folder is compared with it:
// its pairs' files, listed when first needed, after the folder was tidied.
class RecordsFolder
{
public:
    explicit RecordsFolder(const QString& folder)
        : m_folder(folder)
    {
    }

    // The pair `name` there: both files regular, equal to `edf` and `exp`.
    bool holdsPair(const QString& name, const QString& edf, const QString& exp)
    {
        const QString base = FileUtilities::FolderSlash(m_folder) + name;
        return RecordFolder::isRegularFile(QFileInfo(base + QStringLiteral(".edf")))
               && RecordFolder::isRegularFile(QFileInfo(base + QStringLiteral(".exp")))
               && RecordFolder::sameContents(base + QStringLiteral(".exp"), exp)
               && RecordFolder::sameContents(base + QStringLiteral(".edf"), edf);
    }

    // A record there under `name` or "<name> (n)" whose ".exp" equals `exp`,
    // its ".edf" beside it.
    bool holdsProperties(const QString& name, const QString& exp)
    {
        ensureTidied();
        const QString folder = FileUtilities::FolderSlash(m_folder);
        for (const QString& candidate : std::as_const(m_names)) {
            if (!candidate.endsWith(QLatin1String(".exp")))
                continue;
            const QString base = candidate.chopped(4);
            if (!RecordFolder::isFreeNameOf(base, name))
                continue;
            if (RecordFolder::isRegularFile(QFileInfo(folder + base + QStringLiteral(".edf")))
                && RecordFolder::sameContents(folder + candidate, exp))
                return true;
        }
        return false;
    }

    void ensureTidied()
    {
        if (m_tidied || m_folder.isEmpty())
            return;
        m_tidied = true;
        // Not left to RecordLibrary::tidyBeforeFirstListing: the records page
        // lists only once first shown, after the start's comparison here.
        RecordPairWriter::tidy(m_folder);
        m_names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden);
    }

private:
    const QString m_folder;
    QStringList m_names;
    bool m_tidied = false;
};

SetAside setAside(const QString& folder, const QString& name, Damage damage, const Pair& pair)
{
    SetAside result{name, damage, {}, {}};
    const QDir aside(asideFolder(folder));
    const QFileInfo there(aside.path());
    // Whatever stands at the folder's name that is no folder stays: it is
    // not the program's to move away.
    if ((there.exists() || there.isSymLink()) && !there.isDir())
        result.notMoved = qt_error_string(EEXIST);
    else if (errno = 0; !QDir().mkpath(aside.path()))
        result.notMoved = qt_error_string(errno != 0 ? errno : EACCES);
    for (const QString& path : {pair.edf, pair.exp}) {
        if (path.isEmpty())
            continue;
        if (result.notMoved.isEmpty()) {
            QFile file(path);
            if (file.rename(MoveAside::pathInto(aside.path(), QFileInfo(path).fileName()))) {
                result.files.append(file.fileName());
                continue;
            }
            result.notMoved = file.errorString();
        }
        qCWarning(lcDevices).noquote() << "Recovery file" << path << "not set aside into" << aside.path() << ":"
                                       << result.notMoved;
        result.files.append(path);
    }
    return result;
}

} // namespace

QString asideFolder(const QString& folder)
{
    return FileUtilities::FolderSlash(folder) + QStringLiteral("Damaged/");
}

Contents read(const QString& folder, const QString& recordsFolder)
{
    Contents contents;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return contents;
    RecordPairWriter::tidy(folder);

    QMap<QString, Pair> pairs;
    // System: a named pipe or a device of a pair's name is listed too, to be
    // set aside rather than read.
    const QStringList names = dir.entryList(
        {QStringLiteral("*.") + EdfSuffix, QStringLiteral("*.") + ExpSuffix}, QDir::Files | QDir::Hidden | QDir::System,
        QDir::Name);
    for (const QString& name : names) {
        const QFileInfo info(dir.filePath(name));
        // A link of such a name is not ours: the keeper writes plain files.
        if (info.isSymLink())
            continue;
        Pair& pair = pairs[info.completeBaseName()];
        if (info.suffix().compare(EdfSuffix, Qt::CaseInsensitive) == 0)
            pair.edf = info.filePath();
        else
            pair.exp = info.filePath();
        pair.notAFile = pair.notAFile || !info.isFile();
    }

    RecordsFolder records(recordsFolder);
    if (!pairs.isEmpty())
        records.ensureTidied();
    const auto alreadySaved = [&contents](const QString& name, const Pair& pair) {
        // What is whole in the records folder is not offered again; only the
        // log tells, as nothing is lost.
        qCInfo(lcDevices).noquote() << "Unsaved measurement" << name << "found saved already; its copy goes";
        for (const QString& path : {pair.edf, pair.exp}) {
            if (!path.isEmpty())
                QFile::remove(path);
        }
        contents.alreadySaved.append(name);
    };

    for (auto it = pairs.constBegin(); it != pairs.constEnd(); ++it) {
        const Pair& pair = it.value();
        Damage damage = Damage::NoSignalFile;
        bool damaged = true;
        RecordFolder::PropertiesKind kind = RecordFolder::PropertiesKind::Unreadable;
        if (pair.notAFile) {
            damage = Damage::NotAFile;
        } else if (pair.edf.isEmpty()) {
            // The offer's save moves the ".edf" first: cut before the ".exp"
            // followed, the record is whole in the records folder once tidied.
            if (!recordsFolder.isEmpty() && records.holdsProperties(it.key(), pair.exp)) {
                alreadySaved(it.key(), pair);
                continue;
            }
            damage = Damage::NoSignalFile;
        } else if (pair.exp.isEmpty()) {
            damage = Damage::NoPropertiesFile;
        } else if (!recordsFolder.isEmpty() && records.holdsPair(it.key(), pair.edf, pair.exp)) {
            // A save cut short after both files were in place (the copy is
            // removed only after it).
            alreadySaved(it.key(), pair);
            continue;
        } else if (VasomerExperiment::FileSignals read; !VasomerExperiment::readSignalFile(pair.edf, &read)) {
            damage = Damage::UnreadableSignals;
        } else if (kind = RecordFolder::propertiesKind(pair.exp); kind == RecordFolder::PropertiesKind::Unreadable) {
            damage = Damage::UnreadableProperties;
        } else if (kind == RecordFolder::PropertiesKind::OtherDocument) {
            damage = Damage::ForeignProperties;
        } else {
            damaged = false;
        }
        if (damaged) {
            contents.setAside.append(setAside(folder, it.key(), damage, pair));
            continue;
        }
        contents.entries.append({it.key(), pair.edf, pair.exp, RecordLibrary::readProperties(pair.exp)});
    }
    return contents;
}

SaveOutcome saveInto(const QList<Entry>& entries, const QString& recordsFolder)
{
    SaveOutcome outcome;
    FileUtilities::createIfNotExists(recordsFolder);
    QSet<QString> taken = RecordFolder::takenNames(recordsFolder);
    const QString folder = FileUtilities::FolderSlash(recordsFolder);
    for (const Entry& entry : entries) {
        const QString name = RecordFolder::freeName(entry.name, taken);
        // The ".exp" is copied and the ".edf" moved: a cut between the two
        // leaves the record whole in the records folder once tidied, and
        // its ".exp" alone here, which read() then lets go.
        RecordPairWriter writer(folder + name, RecordPairWriter::Placing::New);
        writer.moveEdf(entry.edfPath);
        if (!writer.copyExp(entry.expPath) || !writer.place()) {
            // A name found taken stays so.
            if (writer.failure().reason == FileOperations::FileFailure::Exists)
                taken.insert(MoveAside::folded(name));
            outcome.failed.append({entry.name, writer.failure()});
            continue;
        }
        taken.insert(MoveAside::folded(name));
        QFile::remove(entry.expPath);
        outcome.saved.append({entry.name, writer.expPath()});
    }
    return outcome;
}

QList<Failure> discard(const QList<Entry>& entries)
{
    QList<Failure> failed;
    for (const Entry& entry : entries) {
        for (const QString& path : {entry.edfPath, entry.expPath}) {
            QFile file(path);
            if (file.exists() && !file.remove()) {
                FileOperations::FileFailure why;
                why.reason = FileOperations::failureReasonOf(file.errorString());
                why.systemText = file.errorString();
                failed.append({entry.name, why});
                break;
            }
        }
    }
    return failed;
}

} // namespace RecoveryFolder
