#pragma once

#include "devices/recordlibrary.h"

#include <QList>
#include <QString>

class MainWindow;
class SingleInstance;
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
// folder. Otherwise the running instance was asked to come forward, and this
// one ends quietly (exit code 0), or that instance does not answer and the
// user is told that the program is already running (exit code 1). Call it
// after installLanguage and before the model is made.
bool claimDataFolder(SingleInstance& instance, int* exitCode);

// The program after its application object: prepare, claimDataFolder, the
// model, finishInterruptedRemovals, the first start's language kept, the
// main window (brought forward when a second start asks, ended as its
// closing ends it when the system asks the program to end: SIGTERM, SIGHUP,
// SIGINT, a console's close), finishAfterFirstFrame,
// removeLeftoversAfterFirstFrame and, on a first start, saveAfterFirstFrame,
// offerRecoveredAfterShow, reportRemovalsAfterShow, the event loop. Returns
// the exit code.
int run();

// What the first frame does not show, done right after the first frame of the
// shown window is on the screen: the first look at the serial ports (of a
// model made with VasomerModel::PortDiscovery::WhenAsked), which takes about
// as long as that frame. A window that is not painted within a second (one
// started on another desktop) holds it back no longer. Needs the event loop.
void finishAfterFirstFrame(QWidget* window, VasomerModel* model);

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
