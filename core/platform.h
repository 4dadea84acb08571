#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the application needs from the operating system beyond Qt: the running
// processes, ending them, the file manager, a console window, the version
// record of the executable, the scratch folder and the serial ports' fingerprint. platform_win.cpp serves Windows, platform_unix.cpp
// every other system; platform.cpp holds what both share.
namespace Platform {

// The file-name ending of executables: ".exe" on Windows, empty elsewhere.
QString executableSuffix();

// Executable names of the running processes, one entry per process, in the
// order the system lists them. Empty when the list cannot be had.
QStringList runningExecutables();

// The same names, taken from the process-status interface rather than from the
// process-list tool (Windows); elsewhere the same source as runningExecutables.
QStringList processImageNames();

// Ends every process of that executable name, forcibly, and waits for the
// system tool (if one is used) to finish.
void endProcesses(const QString& executableName);

// Shows a file selected in its folder, or opens a folder, in the system's file
// manager. False when the file manager could not be reached.
bool revealInFileManager(const QString& path);

// Opens a folder (or file) with the system's file manager; no selection.
bool openInFileManager(const QString& path);

// Gives a GUI process a console window of its own (Windows); nothing elsewhere.
void attachConsole();

// The product version of the executable: its version record on Windows, the
// build's version constant elsewhere.
QString executableVersion();

// The machine-wide folder for scratch files such as raw measurement dumps:
// "C:/Temp/" on Windows, the system's temporary folder elsewhere. Ends in "/".
QString scratchFolder();

// Gives the finished file `from` the name `to`, replacing a file of that name
// in one step: at every moment `to` is either the old file or the whole new
// one. The new file's data is flushed to the disk first. Both paths should be
// in the same folder (a move across file systems fails). False, with the
// system's error text when asked for, when the move failed; `from` and `to`
// are then as they were.
bool replaceFile(const QString& from, const QString& to, QString* error = nullptr);

// A cheap fingerprint of the system's serial ports: it changes when a port
// appears, goes or is newly described, so a caller looking every few seconds
// need list the ports in full (a slow walk through the device manager) only
// when it changed. Null when this system offers no such fingerprint: then
// every look must list the ports.
QByteArray serialPortSignature();

// Where a local server (QLocalServer) of this user is reached under `key`: on
// Windows the pipe name itself; elsewhere a socket in the user's runtime
// folder, which only its owner may enter, or where the system has none, in
// the temporary folder.
QString localServerName(const QString& key);

// Lets process `pid` bring its window to the front while this process has the
// user's attention (Windows gives the foreground only to the process the user
// last worked with); nothing elsewhere.
void allowWindowActivation(qint64 pid);

// Has the system's font configuration read where the process uses
// fontconfig (which reads its files and font lists on first use); nothing
// elsewhere. Safe on any thread, also before the application object exists.
void readFontConfiguration();

// A program and its arguments, to be started without any shell.
struct Command
{
    QString program;
    QStringList arguments;
};

// The file-manager call of revealInFileManager for this system.
Command revealCommand(const QString& path, bool isFolder);

// Executable names from the output of "tasklist /NH /FO CSV": the first field
// of each line, entries without "." (system pseudo-processes) left out.
QStringList parseTaskListCsv(const QByteArray& output);

} // namespace Platform
