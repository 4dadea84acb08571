// The children of bench_startup: the program's start measured beside the
// floor, as a program of its own that links what the program links and no
// more (not the benchmark library, which the program never loads). Each
// prints the time stamps of bench/firstframe.h.
//
//   startup_program program    the steps of app/main.cpp in its order, then
//                              the main window, to its first frame
//   startup_program pages      the same start up to the model, then each
//                              page alone, cold
//   startup_program prepared   the same start up to the model, then the
//                              floor's bare window
//   startup_program sheet FILE the application style sheet of the light
//                              theme, written to FILE for the floor

#include "app/model/vasomermodel.h"
#include "app/pages/pageaboutapp.h"
#include "app/pages/pagedatabase.h"
#include "app/pages/pageexperimentmulti.h"
#include "app/pages/pagesettings.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "widgets/theme/stylehelper.h"

#include "firstframe.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>

namespace {

// The steps of main up to the model, stamped; returns whether the first
// start's settings file is still to be written. Neither the ports nor the
// disk are waited for before the first frame.
bool startToModel(std::unique_ptr<VasomerModel>& model)
{
    Startup::loadFonts();
    FirstFrame::stamp("fonts");
    Startup::registerThemes();
    FirstFrame::stamp("themes");
    const QString dataFolder = Startup::prepareDataFolder();
    FirstFrame::stamp("folder");
    Startup::installLanguage();
    FirstFrame::stamp("language");
    const bool firstStart = !QFileInfo::exists(dataFolder + QStringLiteral("Settings.xml"));
    model = std::make_unique<VasomerModel>(dataFolder, nullptr, VasomerModel::PortDiscovery::WhenAsked);
    FirstFrame::stamp("model");
    Startup::finishInterruptedRemovals(model.get());
    FirstFrame::stamp("removals");
    const bool settingsOwed = Startup::keepStartLanguage(model->getSettings(), firstStart);
    FirstFrame::stamp("keep");
    return settingsOwed;
}

int childProgram(QApplication& app)
{
    std::unique_ptr<VasomerModel> model;
    const bool settingsOwed = startToModel(model);
    int result = 0;
    {
        MainWindow window; // shows itself
        if (settingsOwed)
            Startup::saveAfterFirstFrame(&window, model->getSettings());
        Startup::finishAfterFirstFrame(&window, model.get());
        Startup::removeLeftoversAfterFirstFrame(&window);
        // The latest filter sees an event first: this one stamps the first
        // frame before the program's work for after it is queued.
        new FirstFrame::Watch(&window);
        FirstFrame::stamp("window");
        result = app.exec();
    }
    return result;
}

int childPages()
{
    std::unique_ptr<VasomerModel> model;
    startToModel(model);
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
    std::unique_ptr<VasomerModel> model;
    startToModel(model);
    QMainWindow window;
    FirstFrame::buildBareWindow(window);
    new FirstFrame::Watch(&window);
    window.showMaximized();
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
        return childProgram(app);
    if (kind == "pages")
        return childPages();
    if (kind == "prepared")
        return childPrepared(app);
    if (kind == "sheet")
        return childSheet(argument);
    return 2;
}

