/*
 * Gathers helpers for folder paths, listings, sizes, file names, saving and base64 text. Folder
 * paths pass through FolderSlash, which gives forward slashes and a trailing slash, so
 * GetSubfolders and CopyFolderStructure can join names by plain concatenation. Listings recurse
 * without following links. commitSaveFile flushes, syncs and commits a QSaveFile, letting an
 * optional LongTask cancel before the commit. writeFailureReason turns a system error text into a
 * message through FileOperations::failureReasonOf.
 */
#include "core/files/fileutilities.h"

#include "core/files/fileoperations.h"
#include "core/logcategories.h"
#include "core/threads/longtask.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const QRegularExpression& forbiddenCharacters()
{
    // Slash, backslash, colon, star, question mark, angle brackets and double quote;
    // acceptableFileName rejects a name holding any of them.
    static const QRegularExpression pattern(QStringLiteral(R"([/\\:*?<>"])"));
    return pattern;
}

const QRegularExpression& extensionCleaning()
{
    // Strips every star and dot, so ".txt" and "*.txt" both become "txt" before getFilesOfTypes
    // puts "*." in front.
    static const QRegularExpression pattern(QStringLiteral(R"([*.]+)"));
    return pattern;
}

} // namespace

QString FileUtilities::FolderSlash(QString path)
{
    // An empty path stays empty rather than becoming "/".
    if (path.isEmpty())
        return path;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // One pass over non-overlapping pairs: "a//b" becomes "a/b", but "a///b" only becomes "a//b",
    // and "\\server" becomes "/server".
    path.replace(QStringLiteral("//"), QStringLiteral("/"));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool FileUtilities::createIfNotExists(QString folder)
{
    QDir dir(folder);
    if (dir.exists())
        return true;
    // mkpath creates every missing parent as well.
    return dir.mkpath(dir.absolutePath());
}

bool FileUtilities::clearFolder(QString folder, bool leaveRemoved)
{
    // The data folder is the current directory: an empty path or "." would
    // remove every record, and a root the whole disk.
    const QString cleaned = QDir::cleanPath(folder.trimmed());
    // The trimmed original is tested too, because cleanPath of an empty string is empty rather
    // than ".".
    if (folder.trimmed().isEmpty() || cleaned == QLatin1String("."))
        return false;
    QDir dir(folder);
    if (!dir.exists())
        return false;
    // The canonical path also catches a link that resolves to a root.
    if (QDir(dir.absolutePath()).isRoot() || QDir(dir.canonicalPath()).isRoot())
        return false;
    const bool removed = dir.removeRecursively();
    // Unless leaveRemoved, the folder is recreated empty; the result still reports only whether
    // the removal succeeded.
    if (!leaveRemoved)
        createIfNotExists(folder);
    return removed;
}

QStringList FileUtilities::GetSubfolders(QString folder, bool fullPaths, bool recursive)
{
    QStringList result;
    folder = FolderSlash(folder);
    // Links are not followed: a link loop would otherwise recurse forever.
    const QStringList entries = QDir(folder).entryList(QDir::Dirs | QDir::NoSymLinks,
                                                       QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        // Skips hidden dot-names, which also drops "." and "..".
        if (entry.startsWith(QLatin1Char('.')))
            continue;
        const QString name = FolderSlash(entry);
        result.append(fullPaths ? folder + name : name);
        if (recursive) {
            // Names below come back relative to this subfolder: for "a/" holding "b/", the results
            // are "a/" and then "a/b/".
            const QStringList below = GetSubfolders(folder + name, false, true);
            for (const QString& sub : below)
                result.append(fullPaths ? folder + name + sub : name + sub);
        }
    }
    return result;
}

void FileUtilities::CopyFolderStructure(QString sourceFolder, QString targetFolder, bool copyFiles)
{
    sourceFolder = FolderSlash(sourceFolder);
    targetFolder = FolderSlash(targetFolder);
    createIfNotExists(targetFolder);
    const QStringList folders = GetSubfolders(sourceFolder, false, true);
    for (const QString& folder : folders)
        createIfNotExists(targetFolder + folder);
    if (!copyFiles)
        return;
    const QString absoluteSource = QDir(sourceFolder).absolutePath() + QLatin1Char('/');
    // An empty extension means no name filter, so directories are listed too; the isDir test below
    // skips them.
    const QStringList files = getFilesOfType(sourceFolder, QString(), true, true);
    for (const QString& file : files) {
        // Listed files are absolute, so the absolute source prefix is cut off to rebuild the same
        // relative path under the target.
        const QString relative = file.startsWith(absoluteSource) ? file.mid(absoluteSource.size()) : file;
        if (QFileInfo(file).isDir())
            continue;
        // QFile::copy does not overwrite a target that already exists.
        QFile::copy(file, targetFolder + relative);
    }
}

QStringList FileUtilities::getFilesOfType(QString folder, QString extension, bool recursive, bool fullPaths)
{
    return getFilesOfTypes(folder, QStringList{extension}, recursive, fullPaths);
}

QStringList FileUtilities::getFilesOfTypes(QString folder, QStringList extensions, bool recursive,
                                           bool fullPaths)
{
    QStringList result;
    QDir dir(folder);
    if (!dir.exists())
        return result;
    const QString absolute = dir.absolutePath();

    QStringList filters;
    // Empty extensions add no filter; if every extension is empty, all entries are listed.
    for (QString extension : std::as_const(extensions)) {
        if (extension.isEmpty())
            continue;
        extension.remove(extensionCleaning());
        filters.append(QStringLiteral("*.") + extension);
    }
    if (!filters.isEmpty())
        dir.setNameFilters(filters);

    const QStringList names = dir.entryList();
    for (const QString& name : names)
        result.append(fullPaths ? absolute + QLatin1Char('/') + name : name);

    if (recursive) {
        const QStringList subfolders = QDir(absolute).entryList(
            QDir::AllDirs | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QString& sub : subfolders) {
            const QStringList below =
                getFilesOfTypes(absolute + QLatin1Char('/') + sub, extensions, true, false);
            for (const QString& entry : below) {
                const QString relative = sub + QLatin1Char('/') + entry;
                result.append(fullPaths ? absolute + QLatin1Char('/') + relative : relative);
            }
        }
    }
    return result;
}

qint64 FileUtilities::dirsize(QString folder)
{
    qint64 size = 0;
    QDir dir(folder);
    // Without QDir::Hidden, hidden files and folders are not counted. Linked entries are skipped
    // as well.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (entry.isDir())
            size += dirsize(folder + QLatin1Char('/') + name);
        else
            size += entry.size();
    }
    return size;
}

qint64 FileUtilities::filesize(QString path)
{
    // A missing path counts as 0 bytes.
    return QFile::exists(path) ? QFileInfo(path).size() : 0;
}

QString FileUtilities::filesizeNice(QString path)
{
    // A missing path gives an empty string, not "0 B".
    if (!QFileInfo::exists(path))
        return QString();
    return filesizeNice(QFileInfo(path).size(), 2);
}

QString FileUtilities::filesizeNice(qint64 size, int decimals)
{
    // The unit names are only marked for translation here; they are translated in the "Filesize"
    // context when returned.
    static const char* const units[] = {QT_TRANSLATE_NOOP("Filesize", "B"),
                                        QT_TRANSLATE_NOOP("Filesize", "KB"),
                                        QT_TRANSLATE_NOOP("Filesize", "MB"),
                                        QT_TRANSLATE_NOOP("Filesize", "GB"),
                                        QT_TRANSLATE_NOOP("Filesize", "TB")};
    constexpr int lastUnit = 4;
    double value = double(size);
    int steps = 0;
    // Beyond terabytes the number simply grows: TB is the largest unit shown.
    while (value > 1024.0 && steps < lastUnit) {
        // Each step divides by 1024. For 1536 bytes with 2 decimals, the value becomes 1.5 and the
        // result is "1.50 KB". Exactly 1024 stays "1024 B" because the test is strict.
        value *= 0.0009765625;
        ++steps;
    }
    // Plain bytes are shown without decimals.
    const QString number = QString::number(value, 'f', steps == 0 ? 0 : decimals);
    return number + QLatin1Char(' ') + QCoreApplication::translate("Filesize", units[steps]);
}

QString FileUtilities::filename(QString path, bool keepSuffix)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString suffix = info.suffix();
    if (keepSuffix || suffix.isEmpty())
        return name;
    // The extra 1 removes the dot: "archive.tar.gz" becomes "archive.tar".
    return name.left(name.size() - suffix.size() - 1);
}

QString FileUtilities::filetype(QString path)
{
    return QFileInfo(path).suffix();
}

QString FileUtilities::replaceFileSuffix(QString path, QString newSuffix)
{
    const QString suffix = QFileInfo(path).suffix();
    // A path without a suffix yields an empty string, not the path itself.
    if (suffix.isEmpty())
        return QString();
    // The dot is kept and newSuffix goes after it, so "a.txt" with "md" gives "a.md".
    return path.left(path.size() - suffix.size()) + newSuffix;
}

bool FileUtilities::commitSaveFile(QSaveFile& file, QString* error, LongTask* task)
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!file.isOpen())
        return fail(QStringLiteral("The file %1 is not open for writing").arg(file.fileName()));
    if (task)
        task->beginFinishing();
    // Qt buffers up to 16 KiB of writes and, when less is pending, writes it
    // only inside commit(). commit() does not report a failure of that last
    // write (a full disk): it renames the short temporary file over the old
    // one. Flushing first lets the failure show while the old file still
    // stands.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString message = file.errorString();
        file.cancelWriting();
        return fail(message);
    }
    if (task) {
        // commit() syncs too, past the point where a cancel could stop it; a
        // large file on a slow disk takes seconds, which belong here.
        if (!task->isCancelled())
            FileOperations::syncFile(file.handle());
        if (!task->beginCommit()) {
            file.cancelWriting();
            // A refused commit leaves the error set to an empty string. The temporary file is
            // discarded and the old file is kept.
            return fail(QString());
        }
    }
    // On failure, QSaveFile discards the temporary file.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool FileUtilities::writeAll(QIODevice& device, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 written = device.write(data, size);
        // A write of 0 ends the loop with false instead of retrying forever on a device that
        // accepts nothing.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool FileUtilities::writeAll(QIODevice& device, const QByteArray& bytes)
{
    return writeAll(device, bytes.constData(), bytes.size());
}

QString FileUtilities::writeFailureReason(const QString& folder, const QString& systemText)
{
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    // A missing folder is reported first, whatever the system text says.
    if (!QFileInfo(folder).isDir())
        return QCoreApplication::translate("FileUtilities", "The folder \"%1\" does not exist.").arg(shown);
    switch (FileOperations::failureReasonOf(systemText)) {
    case FileOperations::FileFailure::NoRoom:
        return QCoreApplication::translate("FileUtilities", "There is no room for the file on the disk of \"%1\".")
            .arg(shown);
    case FileOperations::FileFailure::NoPermission:
        return QCoreApplication::translate("FileUtilities", "There is no permission to write into \"%1\".").arg(shown);
    default:
        break;
    }
    // Reasons other than no room and no permission fall back to the system's own text, then to a
    // generic message.
    if (!systemText.isEmpty())
        return systemText;
    return QCoreApplication::translate("FileUtilities", "The file could not be written into \"%1\".").arg(shown);
}

bool FileUtilities::removeFile(QString path)
{
    if (!QFile::exists(path))
        return false;
    QFile file(path);
    // Makes a read-only file removable. All other permission bits are dropped, even if the removal
    // then fails.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool removed = file.remove();
    if (!removed)
        qCDebug(lcCore) << "REMOVE BAD" << path << file.errorString();
    return removed;
}

bool FileUtilities::acceptableFileName(QString name)
{
    return !name.contains(forbiddenCharacters());
}

QString FileUtilities::base64_encode(QString text)
{
    // The text is encoded as UTF-8 first; the base64 output is pure ASCII, so Latin-1 is enough.
    return base64_encode(text.toUtf8());
}

QString FileUtilities::base64_encode(QByteArray bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QString FileUtilities::base64_decode(QString text)
{
    // The decoded bytes are read as UTF-8.
    return QString::fromUtf8(QByteArray::fromBase64(text.toUtf8()));
}

QByteArray FileUtilities::base64_decode(const QByteArray& bytes)
{
    return QByteArray::fromBase64(bytes);
}

QByteArray FileUtilities::base64_decode_as_bytes(QString text)
{
    return QByteArray::fromBase64(text.toUtf8());
}

QString FileUtilities::base64_decodeFromPercentEncoding(QString text)
{
    // Only upper-case escapes are undone: "%2b" stays as it is.
    text.replace(QStringLiteral("%2B"), QStringLiteral("+"));
    text.replace(QStringLiteral("%3D"), QStringLiteral("="));
    text.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    text.replace(QStringLiteral("%2C"), QStringLiteral(","));
    return base64_decode(text);
}

QString FileUtilities::base64_decodeFromPercentEncoding(QByteArray data)
{
    return base64_decodeFromPercentEncoding(QString::fromUtf8(data));
}
