/*
 * Sorts a recovery folder into measurement pairs that can be offered and damaged files, and then
 * moves chosen pairs into the records folder or deletes them. read groups the ".edf" and ".exp"
 * files by base name. It checks each pair, moves a failing pair into the aside folder, and returns
 * the rest as entries in the map's key order. saveInto copies each ".exp" to an unfinished name,
 * moves the ".edf" into place, then puts the ".exp" in place. If that last step fails, it moves
 * the ".edf" back. discard removes both files of each entry.
 */
#include "devices/recoveryfolder.h"

#include "core/fileutilities.h"
#include "core/platform.h"
#include "devices/logcategories.h"
#include "devices/recordfolder.h"
#include "devices/vasomerexperiment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>

namespace RecoveryFolder {

namespace {

const QString EdfSuffix = QStringLiteral("edf");
const QString ExpSuffix = QStringLiteral("exp");

// True only when the file opens, at least one start element was seen and the reader ended without
// error. An empty or unopenable file gives false.
bool wellFormedXml(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&file);
    bool root = false;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            root = true;
    }
    return root && !reader.hasError();
}

// The files of one base name, by their suffix in lower case.
struct Pair
{
    QString edf;
    QString exp;
};

// `name` in `folder` where nothing has it yet: "x.edf", else "x (2).edf" ...
QString freePath(const QDir& folder, const QString& name)
{
    const QFileInfo info(name);
    QString candidate = name;
    // With "x.edf" and "x (2).edf" both present, the loop tries "x (2).edf" and then settles on "x
    // (3).edf". The suffix keeps its case, and completeBaseName keeps inner dots ("a.b").
    for (int n = 2; QFileInfo::exists(folder.filePath(candidate)); ++n)
        candidate = info.completeBaseName() + QStringLiteral(" (%1).").arg(n) + info.suffix();
    return folder.filePath(candidate);
}

// Returns where each file of the pair is now. A moved file gets its new path, and a file that
// could not be moved keeps its old path, so the list holds the real locations either way.
QStringList setAside(const QString& folder, const Pair& pair)
{
    const QDir aside(asideFolder(folder));
    QDir().mkpath(aside.path());
    QStringList moved;
    for (const QString& path : {pair.edf, pair.exp}) {
        if (path.isEmpty())
            continue;
        const QString target = freePath(aside, QFileInfo(path).fileName());
        if (QFile::rename(path, target)) {
            moved.append(target);
        } else {
            qCWarning(lcDevices).noquote() << "Recovery file" << path << "not set aside into" << aside.path();
            moved.append(path);
        }
    }
    return moved;
}

// The entry's ".exp" copied whole to a temporary name beside `expPath`.
QString copyToUnfinished(const QString& from, const QString& expPath, QString* error)
{
    // The whole source is read into memory before the target is made. On every failure the error
    // is filled, any partial target is removed and an empty path is returned.
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return QString();
    }
    const QByteArray bytes = source.readAll();
    const QString part = RecordFolder::createUnfinishedExp(expPath);
    if (part.isEmpty()) {
        *error = QFile(expPath).errorString();
        if (error->isEmpty())
            *error = QStringLiteral("cannot create a file in ") + QFileInfo(expPath).path();
        return QString();
    }
    QSaveFile file(part);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !FileUtilities::commitSaveFile(file, error)) {
        if (error->isEmpty())
            *error = file.errorString();
        QFile::remove(part);
        return QString();
    }
    return part;
}

} // namespace

QString asideFolder(const QString& folder)
{
    return FileUtilities::FolderSlash(folder) + QStringLiteral("Damaged/");
}

Contents read(const QString& folder)
{
    Contents contents;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return contents;
    // Leftovers go first, so that a pair this call completes is listed as a whole.
    RecordFolder::removeSaveLeftovers(folder);

    QMap<QString, Pair> pairs;
    const QStringList names = dir.entryList(
        {QStringLiteral("*.") + EdfSuffix, QStringLiteral("*.") + ExpSuffix}, QDir::Files | QDir::Hidden | QDir::System,
        QDir::Name);
    for (const QString& name : names) {
        const QFileInfo info(dir.filePath(name));
        // A link of such a name is not ours: the keeper writes plain files.
        if (info.isSymLink())
            continue;
        // The key is the base name as written. The suffix decides the slot, and any file not
        // ending in "edf" fills the ".exp" slot.
        Pair& pair = pairs[info.completeBaseName()];
        if (info.suffix().compare(EdfSuffix, Qt::CaseInsensitive) == 0)
            pair.edf = info.filePath();
        else
            pair.exp = info.filePath();
    }

    for (auto it = pairs.constBegin(); it != pairs.constEnd(); ++it) {
        const Pair& pair = it.value();
        // Each damaged branch sets its own damage. The order of the checks means a pair missing
        // both files cannot occur, and a missing ".edf" wins over the rest.
        Damage damage = Damage::NoSignalFile;
        bool damaged = true;
        if (pair.edf.isEmpty()) {
            damage = Damage::NoSignalFile;
        } else if (pair.exp.isEmpty()) {
            damage = Damage::NoPropertiesFile;
        } else if (VasomerExperiment::FileSignals read; !VasomerExperiment::readSignalFile(pair.edf, &read)) {
            damage = Damage::UnreadableSignals;
        } else if (!wellFormedXml(pair.exp)) {
            damage = Damage::UnreadableProperties;
        } else {
            damaged = false;
        }
        if (damaged) {
            contents.setAside.append({it.key(), damage, setAside(folder, pair)});
            continue;
        }
        // A pair that passed has its ".exp" read a second time, this time for its properties.
        contents.entries.append({it.key(), pair.edf, pair.exp, RecordLibrary::readProperties(pair.exp)});
    }
    return contents;
}

SaveOutcome saveInto(const QList<Entry>& entries, const QString& recordsFolder)
{
    SaveOutcome outcome;
    FileUtilities::createIfNotExists(recordsFolder);
    // Names are held in lower case (see the insert below), so a clash is found whatever its case.
    QSet<QString> taken = RecordFolder::takenNames(recordsFolder);
    const QString folder = FileUtilities::FolderSlash(recordsFolder);
    for (const Entry& entry : entries) {
        const QString name = RecordFolder::freeName(entry.name, taken);
        const QString base = folder + name;
        const QString edfPath = base + QStringLiteral(".") + EdfSuffix;
        const QString expPath = base + QStringLiteral(".") + ExpSuffix;
        QString error;
        // The ".exp" goes first to a temporary name, so a cut before the rename leaves no ".exp"
        // without its ".edf".
        const QString part = copyToUnfinished(entry.expPath, expPath, &error);
        if (part.isEmpty()) {
            outcome.failed.append({entry.name, error});
            continue;
        }
        // Never over a file: a rename refuses an existing name (and copies
        // where the folders lie on different disks).
        QFile edf(entry.edfPath);
        if (!edf.rename(edfPath)) {
            outcome.failed.append({entry.name, edf.errorString()});
            QFile::remove(part);
            continue;
        }
        // Reserved only once the ".edf" holds the name, so a later entry cannot pick the same one.
        taken.insert(name.toLower());
        if (!Platform::replaceFile(part, expPath, &error)) {
            // The signals go back rather than stand without their properties.
            QFile::rename(edfPath, entry.edfPath);
            QFile::remove(part);
            outcome.failed.append({entry.name, error});
            continue;
        }
        // The recovery copy of the ".exp" goes only after both files stand in the records folder.
        QFile::remove(entry.expPath);
        outcome.saved.append({entry.name, expPath});
    }
    return outcome;
}

QList<Failure> discard(const QList<Entry>& entries)
{
    QList<Failure> failed;
    for (const Entry& entry : entries) {
        // A file that is already gone counts as removed. The first failure ends the entry, so a
        // failed ".edf" removal leaves its ".exp" in place.
        for (const QString& path : {entry.edfPath, entry.expPath}) {
            QFile file(path);
            if (file.exists() && !file.remove()) {
                failed.append({entry.name, file.errorString()});
                break;
            }
        }
    }
    return failed;
}

} // namespace RecoveryFolder
