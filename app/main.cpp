#include "app/shell/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Read while the application object connects to the display.
    Startup::readFontConfigurationAside();
    // No application or organisation name is set: the executable's name
    // names the data folder.
    QApplication app(argc, argv);
    return Startup::run();
}
