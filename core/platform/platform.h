#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QUrl;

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

// The desktop's answer to a hand-off below: whether it was taken. It comes
// through the event loop, never before the call returns, and only while the
// call's `context` (where one is given) lives; the window answers while the
// desktop is asked. An empty answer is not wanted.
using DesktopAnswer = std::function<void(bool taken)>;

// Shows a file selected in its folder, or opens a folder, in the system's file
// manager. False when the file manager could not be reached (on Unix asked
// over the session bus, at most a few seconds).
void revealInFileManager(const QString& path, QObject* context, DesktopAnswer answer);

// Opens a link, a file or a folder with the desktop's program for it
// (QDesktopServices::openUrl) and tells whether the opening is confirmed:
// where Qt would hand it to xdg-open, xdg-open is run here and its exit code
// decides, also when it comes late; one still running after
// openerAnswerWait() has gone on into the program it opened and counts as
// opened. Elsewhere the desktop's own answer.
void openWithDesktop(const QUrl& url, QObject* context, DesktopAnswer answer);

// How long openWithDesktop waits for the opener's exit code, in
// milliseconds: long enough for a slow desktop to find it has no program
// for the link. Tests may shorten it; 0 or less restores it.
int openerAnswerWait();
void setOpenerAnswerWait(int milliseconds);

// Opens a folder (or file) with the system's file manager; no selection.
void openInFileManager(const QString& path, QObject* context, DesktopAnswer answer);

// Gives `answer` the value `taken` through the event loop while `context`
// (where one is given) lives: how the hand-offs above answer.
void answerLater(QObject* context, DesktopAnswer answer, bool taken);

// Gives a GUI process a console window of its own (Windows); nothing elsewhere.
void attachConsole();

// The product version of the executable: its version record on Windows, the
// build's version constant elsewhere.
QString executableVersion();

// The machine-wide folder for scratch files such as raw measurement dumps:
// "C:/Temp/" on Windows, the system's temporary folder elsewhere. Ends in "/".
QString scratchFolder();

// A cheap fingerprint of the system's serial ports: it changes when a port
// appears, goes or is newly described, so a caller looking every few seconds
// need list the ports in full (a slow walk through the device manager) only
// when it changed. Null when this system offers no such fingerprint: then
// every look must list the ports.
QByteArray serialPortSignature();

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

// A hold on the folder `path` for as long as this process runs or until
// releaseFolder(), taken without writing there (the folder may refuse
// files): one process of this user holds it at a time, and a process that
// dies lets go of it by itself. On Unix a lock of the folder itself
// (flock), on Windows a named object of this session named after `key`.
// Returns the hold, or -1: with `busy` set where another process holds it,
// else with the system's reason in `error`.
qintptr holdFolder(const QString& path, const QString& key, bool* busy, QString* error = nullptr);
void releaseFolder(qintptr hold);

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

// The IPv4 addresses of the network interfaces that run, loopback left out,
// in the system's order.
QStringList runningAddresses();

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
