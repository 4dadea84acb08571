#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char* argv[])
{
    // No application or organisation name is set: the executable's name
    // names the data folder.
    QApplication app(argc, argv);

    const QString dataFolder = Startup::prepare();
    const bool firstStart = !QFileInfo::exists(dataFolder + QStringLiteral("Settings.xml"));

    VasomerModel model(dataFolder);
    Startup::keepStartLanguage(model.getSettings(), firstStart);
    MainWindow window;
    return app.exec();
}
