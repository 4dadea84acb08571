#pragma once

#include <QString>
#include <QVariant>

// The system's list of programs started with it, entries by name, each holding
// the command that starts one program.
//
// Windows: the values of the machine-wide "Run" registry key
// (HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Run), which
// only an administrator may change. Elsewhere: the user's XDG autostart
// entries, "<name>.desktop" files in the "autostart" folder of
// $XDG_CONFIG_HOME (~/.config when that is unset), started at log-in.
//
// Every call reads or writes the system's list again; nothing is cached.
namespace Platform {

// The command an entry runs, or an invalid value when there is no entry of
// that name. An XDG entry marked hidden counts as removed, as the desktop
// does.
QVariant autostartEntry(const QString& name);

// Writes the entry, replacing one of the same name. False when the system
// refused the write.
bool setAutostartEntry(const QString& name, const QString& command);

// Removes the entry; true when no entry of that name is left.
bool removeAutostartEntry(const QString& name);

// The command that starts the program at `nativePath` with no arguments,
// quoted as the system's command line wants it (a path with blanks stays
// one argument).
QString autostartCommand(const QString& nativePath);

// The folder of the XDG entries (empty on Windows).
QString autostartFolder();

} // namespace Platform
