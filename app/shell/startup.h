#pragma once

#include "core/ipc/singleinstance.h"
#include "devices/records/recordlibrary.h"

#include <QList>
#include <QString>

#include <memory>

class MainWindow;
class QProcessEnvironment;
struct SingleInstanceLimits;
class VasomerModel;
class VasomerSettings;
class QWidget;

// What the program does before its model and main window exist: fonts,
// style sheets and themes, the data folder and the interface language.
namespace Startup {

// The interface language named by the "<Language>" element of a settings
// file, read as plain text because no settings object exists yet; `fallback`
// when the file is missing or unreadable, or the value is not a five-letter
// code with "_" of a language the program carries. Case-sensitive.
QString languageFromSettingsFile(const QString& path, const QString& fallback);

// The system's font configuration read on a thread of its own, to be called
// first thing in main, before the application object: fontconfig reads its
// files on first use, which takes about as long as the application object
// takes to connect to the display. loadFonts waits for it.
void readFontConfigurationAside();

// Steps before the model, in order: loadFonts, registerThemes,
// prepareDataFolder, installLanguage. Returns the data folder, ending in "/".
QString prepare();

// The four faces of the application font added, and the application font set
// to them at 15 pixels; once the font configuration read aside is there.
void loadFonts();
// The toolkit's and the program's style sheets and the light and dark themes
// registered with the theme service; the theme is chosen by the model.
void registerThemes();
// The data folder created when missing and made the current directory;
// returned ending in "/".
QString prepareDataFolder();
// The interface language of "Settings.xml" in the current directory, else the
// system's, installed.
void installLanguage();

// Another instance over the same data folder would keep settings of its own
// and overwrite this one's file: this start goes on only when it takes the
// folder (see SingleInstance). Otherwise the running instance was asked to
// come forward, and this one ends quietly (exit code 0), or that instance
// cannot be asked or does not answer and the user is told what is known
// (refusedText; exit code 1). A lock of a copy on another
// computer is the person's to take over (askToTakeOverFromOtherComputer);
// left to it, the start ends (exit code 1). Call it after installLanguage
// and before the model is made.
bool claimDataFolder(SingleInstance& instance, int* exitCode);
// How long claimDataFolder waits for the running instance: SingleInstance's
// own limits until set. Tests of a program that does not answer shorten the
// wait; the program never sets it.
void setInstanceLimits(const SingleInstanceLimits& limits);

// What a start that found the folder held and could not reach its holder
// says: what it knows (SingleInstance::refusalKind()), with the system's
// reason and the user the lock file is of, where they are known. Only a copy
// that took the question and gave no answer is said to be already running.
QString refusedText(SingleInstance::Refusal refusal, const QString& reason, const QString& heldBy);

// The question of a start whose data folder's lock names a copy of the
// program on another computer `host`, which no socket here can ask: true
// when the person takes the folder over. "Quit" is the default and Escape's
// answer, since the program may still run there.
bool askToTakeOverFromOtherComputer(const QString& folder, const QString& host);
QString otherComputerTitle();
QString otherComputerText(const QString& folder, const QString& host);
// The caption of the button that takes the folder over.
QString otherComputerTakeOverText();

// The running instance listens for other starts right after the first frame
// of the shown window (at the latest a second after it was shown): the
// network module it loads for that is no part of the first frame. Where it
// cannot, the person is told (cannotListenText) with the system's reason.
void listenAfterFirstFrame(QWidget* window, SingleInstance* instance);
QString cannotListenTitle();
QString cannotListenText(const QString& reason);

// One start of the program over its data folder, in the steps run() takes,
// so that whatever measures a start (the start-up benchmark) takes every one
// of them:
//  - open(): prepare, claimDataFolder, the model,
//    finishInterruptedRemovals and the first start's language kept;
//  - attach(): the window brought forward when a second start asks (which
//    listenAfterFirstFrame lets it do) and ended
//    as its closing ends it when the system asks the program to end
//    (SIGTERM, SIGHUP, SIGINT, a console's close), finishAfterFirstFrame,
//    on a first start saveAfterFirstFrame, checkForUpdatesAfterFirstFrame,
//    warnUnwritableAfterShow where the data folder takes no lock file (or
//    warnLockInTheWayAfterShow where only an entry at its name is in the
//    way),
//    removeLeftoversAfterFirstFrame, offerRecoveredAfterShow and
//    reportRemovalsAfterShow.
// Destroy it after the window: the model goes, then the system's requests to
// end are no longer heard, and last the data folder is given up.
class Session
{
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // False when this start ends here (another instance holds the folder),
    // with the exit code.
    bool open(int* exitCode);
    // The model, once open() has made it.
    VasomerModel* model() const;
    // Once, with the window made after a successful open().
    void attach(MainWindow* window);

    // Called with the name of each step as it ends: "fonts", "themes",
    // "folder", "language", "instance", "model", "removals", "keep" (open),
    // "window" (the main window made, in run()) and "attached". For the
    // start-up benchmark's time stamps; none (the default) costs nothing.
    using StepObserver = void (*)(const char* step);
    static void setStepObserver(StepObserver observer);
    static void stepDone(const char* step);

private:
    struct Private;
    std::unique_ptr<Private> const d;
};

// The program after its application object: a Session opened, the main
// window made and attached to it, the event loop. Returns the exit code.
int run();

// The message of a start that cannot write into its data folder (its lock
// file could not be made there): the folder, the system's reason, and what
// it means for the person.
QString unwritableDataFolderTitle();
QString unwritableDataFolderText(const QString& folder, const QString& reason);

// Once the window is shown (when the event loop runs), the person is told
// that the data folder takes no files (unwritableDataFolderText), before
// anything else is offered.
void warnUnwritableAfterShow(MainWindow* window, const QString& folder, const QString& reason);

// The message of a start that found at its lock file's name an entry that
// names no running copy and cannot be moved aside, in a data folder that
// takes files (SingleInstance::lockFileInTheWay): the entry, the system's
// reason, and what it means for the person; said once the window is shown.
QString lockInTheWayTitle();
QString lockInTheWayText(const QString& lockPath, const QString& reason);
void warnLockInTheWayAfterShow(MainWindow* window, const QString& lockPath, const QString& reason);

// What the first frame does not show, done right after the first frame of the
// shown window is on the screen: the first look at the serial ports (of a
// model made with VasomerModel::PortDiscovery::WhenAsked), which takes about
// as long as that frame. A window that is not painted within a second (one
// started on another desktop) holds it back no longer. Needs the event loop.
void finishAfterFirstFrame(QWidget* window, VasomerModel* model);

// The update service's address: the environment variable VASOMER_UPDATE_URL
// where it is set, even to nothing (a lab's choice: an empty value turns the
// checks off), else `builtIn`, the address the program was built with (the
// CMake option VASOMER_UPDATE_URL, empty by default: no checks). Blanks
// around it do not count.
QString updateServiceAddress(const QProcessEnvironment& environment, const QString& builtIn);
// The same for this process's environment and this build.
QString updateServiceAddress();

// The update check, with a non-empty `address`, started right after the first
// frame of the shown window (at the latest a second after it was shown), as
// the new-version notice asks: at once and then every
// NewVersionChecker::CheckPeriodSeconds. Its first request loads the network
// module and QtNetwork, which the first frame must not wait for. An empty
// address: nothing is asked. Needs the event loop.
void checkForUpdatesAfterFirstFrame(QWidget* window, const QString& address);

// What earlier runs of the program that were killed or crashed left in the
// temporary folder (ClaimedTemporaryDir::removeLeftovers), removed on a
// thread of its own once the first frame of the shown window is on the
// screen, so that the start waits for none of it. Needs the event loop.
void removeLeftoversAfterFirstFrame(QWidget* window);

// A removal of records that the last session's end cut short (a kill, a
// power cut) finished in the records folder of the model, before anything
// lists it (RecordLibrary::finishInterruptedRemovals): what was done.
QList<RecordLibrary::InterruptedRemoval> finishInterruptedRemovals(VasomerModel* model);
// Once the window is shown (when the event loop runs), the person is told
// what finishInterruptedRemovals did (PageDatabase::
// reportInterruptedRemovals); nothing when it did nothing. Call it after
// offerRecoveredAfterShow: its box then comes over the offer's.
void reportRemovalsAfterShow(QWidget* window, const QList<RecordLibrary::InterruptedRemoval>& removals);

// Once the window is shown (when the event loop runs), what the last session
// did not save is offered (RecoveryOffer), over the window; the Records
// button marks what was saved from it.
void offerRecoveredAfterShow(MainWindow* window, VasomerModel* model);

// On a first start the language came from the system; the settings' own
// default is Russian and the settings file is written on every change, so
// without this the second start would switch a non-Russian user to Russian.
// Puts the installed language into the settings when `firstStart`, but does
// not write their file: a write waits for the disk, and the first frame
// waits for nothing it does not show. Returns whether the file is still to
// be written (saveAfterFirstFrame). A start that ends before any write left
// no settings file, so the next start is a first start again.
bool keepStartLanguage(VasomerSettings* settings, bool firstStart);

// The settings written to their file right after the first frame of the
// shown window, or at the latest when the window goes, also when that comes
// before any frame. Needs the event loop for the first; a settings object
// gone by then is not written.
void saveAfterFirstFrame(QWidget* window, VasomerSettings* settings);

} // namespace Startup
