#include "app/shell/startup.h"
#include "core/ipc/singleinstance.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Read while the application object connects to the display.
    Startup::readFontConfigurationAside();
    // Before the window system's plugin takes it out of the environment.
    SingleInstance::readActivationToken();
    // No application or organisation name is set: the executable's name
    // names the data folder.
    QApplication app(argc, argv);
    return Startup::run();
}
