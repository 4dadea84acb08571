// The floor of bench_startup: a bare Qt Widgets program, linked to Qt Widgets
// alone, that sets a style sheet (the file named by its first argument) on
// the application and shows a main window of the same kind as the program's
// (a menu, controls, a table: FirstFrame::buildFloorWindow), maximised when its
// second argument is "maximized", as the program does by default (and given
// the screen's area, as a window manager would). With "bare" as its third
// argument the window is an empty main window of the same size instead, the
// style sheet set all the same: what a plain styled Qt window costs. It
// reports the same time stamps as the program measured beside it.

#include "firstframe.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    FirstFrame::stamp("main");
    QApplication app(argc, argv);
    FirstFrame::stamp("application");

    if (argc > 1) {
        QFile sheet(QString::fromLocal8Bit(argv[1]));
        if (sheet.open(QIODevice::ReadOnly))
            app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }

    QMainWindow window;
    if (argc > 3 && qstrcmp(argv[3], "bare") == 0) {
        window.setWindowTitle(QStringLiteral("Bare"));
        window.setMinimumSize(800, 600);
    } else {
        FirstFrame::buildFloorWindow(window);
    }
    new FirstFrame::Watch(&window);
    if (argc > 2 && qstrcmp(argv[2], "maximized") == 0) {
        window.showMaximized();
        FirstFrame::maximiseAsAWindowManagerWould(&window);
    } else {
        window.show();
    }
    FirstFrame::stamp("window");
    return app.exec();
}
