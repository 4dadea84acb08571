#include "core/files/fileoperations.h"

#include "core/files/fileutilities.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace FileOperations {

bool replaceFile(const QString& from, const QString& to, QString* error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // Without the flush a crash soon after the rename could leave the name
    // on an empty file on file systems that delay allocation.
    const int fd = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0 || ::rename(source.constData(), target.constData()) != 0) {
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = qt_error_string(code);
        return false;
    }
    ::close(fd);
    return true;
}

namespace {

// A descriptor for reading `name` when it is a regular file (or a link to
// one, unless links are not followed), opened without waiting; -1
// otherwise, with the system's error code in `code`, or 0 for something
// that is no regular file.
int openRegularForReading(const QByteArray& name, int* code, Links links = Links::Followed)
{
    // Without O_NONBLOCK opening a named pipe waits for a writer, for ever;
    // the type is then taken from what was opened, not from the name, which
    // another program may point elsewhere in between.
    const int noLinks = links == Links::NotFollowed ? O_NOFOLLOW : 0;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noLinks);
    if (fd < 0) {
        // A link where none is followed is no regular file.
        *code = noLinks != 0 && errno == ELOOP ? 0 : errno;
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        *code = errno;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        *code = 0;
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

bool openRegularFile(QFile& file, QString* error, Links links)
{
    if (error)
        error->clear();
    int code = 0;
    const int fd = openRegularForReading(QFile::encodeName(file.fileName()), &code, links);
    if (fd < 0) {
        if (error && code != 0)
            *error = qt_error_string(code);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

FileFailure failureOf(int code, bool reading)
{
    FileFailure failure;
    failure.reading = reading;
    failure.systemText = qt_error_string(code);
    switch (code) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        failure.reason = FileFailure::NoRoom;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        failure.reason = FileFailure::NoPermission;
        break;
    case ENOENT:
    case ENOTDIR:
        failure.reason = FileFailure::Missing;
        break;
    case EEXIST:
        failure.reason = FileFailure::Exists;
        break;
    default:
        failure.reason = FileFailure::Other;
        break;
    }
    return failure;
}

bool fail(FileFailure* failure, int code, bool reading)
{
    if (failure)
        *failure = failureOf(code, reading);
    return false;
}

// Writes all of `size` bytes into the open descriptor `fd`
// (FileUtilities::writeAll); false, with why in `why`, where the system
// refused them.
bool writeAll(int fd, const char* data, qint64 size, FileFailure* why)
{
    QFile file;
    if (file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)
        && FileUtilities::writeAll(file, data, size))
        return true;
    // Qt keeps the system's text of the error, which tells the reason.
    why->reading = false;
    why->systemText = file.errorString();
    why->reason = failureReasonOf(why->systemText);
    return false;
}

} // namespace

bool copyToNewFile(const QString& from, const QString& to, FileFailure* failure)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // A named pipe chosen in place of a file would hold the copy in open()
    // until something writes into it, with no way to cancel it.
    int readCode = 0;
    const int in = openRegularForReading(source, &readCode);
    if (in < 0 && readCode != 0)
        return fail(failure, readCode, true);
    if (in < 0) {
        if (failure) {
            *failure = FileFailure();
            failure->reason = FileFailure::NotAFile;
            failure->reading = true;
        }
        return false;
    }
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return fail(failure, code, false);
    }
    const auto abandon = [&](const FileFailure& why) {
        ::close(in);
        ::close(out);
        ::unlink(target.constData());
        if (failure)
            *failure = why;
        return false;
    };
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return abandon(failureOf(errno, true));
        }
        if (got == 0)
            break;
        FileFailure why;
        if (!writeAll(out, buffer.data(), got, &why))
            return abandon(why);
    }
    // A disk that delays allocation, or a network share, may tell of a full
    // disk only here; and the copy is on the disk before it takes its name.
    if (::fsync(out) != 0)
        return abandon(failureOf(errno, false));
    ::close(in);
    if (::close(out) != 0) {
        const int code = errno;
        ::unlink(target.constData());
        return fail(failure, code, false);
    }
    return true;
}

bool renameNew(const QString& from, const QString& to, FileFailure* failure)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems that do not know the flag say EINVAL.
    if (errno != EINVAL)
        return fail(failure, errno, false);
#endif
    // A second name that fails where one exists, then the first name goes.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    const int code = errno;
    // File systems without links (FAT on a memory stick): a look first, and
    // only then the plain rename, which would replace.
    if (code != EPERM && code != ENOTSUP && code != EOPNOTSUPP && code != EMLINK)
        return fail(failure, code, false);
    struct stat info;
    if (::lstat(target.constData(), &info) == 0)
        return fail(failure, EEXIST, false);
    if (::rename(source.constData(), target.constData()) != 0)
        return fail(failure, errno, false);
    return true;
}

namespace {

// Where QFile::moveToTrash (Qt 6.4) puts a file, found by its rules (those
// of freedesktop.org's trash): `bin` the recycle bin, `notePath` the path
// its note gives for the file.
struct BinPlace
{
    QString bin;
    QString notePath;
};

// A bin folder "<top>/<name>" as Qt takes it: made for this user alone
// where missing (only when `make`), and a folder.
QString binFolder(const QString& top, const QString& name, bool make)
{
    const QString folder = top + QLatin1Char('/') + name;
    if (make && ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    return QFileInfo(folder).isDir() ? folder : QString();
}

// The bin that a file at `path` (absolute) goes to, as Qt finds it: a file
// on another volume than the home's goes to "<top>/.Trash/<uid>" where
// "<top>/.Trash" is a folder (no link) with the sticky bit, else to
// "<top>/.Trash-<uid>"; every other file, and one whose volume has neither,
// to the home's "<data home>/Trash". With `make` the folders Qt would make
// are made. An empty bin where none is had.
BinPlace binFor(const QString& path, bool make)
{
    BinPlace place;
    place.notePath = path;
    const QString folder = QFileInfo(path).absolutePath();
    // The volume of the file against that of the home, as Qt compares them;
    // the look at the device numbers spares the common case the reading of
    // the system's list of mounts.
    struct stat here;
    struct stat home;
    const bool sameDevice = ::stat(QFile::encodeName(folder).constData(), &here) == 0
                            && ::stat(QFile::encodeName(QDir::homePath()).constData(), &home) == 0
                            && here.st_dev == home.st_dev;
    if (!sameDevice) {
        const QStorageInfo volume(folder);
        if (volume.isValid() && volume != QStorageInfo(QDir::home())) {
            const QString top = volume.rootPath();
            const QString user = QString::number(::getuid());
            const QString dotTrash = (top == QLatin1String("/") ? QString() : top) + QStringLiteral("/.Trash");
            struct stat shared;
            if (::lstat(QFile::encodeName(dotTrash).constData(), &shared) == 0 && S_ISDIR(shared.st_mode)
                && (shared.st_mode & S_ISVTX))
                place.bin = binFolder(dotTrash, user, make);
            if (place.bin.isEmpty())
                place.bin = binFolder(top == QLatin1String("/") ? QString() : top, QStringLiteral(".Trash-") + user,
                                      make);
            if (!place.bin.isEmpty() && top != QLatin1String("/")) {
                place.notePath = path.mid(top.size());
                if (place.notePath.startsWith(QLatin1Char('/')))
                    place.notePath.remove(0, 1);
            }
        }
    }
    if (place.bin.isEmpty()) {
        place.notePath = path;
        const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Qt makes the home's bin only where its parent folder exists, which
        // a fresh home may lack.
        if (make && !dataHome.isEmpty())
            QDir().mkpath(dataHome);
        if (!dataHome.isEmpty())
            place.bin = binFolder(dataHome, QStringLiteral("Trash"), make);
    }
    return place;
}

// The longest name of a file in a folder, and the most a bin's note adds
// to a file's name when Qt tries its next name ("-0001.trashinfo").
constexpr int LongestName = NAME_MAX;
constexpr int NoteNameGrowth = 15;

// A failure of the bin's folder `folder`, with the system's reason.
bool binFails(FileFailure* failure, const QString& folder, int code)
{
    if (failure) {
        failure->reason = FileFailure::NoRecycleBin;
        failure->reading = false;
        failure->systemText = QStringLiteral("%1: %2").arg(folder, qt_error_string(code));
    }
    return false;
}

// The bin's folder `name` ("info", "files") inside `bin`, made when missing
// as Qt makes it; false, with the reason, where no folder stands there.
bool binPart(const QString& bin, const char* name, QString* folder, FileFailure* failure)
{
    *folder = bin + QLatin1Char('/') + QLatin1String(name);
    const QByteArray encoded = QFile::encodeName(*folder);
    struct stat status;
    if (::stat(encoded.constData(), &status) != 0 && ::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return binFails(failure, *folder, errno);
    if (::stat(encoded.constData(), &status) != 0)
        return binFails(failure, *folder, errno);
    if (!S_ISDIR(status.st_mode))
        return binFails(failure, *folder, ENOTDIR);
    return true;
}

// The most names tried for one file in the bin, as Qt names them: the
// file's own, then with "-0001" to "-9999".
constexpr int BinNames = 10000;

} // namespace

bool moveToTrash(const QString& path, QString* trashedPath, FileFailure* failure)
{
    // The move by freedesktop.org's rules, as Qt 6.4's QFile::moveToTrash
    // makes it (its bins, its names, a new note made with O_EXCL before the
    // move, a rename that never replaces and never copies across volumes),
    // in its place because of what was measured of it: while the bin's
    // "info" takes no new file (a read-only mount, a folder of root's or an
    // immutable one, a file in its place, a name too long) it tries one
    // name after another for ever, with no way to cancel; it writes the
    // note only after the move, so that a kill in between leaves a file the
    // bin cannot put back; and a look at the bin before each of its moves
    // made a removal of 1,000 records 1.17 times as slow (it reads the
    // system's list of mounts twice a file).
    if (trashedPath)
        trashedPath->clear();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return fail(failure, ENOENT, false);
    const QString name = info.fileName();
    // The names tried after the first one must fit as well.
    if (QFile::encodeName(name).size() + NoteNameGrowth > LongestName)
        return fail(failure, ENAMETOOLONG, false);
    const BinPlace place = binFor(info.absoluteFilePath(), true);
    if (place.bin.isEmpty()) {
        if (failure) {
            failure->reason = FileFailure::NoRecycleBin;
            failure->reading = false;
            failure->systemText.clear();
        }
        return false;
    }
    QString infoFolder;
    QString filesFolder;
    if (!binPart(place.bin, "info", &infoFolder, failure) || !binPart(place.bin, "files", &filesFolder, failure))
        return false;
    const QByteArray note = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(place.notePath, "/") + "\nDeletionDate="
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8()
                            + '\n';
    for (int n = 0; n < BinNames; ++n) {
        const QString entry = n == 0 ? name : name + QStringLiteral("-%1").arg(n, 4, 10, QLatin1Char('0'));
        const QString target = filesFolder + QLatin1Char('/') + entry;
        struct stat taken;
        if (::lstat(QFile::encodeName(target).constData(), &taken) == 0)
            continue;
        // The note first, made new: it keeps the name against other programs
        // that fill the bin meanwhile.
        const QByteArray notePath = QFile::encodeName(infoFolder + QLatin1Char('/') + entry + QStringLiteral(".trashinfo"));
        const int fd = ::open(notePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return binFails(failure, infoFolder, errno);
        }
        FileFailure notWritten;
        const bool written = writeAll(fd, note.constData(), note.size(), &notWritten);
        if (::close(fd) != 0 || !written) {
            if (written)
                notWritten = failureOf(errno, false);
            ::unlink(notePath.constData());
            if (failure)
                *failure = notWritten;
            return false;
        }
        FileFailure moved;
        if (renameNew(path, target, &moved)) {
            if (trashedPath)
                *trashedPath = target;
            return true;
        }
        ::unlink(notePath.constData());
        // Another program took the name between the look and the move.
        if (moved.reason == FileFailure::Exists)
            continue;
        if (failure)
            *failure = moved;
        return false;
    }
    return binFails(failure, filesFolder, EEXIST);
}

bool restoreFromTrash(const QString& trashedPath, const QString& path, FileFailure* failure)
{
    if (!renameNew(trashedPath, path, failure))
        return false;
    // The bin's note of a file "<bin>/files/<name>" is "<bin>/info/<name>.trashinfo".
    const QFileInfo trashed(trashedPath);
    QDir bin = trashed.dir();
    if (bin.dirName() == QLatin1String("files") && bin.cdUp())
        QFile::remove(bin.filePath(QStringLiteral("info/") + trashed.fileName() + QStringLiteral(".trashinfo")));
    return true;
}

namespace {

// A bin's note that Qt's names tie to a file from a path: in the bin a file
// from that path goes to, named as the file, or the same with "-" and four
// digits, then ".trashinfo"; `entry` is where its file lies in the bin.
struct NoteOfPath
{
    BinPlace place;
    QString notePath;
    QString entry;
};

// The notes of the file at `path` (absolute); `notesIn` keeps the names in
// each bin's "info" folder, read once per bin.
QList<NoteOfPath> notesOf(const QString& path, QHash<QString, QStringList>* notesIn)
{
    QList<NoteOfPath> notes;
    const BinPlace place = binFor(path, false);
    if (place.bin.isEmpty())
        return notes;
    const QString infoFolder = place.bin + QStringLiteral("/info");
    auto known = notesIn->find(place.bin);
    if (known == notesIn->end())
        known = notesIn->insert(place.bin, QDir(infoFolder).entryList(QDir::Files | QDir::Hidden | QDir::System));
    const QString name = QFileInfo(path).fileName();
    const QString suffix = QStringLiteral(".trashinfo");
    for (const QString& note : std::as_const(*known)) {
        if (!note.startsWith(name) || !note.endsWith(suffix))
            continue;
        const QString middle = note.mid(name.size(), note.size() - name.size() - suffix.size());
        const bool numbered = middle.size() == 5 && middle.at(0) == QLatin1Char('-')
                              && std::all_of(middle.begin() + 1, middle.end(), [](QChar c) { return c.isDigit(); });
        if (!middle.isEmpty() && !numbered)
            continue;
        notes.append({place, infoFolder + QLatin1Char('/') + note,
                      place.bin + QStringLiteral("/files/") + note.left(note.size() - suffix.size())});
    }
    return notes;
}

// The note's status (no link followed) when it is a regular file made no
// earlier than `since`.
bool noteMadeSince(const QString& notePath, const QDateTime& since, struct stat* status)
{
    return ::lstat(QFile::encodeName(notePath).constData(), status) == 0 && S_ISREG(status->st_mode)
           && QDateTime::fromSecsSinceEpoch(qint64(status->st_mtim.tv_sec)) >= since;
}

// The most a bin's note of one file holds: its head, a path and a date.
constexpr qint64 LongestNote = 64 * 1024;

// Whether the note at `notePath` is empty or names `notePath` of `place` as
// its file's path, as moveToTrash (and Qt's move) writes it.
bool noteNamesNothingElse(const QString& notePath, const BinPlace& place)
{
    QFile file(notePath);
    if (!openRegularFile(file, nullptr, Links::NotFollowed) || file.size() > LongestNote)
        return false;
    const QList<QByteArray> lines = file.read(LongestNote).split('\n');
    if (lines.size() == 1 && lines.first().isEmpty())
        return true;
    if (lines.first() != "[Trash Info]")
        return false;
    for (const QByteArray& line : lines) {
        if (line.startsWith("Path="))
            return QUrl::fromPercentEncoding(line.mid(5)) == place.notePath;
    }
    return false;
}

} // namespace

int completeTrashNotes(const QStringList& paths, const QDateTime& since)
{
    int written = 0;
    QHash<QString, QStringList> notesIn;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink())
            continue;
        for (const NoteOfPath& note : notesOf(info.absoluteFilePath(), &notesIn)) {
            struct stat noteStatus;
            struct stat entryStatus;
            if (!noteMadeSince(note.notePath, since, &noteStatus) || noteStatus.st_size != 0
                || ::lstat(QFile::encodeName(note.entry).constData(), &entryStatus) != 0)
                continue;
            const QDateTime made = QDateTime::fromSecsSinceEpoch(qint64(noteStatus.st_mtim.tv_sec));
            // As Qt writes it, the time of the move the note's own.
            const QByteArray text = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(note.place.notePath, "/")
                                    + "\nDeletionDate="
                                    + made.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8() + '\n';
            QSaveFile file(note.notePath);
            if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
                ++written;
        }
    }
    return written;
}

int removeStrayTrashNotes(const QStringList& paths, const QDateTime& since)
{
    int removed = 0;
    QHash<QString, QStringList> notesIn;
    for (const QString& path : paths) {
        for (const NoteOfPath& note : notesOf(QFileInfo(path).absoluteFilePath(), &notesIn)) {
            struct stat noteStatus;
            struct stat entryStatus;
            if (!noteMadeSince(note.notePath, since, &noteStatus)
                || ::lstat(QFile::encodeName(note.entry).constData(), &entryStatus) == 0 || errno != ENOENT
                || !noteNamesNothingElse(note.notePath, note.place))
                continue;
            if (::unlink(QFile::encodeName(note.notePath).constData()) == 0)
                ++removed;
        }
    }
    return removed;
}

bool isOwnFolder(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid();
}

void syncFile(int fd)
{
    if (fd >= 0)
        ::fsync(fd);
}

FileFailure::Reason failureReasonOf(const QString& systemText)
{
    if (systemText.isEmpty())
        return FileFailure::Other;
    // Qt writes a failed file operation's error as qt_error_string(errno).
    for (const int code : {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EEXIST}) {
        if (systemText == qt_error_string(code))
            return failureOf(code, false).reason;
    }
    return FileFailure::Other;
}

NativeLock takeNativeLock(QFile& file, QString* error)
{
    int code = 0;
    do
        code = ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    while (code == EINTR);
    if (code == 0)
        return NativeLock::Free;
    if (code == EWOULDBLOCK)
        return NativeLock::Held;
    if (error)
        *error = qt_error_string(code);
    return NativeLock::Unknown;
}

} // namespace FileOperations
