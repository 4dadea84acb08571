/*
 * Shows a settings object as one tab per category, each a PropertyListControl in
 * ViewSingleCategory with binding management switched on. Each control's propertyVisibilityChanged
 * shows or hides its own tab, which is looked up by widget each time because moveTab can reorder
 * the bar. controls keeps creation order, so tabCount, tabLayout and addWidgetToLayout count
 * category controls only, never the tabs added through addTab. Without a settings object the
 * widget stays empty and tabs stays null.
 */
#include "widgets/properties/propertytabwidget.h"

#include "core/settings/abstractsettings.h"
#include "widgets/properties/propertylistcontrol.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QTabBar>
#include <QTabWidget>

PropertyTabWidget::PropertyTabWidget(AbstractSettings* settings, QWidget* parent)
    : BasePropertyListWidget(parent)
{
    if (!settings)
        return;
    tabs = new QTabWidget();
    layout->addWidget(tabs, 0, 0, 1, 1);
    // A disabled tab is squeezed to no width, with transparent text and background.
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab:disabled {width: 0px; color: transparent; background: transparent;}"));

    index = new PropertyCategoryIndex(settings->metaDescriptor());
    for (const QString& category : std::as_const(index->categories)) {
        auto* control = new PropertyListControl(settings, category, PropertyListControl::ViewSingleCategory);
        // Turning management on evaluates the control's bound rows before the connection below
        // exists, so the direct call after that connection applies the current count.
        control->setManageCategoryVisibility(true);
        control->setContentsMargins(8, 8, 8, 8);
        const QString title = category.isNull()
            ? QCoreApplication::translate("Generic", QT_TRANSLATE_NOOP("Generic", "Other"))
            : QCoreApplication::translate("Generic", category.toUtf8().constData());
        const int position = tabs->addTab(control, title);
        // The untranslated category is stored with the tab, since moveTab matches on it rather
        // than on the shown title.
        tabs->tabBar()->setTabData(position, category);
        categoryTabs.insert(category, controls.size());
        controls.append(control);

        auto apply = [this, control](int visible) {
            const int at = tabs->indexOf(control);
            if (at >= 0)
                tabs->setTabVisible(at, visible != 0);
        };
        connections << connect(control, &PropertyListControl::propertyVisibilityChanged, this, apply);
        apply(control->visibleProperties());
    }
}

PropertyTabWidget::~PropertyTabWidget()
{
    connections.clear();
    delete index;
    index = nullptr;
}

QTabWidget* PropertyTabWidget::getTabWidget() const
{
    return tabs;
}

void PropertyTabWidget::addTab(const QString& title, QWidget* widget)
{
    if (tabs && widget)
        tabs->addTab(widget, title);
}

int PropertyTabWidget::tabCount() const
{
    return controls.size();
}

QGridLayout* PropertyTabWidget::tabLayout(int position) const
{
    if (position < 0 || position >= controls.size())
        return nullptr;
    return controls.at(position)->getLayout();
}

void PropertyTabWidget::addWidgetToLayout(int position, QWidget* widget, int row, int column, int rowSpan,
                                          int columnSpan, Qt::Alignment alignment)
{
    if (position < 0 || position >= controls.size() || !widget)
        return;
    controls.at(position)->addWidgetToLayout(widget, row, column, rowSpan, columnSpan, alignment);
}

int PropertyTabWidget::tabIndex(const QString& text) const
{
    if (!tabs)
        return -1;
    for (int i = 0; i < tabs->count(); ++i) {
        // Matches the translated title shown on the tab, unlike moveTab.
        if (tabs->tabText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void PropertyTabWidget::moveTab(const QString& category, int target, bool makeCurrent)
{
    if (!tabs)
        return;
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabData(i).toString().compare(category, Qt::CaseInsensitive) != 0)
            continue;
        // Only the first matching tab moves, and when no tab matches the bar is left unchanged.
        if (i != target)
            bar->moveTab(i, target);
        if (makeCurrent)
            tabs->setCurrentIndex(target);
        return;
    }
}

void PropertyTabWidget::setEditorsEnabled(bool enabled)
{
    // Tabs added through addTab are not touched.
    for (PropertyListControl* control : std::as_const(controls))
        control->setEditorsEnabled(enabled);
}

void PropertyTabWidget::setPadding(int padding)
{
    for (PropertyListControl* control : std::as_const(controls))
        control->setPadding(padding);
}
