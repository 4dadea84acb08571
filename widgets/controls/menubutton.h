#pragma once

#include "core/helpers/connectionhelper.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QVariant>

class QDialog;
class QGridLayout;
class QLayout;
class QMenu;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class ZScrollViewer;

// A push button with two ways of showing a menu: its own drop-down QMenu of
// arbitrary widgets, or a "persistent" menu, a full-window dialog over the
// active window (or a viewer in a caller's layout) showing the content that
// callers put into menuLayout().
class MenuButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MenuButton(QIcon icon = QIcon(), QString text = QString(), QWidget* parent = nullptr);
    ~MenuButton() override;

    // The integer and alignment are accepted for callers' convenience only.
    void addWidgetToMenu(QWidget* widget, int stretch = 0, Qt::Alignment alignment = Qt::Alignment());
    void addSeparator();
    // Content widgets are hidden and released to their callers, not deleted.
    void clear();

    QVBoxLayout* menuLayout() const;
    void setMenuContentsMargins(int left, int top, int right, int bottom);
    // With a parent layout the persistent menu is shown inline in it, and the
    // button becomes checkable: unchecking it hides the inline viewer.
    void setParentLayout(QLayout* layout);
    void hideMenuIndicator();
    void closeMenu();

    static QIcon CloseIcon();
    // One flat button per action of `menu` on a new menu button whose
    // persistent menu is opened at once; choosing an entry closes it and
    // triggers the action.
    static void fromMenu(QMenu* menu, QString styleSheet);

signals:
    void menuShown();
    void menuHidden();

protected:
    void showPersistentMenu();
    void showAndManageSize();
    QSize availableSize();

private:
    QMenu* m_menu = nullptr;
    QPointer<QWidget> m_container;
    // Guarded, as the container it lies on is.
    QPointer<QVBoxLayout> m_layout;
    QList<QWidget*> m_contentWidgets;
    // The popup belongs to the button's window (or to the button alone) and
    // so lives as long as the button; guarded all the same.
    QPointer<QDialog> m_popup;
    QScrollArea* m_scrollArea = nullptr;
    QVBoxLayout* m_popupContentLayout = nullptr;
    QGridLayout* m_popupGrid = nullptr;
    QPointer<ZScrollViewer> m_inlineViewer;
    QPointer<QLayout> m_parentLayout;
    QTimer* m_sizeTimer = nullptr;
    QSize m_lastAvailableSize;
    ConnectionHelper m_connections{QString()};
};

// A menu button that looks and acts like a combo box: items are entries of
// its drop-down menu, the chosen one's text is the button's caption.
class ComboMenu : public MenuButton
{
    Q_OBJECT
public:
    explicit ComboMenu(QWidget* parent = nullptr);
    ~ComboMenu() override;

    int addItem(const QString& text, const QVariant& data = QVariant());
    int addItem(const QIcon& icon, const QString& text, const QVariant& data = QVariant());
    int count() const;
    QString itemText(int index) const;
    QVariant itemData(int index) const;
    int currentIndex() const;
    QVariant currentData() const;
    // -1 clears the choice; emits currentIndexChanged only on a real change.
    void setCurrentIndex(int index);
    void clearItems();

signals:
    void currentIndexChanged(int index);

private:
    QList<QPushButton*> m_items;
    QList<QVariant> m_data;
    int m_current = -1;
};
