#pragma once

#include <QMainWindow>

class QCloseEvent;

// A main window that announces its closing together with the close event.
// The close always proceeds: a receiver can look at the event, not stop it.
class BasicWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit BasicWindow(QWidget* parent = nullptr);
    ~BasicWindow() override;

signals:
    void closing(BasicWindow* sender, QCloseEvent* e);

protected:
    void closeEvent(QCloseEvent* event) override;
};
