#include "widgets/controls/alertlabel.h"

#include "widgets/theme/stylehelper.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class AlertAccessible : public QAccessibleWidget
{
public:
    explicit AlertAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Name)
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(which);
    }
};

QAccessibleInterface* alertFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(AlertLabel::staticMetaObject.className()) && object && object->isWidgetType())
        return new AlertAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

AlertLabel::AlertLabel(QWidget* parent)
    : QLabel(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(alertFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    StyleHelper::Link(this, [this] {
        const QString colour = StyleHelper::ThemeColor(QStringLiteral("--z-warning-text"), QColor(0x992200)).name();
        setStyleSheet(QStringLiteral("AlertLabel { color: %1; border-left: 4px solid %1; padding: 4px 8px; "
                                     "font-weight: bold }")
                          .arg(colour));
    });
    hide();
}

void AlertLabel::setAlert(const QString& text)
{
    if (text == QLabel::text() && isHidden() == text.isEmpty())
        return;
    setText(text);
    setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    emit alertChanged();
}

QString AlertLabel::alert() const
{
    return isHidden() ? QString() : text();
}
