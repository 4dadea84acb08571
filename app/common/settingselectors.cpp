/*
 * Builds the captionless selectors for single settings: a 16 x 16 grey icon followed by a
 * PropertyListControl that shows only that property, with no header or default button, both
 * carrying the same tooltip. make creates the pair in a given parent and leaves the layout to its
 * caller, while add creates it in the layout's widget and appends the icon, then the control.
 * scales wraps a margin-free horizontal row around these calls and, when settings are given, fills
 * it with the horizontal scale's selector and then the vertical one's.
 */
#include "app/common/settingselectors.h"

#include "widgets/controls/iconwidget.h"
#include "widgets/properties/basepropertyview.h"
#include "widgets/properties/propertylistcontrol.h"

#include <QCoreApplication>
#include <QHBoxLayout>

SettingSelectors::Selector SettingSelectors::add(QBoxLayout* layout, AbstractSettings* settings,
                                                 const QString& property, const QString& iconPath,
                                                 const QString& toolTip)
{
    // The pair is made in the layout's own widget, so adding it to the layout below does not move
    // it to another parent.
    const Selector selector = make(layout->parentWidget(), settings, property, iconPath, toolTip);
    layout->addWidget(selector.icon);
    layout->addWidget(selector.control);
    return selector;
}

SettingSelectors::Selector SettingSelectors::make(QWidget* parent, AbstractSettings* settings,
                                                  const QString& property, const QString& iconPath,
                                                  const QString& toolTip)
{
    Selector selector;
    selector.property = property;
    selector.icon = new IconWidget(iconPath, QStringLiteral("#888"), QSize(16, 16), QString(), parent);
    selector.icon->setToolTip(toolTip);
    selector.control =
        new PropertyListControl(settings, property, PropertyListControl::ViewSingleProperty, parent);
    selector.control->showDefaultButtons(false);
    selector.control->showHeaders(false);
    selector.control->setCursor(Qt::PointingHandCursor);
    selector.control->setToolTip(toolTip);
    // Without a header on screen, the tooltip says what the box chooses.
    if (BasePropertyView* view = selector.control->getWidgetInfo(0).editor)
        view->setEditorAccessibleText(toolTip, QString());
    return selector;
}

SettingSelectors::Scales SettingSelectors::scales(AbstractSettings* settings, QWidget* parent)
{
    Scales scales;
    scales.holder = new QWidget(parent);
    scales.holder->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout(scales.holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // With null settings the holder is still returned, empty and with no selectors, so the caller
    // can lay it out either way.
    if (settings) {
        scales.selectors << add(layout, settings, QStringLiteral("VisualScale"),
                                QStringLiteral(":/icons/arrow-left-right.svg"),
                                QCoreApplication::translate("Generic", "Horizontal scale"));
        scales.selectors << add(layout, settings, QStringLiteral("PulseAxisLimit"),
                                QStringLiteral(":/icons/arrow-up-down.svg"),
                                QCoreApplication::translate("Generic", "Vertical scale"));
    }
    return scales;
}
