#include "devices/records/recoveryfolder.h"

#include "core/files/fileutilities.h"
#include "core/platform/platform.h"
#include "devices/logcategories.h"
#include "devices/records/recordfolder.h"
#include "devices/vasomerexperiment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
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
        return isRegular(base + QStringLiteral(".edf")) && isRegular(base + QStringLiteral(".exp"))
               && RecordFolder::sameContents(base + QStringLiteral(".exp"), exp)
               && RecordFolder::sameContents(base + QStringLiteral(".edf"), edf);
    }

    // A record there under `name` or "<name> (n)" whose ".exp" equals `exp`,
    // its ".edf" beside it.
    bool holdsProperties(const QString& name, const QString& exp)
    {
        ensureTidied();
        const QString folder = FileUtilities::FolderSlash(m_folder);
        const QString renamed = name + QStringLiteral(" (");
        for (const QString& candidate : std::as_const(m_names)) {
            if (!candidate.endsWith(QLatin1String(".exp")))
                continue;
            const QString base = candidate.chopped(4);
            if (base != name && !(base.startsWith(renamed) && isCount(base.mid(renamed.size()))))
                continue;
            if (isRegular(folder + base + QStringLiteral(".edf")) && RecordFolder::sameContents(folder + candidate, exp))
                return true;
        }
        return false;
    }

    void ensureTidied()
    {
        if (m_tidied || m_folder.isEmpty())
            return;
        m_tidied = true;
        RecordFolder::removeSaveLeftovers(m_folder);
        m_names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden);
    }

private:
    static bool isRegular(const QString& path)
    {
        const QFileInfo info(path);
        return info.isFile() && !info.isSymLink();
    }

    // "2)", "13)": the count RecordFolder::freeName puts after a name.
    static bool isCount(QStringView text)
    {
        if (text.size() < 2 || !text.endsWith(QLatin1Char(')')))
            return false;
        for (const QChar c : text.chopped(1)) {
            if (!c.isDigit())
                return false;
        }
        return true;
    }

    const QString m_folder;
    QStringList m_names;
    bool m_tidied = false;
};

// `name` in `folder` where nothing has it yet: "x.edf", else "x (2).edf" ...
QString freePath(const QDir& folder, const QString& name)
{
    const QFileInfo info(name);
    QString candidate = name;
    for (int n = 2; QFileInfo::exists(folder.filePath(candidate)); ++n)
        candidate = info.completeBaseName() + QStringLiteral(" (%1).").arg(n) + info.suffix();
    return folder.filePath(candidate);
}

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
    QFile source(from);
    if (!Platform::openRegularFile(source, error)) {
        if (error->isEmpty())
            *error = qt_error_string(EINVAL);
        return QString();
    }
    const QByteArray bytes = source.readAll();
    const QString part = RecordFolder::createUnfinishedExp(expPath, error);
    if (part.isEmpty())
        return QString();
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

Contents read(const QString& folder, const QString& recordsFolder)
{
    Contents contents;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return contents;
    RecordFolder::removeSaveLeftovers(folder);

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
            contents.setAside.append({it.key(), damage, setAside(folder, pair)});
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
        const QString base = folder + name;
        const QString edfPath = base + QStringLiteral(".") + EdfSuffix;
        const QString expPath = base + QStringLiteral(".") + ExpSuffix;
        QString error;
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
        taken.insert(name.toLower());
        if (!Platform::replaceFile(part, expPath, &error)) {
            // The signals go back rather than stand without their properties.
            QFile::rename(edfPath, entry.edfPath);
            QFile::remove(part);
            outcome.failed.append({entry.name, error});
            continue;
        }
        QFile::remove(entry.expPath);
        outcome.saved.append({entry.name, expPath});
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
                failed.append({entry.name, file.errorString()});
                break;
            }
        }
    }
    return failed;
}

} // namespace RecoveryFolder
