#pragma once

#include <QList>
#include <QString>

class AbstractSettings;
class IconWidget;
class PropertyListControl;
class QBoxLayout;
class QWidget;

// The one-setting selectors that headers show without a caption (the
// experiment page's pressure limits and scales, the records page's scales):
// a small grey picture, then the setting's box, both with the selector's
// tooltip. The experiment page and the records page build them here so that
// they look and read alike.
class SettingSelectors
{
public:
    struct Selector
    {
        QString property;
        IconWidget* icon = nullptr;
        PropertyListControl* control = nullptr;
    };

    // The selector of `settings`' `property`, added to `layout`: its picture,
    // then its box, both made in the layout's widget.
    static Selector add(QBoxLayout* layout, AbstractSettings* settings, const QString& property,
                        const QString& iconPath, const QString& toolTip);
    // The same selector made in `parent` and left for its caller to lay out.
    // A widget moved to a new parent is styled again with all it holds, so a
    // selector is best made where it is shown.
    static Selector make(QWidget* parent, AbstractSettings* settings, const QString& property,
                         const QString& iconPath, const QString& toolTip);

    struct Scales
    {
        QWidget* holder = nullptr;
        // The horizontal scale's, then the vertical scale's; none without
        // settings.
        QList<Selector> selectors;
    };

    // The horizontal and the vertical scale's selectors side by side in a
    // holder of their own, made in `parent`.
    static Scales scales(AbstractSettings* settings, QWidget* parent = nullptr);
};
