// The children of bench_startup: the program's start measured beside the
// floor, as a program of its own that links what the program links and no
// more (not the benchmark library, which the program never loads). Each
// prints the time stamps of bench/firstframe.h.
//
//   startup_program program    the program's own start (Startup::run, as
//                              app/main.cpp runs it after the application
//                              object), every step stamped, to the first
//                              frame of its main window
//   startup_program pages      the same start up to the model, then each
//                              page alone, cold
//   startup_program prepared   the same start up to the model, then the
//                              floor's window
//   startup_program sheet FILE the application style sheet of the light
//                              theme, written to FILE for the floor

#include "app/model/vasomermodel.h"
#include "app/pages/pageaboutapp.h"
#include "app/pages/pagedatabase.h"
#include "app/pages/pageexperimentmulti.h"
#include "app/pages/pagesettings.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "buildnetworkmodule.h"
#include "widgets/theme/stylehelper.h"

#include "firstframe.h"

#include <QApplication>
#include <QMainWindow>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>

namespace {

// The main window the program made, once run() has made it.
QWidget* programWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (qobject_cast<MainWindow*>(window))
            return window;
    }
    return nullptr;
}

// Each step of the program's start stamped as it ends. Once the window is
// attached, the last step before the event loop, the first frame is watched:
// the latest filter sees an event first, so this one stamps the frame before
// the program's work for after it is queued.
void stampStep(const char* step)
{
    FirstFrame::stamp(step);
    if (qstrcmp(step, "attached") != 0)
        return;
    if (QWidget* window = programWindow()) {
        FirstFrame::maximiseAsAWindowManagerWould(window);
        new FirstFrame::Watch(window);
    }
}

int childProgram()
{
    Startup::Session::setStepObserver(stampStep);
    return Startup::run();
}

// A session opened as the program opens it (every step before its window),
// stamped; null when it ended there.
std::unique_ptr<Startup::Session> openSession()
{
    Startup::Session::setStepObserver([](const char* step) { FirstFrame::stamp(step); });
    auto session = std::make_unique<Startup::Session>();
    int exitCode = 0;
    if (!session->open(&exitCode))
        return nullptr;
    return session;
}

int childPages()
{
    const std::unique_ptr<Startup::Session> session = openSession();
    if (!session)
        return 1;
    FirstFrame::stamp("pages");
    auto experiment = std::make_unique<PageExperimentMulti>();
    FirstFrame::stamp("page-experiment");
    auto records = std::make_unique<PageDatabase>();
    FirstFrame::stamp("page-records");
    auto settings = std::make_unique<PageSettings>();
    FirstFrame::stamp("page-settings");
    auto about = std::make_unique<PageAboutApp>();
    FirstFrame::stamp("page-about");
    return 0;
}

// The program's steps, then the floor's window.
int childPrepared(QApplication& app)
{
    const std::unique_ptr<Startup::Session> session = openSession();
    if (!session)
        return 1;
    QMainWindow window;
    FirstFrame::buildFloorWindow(window);
    window.showMaximized();
    FirstFrame::maximiseAsAWindowManagerWould(&window);
    new FirstFrame::Watch(&window);
    FirstFrame::stamp("window");
    return app.exec();
}

// The application style sheet of the light theme, for the floor.
int childSheet(const QString& path)
{
    Startup::loadFonts();
    Startup::registerThemes();
    StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(StyleHelper::Instance()->styleSheet().toUtf8()) < 0
        || !file.flush() || !file.commit())
        return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    FirstFrame::stamp("main");
    if (argc < 2)
        return 2;
    // As main does, before the application object.
    Startup::readFontConfigurationAside();
    QStandardPaths::setTestModeEnabled(true);
    const QByteArray kind = argv[1];
    const QString argument = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    int childArgc = 1;
    QApplication app(childArgc, argv);
    FirstFrame::stamp("application");
    if (kind == "program")
        return childProgram();
    if (kind == "pages")
        return childPages();
    if (kind == "prepared")
        return childPrepared(app);
    if (kind == "sheet")
        return childSheet(argument);
    return 2;
}

