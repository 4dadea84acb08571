/*
 * Builds a grid of property rows from a settings descriptor or a single description, and keeps
 * rows that carry visibility bindings in step with the properties they watch. The second
 * constructor fills the grid through addPropertyToLayout, records each row with bindings as a
 * BoundRow, and connects the watched properties' valueChanged to evaluateRow by position in
 * boundRows, so boundRows is only ever appended to. evaluateRow refreshes the stored results, and
 * applyRow combines them with the description's own visible flag and shows or hides the row.
 * applyRow then either recounts the shown rows and emits propertyVisibilityChanged
 * (ViewSingleCategory) or updates the category heading. In ViewSingleCategory nothing is evaluated
 * until setManageCategoryVisibility turns management on.
 */
#include "widgets/properties/propertylistcontrol.h"

#include "core/settings/abstractsettings.h"
#include "core/settings/metadescription.h"
#include "core/settings/metadescriptor.h"
#include "widgets/controls/uihelper.h"
#include "widgets/logcategories.h"
#include "widgets/properties/basepropertyview.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QScrollArea>

#include <algorithm>

namespace {

// A null category gives the translated "Other"; any other text, an empty one included, is looked
// up as its own key in the "Generic" context.
QString categoryTitle(const QString& category)
{
    if (category.isNull())
        return QCoreApplication::translate("Generic", QT_TRANSLATE_NOOP("Generic", "Other"));
    return QCoreApplication::translate("Generic", category.toUtf8().constData());
}

} // namespace

// One description in a grid with no spacing, parented straight to the control; mode is
// ViewSingleProperty, and no category index or bindings are made here.
PropertyListControl::PropertyListControl(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyListWidget(parent)
    , mode(ViewSingleProperty)
{
    UIHelper::ChangeBackground(this, Qt::transparent);
    if (description)
        name = description->name;
    createInnerGrid(0, this);
    // Column 2 takes the spare width.
    innerGrid->setColumnStretch(2, 100);
    addPropertyToLayout(description, innerGrid);
    layout->addWidget(inner, 0, 0, 1, 1);
}

PropertyListControl::PropertyListControl(AbstractSettings* settings, const QString& name, ViewMode mode,
                                         QWidget* parent)
    : BasePropertyListWidget(parent)
    , name(name)
    , mode(mode)
{
    // A null settings object leaves the descriptor null, and the index is still built from it.
    AbstractMetaDescriptor* descriptor = settings ? settings->metaDescriptor() : nullptr;
    index = new PropertyCategoryIndex(descriptor);
    // Rows that stay in the control are made in it; those of a list that
    // scrolls go into the scroll area with their grid (see below).
    const bool scrolls = mode == ViewSingleCategory || mode == ViewAll;
    createInnerGrid(4, scrolls ? nullptr : this);

    switch (mode) {
    case ViewSingleCategory:
        // An unknown category name adds no rows and leaves shownCount at 0.
        if (index->byCategory.contains(name)) {
            for (AbstractMetaDescription* description : index->byCategory.value(name)) {
                // Read-only properties are left out of a single-category page, unlike ViewAll,
                // which adds every description of each category.
                if (!description->editable)
                    continue;
                const int row = addPropertyToLayout(description, innerGrid);
                if (description->visibleBound.isEmpty())
                    continue;
                // Each bound row keeps its grid row, so that applyRow can find its cells, and its
                // position in boundRows, which the connections capture as an index.
                boundRows.append({description, row, description->category, {}, true});
                const int bound = boundRows.size() - 1;
                watchBindings(bound);
                // A change of setManageCategoryVisibility re-evaluates all bindings of the row (a
                // null name); since evaluateRow returns early while management is off, the call
                // below does nothing at construction and every row starts shown.
                connect(this, &PropertyListControl::manageCategoryVisibilityChanged, this,
                        [this, bound] { evaluateRow(bound, QString()); });
                evaluateRow(bound, QString());
            }
            // Taken before any bound row can be hidden, so every row counts as shown.
            shownCount = rows.size();
            reorderTabOrder();
        }
        break;
    case ViewSingleProperty:
        if (descriptor)
            addPropertyToLayout(descriptor->propertyByName(name), innerGrid);
        break;
    case ViewAll:
    case ViewAllNoScrollArea: {
        // With a single category there is no heading, and updateHeading finds none in
        // categoryRows.
        const bool headings = index->categories.size() > 1;
        for (const QString& category : std::as_const(index->categories)) {
            if (headings) {
                auto* heading = new QLabel(categoryTitle(category));
                heading->setContentsMargins(0, 10, 0, 0);
                heading->setObjectName(QStringLiteral("propertyCategoryLabel"));
                heading->setStyleSheet(QStringLiteral("font-weight: bold"));
                // Headings go below the rows so far; row 0 is never used for one, so the first
                // heading lands on row 1 or later.
                int row = innerGrid->rowCount();
                if (row == 0)
                    row = 1;
                innerGrid->addWidget(heading, row, 0);
                // The heading's row is kept so that updateHeading can hide it when all rows of its
                // category are hidden.
                categoryRows.insert(category, row);
            }
            for (AbstractMetaDescription* description : index->byCategory.value(category)) {
                // Here bindings apply from the start, whatever manageCategoryVisibility says,
                // because evaluateRow tests that flag only in ViewSingleCategory.
                const int row = addPropertyToLayout(description, innerGrid);
                if (description->visibleBound.isEmpty())
                    continue;
                boundRows.append({description, row, category, {}, true});
                const int bound = boundRows.size() - 1;
                watchBindings(bound);
                evaluateRow(bound, QString());
            }
        }
        // A stretching row after the last one keeps the rows at the top of a tall page.
        innerGrid->setRowStretch(innerGrid->rowCount(), 100);
        break;
    }
    }

    innerGrid->setColumnStretch(2, 100);
    if (mode == ViewSingleProperty || mode == ViewAllNoScrollArea) {
        layout->addWidget(inner, 0, 0, 1, 1);
        layout->setRowStretch(0, 100);
        layout->setColumnStretch(0, 100);
        // A single property sits without gaps, overriding the spacing of 4 set above.
        if (mode == ViewSingleProperty)
            innerGrid->setSpacing(0);
    } else {
        // The style sheet goes on before the rows enter the scroll area: set
        // afterwards, it would re-polish every row of a long page once more.
        auto* scroll = new QScrollArea();
        UIHelper::ChangeBackground(scroll, Qt::transparent);
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget "
                           "{ background: transparent; }                                   QScrollArea > "
                           "QWidget > QScrollBar { background: palette(base)}"));
        scroll->setMinimumSize(30, 20);
        // The rows' editors take the focus and the area scrolls to them: a
        // stop of its own would be one more that does nothing. Rows that are
        // all read-only leave the area the only stop to scroll them from.
        const bool editable = std::any_of(rows.cbegin(), rows.cend(), [](const PropertyWidgetInfo& row) {
            return row.editor && row.editor->isEnabled();
        });
        if (editable)
            scroll->setFocusPolicy(Qt::NoFocus);
        else if (!name.isEmpty())
            scroll->setAccessibleName(categoryTitle(name));
        // setWidget reparents the inner widget, which was made without a parent for this.
        scroll->setWidget(inner);
        scroll->setWidgetResizable(true);
        scroll->setContentsMargins(0, 0, 0, 0);
        setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        layout->addWidget(scroll, 0, 0, 1, 1);
        // ViewAll added its stretch row in the switch; a single category gets its stretch row
        // here.
        if (mode == ViewSingleCategory)
            innerGrid->setRowStretch(innerGrid->rowCount(), 100);
    }
    setContentsMargins(0, 0, 0, 0);
}

PropertyListControl::~PropertyListControl()
{
    connections.clear();
    delete index;
    index = nullptr;
}

void PropertyListControl::createInnerGrid(int spacing, QWidget* parent)
{
    // With a null parent the widget waits for the scroll area to take it.
    inner = new QWidget(parent);
    innerGrid = new QGridLayout(inner);
    innerGrid->setContentsMargins(0, 0, 0, 0);
    innerGrid->setSpacing(spacing);
}

void PropertyListControl::watchBindings(int boundIndex)
{
    // The reference stays valid through the loop, since nothing is appended to boundRows here.
    const BoundRow& bound = boundRows.at(boundIndex);
    for (auto it = bound.description->visibleBound.cbegin(); it != bound.description->visibleBound.cend(); ++it) {
        const QString boundName = it.key();
        // A bound name is looked up among the listed properties first, then among the hidden ones,
        // so a row can follow a property that has no row of its own.
        AbstractMetaDescription* watched = index->byName.value(boundName);
        if (!watched) {
            watched = index->hiddenByName.value(boundName);
            if (watched)
                qCDebug(lcWidgets) << "Found extra prop!" << boundName;
        }
        if (!watched) {
            // The binding stays satisfied: a misspelt name must not hide a setting.
            qCDebug(lcWidgets) << "Property not found" << boundName;
            continue;
        }
        // Each watched property re-evaluates only the binding that names it; the name travels with
        // the connection.
        connections << connect(watched, &AbstractMetaDescription::valueChanged, this,
                               [this, boundIndex, boundName] { evaluateRow(boundIndex, boundName); });
    }
}

void PropertyListControl::evaluateRow(int boundIndex, const QString& changedName)
{
    // While management is off, a single-category page keeps whatever visibility its rows had last,
    // so turning it off shows no hidden row again.
    if (mode == ViewSingleCategory && !manageCategoryVisibility)
        return;
    BoundRow& bound = boundRows[boundIndex];
    const QMap<QString, QString>& bindings = bound.description->visibleBound;
    // The first call finds satisfied empty and fills every binding. A later change of one name,
    // say A of a row bound to A and B, recomputes A and reuses the stored result for B. A null
    // name, or a satisfied with fewer entries than bindings, forces the full pass.
    if (changedName.isNull() || bound.satisfied.size() != bindings.size()) {
        for (auto it = bindings.cbegin(); it != bindings.cend(); ++it)
            bound.satisfied.insert(it.key(), checkVisibility(it.key(), it.value()));
    } else {
        bound.satisfied.insert(changedName, checkVisibility(changedName, bindings.value(changedName)));
    }
    applyRow(boundIndex);
}

void PropertyListControl::applyRow(int boundIndex)
{
    BoundRow& bound = boundRows[boundIndex];
    // A row is shown only if its description is visible and every stored result is true; the loop
    // stops at the first false one.
    bool show = bound.description->visible;
    for (auto it = bound.satisfied.cbegin(); show && it != bound.satisfied.cend(); ++it)
        show = it.value();
    bound.shown = show;
    // The result is written back to the description as well.
    bound.description->shown = show;
    // Only columns 0 and 1 of the row are shown or hidden; anything placed in a later column stays
    // as it is.
    for (int column = 0; column < 2; ++column) {
        if (QLayoutItem* item = innerGrid->itemAtPosition(bound.row, column)) {
            if (QWidget* widget = item->widget())
                widget->setVisible(show);
        }
    }
    if (mode == ViewSingleCategory)
        updateCategoryCount();
    else
        updateHeading(bound.category);
}

void PropertyListControl::updateHeading(const QString& category)
{
    // Categories without a heading, as in a single-category list, have no entry and are left
    // alone.
    if (!categoryRows.contains(category))
        return;
    QLayoutItem* item = innerGrid->itemAtPosition(categoryRows.value(category), 0);
    if (!item || !item->widget())
        return;
    // Example: a category of three descriptions, two of them bound and both hidden, gives bound 2
    // < 3, so the heading stays visible.
    int bound = 0;
    bool anyShown = false;
    for (const BoundRow& row : std::as_const(boundRows)) {
        if (row.category != category)
            continue;
        ++bound;
        anyShown = anyShown || row.shown;
    }
    // Rows without bindings are always shown.
    if (bound < index->byCategory.value(category).size())
        anyShown = true;
    item->widget()->setVisible(anyShown);
}

void PropertyListControl::updateCategoryCount()
{
    // Example: five rows, two of them bound and one of those hidden, give a count of 4.
    int count = rows.size();
    for (const BoundRow& row : std::as_const(boundRows)) {
        if (!row.shown)
            --count;
    }
    shownCount = count;
    updateGeometry();
    // Emitted for every applied row, even when the count has not changed; PropertyTabWidget hides
    // the tab at 0.
    emit propertyVisibilityChanged(visibleProperties());
    reorderTabOrder();
}

QGridLayout* PropertyListControl::getLayout() const
{
    return innerGrid;
}

PropertyListControl::ViewMode PropertyListControl::viewMode() const
{
    return mode;
}

int PropertyListControl::visibleProperties() const
{
    return shownCount;
}

void PropertyListControl::setManageCategoryVisibility(bool manage)
{
    // Setting the same value again emits nothing and re-evaluates nothing.
    if (manageCategoryVisibility == manage)
        return;
    manageCategoryVisibility = manage;
    emit manageCategoryVisibilityChanged();
}

bool PropertyListControl::showHeader(const QString& name, bool visible)
{
    const PropertyWidgetInfo info = getWidgetInfo(name);
    // False when getWidgetInfo gives no header for the name.
    if (!info.header)
        return false;
    info.header->setVisible(visible);
    return true;
}

bool PropertyListControl::substituteEditor(const QString& name, QWidget* widget)
{
    const PropertyWidgetInfo info = getWidgetInfo(name);
    if (!info.editor)
        return false;
    // The view's own editor is dropped first, and the new widget goes at the front of its editing
    // layout; a null widget just removes the editor and still returns true.
    if (info.editor->getEditor())
        info.editor->nullifyEditor();
    if (widget)
        info.editor->getEditingLayout()->insertWidget(0, widget, 0);
    return true;
}

bool PropertyListControl::substituteHeader(const QString& name, QWidget* widget, Qt::Alignment alignment)
{
    for (PropertyWidgetInfo& info : rows) {
        // Names match ignoring case, and only the first matching row is changed.
        if (info.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // An empty name is only reached when the caller passed an empty name too, and it changes
        // nothing.
        if (info.name.isEmpty())
            return false;
        if (info.header) {
            // The old header is hidden and taken out of the widget tree, but it is not deleted
            // here.
            info.header->hide();
            info.header->setParent(nullptr);
        }
        if (widget) {
            // The new header takes the old one's cell in column 0 and becomes the row's header.
            innerGrid->addWidget(widget, info.row, 0, alignment);
            info.header = widget;
        }
        return true;
    }
    return false;
}

void PropertyListControl::addWidgetToFirstRow(QWidget* widget, int column, Qt::Alignment alignment)
{
    // Example: with three columns, a column of -1 becomes 2.
    if (column < 0)
        column = innerGrid->columnCount() - 1;
    innerGrid->addWidget(widget, 0, column, 1, 1, alignment);
}

void PropertyListControl::addWidgetToLastRow(QWidget* widget, int column, Qt::Alignment alignment)
{
    if (column < 0)
        column = innerGrid->columnCount() - 1;
    // rowCount is one past the last row, so the widget opens a new row.
    innerGrid->addWidget(widget, innerGrid->rowCount(), column, 1, 1, alignment);
}

void PropertyListControl::addWidgetToLayout(QWidget* widget, int row, int column, int rowSpan, int columnSpan,
                                            Qt::Alignment alignment)
{
    // A negative row means the current last row, not a new one.
    if (row < 0)
        row = innerGrid->rowCount() - 1;
    if (column < 0)
        column = innerGrid->columnCount() - 1;
    innerGrid->addWidget(widget, row, column, rowSpan, columnSpan, alignment);
}

void PropertyListControl::addLayoutToFirstRow(QLayout* layout, int column, Qt::Alignment alignment)
{
    // The layout variants pass row and column to the grid as given, and no negative value is
    // mapped here.
    innerGrid->addLayout(layout, 0, column, 1, 1, alignment);
}

void PropertyListControl::addLayoutToLastRow(QLayout* layout, int column, Qt::Alignment alignment)
{
    innerGrid->addLayout(layout, innerGrid->rowCount(), column, 1, 1, alignment);
}

void PropertyListControl::addLayoutToLayout(QLayout* layout, int row, int column, int rowSpan, int columnSpan,
                                            Qt::Alignment alignment)
{
    innerGrid->addLayout(layout, row, column, rowSpan, columnSpan, alignment);
}

int PropertyListControl::getHeaderColumnWidth() const
{
    // An empty grid gives 0.
    if (!innerGrid || innerGrid->count() == 0)
        return 0;
    int width = 0;
    // Scans column 0, headings included, from rowCount, which holds no item, down to row 0,
    // keeping the widest size hint.
    for (int row = innerGrid->rowCount(); row >= 0; --row) {
        if (QLayoutItem* item = innerGrid->itemAtPosition(row, 0))
            width = qMax(width, item->sizeHint().width());
    }
    return width;
}

void PropertyListControl::setMaximumHeaderColumnWidth(int width)
{
    for (const PropertyWidgetInfo& info : std::as_const(rows)) {
        if (info.header)
            info.header->setMaximumWidth(width < 0 ? 16777200 : width);
    }
}

void PropertyListControl::setMinimumEditorWidth(int width)
{
    for (const PropertyWidgetInfo& info : std::as_const(rows)) {
        if (info.editor)
            info.editor->setMinimumWidth(width);
    }
}

void PropertyListControl::setPadding(int padding)
{
    setPadding(padding, padding, padding, padding);
}

void PropertyListControl::setPadding(int left, int top, int right, int bottom)
{
    // Padding goes round the grid inside the inner widget rather than round the control, so in
    // scrolling modes it scrolls with the rows.
    innerGrid->setContentsMargins(left, top, right, bottom);
}

QSize PropertyListControl::sizeHint() const
{
    // In scrolling modes this is the size of the full content, not of the scroll area, plus the
    // control's margins, which the constructor sets to 0.
    QSize size = innerGrid ? innerGrid->sizeHint() : layout->sizeHint();
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}
