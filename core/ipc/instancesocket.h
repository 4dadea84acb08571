#pragma once

#include <QString>
#include <QStringList>

// Where the single instance's local server listens, and leave for the
// running copy to come forward. instancesocket_unix.cpp serves every system
// but Windows, instancesocket_win.cpp Windows.
namespace Platform {

// Where this user's local server `key` of `program` listens (the single
// instance's QLocalServer): on Windows the pipe name itself; elsewhere a
// socket in a folder that only this user may enter, made when missing. The
// folder is decided from the user and the file system, never from the
// environment, so that every start of the user finds the same name, with
// XDG_RUNTIME_DIR or without (sudo, su, cron, a remote session): the user's
// runtime folder /run/user/<uid> where the system keeps one (a folder of the
// user's own with mode 0700, as logind makes it), else
// "/tmp/<program>-<uid>" (makePrivateFolder). Null, with `error` (what
// stands in the way, and whose it is), where no such folder can be had:
// never a name that another user could take first.
QString localServerName(const QString& program, const QString& key, QString* error = nullptr);

// Every name under which a local server of this user for `key` may be
// found, in the order to ask: localServerName's, then the other folder it
// may have been given (the one in /tmp, chosen by a program started before
// the system made the user's runtime folder). Only names in private folders
// that exist (isPrivateFolder); none is made here. On Windows the pipe name.
QStringList localServerNamesToAsk(const QString& program, const QString& key);

// Makes way for a local server at `name` in a private folder: a folder
// there (another user's, left while the folder was open to others) is
// moved aside as makePrivateFolder does, since no server can replace it;
// any other entry the server replaces itself. False, with the reason, where
// it stays. Nothing to do on Windows.
bool clearLocalServerName(const QString& name, QString* error = nullptr);

// Whether `path` is a folder that only this user may enter: a folder, not a
// symbolic link, of this user's own, with no rights for anyone else. True on
// Windows for any folder.
bool isPrivateFolder(const QString& path);

// Makes `path` a folder that only this user may enter (mode 0700), never
// following a symbolic link. A folder of this user's own with a wider mode is
// narrowed. Anything else in the way (another user's folder, a link, a file)
// is moved aside (a folder, to "<path>.taken-XXXXXX") or removed (any other
// entry) where this user may: an administrator may, in the shared /tmp
// another user may not. False, with the reason in `error` (what is in the
// way, and whose it is), where the folder could not be had. On Windows the
// folder is made with the system's rights.
bool makePrivateFolder(const QString& path, QString* error = nullptr);

// Lets process `pid` bring its window to the front while this process has the
// user's attention (Windows gives the foreground only to the process the user
// last worked with); nothing elsewhere.
void allowWindowActivation(qint64 pid);

} // namespace Platform
