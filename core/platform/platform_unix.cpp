#include "core/platform/platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

#include <cerrno>
#include <cstdio>

#include <arpa/inet.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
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

// What a program of the desktop is to us once its wait has ended.
enum class Late {
    // A question of ours (the file manager asked over the bus): with no
    // answer by then the answer is no, and it is ended; the application's
    // end ends it too.
    Refused,
    // An opener, which may have gone on into the program it opened (a
    // generic desktop's xdg-open runs it until the person closes it): the
    // answer is yes, and it is left to run, never ended by this program,
    // at its end neither.
    Opened,
};

// The openers still running. A QProcess ends its process when it is
// destroyed, and one owned by the application would be destroyed at the
// application's end; these belong to nothing and stay until their process
// has ended and been reaped. Never destroyed itself, so that what it holds
// at the program's end is still held then, not lost.
QList<QProcess*>& runningOpeners()
{
    static auto* list = new QList<QProcess*>;
    return *list;
}

// Runs a program of the desktop without waiting for it: its exit code, 0 or
// not, is the answer, once it comes within `limitMs`; after that, `late`
// decides.
void runForAnswer(const Command& command, int limitMs, Late late, QObject* context, DesktopAnswer answer)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        answerLater(context, std::move(answer), false);
        return;
    }
    const bool opener = late == Late::Opened;
    auto* process = new QProcess(opener ? nullptr : application);
    if (opener) {
        runningOpeners().append(process);
        // A session of its own, as a desktop's launcher starts a program:
        // a hang-up or Ctrl+C meant for this program (its terminal closed)
        // does not reach the one opened for the person.
        process->setChildProcessModifier([] { ::setsid(); });
    }
    process->setStandardInputFile(QProcess::nullDevice());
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
    // Its process has ended and been reaped (or never started): the
    // object may go.
    auto release = [process] {
        runningOpeners().removeOne(process);
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [reply, release](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        reply(false);
        release();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [reply, release](int exitCode, QProcess::ExitStatus status) {
                         reply(status == QProcess::NormalExit && exitCode == 0);
                         release();
                     });
    QTimer::singleShot(limitMs, process, [process, reply, opener] {
        reply(opener);
        if (!opener)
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
    runForAnswer(revealCommand(path, QFileInfo(path).isDir()), RevealAnswerMs, Late::Refused, context,
                 std::move(answer));
}

void openWithDesktop(const QUrl& url, QObject* context, DesktopAnswer answer)
{
    // Qt hands the link to xdg-open where there is one and reports only that
    // it started, also when it ends having opened nothing (3, "no method
    // available", on a desktop without a program for the kind). Its answer
    // may take seconds on a slow desktop; one still running after the wait
    // went on into the program it opened (a generic desktop's opener runs it
    // until it closes), and is left to it, also when this program ends. In a
    // sandbox Qt asks the desktop portal instead.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const bool sandboxed = QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
    if (opener.isEmpty() || sandboxed) {
        answerLater(context, std::move(answer), QDesktopServices::openUrl(url));
        return;
    }
    runForAnswer(Command{opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)}},
                 openerAnswerWait(), Late::Opened, context, std::move(answer));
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

QString scratchFolder()
{
    QString folder = QDir::tempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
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
