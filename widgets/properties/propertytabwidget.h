#pragma once

#include "widgets/properties/basepropertylistwidget.h"

#include <QHash>
#include <QList>

class AbstractSettings;
class PropertyListControl;
class QTabWidget;

// A settings object as tabs, one per category, each a single-category
// property list with its visibility bindings applied. A tab is hidden while
// none of its rows is shown.
//
// Control positions (tabLayout, addWidgetToLayout, tabCount) are in creation
// order, whatever moveTab has done to the tab bar.
class PropertyTabWidget : public BasePropertyListWidget
{
    Q_OBJECT

public:
    explicit PropertyTabWidget(AbstractSettings* settings, QWidget* parent = nullptr);
    ~PropertyTabWidget() override;

    // Null when built without a settings object.
    QTabWidget* getTabWidget() const;
    // A further tab that is not one of the category controls.
    void addTab(const QString& title, QWidget* widget);
    int tabCount() const;
    QGridLayout* tabLayout(int position) const;
    void addWidgetToLayout(int position, QWidget* widget, int row, int column, int rowSpan, int columnSpan,
                           Qt::Alignment alignment = Qt::Alignment());
    // The position of the first tab whose shown text equals `text` ignoring case; -1 when none.
    int tabIndex(const QString& text) const;
    // Moves the tab of a category (matched ignoring case) to `target`.
    void moveTab(const QString& category, int target, bool makeCurrent);

    void setEditorsEnabled(bool enabled) override;
    void setPadding(int padding);

private:
    QHash<QString, int> categoryTabs;
    QList<PropertyListControl*> controls;
    QTabWidget* tabs = nullptr;
};
