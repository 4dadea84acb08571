#include "widgets/windows/basicwindow.h"

#include <QCloseEvent>

BasicWindow::BasicWindow(QWidget* parent)
    : QMainWindow(parent)
{
}

BasicWindow::~BasicWindow() = default;

void BasicWindow::closeEvent(QCloseEvent* event)
{
    emit closing(this, event);
    // The default handling accepts the event whatever the receiver did.
    QMainWindow::closeEvent(event);
}
