/*
 * Builds the minimise, maximise and close buttons for a ZRMainWindow, each reaching the window
 * through a guarded pointer that empties when the window is destroyed. The minimise and close
 * icons are bound to the theme once through StyleHelper. The maximise icon is redrawn by
 * updateMaximizeIcon, which runs at every theme change and after each of the window's state
 * changes.
 */
#include "widgets/windows/windowstatecontrolwidget.h"

#include "widgets/helpers/cursorhelper.h"
#include "widgets/helpers/mediahelper.h"
#include "widgets/theme/stylehelper.h"
#include "widgets/windows/zrmainwindow.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

const QString maximizeIcon = QStringLiteral(":/icons/maximize.svg");
const QString restoreIcon = QStringLiteral(":/icons/maximized.svg");
const QString iconColour = QStringLiteral("#FFF");

QPushButton* windowButton(QWidget* parent, const QString& styleSheet)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    // Title-bar buttons leave the keyboard focus where the user had it.
    button->setFocusPolicy(Qt::NoFocus);
    CursorHelper::setCursor(button, Qt::PointingHandCursor);
    // A 30x30 minimum around a 24x24 icon, with the zero padding from the style sheets, leaves 3
    // pixels of hover background on each side.
    button->setMinimumSize(30, 30);
    button->setIconSize(QSize(24, 24));
    button->setStyleSheet(styleSheet);
    return button;
}

} // namespace

WindowStateControlWidget::WindowStateControlWidget(ZRMainWindow* window, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
{
    setMinimumSize(90, 20);
    const QString plain = QStringLiteral("QPushButton { padding: 0; } QPushButton::hover { background: #CCC; }");
    const QString danger = QStringLiteral("QPushButton { padding: 0; } QPushButton::hover { background: #C30; }");
    m_minimize = windowButton(this, plain);
    m_maximize = windowButton(this, plain);
    m_close = windowButton(this, danger);
    // In a dark theme these draw white; in a light theme they keep the drawing's own #303030.
    StyleHelper::SetButtonIcon(m_minimize, QStringLiteral(":/icons/minimize.svg"), iconColour);
    StyleHelper::SetButtonIcon(m_close, QStringLiteral(":/icons/close.svg"), iconColour);

    // Each handler checks m_window on every click, so buttons outliving the window do nothing.
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_window)
            m_window->close();
    });
    connect(m_minimize, &QPushButton::clicked, this, [this] {
        if (m_window)
            m_window->setWindowState(Qt::WindowMinimized);
    });
    connect(m_maximize, &QPushButton::clicked, this, [this] {
        if (!m_window)
            return;
        // Only the plain maximised state restores; maximised and full screen
        // at once maximises again.
        m_window->setWindowState(m_window->windowState() == Qt::WindowMaximized ? Qt::WindowNoState
                                                                                  : Qt::WindowMaximized);
    });
    // One theme binding that reads the window's state each time, rather than
    // a new binding per state change.
    StyleHelper::Link(m_maximize, [this] { updateMaximizeIcon(); });
    // Without a window there is no state tracking, and the icon stays in its maximise form.
    if (m_window)
        m_connections << connect(m_window, &ZRMainWindow::windowStateChanged, this,
                                 [this](Qt::WindowStates) { updateMaximizeIcon(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_minimize);
    layout->addWidget(m_maximize);
    layout->addWidget(m_close);
    setContentsMargins(0, 0, 0, 0);
}

WindowStateControlWidget::~WindowStateControlWidget() = default;

QPushButton* WindowStateControlWidget::minimizeButton() const
{
    return m_minimize;
}

QPushButton* WindowStateControlWidget::maximizeButton() const
{
    return m_maximize;
}

QPushButton* WindowStateControlWidget::closeButton() const
{
    return m_close;
}

void WindowStateControlWidget::updateMaximizeIcon()
{
    // Only the exact state counts: Maximized together with FullScreen gives the maximise icon,
    // matching the click handler, which maximises again in that case.
    const bool restores = m_window && m_window->windowState() == Qt::WindowMaximized;
    const QString path = restores ? restoreIcon : maximizeIcon;
    // isDark is read on every call, so the Link above redraws this icon in the new theme's
    // colours.
    m_maximize->setIcon(StyleHelper::Instance()->isDark() ? MediaHelper::iconColored(path, iconColour)
                                                          : MediaHelper::icon(path));
}
