#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class QCloseEvent;
class QKeyEvent;
class QMoveEvent;
class QResizeEvent;
class QShowEvent;
class QPushButton;
class VasomerBasePage;

// The application's only top-level window: a top panel with one navigation
// button per page (Experiment, Records, Settings, About), the new-version
// button and the header widgets of the current page, and the pages below it.
// It marks the Records button with a green dot when a record was saved, shows
// a record a device panel asks for, offers a restart when the interface
// language changes, and carries two hidden switches for developers:
// Ctrl+Home, where the focused control has no use for it and no measurement
// is running or waits to be saved, turns the simulated device on and off, and
// Ctrl with a right click on the Settings button offers the debug mode.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the window restored from the task bar, on top and active: a
    // second start of the program asks for this instead of running beside it.
    void bringToFront();

    // Records arrived in the records folder from elsewhere than a panel: the
    // Records button shows the green dot, and the page lists them anew.
    void showNewRecords();

    // Ends the program as closing the window ends it (the event loop ends,
    // then every device is stopped as closing stops it), without a question:
    // nobody is there to answer (a signal, the end of the session without
    // interaction). The finished measurements not saved are safe in the
    // recovery folder; running ones end with their devices. Boxes open on
    // loops of their own close unanswered.
    void endUnattended();

    // Before the session ends (logout, shutdown; Qt's commitDataRequest).
    // Where a person can answer, asks what closing asks; false when they
    // stay, and the caller cancels the end of the session. After a yes the
    // closing that the session's end brings asks nothing more, unless a
    // measurement started, finished or went meanwhile. Without interaction
    // the program ends as endUnattended ends it.
    bool agreeToSessionEnd(bool interactionAllowed);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A finished, analysed measurement that was not saved is not dropped
    // silently: closing asks whether to save it, discard it or stay.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The constructor's steps, in their order: the frame with its top panel
    // and page stack (the central widget, returned), the pages and their
    // switches, the new-version notice, the first page shown with the window,
    // and the model's and the session's requests.
    QWidget* buildFrame();
    void buildPages(QWidget* central);
    void buildNewVersionNotice();
    void showFirstPage();
    void connectToModelAndSession();
    // A page built with the window; the caller puts it into the stack.
    QPushButton* addPage(VasomerBasePage* page, QWidget* extra, bool withCaption);
    // A page built the first time it is shown; a placeholder holds its place.
    QPushButton* addDeferredPage(const QString& title, const QString& icon, QWidget* extra, bool withCaption,
                                 std::function<VasomerBasePage*()> make);
    QPushButton* addNavigation(const QString& title, const QString& icon, QWidget* extra, bool withCaption);
    // The page of a navigation button, built now when it was deferred.
    VasomerBasePage* pageAt(int index);
    void setCurrentPage(VasomerBasePage* page);
    // Where the top panel has no room for everything, the page's header
    // gives up room first, then the page switches their captions, then the
    // gaps, then the new-version notice its prefix; where one row has no
    // room even so, the page's header wraps onto more: nothing in it is
    // squeezed over its neighbour or cut.
    void fitTopPanel();
    // The window's least size and its size within the room its screen has;
    // with `place`, its place too.
    void fitToScreen(bool place);
    // The new language is stored for the next start; until then the window,
    // its pages and dialogs made later included, keeps the one it started in.
    void changeLanguage();
    void openRecord(const QString& path);
    void offerDebugMode(const QPoint& position);
    void toggleVirtualDevice();
    bool mayClose();

    struct Private;
    std::unique_ptr<Private> const d;
};
