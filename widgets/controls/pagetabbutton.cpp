#include "widgets/controls/pagetabbutton.h"

#include "core/text/texthelper.h"
#include "widgets/helpers/accessiblefactory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>

namespace {

class PageTabAccessible : public QAccessibleWidget
{
public:
    explicit PageTabAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::PageTab)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const bool current = button()->isChecked();
        state.checkable = true;
        state.checked = current;
        state.selectable = true;
        state.selected = current;
        state.pressed = button()->isDown();
        return state;
    }

    // A button whose caption is a label of its own has no text: its
    // accessible name, else its text, else its tooltip names it.
    QString text(QAccessible::Text which) const override
    {
        QString text = QAccessibleWidget::text(which);
        if (which == QAccessible::Name && text.isEmpty()) {
            text = TextHelper::withoutMnemonic(button()->text());
            if (text.isEmpty())
                text = button()->toolTip();
        }
        return text;
    }

    // A button with a menu of its own (a custom context menu) offers it as
    // the keyboard's context-menu key does.
    QStringList actionNames() const override
    {
        QStringList names{pressAction()};
        if (button()->contextMenuPolicy() == Qt::CustomContextMenu)
            names << showMenuAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == showMenuAction() && button()->contextMenuPolicy() == Qt::CustomContextMenu) {
            if (!button()->isEnabled())
                return;
            const QPoint centre = button()->rect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, button()->mapToGlobal(centre));
            QCoreApplication::sendEvent(button(), &menu);
            return;
        }
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (button()->isEnabled())
            button()->click();
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* pageTabAccessible(QWidget* widget)
{
    return new PageTabAccessible(widget);
}

} // namespace

PageTabButton::PageTabButton(QWidget* parent)
    : QPushButton(parent)
{
    AccessibleFactory::install<PageTabButton>(pageTabAccessible);
    setCheckable(true);
    // The button announces its checked state itself; a page tab is followed
    // by its selected state as well.
    connect(this, &QAbstractButton::toggled, this, [this] {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    });
}
