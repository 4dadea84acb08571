#pragma once

#include <QJsonArray>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QUrl;
class QWidget;

// The application's ties to its process, the operating system, its compiled-in
// resources and the user: version and system texts, message dialogs, resource
// search, running-program checks, restart, the file manager and the change log.
// GUI thread only.
namespace AppHelper {

// --- system and version ---------------------------------------------------

// One word for the operating system: "windows", "linux", "macos", ...
QString OS();
QString OSName();
QString OSVersion();
// The word OS() gives for a product type as QSysInfo::productType() names it.
QString osWordFor(const QString& productType);

// The application's version, at most three components; two when keepThird is
// false.
QString appVersion(bool keepThird = true);
// The rule of appVersion applied to a given version text.
QString versionText(QString version, bool keepThird);

QSize activeWindowOrScreenSize();
void WindowsConsole();

// --- dialogs --------------------------------------------------------------

// Note the order: the text first, then the title. Details, when given, wait
// behind the box's "Show Details" button in a scrolling field, so that a
// long list never makes the box taller than the screen.
void warningMessage(QString text, QString title = QString(), QMessageBox::Icon icon = QMessageBox::Warning,
                    QString details = QString());
// True when the first button ("Yes" unless the list gives a text) is chosen.
bool confirmDialog(QString title, QString text, QMessageBox::Icon icon = QMessageBox::Question,
                   QList<QString> buttons = {});
// As confirmDialog, for a question whose first answer destroys work (stops a
// measurement, removes, replaces or resets what was kept): Enter, like
// Escape, gives the second answer, the one that keeps it.
bool confirmDestructiveDialog(QString title, QString text, QMessageBox::Icon icon = QMessageBox::Question,
                              QList<QString> buttons = {});
// 1 for the first button, 0 for the second, -1 for the third or any other way out.
int confirmDialogWithCancel(QString title, QString text, QMessageBox::Icon icon = QMessageBox::Question,
                            QList<QString> buttons = {});
// The check box's final state is written to *checkBoxValue whichever button
// closes the dialog.
bool confirmDialogWithCheckBox(QString title, QString text, QString checkBoxText, bool* checkBoxValue,
                               QString checkBoxStyleSheet = QString(),
                               QMessageBox::Icon icon = QMessageBox::Question, QWidget* parent = nullptr);
bool infoDialogWithCheckBox(QString title, QString text, QString checkBoxText, bool* checkBoxValue,
                            QString checkBoxStyleSheet = QString(),
                            QMessageBox::Icon icon = QMessageBox::Information, QWidget* parent = nullptr);

// Runs a box that the caller prepared (its own buttons, a parent window) as
// the dialogs above run theirs, through the test responder when one is set:
// the button that closed it; for Escape or the close button its escape
// button, which may be null.
QAbstractButton* runMessageBox(QMessageBox& box);

// Lets tests answer the dialogs above and runMessageBox's: while set, a dialog is not run modally;
// the responder gets the prepared box and returns the button it chooses, or
// nullptr for Escape or the close button. An empty function restores real
// dialogs.
using DialogResponder = std::function<QAbstractButton*(QMessageBox& box)>;
void setDialogResponder(DialogResponder responder);

// --- resources and file dialogs -------------------------------------------

// "qrc:/..." path of the first resource whose path ends with the name (exact
// case first, then ignoring case); a null string when none does.
QString findInResources(QString name);
QList<QString> findAllInResources(QString part);
// "Title (*.a *.b);" as a file-dialog filter.
QString getFileFilterString(QString title, QList<QString> extensions);

// --- running programs -----------------------------------------------------

QList<QString> getRunningApps();
bool isAppRunnning(QString name);
int appsRunnning(QString name);
bool applicationIsRunning(QString name);
// Warns and returns true when the program runs twice or more.
bool checkNumberOfApps(QString name);
// The warning of checkNumberOfApps: the executable name (the system's
// executable suffix added when missing) and " уже запущено.", translated as
// a whole in the context "Generic".
QString alreadyRunningText(QString name);
// Other running instances of the programs, the calling process left out.
QList<QString> findRunningApps(QList<QString> names);
// Warns and returns true when other instances are still running after
// waitCount seconds of waiting; closes nothing.
bool checkAndCloseIfAppsRunning(QList<QString> names, int waitCount = 0);
void closeApp(QString name);

// --- starting, restarting, file manager -----------------------------------

void startApp(const QString& program, const QList<QString>& arguments, const QString& folder);
void quit();
// Starts a new instance with these arguments and quits this one once that
// started; false (and nothing quits) when it could not be started.
bool restart(QList<QString> arguments);
// Restarts with the arguments this instance was given.
bool restart();
// Lets tests stand in for the new instance: while set, restart() calls it
// instead of starting a process and quits only when it returns true. An empty
// function restores real restarts.
using RestartResponder = std::function<bool(const QList<QString>& arguments)>;
void setRestartResponder(RestartResponder responder);
// The desktop's answer to openUrl or showInFolder: whether what was asked is
// confirmed. It comes through the event loop, never inside the call, and
// only while the call's `context` (where one is given) lives; the window
// answers while the desktop is asked.
using DesktopAnswer = std::function<void(bool opened)>;
// Opens the link with the application the desktop has for it
// (QDesktopServices::openUrl): a file with the program for its kind, a folder
// with the file manager. Answers false when the opening cannot be confirmed
// (Platform::openWithDesktop): nothing could be started for it, or the
// desktop's opener ended without opening it; the desktop gives no reason.
void openUrl(const QUrl& url, QObject* context = nullptr, DesktopAnswer answer = {});
// The one door to the desktop for tests: while set, it stands in for the
// whole desktop (the opener, the file manager, QDesktopServices) in openUrl,
// showInFolder and openExplorer, and its answer is theirs, given through the
// event loop as the desktop's is. The stand-in has no file manager that
// selects a file: showInFolder asks it to open the folder. An empty function
// restores the desktop.
using DesktopResponder = std::function<bool(const QUrl& url)>;
void setDesktopResponder(DesktopResponder responder);
// Shows a file selected in its folder (a folder opened) in the system's file
// manager; where that cannot be reached, opens the folder through openUrl.
// Answers false when neither could.
void showInFolder(const QString& path, QObject* context = nullptr, DesktopAnswer answer = {});
void openExplorer(QString path);

void clearList(QList<QObject*>& list);

// --- change log -----------------------------------------------------------

// Where the change log is ("qrc:/..." or a file path), or an empty text.
QString translatedChangeLogPath();
// One text per version with the sections of the current language resolved.
// An empty path means translatedChangeLogPath(). The first change log read and
// the language then current hold for the rest of the run.
QList<QString> translatedChangeLogBlocks(QString path = QString());
QString translatedChangeLog(QString path = QString());
QJsonArray translatedChangeLogJson(QString path = QString());

} // namespace AppHelper
