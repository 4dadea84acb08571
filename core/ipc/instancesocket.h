#pragma once

#include <QString>
#include <QStringList>

// Where the single instance's local server listens. instancesocket_unix.cpp
// serves every system but Windows, instancesocket_win.cpp Windows.
namespace InstanceSocket {

// Where this user's server `key` listens: on Windows the pipe name itself;
// elsewhere a socket in a folder only this user may enter, decided from the
// user and the file system, never from the environment, so that every start
// finds the same name (with XDG_RUNTIME_DIR or without: sudo, su, cron, a
// remote session): /run/user/<uid> where the system keeps it private, else
// "/tmp/vasomer-<uid>" (made by makePrivateFolder). Null, with `error` (what
// stands in the way, and whose it is), where no such folder can be had.
QString serverName(const QString& key, QString* error = nullptr);

// Every name under which such a server may be found, in the order to ask:
// only names in private folders that exist; none is made here.
QStringList namesToAsk(const QString& key);

// Makes way for a server at `name`: a folder there (another user's, left
// while the folder was open to others) is moved aside as makePrivateFolder
// does; any other entry the server replaces itself. False, with the reason,
// where it stays.
bool clearName(const QString& name, QString* error);

// Whether `path` is a folder, not a link, of this user's own with no rights
// for anyone else. True on Windows for any folder.
bool isPrivateFolder(const QString& path);

// Makes `path` such a folder (mode 0700), never following a link: a folder of
// this user's with a wider mode is narrowed; anything else in the way is
// moved aside (a folder, to "<path>.taken-XXXXXX") or removed where this user
// may (an administrator, not another user in the shared /tmp). False, with
// the reason (what is in the way, and whose it is), where it could not be
// had. On Windows the folder is made with the system's rights.
bool makePrivateFolder(const QString& path, QString* error = nullptr);

} // namespace InstanceSocket
