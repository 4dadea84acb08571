#include "devices/recordfiles/recordpairwriter.h"

#include "core/files/fileutilities.h"
#include "devices/recordfiles/recordfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <memory>

namespace {

// The room of a record's files lies below the devices' own, and their log
// category with them.
Q_LOGGING_CATEGORY(lcRecordFiles, "vasomer.devices.recordfiles")

// A part's name: the name of the file it is for, the mark, and a tag of
// TagLength small letters or digits.
const QLatin1String PartMark(".vasomer-part-");
constexpr int TagLength = 8;

QString randomTag()
{
    static const char characters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString tag;
    for (int i = 0; i < TagLength; ++i)
        tag += QLatin1Char(characters[QRandomGenerator::global()->bounded(int(sizeof characters) - 1)]);
    return tag;
}

// A name partName() gives for an ".edf" or an ".exp" (the only files
// written through parts), the name of that file captured.
const QRegularExpression& partPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(.+\\.(?:edf|exp))%1[a-z0-9]{%2}$")
                                                .arg(QRegularExpression::escape(PartMark), QString::number(TagLength)));
    return pattern;
}

FileOperations::FileFailure failureOf(const QString& systemText, bool reading = false)
{
    FileOperations::FileFailure failure;
    failure.reason = FileOperations::failureReasonOf(systemText);
    failure.reading = reading;
    failure.systemText = systemText;
    return failure;
}

// An ".exp" part file beside its placed ".edf" that should take the record's
// name: whole, and newer than the ".exp" there (when there is one).
bool completesPair(const QString& part, const QFileInfo& edf, const QFileInfo& placed)
{
    if (!RecordFolder::isRegularFile(edf))
        return false;
    if (placed.exists() || placed.isSymLink()) {
        if (!RecordFolder::isRegularFile(placed) || QFileInfo(part).lastModified() <= placed.lastModified())
            return false;
    }
    return RecordFolder::propertiesKind(part) == RecordFolder::PropertiesKind::Record;
}

} // namespace

struct RecordPairWriter::Private
{
    QString edfPath;
    QString expPath;
    Placing placing = Placing::New;
    Cut cut;
    bool wasCut = false;
    QString expPart;
    QString edfPart;
    // Written by someone else's code, which may not have flushed it.
    bool edfPartUnsynced = false;
    QString edfSource;
    // The ".edf" was copied from its source across disks: the source goes
    // once the pair is in place.
    bool removeSourceAfter = false;
    FileOperations::FileFailure failure;
    QString failedPath;

    bool stop(Step step)
    {
        wasCut = cut && cut(step);
        return wasCut;
    }

    bool fail(const QString& path, const FileOperations::FileFailure& why)
    {
        failure = why;
        failedPath = path;
        return false;
    }

    // An empty part file for `path`, made here, never over another file,
    // and left open in `file` for writing, unbuffered.
    QString createPart(const QString& path, QFile* file)
    {
        // Another draw where a name is taken (another writer's at that moment).
        for (int attempt = 0; attempt < 8; ++attempt) {
            const QString candidate = partName(path, randomTag());
            file->setFileName(candidate);
            if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
                return candidate;
            if (!file->exists()) {
                fail(path, failureOf(file->errorString()));
                return QString();
            }
        }
        fail(path, failureOf(qt_error_string(EEXIST)));
        return QString();
    }

    // A whole copy of `source` under a part name for `path`.
    QString copyToPart(const QString& source, const QString& path)
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const QString candidate = partName(path, randomTag());
            FileOperations::FileFailure why;
            if (FileOperations::copyToNewFile(source, candidate, &why))
                return candidate;
            if (why.reading || why.reason != FileOperations::FileFailure::Exists) {
                fail(why.reading ? source : path, why);
                return QString();
            }
        }
        fail(path, failureOf(qt_error_string(EEXIST)));
        return QString();
    }

    bool write(const QString& path, const Fill& fill, QString* part, Step created, Step written)
    {
        QFile file;
        *part = createPart(path, &file);
        if (part->isEmpty())
            return false;
        file.close();
        if (stop(created))
            return false;
        FileOperations::FileFailure why;
        if (!fill(*part, &why)) {
            QFile::remove(*part);
            part->clear();
            return fail(path, why);
        }
        return !stop(written);
    }

    // `bytes` written into the part file itself, which is on the disk before
    // it takes its name.
    bool write(const QString& path, const QByteArray& bytes, QString* part, Step created, Step written)
    {
        QFile file;
        *part = createPart(path, &file);
        if (part->isEmpty())
            return false;
        // A cut leaves the part file as a kill leaves it: empty.
        if (stop(created))
            return false;
        const bool whole = FileUtilities::writeAll(file, bytes.constData(), bytes.size());
        QString error = file.errorString();
        if (whole) {
            FileOperations::syncFile(file.handle());
            // A file system may tell of a failed write only when the file closes.
            file.close();
            error = file.errorString();
        }
        if (!whole || file.error() != QFileDevice::NoError) {
            file.close();
            QFile::remove(*part);
            part->clear();
            return fail(path, failureOf(error));
        }
        return !stop(written);
    }

    bool copy(const QString& source, const QString& path, QString* part, Step created, Step written)
    {
        *part = copyToPart(source, path);
        if (part->isEmpty())
            return false;
        return !stop(created) && !stop(written);
    }

    // `from` takes the name `to` as the placing says.
    bool rename(const QString& from, const QString& to, bool unsynced)
    {
        if (placing == Placing::Replace) {
            QString error;
            if (FileOperations::replaceFile(from, to, &error))
                return true;
            return fail(to, failureOf(error));
        }
        if (unsynced) {
            QFile file(from);
            if (file.open(QIODevice::ReadOnly))
                FileOperations::syncFile(file.handle());
        }
        FileOperations::FileFailure why;
        return FileOperations::renameNew(from, to, &why) || fail(to, why);
    }

    bool placeEdf(bool* existed)
    {
        *existed = QFileInfo::exists(edfPath);
        if (edfSource.isEmpty()) {
            if (!rename(edfPart, edfPath, edfPartUnsynced))
                return false;
            edfPart.clear();
            return true;
        }
        FileOperations::FileFailure why;
        if (FileOperations::renameNew(edfSource, edfPath, &why))
            return true;
        // A rename cannot cross disks: the file is copied in as a part, and
        // its source goes once the pair is whole.
        if (why.reason != FileOperations::FileFailure::Other)
            return fail(edfPath, why);
        edfPart = copyToPart(edfSource, edfPath);
        if (edfPart.isEmpty() || !rename(edfPart, edfPath, false))
            return false;
        edfPart.clear();
        removeSourceAfter = true;
        return true;
    }

    // The part files not placed go (a failure, not a cut).
    bool discard()
    {
        for (QString* part : {&expPart, &edfPart}) {
            if (!part->isEmpty())
                QFile::remove(*part);
            part->clear();
        }
        return false;
    }

    // The placed ".edf" goes back where it came from, or goes.
    void takeBackEdf(bool existed)
    {
        if (!edfSource.isEmpty() && !removeSourceAfter) {
            if (!FileOperations::renameNew(edfPath, edfSource))
                qCWarning(lcRecordFiles).noquote() << "Record" << edfPath << "could not go back to" << edfSource;
        } else if (placing == Placing::New || !existed) {
            QFile::remove(edfPath);
        }
    }
};

RecordPairWriter::RecordPairWriter(const QString& basePath, Placing placing)
    : d(std::make_unique<Private>())
{
    d->edfPath = basePath + QStringLiteral(".edf");
    d->expPath = basePath + QStringLiteral(".exp");
    d->placing = placing;
}

RecordPairWriter::~RecordPairWriter()
{
    // A cut stands for a kill: what it left stays for the tidy to find.
    if (!d->wasCut) {
        for (const QString& part : {d->expPart, d->edfPart}) {
            if (!part.isEmpty())
                QFile::remove(part);
        }
    }
}

QString RecordPairWriter::edfPath() const
{
    return d->edfPath;
}

QString RecordPairWriter::expPath() const
{
    return d->expPath;
}

void RecordPairWriter::setCut(Cut cut)
{
    d->cut = std::move(cut);
}

bool RecordPairWriter::wasCut() const
{
    return d->wasCut;
}

bool RecordPairWriter::writeExp(const QByteArray& bytes)
{
    return d->write(d->expPath, bytes, &d->expPart, Step::ExpTemporaryCreated, Step::ExpTemporaryWritten);
}

bool RecordPairWriter::copyExp(const QString& source)
{
    return d->copy(source, d->expPath, &d->expPart, Step::ExpTemporaryCreated, Step::ExpTemporaryWritten);
}

bool RecordPairWriter::writeEdf(const Fill& fill)
{
    d->edfPartUnsynced = true;
    return d->write(d->edfPath, fill, &d->edfPart, Step::EdfTemporaryCreated, Step::EdfTemporaryWritten);
}

bool RecordPairWriter::copyEdf(const QString& source)
{
    return d->copy(source, d->edfPath, &d->edfPart, Step::EdfTemporaryCreated, Step::EdfTemporaryWritten);
}

void RecordPairWriter::moveEdf(const QString& source)
{
    d->edfSource = source;
}

bool RecordPairWriter::place()
{
    bool edfExisted = true;
    const bool withEdf = !d->edfPart.isEmpty() || !d->edfSource.isEmpty();
    if (withEdf) {
        if (!d->placeEdf(&edfExisted))
            return d->discard();
        if (d->stop(Step::EdfInPlace))
            return false;
    }
    if (!d->expPart.isEmpty()) {
        if (!d->rename(d->expPart, d->expPath, false)) {
            qCDebug(lcRecordFiles).noquote() << "Record" << d->expPath << "not moved into place:" << d->failure.systemText;
            if (withEdf)
                d->takeBackEdf(edfExisted);
            return d->discard();
        }
        d->expPart.clear();
    }
    if (d->stop(Step::ExpInPlace))
        return false;
    if (d->removeSourceAfter)
        QFile::remove(d->edfSource);
    return true;
}

const FileOperations::FileFailure& RecordPairWriter::failure() const
{
    return d->failure;
}

QString RecordPairWriter::failedPath() const
{
    return d->failedPath;
}

QString RecordPairWriter::failureText(const FileOperations::FileFailure& failure)
{
    return failure.systemText.isEmpty() ? qt_error_string(EINVAL) : failure.systemText;
}

QString RecordPairWriter::partName(const QString& path, const QString& tag)
{
    return path + PartMark + tag;
}

QString RecordPairWriter::placedName(const QString& partFileName)
{
    const QRegularExpressionMatch match = partPattern().match(partFileName);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool RecordPairWriter::isPartName(const QString& fileName)
{
    return !placedName(fileName).isEmpty();
}

QStringList RecordPairWriter::tidy(const QString& folder)
{
    QStringList handled;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return handled;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QFileInfo info(dir.filePath(name));
        // A link of such a name is not a writer's: writers make plain files.
        // Nor is a named pipe, a socket or a device, which a rename would
        // pass on to a record's name.
        if (!RecordFolder::isRegularFile(info))
            continue;
        const QString target = placedName(name);
        if (target.isEmpty())
            continue;
        // The ".exp" part beside its placed ".edf" takes the record's name.
        if (target.endsWith(QLatin1String(".exp"))) {
            const QString exp = dir.filePath(target);
            const QFileInfo edf(RecordFolder::companionFile(exp, QStringLiteral("edf")));
            const QFileInfo placed(RecordFolder::companionFile(exp, QStringLiteral("exp")));
            if (completesPair(info.filePath(), edf, placed)
                && FileOperations::replaceFile(info.filePath(), placed.filePath())) {
                handled.append(name);
                continue;
            }
        }
        if (QFile::remove(info.filePath()))
            handled.append(name);
    }
    return handled;
}
