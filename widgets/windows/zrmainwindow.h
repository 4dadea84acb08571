#pragma once

#include <QMainWindow>

class QCloseEvent;
class QEvent;
class QResizeEvent;

// A main window that reports its state changes, resizing and closing, where
// a receiver may cancel the close. Closing it for good closes every top-level
// window of the application; destroying it ends the process-wide bindings
// (global connections and theme links), so it is meant to be the last window.
//
// It does not make itself frameless; a frameless user places a
// WindowStateControlWidget in it.
class ZRMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit ZRMainWindow(QWidget* parent = nullptr);
    ~ZRMainWindow() override;

signals:
    // Carries the states the window had before the change; windowState()
    // gives the new ones.
    void windowStateChanged(Qt::WindowStates state);
    // A receiver that sets `closeForGood` to false keeps the window open.
    // Direct connections only.
    void closing(bool& closeForGood);
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
};
