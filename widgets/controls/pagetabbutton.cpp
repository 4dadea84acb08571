#include "widgets/controls/pagetabbutton.h"

#include "core/text/texthelper.h"
#include "widgets/helpers/accessiblefactory.h"

#include <QAccessible>
#include <QAccessibleWidget>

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

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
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
