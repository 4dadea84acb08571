#include "widgets/windows/zrmainwindow.h"

#include "core/helpers/connectionhelper.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindowStateChangeEvent>

ZRMainWindow::ZRMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ZRMainWindow"));
}

ZRMainWindow::~ZRMainWindow()
{
    ConnectionHelper::Global()->clear();
    StyleHelper::Clean();
}

void ZRMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    emit resized();
}

void ZRMainWindow::closeEvent(QCloseEvent* event)
{
    bool closeForGood = true;
    emit closing(closeForGood);
    if (!closeForGood) {
        event->ignore();
        return;
    }
    // The window being closed is skipped by closeAllWindows (it is closing
    // already); every other top-level window goes with it.
    QApplication::closeAllWindows();
    event->accept();
}

void ZRMainWindow::changeEvent(QEvent* event)
{
    // The base class keeps fonts, palettes and the window's own bookkeeping
    // up to date, so every change passes through it.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        emit windowStateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
}
