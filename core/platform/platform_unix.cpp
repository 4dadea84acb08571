#include "core/platform/platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <cerrno>
#include <climits>
#include <cstdio>

#include <arpa/inet.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Platform {

namespace {

// The executable of a process: the target of /proc/<pid>/exe where we may read
// it, else the program of its command line. Kernel threads have neither.
QString executableOf(const QString& pidFolder)
{
    QString target = QFile::symLinkTarget(pidFolder + QStringLiteral("/exe"));
    if (!target.isEmpty()) {
        // A rebuilt or replaced executable keeps running under its old name.
        const QString deleted = QStringLiteral(" (deleted)");
        if (target.endsWith(deleted))
            target.chop(deleted.size());
        return QFileInfo(target).fileName();
    }
    QFile cmdline(pidFolder + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray raw = cmdline.read(4096);
    const int end = raw.indexOf('\0');
    const QString program = QString::fromLocal8Bit(end >= 0 ? raw.left(end) : raw);
    return QFileInfo(program).fileName();
}

QList<std::pair<qint64, QString>> processes()
{
    QList<std::pair<qint64, QString>> result;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber || pid <= 0)
            continue;
        const QString name = executableOf(QStringLiteral("/proc/") + entry);
        if (!name.isEmpty())
            result.append({pid, name});
    }
    // Oldest first, as a process list tool shows them.
    std::sort(result.begin(), result.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return result;
}

QByteArray timeText(const struct timespec& time)
{
    return QByteArray::number(qint64(time.tv_sec)) + '.' + QByteArray::number(qint64(time.tv_nsec));
}

} // namespace

QString executableSuffix()
{
    return QString();
}

QStringList runningExecutables()
{
    QStringList names;
    const auto list = processes();
    for (const auto& process : list)
        names.append(process.second);
    return names;
}

QStringList processImageNames()
{
    return runningExecutables();
}

void endProcesses(const QString& executableName)
{
    if (executableName.isEmpty())
        return;
    const auto list = processes();
    for (const auto& process : list) {
        if (process.second == executableName)
            ::kill(pid_t(process.first), SIGKILL);
    }
}

Command revealCommand(const QString& path, bool isFolder)
{
    // The freedesktop file-manager interface, reached through dbus-send. Its
    // array syntax splits at commas, so they are percent-encoded, which leaves
    // the URI meaning the same file.
    QString uri = QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
    uri.replace(QLatin1Char(','), QStringLiteral("%2C"));
    const QString method = isFolder ? QStringLiteral("org.freedesktop.FileManager1.ShowFolders")
                                    : QStringLiteral("org.freedesktop.FileManager1.ShowItems");
    return Command{QStringLiteral("dbus-send"),
                   {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                    QStringLiteral("--reply-timeout=3000"),
                    QStringLiteral("--dest=org.freedesktop.FileManager1"),
                    QStringLiteral("/org/freedesktop/FileManager1"), method,
                    QStringLiteral("array:string:") + uri, QStringLiteral("string:")}};
}

namespace {

// Runs a program of the desktop without waiting for it: its exit code, 0 or
// not, is the answer, once it comes. One that has not ended after `limitMs`
// gets `lateAnswer` and, where that is no, is ended; else it is left running
// (gone on into the program it opened) and no longer listened to.
void runForAnswer(const Command& command, int limitMs, bool lateAnswer, QObject* context, DesktopAnswer answer)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        answerLater(context, std::move(answer), false);
        return;
    }
    auto* process = new QProcess(application);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Once, whichever of the end, the failure to start and the wait's end
    // comes first.
    auto pending = std::make_shared<DesktopAnswer>(std::move(answer));
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    auto reply = [pending, guard, hasContext](bool taken) {
        if (!*pending)
            return;
        DesktopAnswer answer = std::move(*pending);
        *pending = nullptr;
        if (!hasContext || guard)
            answerLater(guard, std::move(answer), taken);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, reply](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        reply(false);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, reply](int exitCode, QProcess::ExitStatus status) {
                         reply(status == QProcess::NormalExit && exitCode == 0);
                         process->deleteLater();
                     });
    QTimer::singleShot(limitMs, process, [process, reply, lateAnswer] {
        reply(lateAnswer);
        if (!lateAnswer)
            process->kill();
    });
    process->start(command.program, command.arguments);
}

} // namespace

void revealInFileManager(const QString& path, QObject* context, DesktopAnswer answer)
{
    // Without a session bus there is no file manager to ask.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        answerLater(context, std::move(answer), false);
        return;
    }
    // dbus-send gives up on its own after its reply timeout; the wait's end
    // is for one that does not.
    constexpr int RevealAnswerMs = 5000;
    runForAnswer(revealCommand(path, QFileInfo(path).isDir()), RevealAnswerMs, false, context, std::move(answer));
}

void openWithDesktop(const QUrl& url, QObject* context, DesktopAnswer answer)
{
    // Qt hands the link to xdg-open where there is one and reports only that
    // it started, also when it ends having opened nothing (3, "no method
    // available", on a desktop without a program for the kind). Its answer
    // may take seconds on a slow desktop; one still running after the wait
    // went on into the program it opened (a generic desktop's opener runs it
    // until it closes), and is left to it. In a sandbox Qt asks the desktop
    // portal instead.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const bool sandboxed = QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
    if (opener.isEmpty() || sandboxed) {
        answerLater(context, std::move(answer), QDesktopServices::openUrl(url));
        return;
    }
    runForAnswer(Command{opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)}},
                 openerAnswerWait(), true, context, std::move(answer));
}

void openInFileManager(const QString& path, QObject* context, DesktopAnswer answer)
{
    openWithDesktop(QUrl::fromLocalFile(path), context, std::move(answer));
}

void attachConsole()
{
    // A process here writes to the terminal it was started from, if any.
}

QString executableVersion()
{
    return QStringLiteral(VASOMER_VERSION_TEXT);
}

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

// Writes all of `size` bytes, as often as the system takes fewer.
bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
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
    const auto abandon = [&](int code, bool reading) {
        ::close(in);
        ::close(out);
        ::unlink(target.constData());
        return fail(failure, code, reading);
    };
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return abandon(errno, true);
        }
        if (got == 0)
            break;
        if (!writeAll(out, buffer.data(), got))
            return abandon(errno, false);
    }
    // A disk that delays allocation, or a network share, may tell of a full
    // disk only here; and the copy is on the disk before it takes its name.
    if (::fsync(out) != 0)
        return abandon(errno, false);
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
        const bool written = writeAll(fd, note.constData(), note.size());
        const int writeCode = errno;
        if (::close(fd) != 0 || !written) {
            ::unlink(notePath.constData());
            return fail(failure, written ? errno : writeCode, false);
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

QString scratchFolder()
{
    QString folder = QDir::tempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

namespace {

// Whether the folder a descriptor or path names is only this user's: its
// owner, with every right, and nobody else any.
bool privateStatus(const struct stat& status)
{
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 07777) == S_IRWXU;
}

// The system's per-user runtime folder as logind makes it: what
// XDG_RUNTIME_DIR names in every session that has one.
QString runtimeFolder()
{
    return QStringLiteral("/run/user/%1").arg(::geteuid());
}

// The program's own folder in the shared temporary folder. Fixed, not
// TMPDIR: a start whose environment names another temporary folder must
// still find the same one.
QString sharedTemporaryFolder(const QString& program)
{
    return QStringLiteral("/tmp/%1-%2").arg(program).arg(::geteuid());
}

QString folderError(const QString& path, const QString& what, int code)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, qt_error_string(code));
}

// The owner of an entry, as the person knows them: the user's name, else
// the number.
QString ownerOf(uid_t uid)
{
    passwd entry{};
    passwd* found = nullptr;
    QByteArray buffer(16384, '\0');
    if (::getpwuid_r(uid, &entry, buffer.data(), std::size_t(buffer.size()), &found) == 0 && found && found->pw_name)
        return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(found->pw_name)).arg(uid);
    return QString::number(uid);
}

// What stands at `path`, for a message: its kind and whose it is.
QString describeEntry(const QString& path, const struct stat& status)
{
    const QString kind = S_ISDIR(status.st_mode) ? QStringLiteral("the folder")
        : S_ISLNK(status.st_mode)               ? QStringLiteral("the link")
        : S_ISSOCK(status.st_mode)              ? QStringLiteral("the socket")
                                                 : QStringLiteral("the file");
    return QStringLiteral("%1 %2 of the user %3").arg(kind, path, ownerOf(status.st_uid));
}

// Moves whatever is at `path` out of the way: a folder to a new name beside
// it (its contents are not ours to delete), anything else removed. The
// sticky bit of /tmp refuses both for another user's entry unless this
// user is the administrator.
bool moveAside(const QByteArray& path, QString* error)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return errno == ENOENT;
    const QString what = describeEntry(QFile::decodeName(path), status);
    if (!S_ISDIR(status.st_mode)) {
        if (::unlink(path.constData()) == 0 || errno == ENOENT)
            return true;
        if (error)
            *error = QStringLiteral("Cannot remove %1: %2").arg(what, qt_error_string(errno));
        return false;
    }
    // A fresh empty folder of our own, which the rename replaces: a name
    // nobody else holds.
    QByteArray aside = path + ".taken-XXXXXX";
    if (!::mkdtemp(aside.data())) {
        if (error)
            *error = QStringLiteral("Cannot move aside %1: %2").arg(what, qt_error_string(errno));
        return false;
    }
    if (::rename(path.constData(), aside.constData()) == 0)
        return true;
    const int code = errno;
    ::rmdir(aside.constData());
    if (error)
        *error = QStringLiteral("Cannot move aside %1: %2").arg(what, qt_error_string(code));
    return false;
}

} // namespace

bool isPrivateFolder(const QString& path)
{
    struct stat status;
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0 && privateStatus(status);
}

bool makePrivateFolder(const QString& path, QString* error)
{
    const QByteArray encoded = QFile::encodeName(path);
    // An entry in the way that comes back as fast as it is moved aside is
    // someone's attack: given up after a few rounds.
    for (int round = 0; round < 3; ++round) {
        if (::mkdir(encoded.constData(), S_IRWXU) != 0 && errno != EEXIST) {
            if (error)
                *error = folderError(path, QStringLiteral("Cannot make the folder"), errno);
            return false;
        }
        // The folder itself, not where a link would lead.
        const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat status;
        const bool opened = fd >= 0 && ::fstat(fd, &status) == 0;
        if (opened && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()) {
            // Ours, but open to others (a umask, an older program): what
            // anyone else placed inside meanwhile is refused by the checks
            // of its users (InstanceChannel::Ask).
            const bool narrowed = (status.st_mode & 07777) == S_IRWXU || ::fchmod(fd, S_IRWXU) == 0;
            const int code = errno;
            ::close(fd);
            if (!narrowed && error)
                *error = folderError(path, QStringLiteral("Cannot make private the folder"), code);
            return narrowed;
        }
        if (fd >= 0)
            ::close(fd);
        if (!moveAside(encoded, error))
            return false;
    }
    if (error)
        *error = QStringLiteral("The folder %1 is taken again and again by another user").arg(path);
    return false;
}

QString localServerName(const QString& program, const QString& key, QString* error)
{
    const QString runtime = runtimeFolder();
    if (isPrivateFolder(runtime))
        return runtime + QLatin1Char('/') + key;
    const QString folder = sharedTemporaryFolder(program);
    if (!makePrivateFolder(folder, error))
        return QString();
    return folder + QLatin1Char('/') + key;
}

QStringList localServerNamesToAsk(const QString& program, const QString& key)
{
    QStringList names;
    for (const QString& folder : {runtimeFolder(), sharedTemporaryFolder(program)}) {
        if (isPrivateFolder(folder))
            names << folder + QLatin1Char('/') + key;
    }
    return names;
}

bool clearLocalServerName(const QString& name, QString* error)
{
    const QByteArray path = QFile::encodeName(name);
    struct stat status;
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return true;
    return moveAside(path, error);
}

qintptr holdFolder(const QString& path, const QString& key, bool* busy, QString* error)
{
    Q_UNUSED(key)
    *busy = false;
    // Reading is all it takes: a folder without the right to write is held
    // as well.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = folderError(path, QStringLiteral("Cannot open the folder"), errno);
        return -1;
    }
    int code = 0;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        code = errno;
        if (code != EINTR)
            break;
        code = 0;
    }
    if (code == 0)
        return fd;
    ::close(fd);
    if (code == EWOULDBLOCK)
        *busy = true;
    else if (error)
        *error = folderError(path, QStringLiteral("Cannot lock the folder"), code);
    return -1;
}

void releaseFolder(qintptr hold)
{
    if (hold >= 0)
        ::close(int(hold));
}

void allowWindowActivation(qint64 pid)
{
    Q_UNUSED(pid)
}

QStringList runningAddresses()
{
    QStringList addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(entry->ifa_flags & IFF_RUNNING) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            addresses << QString::fromLatin1(text);
    }
    ::freeifaddrs(list);
    return addresses;
}

void readFontConfiguration()
{
    // Looked up rather than linked: fontconfig is in the process only as Qt's
    // font database, where Qt was built with it.
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
        init();
}

QByteArray serialPortSignature()
{
    // The ports a full listing reports are the ttys with a device behind them.
    // For each: its name and number, its node's change time (udev sets the
    // node's owner once it has handled a plug-in) and the time udev last wrote
    // what it knows of the device, which is where the description comes from.
    // Some eighty cheap calls, against thousands for the full listing. Without
    // the folder (a system other than Linux) there is no fingerprint.
    DIR* folder = ::opendir("/sys/class/tty");
    if (!folder)
        return QByteArray();
    const int folderFd = ::dirfd(folder);
    QList<QByteArray> lines;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray name(entry->d_name);
        struct stat info;
        if (::fstatat(folderFd, QByteArray(name + "/device").constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        QByteArray line = name;
        // "major:minor" and a line end.
        QByteArray number(32, '\0');
        const int numberFd = ::openat(folderFd, QByteArray(name + "/dev").constData(), O_RDONLY | O_CLOEXEC);
        if (numberFd >= 0) {
            const ssize_t length = ::read(numberFd, number.data(), number.size());
            ::close(numberFd);
            number.truncate(length > 0 ? int(length) : 0);
            number = number.trimmed();
        } else {
            number.clear();
        }
        line += ' ' + number;
        if (::stat(QByteArray("/dev/" + name).constData(), &info) == 0)
            line += ' ' + timeText(info.st_ctim);
        if (!number.isEmpty() && ::stat(QByteArray("/run/udev/data/c" + number).constData(), &info) == 0)
            line += ' ' + timeText(info.st_mtim);
        lines.append(line);
    }
    ::closedir(folder);
    // The folder's order is the file system's, not the ports'.
    std::sort(lines.begin(), lines.end());
    QByteArray signature("tty\n");
    for (const QByteArray& line : lines)
        signature += line + '\n';
    return signature;
}

} // namespace Platform
