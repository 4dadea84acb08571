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
// within openerAnswerWait() decides; one still running then has gone on into
// the program it opened and counts as opened. Whatever the desktop opened is
// never ended by this program, at its end neither, and is reaped when it
// ends. Elsewhere the desktop's own answer.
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
