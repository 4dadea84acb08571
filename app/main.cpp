#include "app/shell/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // No application or organisation name is set: the executable's name
    // names the data folder.
    QApplication app(argc, argv);
    return Startup::run();
}
