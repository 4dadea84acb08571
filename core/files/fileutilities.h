#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class LongTask;
class QIODevice;
class QSaveFile;

// Everyday file and folder work: normalised folder paths, listings, copies,
// removal, sizes, file-name parts and Base64. Stateless; callable from any thread.
class FileUtilities
{
public:
    FileUtilities() = delete;

    // "/" as separator, no doubled slashes, a trailing "/"; empty stays empty.
    static QString FolderSlash(QString path);
    static bool createIfNotExists(QString folder);
    // Removes the folder with its content; unless leaveRemoved, makes it again,
    // empty. Refuses an empty path, "." and a file-system root.
    static bool clearFolder(QString folder, bool leaveRemoved = false);
    // Subfolders in name order (pre-order when recursive); dot-folders and
    // symbolic links are passed over.
    static QStringList GetSubfolders(QString folder, bool fullPaths = false, bool recursive = false);
    static void CopyFolderStructure(QString sourceFolder, QString targetFolder, bool copyFiles = false);
    static QStringList getFilesOfType(QString folder, QString extension, bool recursive = false,
                                      bool fullPaths = true);
    static QStringList getFilesOfTypes(QString folder, QStringList extensions, bool recursive = false,
                                       bool fullPaths = true);
    static qint64 dirsize(QString folder);
    static qint64 filesize(QString path);
    static QString filesizeNice(QString path);
    static QString filesizeNice(qint64 size, int decimals = 2);
    static QString filename(QString path, bool keepSuffix = false);
    static QString filetype(QString path);
    // Empty when the path has no suffix.
    static QString replaceFileSuffix(QString path, QString newSuffix);
    static bool removeFile(QString path);
    // Finishes a save through QSaveFile: writes out what is still buffered,
    // and only when every byte reached the disk replaces the old file with the
    // new one. On any failure the new content is dropped, the old file stays
    // as it was, and the error text (when asked for) says why. Every save
    // through QSaveFile ends here rather than in a bare commit().
    //
    // With a task, the save is its finishing and its commit (LongTask): the
    // bytes are sent to the disk while a cancel still stops the save, so that
    // the commit that cannot be stopped is only the replacing. A cancelled
    // task drops the new content as a failure does, with an empty error text.
    static bool commitSaveFile(QSaveFile& file, QString* error = nullptr, LongTask* task = nullptr);
    // Writes all `size` bytes into `device`, going on after a short write:
    // false once it refuses to take more, its errorString() then saying why.
    // Every write that must be whole goes through here. A file is best opened
    // QIODevice::Unbuffered: a disk that fills up takes part of a write
    // before it refuses the rest, and a buffered QFileDevice takes that part
    // for the failure itself and loses the reason.
    static bool writeAll(QIODevice& device, const char* data, qint64 size);
    static bool writeAll(QIODevice& device, const QByteArray& bytes);
    // Why a file could not be written into `folder`, as a sentence for the
    // person: the folder does not exist, its disk has no room for the file,
    // or there is no permission to write there; else the system's own text
    // (`systemText`: QFileDevice::errorString(), or qt_error_string() of a C
    // library's error), or without one that the file could not be written
    // there. Translated in the context "FileUtilities".
    static QString writeFailureReason(const QString& folder, const QString& systemText);
    static bool acceptableFileName(QString name);

    static QString base64_encode(QString text);
    static QString base64_encode(QByteArray bytes);
    static QString base64_decode(QString text);
    static QByteArray base64_decode(const QByteArray& bytes);
    static QByteArray base64_decode_as_bytes(QString text);
    static QString base64_decodeFromPercentEncoding(QString text);
    static QString base64_decodeFromPercentEncoding(QByteArray data);
};
