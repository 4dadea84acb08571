// Plays a measurement device on a pseudo-terminal until interrupted:
//   vasomer-device-emulator <link path> [speed]
// The application (or a terminal program) opens the link path as its port.
#include "tools/deviceemulator/vasomeremulator.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "usage: " << args.value(0) << " <link path> [speed]\n";
        return 2;
    }
    VasomerEmulator emulator;
    if (args.size() > 2)
        emulator.setSpeed(args[2].toDouble());
    if (!emulator.plugIn(args[1])) {
        err << "cannot create a pseudo-terminal at " << args[1] << "\n";
        return 1;
    }
    QObject::connect(&emulator, &VasomerEmulator::commandReceived, &app, [&err](quint8 type, const QByteArray& payload) {
        err << "command " << type << " " << payload.toHex(' ') << "\n";
        err.flush();
    });
    err << "device on " << args[1] << "\n";
    err.flush();
    return app.exec();
}
