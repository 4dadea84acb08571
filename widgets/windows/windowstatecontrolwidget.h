#pragma once

#include "core/helpers/connectionhelper.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class ZRMainWindow;

// Minimise, maximise/restore and close buttons for a frameless ZRMainWindow,
// in white on a dark title area (dark grey in a light theme). The maximise
// button shows the restore icon while the window is exactly maximised.
// Without a window the buttons show but do nothing.
class WindowStateControlWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WindowStateControlWidget(ZRMainWindow* window, QWidget* parent = nullptr);
    ~WindowStateControlWidget() override;

    QPushButton* minimizeButton() const;
    QPushButton* maximizeButton() const;
    QPushButton* closeButton() const;

private:
    void updateMaximizeIcon();

    QPushButton* m_minimize = nullptr;
    QPushButton* m_maximize = nullptr;
    QPushButton* m_close = nullptr;
    ConnectionHelper m_connections;
    QPointer<ZRMainWindow> m_window;
};
