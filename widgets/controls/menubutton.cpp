/*
 * Implements a button whose menu is either its own QMenu of widget actions or a persistent menu
 * holding m_container, which callers fill through menuLayout(). With a parent layout,
 * showPersistentMenu puts the container in an inline ZScrollViewer. Otherwise it builds a
 * full-screen dialog once and hands over to showAndManageSize, which places the container either
 * directly or in a scroll area, depending on its size. It then shows the dialog and runs it
 * modally the first time. A one-second timer places the container again when the available size
 * changes.
 */
#include "widgets/controls/menubutton.h"

#include "core/helpers/apphelper.h"
#include "widgets/controls/uihelper.h"
#include "widgets/controls/zscrollviewer.h"
#include "widgets/logcategories.h"
#include "widgets/shapes/zrectangle.h"
#include "widgets/theme/stylehelper.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Holds the button made last by fromMenu. An entry's click closes and deletes whichever button
// this points to at that moment, and the QPointer turns null once that button is destroyed.
QPointer<MenuButton>& currentConvertedButton()
{
    static QPointer<MenuButton> button;
    return button;
}

// Each call makes a new line, since one widget can sit in only one place.
ZRectangle* separatorLine()
{
    auto* line = new ZRectangle(QColor(0x777777));
    line->setFixedHeight(2);
    line->setMinimumWidth(40);
    return line;
}

} // namespace

MenuButton::MenuButton(QIcon icon, QString text, QWidget* parent)
    : QPushButton(icon, text, parent)
{
    // The menu has no parent, so the destructor deletes it.
    m_menu = new QMenu();
    setMenu(m_menu);
    m_container = new QWidget();
    m_container->setObjectName(QStringLiteral("menulike"));
    m_container->setContentsMargins(0, 0, 0, 0);
    m_layout = new QVBoxLayout(m_container);
    m_layout->setSpacing(2);
    m_layout->setContentsMargins(0, 0, 0, 0);
    setCursor(Qt::PointingHandCursor);
}

MenuButton::~MenuButton()
{
    if (m_popup) {
        m_popup->hide();
        m_popup->deleteLater();
    }
    if (m_sizeTimer)
        m_sizeTimer->stop();
    m_connections.clear();
    // Inline, the viewer in the caller's layout owns the container; otherwise
    // it is ours (deleting it also takes it out of a popup that goes later).
    if (!m_inlineViewer)
        delete m_container;
    // The button lets go of the menu before the menu is deleted, so it keeps no pointer to a
    // destroyed object.
    setMenu(nullptr);
    delete m_menu;
}

void MenuButton::addWidgetToMenu(QWidget* widget, int, Qt::Alignment)
{
    // The action is parented to the button, and the widget, as its default widget, is what the
    // menu shows for the entry.
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(widget);
    m_menu->addAction(action);
}

void MenuButton::addSeparator()
{
    addWidgetToMenu(separatorLine());
}

void MenuButton::clear()
{
    for (QWidget* widget : std::as_const(m_contentWidgets)) {
        if (widget) {
            widget->hide();
            widget->setParent(nullptr);
        }
    }
    m_contentWidgets.clear();
    m_menu->clear();
}

QVBoxLayout* MenuButton::menuLayout() const
{
    return m_layout;
}

void MenuButton::setMenuContentsMargins(int left, int top, int right, int bottom)
{
    if (m_layout)
        m_layout->setContentsMargins(left, top, right, bottom);
    m_menu->setContentsMargins(left, top, right, bottom);
}

void MenuButton::setParentLayout(QLayout* layout)
{
    m_parentLayout = layout;
    setCheckable(true);
    // Nothing else would ever hide the inline viewer again.
    connect(this, &QPushButton::toggled, this, [this](bool checked) {
        if (!checked && m_inlineViewer) {
            m_inlineViewer->hide();
            emit menuHidden();
        }
    });
}

void MenuButton::hideMenuIndicator()
{
    // Zero width and no image remove the drop-down arrow that the style draws for a button with a
    // menu.
    setStyleSheet(QStringLiteral("QPushButton::menu-indicator { width: 0; image: none}"));
}

void MenuButton::closeMenu()
{
    if (m_popup)
        m_popup->hide();
    if (m_sizeTimer)
        m_sizeTimer->stop();
    // menuHidden is emitted even when no popup was showing, so fromMenu's deleteLater connection
    // still fires.
    emit menuHidden();
}

QIcon MenuButton::CloseIcon()
{
    // The lookup runs once per process: close-circle.svg is preferred and close.svg is the
    // fallback. An empty result gives a null icon, and the caller keeps its text "X".
    static const QString path = [] {
        QString found = AppHelper::findInResources(QStringLiteral("close-circle.svg"));
        if (found.isEmpty())
            found = AppHelper::findInResources(QStringLiteral("close.svg"));
        return found;
    }();
    if (path.isEmpty())
        return QIcon();
    return StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030"));
}

QSize MenuButton::availableSize()
{
    // The primary screen's size is clipped to the active window's: a 1920 x 1080 screen and a 1200
    // x 800 window give 1200 x 800. With no active window, the screen size stands.
    QScreen* screen = QGuiApplication::primaryScreen();
    QSize size = screen ? screen->size() : QSize();
    QWidget* window = QApplication::activeWindow();
    if (window) {
        size = QSize(qMin(size.width(), window->width()), qMin(size.height(), window->height()));
        if (size != window->size())
            qCDebug(lcWidgets) << "Use backup size" << size << "instead of" << window->size();
    }
    return size;
}

void MenuButton::showPersistentMenu()
{
    const QColor background = StyleHelper::ThemeColor(QStringLiteral("--z-bg"), Qt::white);
    const QColor border = StyleHelper::ThemeColor(QStringLiteral("--z-btn-border"), Qt::white);

    if (m_parentLayout) {
        if (!m_inlineViewer) {
            // The viewer is made once and keeps the container; later calls only restyle it, and
            // they add it back to the layout if it was taken out.
            m_inlineViewer = new ZScrollViewer(Qt::Vertical);
            m_inlineViewer->add(m_container);
        }
        m_inlineViewer->setBackgroundAndBorder(background, 1, border, true);
        if (m_parentLayout->indexOf(m_inlineViewer) < 0)
            m_parentLayout->addWidget(m_inlineViewer);
        m_container->show();
        m_inlineViewer->show();
        return;
    }

    if (!m_popup) {
        // Without an active window no popup is made, and nothing is shown on this call.
        if (!QApplication::activeWindow())
            return; // nothing to show the popup over
        // The popup holds the caller's content, so it must not die with some
        // other window that happened to be active: it belongs to the button's
        // own window, or, for a button outside any window, to the button alone
        // (its destructor ends it).
        QWidget* owner = window() != this ? window() : nullptr;
        auto* popup = new QDialog(owner, Qt::Window | Qt::CustomizeWindowHint);
        m_popup = popup;
        // The timer compares its later readings with the size recorded here to notice a change of
        // window or screen.
        m_lastAvailableSize = availableSize();

        if (!m_sizeTimer) {
            m_sizeTimer = new QTimer(this);
            m_connections << connect(m_sizeTimer, &QTimer::timeout, this, [this] {
                // It checks once a second while the popup is visible, and lays the content out
                // again only when the size differs from the last one.
                if (!m_popup || !m_popup->isVisible() || !QApplication::activeWindow())
                    return;
                const QSize size = availableSize();
                if (size != m_lastAvailableSize) {
                    m_lastAvailableSize = size;
                    showAndManageSize();
                }
            });
        }

        UIHelper::ChangeBackground(popup, background);
        m_scrollArea = new QScrollArea(popup);
        m_scrollArea->setWidgetResizable(true);
        m_scrollArea->setFrameShape(QFrame::NoFrame);
        UIHelper::ChangeBackground(m_scrollArea, background);
        auto* scrollContent = new QWidget();
        UIHelper::ChangeBackground(scrollContent, background);
        m_popupContentLayout = new QVBoxLayout(scrollContent);
        m_scrollArea->setWidget(scrollContent);

        // The close button is a child of the popup but not part of its grid; raise keeps it above
        // the scroll area that fills the grid.
        auto* closeButton = new QPushButton(QStringLiteral("X"), popup);
        closeButton->setToolTip(QCoreApplication::translate("Generic", "Close"));
        closeButton->setStyleSheet(QStringLiteral("font-size: 24px"));
        closeButton->setFixedSize(32, 32);
        closeButton->setCursor(Qt::PointingHandCursor);
        const QIcon icon = CloseIcon();
        if (!icon.isNull()) {
            closeButton->setText(QString());
            closeButton->setIcon(icon);
            closeButton->setIconSize(QSize(24, 24));
            closeButton->setFlat(true);
        }
        connect(closeButton, &QPushButton::clicked, this, [this] { closeMenu(); });

        // The grid's single cell holds either the scroll area or the container itself, and the row
        // stretch gives that cell the height.
        m_popupGrid = new QGridLayout(popup);
        m_popupGrid->addWidget(m_scrollArea, 0, 0);
        m_popupGrid->setRowStretch(0, 100);
        closeButton->raise();
    }
    showAndManageSize();
}

void MenuButton::showAndManageSize()
{
    QWidget* window = QApplication::activeWindow();
    if (!m_container || !m_popup || !m_scrollArea || !m_popupContentLayout || !window || !window->isVisible())
        return;
    QDialog* popup = m_popup;
    // The popup takes the available size first, so the fit test below measures against it.
    popup->resize(availableSize());

    const QSize hint = m_container->sizeHint();
    m_container->hide();
    // Taking the container off its parent removes it from whichever layout held it last, the grid
    // or the scroll content, before it is placed again.
    m_container->setParent(nullptr);
    // Example: an 800 x 600 popup takes a container with a 300 x 500 hint straight into the grid,
    // centred, and hides the scroll area; a 300 x 570 hint is more than 600 − 40 = 560, so it goes
    // into the scroll area.
    if (hint.width() <= popup->width() && hint.height() <= popup->height() - 40) {
        m_popupGrid->addWidget(m_container, 0, 0, Qt::AlignCenter);
        m_scrollArea->hide();
    } else {
        m_popupContentLayout->addWidget(m_container, 100, Qt::AlignCenter);
        m_scrollArea->show();
    }
    m_container->show();
    const bool wasVisible = popup->isVisible();
    popup->showFullScreen();
    emit menuShown();
    popup->raise();
    if (m_sizeTimer)
        m_sizeTimer->start(1000);
    // exec runs a modal event loop that returns only when the popup closes, and only on the first
    // showing. Later calls from the timer find the popup visible and return right after the new
    // layout.
    if (!wasVisible && m_popup)
        m_popup->exec();
}

void MenuButton::fromMenu(QMenu* menu, QString styleSheet)
{
    if (!menu)
        return;
    // The new button has no parent and is never shown itself; only its persistent menu appears, as
    // a dialog of its own.
    auto* button = new MenuButton();
    currentConvertedButton() = button;
    button->setStyleSheet(styleSheet);
    QVBoxLayout* layout = button->menuLayout();

    const auto entry = [&](QAction* action, bool indented) {
        if (action->isSeparator()) {
            layout->addWidget(separatorLine());
            return;
        }
        auto* item = new QPushButton(action->icon(), action->text());
        item->setFlat(true);
        item->setStyleSheet(styleSheet);
        item->setCursor(Qt::PointingHandCursor);
        // Guarded, so an action deleted before the click is skipped.
        QPointer<QAction> target(action);
        QObject::connect(item, &QPushButton::clicked, item, [target] {
            // The converted button is closed and queued for deletion before the action is
            // triggered.
            if (MenuButton* current = currentConvertedButton()) {
                current->closeMenu();
                current->deleteLater();
            }
            if (target)
                target->activate(QAction::Trigger);
        });
        if (!indented) {
            layout->addWidget(item);
            return;
        }
        auto* wrapper = new QWidget();
        auto* wrapperLayout = new QVBoxLayout(wrapper);
        // A submenu's entries sit in a wrapper widget with a 24-pixel left margin, which shows
        // them indented under their parent entry.
        wrapperLayout->setContentsMargins(24, 0, 0, 0);
        wrapperLayout->addWidget(item);
        layout->addWidget(wrapper);
    };

    for (QAction* action : menu->actions()) {
        entry(action, false);
        QMenu* submenu = action->menu();
        // Only one level is listed: the entries of a submenu's own submenus are not added.
        if (submenu && !submenu->actions().isEmpty()) {
            for (QAction* subAction : submenu->actions())
                entry(subAction, true);
        }
    }
    // A converted button closed without a choice is not needed again.
    QObject::connect(button, &MenuButton::menuHidden, button, &QObject::deleteLater);
    button->showPersistentMenu();
}

ComboMenu::ComboMenu(QWidget* parent)
    : MenuButton(QIcon(), QString(), parent)
{
    setStyleSheet(QStringLiteral("text-align: left"));
}

ComboMenu::~ComboMenu() = default;

int ComboMenu::addItem(const QString& text, const QVariant& data)
{
    return addItem(QIcon(), text, data);
}

int ComboMenu::addItem(const QIcon& icon, const QString& text, const QVariant& data)
{
    auto* item = new QPushButton(icon, text);
    item->setFlat(true);
    item->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 8px"));
    item->setCursor(Qt::PointingHandCursor);
    // The index is the list size before the append, so indexes count from 0 in the order items
    // were added.
    const int index = int(m_items.size());
    m_items << item;
    m_data << data;
    connect(item, &QPushButton::clicked, this, [this, item] {
        // The index is looked up at click time, not fixed when the item was added.
        const int chosen = int(m_items.indexOf(item));
        if (menu())
            menu()->hide();
        setCurrentIndex(chosen);
    });
    addWidgetToMenu(item);
    // The first item added while nothing is chosen becomes the current one and emits
    // currentIndexChanged.
    if (m_current < 0)
        setCurrentIndex(index);
    return index;
}

int ComboMenu::count() const
{
    return int(m_items.size());
}

QString ComboMenu::itemText(int index) const
{
    // An index out of range gives an empty text. The data getters use QList::value, which gives an
    // invalid QVariant out of range, including for -1.
    return index >= 0 && index < m_items.size() ? m_items[index]->text() : QString();
}

QVariant ComboMenu::itemData(int index) const
{
    return m_data.value(index);
}

int ComboMenu::currentIndex() const
{
    return m_current;
}

QVariant ComboMenu::currentData() const
{
    return m_data.value(m_current);
}

void ComboMenu::setCurrentIndex(int index)
{
    // Any index out of range becomes -1: with 3 items, both 5 and −2 clear the choice, the caption
    // and the icon.
    if (index < -1 || index >= m_items.size())
        index = -1;
    if (index == m_current)
        return;
    m_current = index;
    setText(index >= 0 ? m_items[index]->text() : QString());
    setIcon(index >= 0 ? m_items[index]->icon() : QIcon());
    emit currentIndexChanged(index);
}

void ComboMenu::clearItems()
{
    MenuButton::clear(); // the menu's actions, and with them the item buttons, go
    m_items.clear();
    m_data.clear();
    // Run after the lists are emptied, this emits -1 only if an item was current before.
    setCurrentIndex(-1);
}
