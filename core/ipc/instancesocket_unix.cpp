#include "core/ipc/instancesocket.h"
#include "core/ipc/instancelock.h"
#include "core/ipc/ipcfailure.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace InstanceSocket {

namespace {

// The system's per-user runtime folder as logind makes it (what
// XDG_RUNTIME_DIR names in every session that has one), and the program's
// folder in the shared temporary folder: fixed, not TMPDIR, so that every
// start finds the same.
QStringList folders()
{
    return {QStringLiteral("/run/user/%1").arg(::geteuid()), QStringLiteral("/tmp/vasomer-%1").arg(::geteuid())};
}

using IpcFailure::fail;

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
    const QString kind = InstanceLock::kindWord(InstanceLock::kindOf(status.st_mode));
    return QStringLiteral("the %1 %2 of the user %3").arg(kind, path, ownerOf(status.st_uid));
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
    if (!S_ISDIR(status.st_mode))
        return ::unlink(path.constData()) == 0 || errno == ENOENT
            || fail(error, QStringLiteral("Cannot remove %1: %2").arg(what, qt_error_string(errno)));
    // A fresh empty folder of our own, which the rename replaces: a name
    // nobody else holds.
    QByteArray aside = path + ".taken-XXXXXX";
    const bool made = ::mkdtemp(aside.data());
    if (made && ::rename(path.constData(), aside.constData()) == 0)
        return true;
    const int code = errno;
    if (made)
        ::rmdir(aside.constData());
    return fail(error, QStringLiteral("Cannot move aside %1: %2").arg(what, qt_error_string(code)));
}

} // namespace

bool isPrivateFolder(const QString& path)
{
    struct stat status;
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0
        && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 07777) == S_IRWXU;
}

bool makePrivateFolder(const QString& path, QString* error)
{
    const QByteArray encoded = QFile::encodeName(path);
    // An entry in the way that comes back as fast as it is moved aside is
    // someone's attack: given up after a few rounds.
    for (int round = 0; round < 3; ++round) {
        if (::mkdir(encoded.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return fail(error, QStringLiteral("Cannot make the folder %1: %2").arg(path, qt_error_string(errno)));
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
            return narrowed
                || fail(error, QStringLiteral("Cannot make private the folder %1: %2").arg(path, qt_error_string(code)));
        }
        if (fd >= 0)
            ::close(fd);
        if (!moveAside(encoded, error))
            return false;
    }
    return fail(error, QStringLiteral("The folder %1 is taken again and again by another user").arg(path));
}

QString serverName(const QString& key, QString* error)
{
    const QStringList places = folders();
    if (isPrivateFolder(places.first()))
        return places.first() + QLatin1Char('/') + key;
    return makePrivateFolder(places.last(), error) ? places.last() + QLatin1Char('/') + key : QString();
}

QStringList namesToAsk(const QString& key)
{
    QStringList names;
    for (const QString& folder : folders()) {
        if (isPrivateFolder(folder))
            names << folder + QLatin1Char('/') + key;
    }
    return names;
}

bool clearName(const QString& name, QString* error)
{
    const QByteArray path = QFile::encodeName(name);
    struct stat status;
    return ::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || moveAside(path, error);
}

} // namespace InstanceSocket
