/*
 * Builds a grid of property editors from an object's meta-descriptions. PropertyCategoryIndex
 * groups the editable descriptions by category in display order. addPropertyToLayout adds one
 * header-and-editor row per description, with getPropertyView choosing the editor type, and
 * records the row in rows. Every later call works from rows: finding a row by position or name,
 * showing or hiding rows, toggling default buttons, enabling editors and moving focus. Each show
 * rebuilds the tab order. checkVisibility tests a simple condition, whose terms are joined by | or
 * &&, against a bound property's current value.
 */
#include "widgets/properties/basepropertylistwidget.h"

#include "core/settings/metadescription.h"
#include "core/settings/metadescriptor.h"
#include "core/text/texthelper.h"
#include "widgets/properties/basepropertyview.h"
#include "widgets/properties/choicepropertyviews.h"
#include "widgets/properties/numericpropertyviews.h"
#include "widgets/properties/pickerpropertyviews.h"
#include "widgets/properties/stringmappropertyview.h"
#include "widgets/properties/textpropertyviews.h"
#include "widgets/theme/stylehelper.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

bool termHolds(const QString& value, QString term)
{
    // A leading ! negates the term, and the literal '' stands for an empty value. With value "",
    // the term "!''" matches and then negates, giving false.
    bool negate = false;
    if (term.startsWith(QLatin1Char('!'))) {
        negate = true;
        term.remove(0, 1);
    }
    const bool match = term == QLatin1String("''") ? value.isEmpty() : value == term;
    return negate ? !match : match;
}

} // namespace

PropertyCategoryIndex::PropertyCategoryIndex(AbstractMetaDescriptor* descriptor)
{
    if (!descriptor)
        return;
    for (AbstractMetaDescription* description : descriptor->getProperties()) {
        // Null and non-editable descriptions get neither a row nor a name lookup.
        if (!description || !description->editable)
            continue;
        if (!description->visible) {
            hiddenByName.insert(description->name, description);
            continue;
        }
        byCategory[description->category].append(description);
        byName.insert(description->name, description);
    }
    categories = byCategory.keys();
    // A null category sorts after every named one, so properties without a category come last.
    std::sort(categories.begin(), categories.end(), [](const QString& a, const QString& b) {
        if (a.isNull() != b.isNull())
            return b.isNull();
        return a < b;
    });
    for (auto it = byCategory.begin(); it != byCategory.end(); ++it) {
        // Within a category, lower priority comes first; equal priorities fall back to display
        // name.
        std::sort(it->begin(), it->end(), [](AbstractMetaDescription* a, AbstractMetaDescription* b) {
            if (a->priority != b->priority)
                return a->priority < b->priority;
            return a->displayName < b->displayName;
        });
    }
}

// ---------------------------------------------------------------------------

BasePropertyListWidget::BasePropertyListWidget(QWidget* parent)
    : QWidget(parent)
    , layout(new QGridLayout(this))
{
    // Margins are zeroed on both the grid and the widget, so the rows sit flush with the widget's
    // edges.
    layout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
}

BasePropertyListWidget::~BasePropertyListWidget()
{
    connections.clear();
}

BasePropertyListWidget::PropertyWidgetInfo BasePropertyListWidget::getWidgetInfo(int position) const
{
    // Out of range gives a default-constructed info; callers such as setFocusAt check its null
    // editor.
    if (position < 0 || position >= rows.size())
        return {};
    return rows.at(position);
}

BasePropertyListWidget::PropertyWidgetInfo BasePropertyListWidget::getWidgetInfo(const QString& name) const
{
    for (const PropertyWidgetInfo& info : rows) {
        // Names match ignoring case, and the first matching row wins.
        if (info.name.compare(name, Qt::CaseInsensitive) == 0)
            return info;
    }
    return {};
}

void BasePropertyListWidget::showItems(const QStringList& names, bool visible)
{
    for (const PropertyWidgetInfo& info : std::as_const(rows)) {
        if (!names.contains(info.name, Qt::CaseInsensitive))
            continue;
        if (info.editor)
            info.editor->setVisible(visible);
        if (info.header)
            info.header->setVisible(visible);
    }
}

void BasePropertyListWidget::hideItems(const QStringList& names)
{
    showItems(names, false);
}

void BasePropertyListWidget::showHeaders(bool visible)
{
    for (const PropertyWidgetInfo& info : std::as_const(rows)) {
        if (info.header)
            info.header->setVisible(visible);
    }
}

void BasePropertyListWidget::showDefaultButtons(bool visible)
{
    for (const PropertyWidgetInfo& info : std::as_const(rows)) {
        if (info.editor)
            info.editor->showDefaultButton(visible);
    }
}

void BasePropertyListWidget::setEditorsEnabled(bool enabled)
{
    for (const PropertyWidgetInfo& info : std::as_const(rows)) {
        if (info.editor)
            info.editor->setEnabled(enabled);
    }
}

void BasePropertyListWidget::setAutoFocus(bool autoFocus)
{
    this->autoFocus = autoFocus;
}

void BasePropertyListWidget::setFocusAt(int position)
{
    setFocusAt(getWidgetInfo(position));
}

void BasePropertyListWidget::setFocusAt(const PropertyWidgetInfo& info)
{
    if (!info.editor)
        return;
    QWidget* editor = info.editor->getEditor();
    if (!editor)
        return;
    // The focus change runs once control returns to the event loop. The editor is the context
    // object, so the call is dropped if the editor is deleted first.
    QTimer::singleShot(0, editor, [editor] { editor->setFocus(); });
}

void BasePropertyListWidget::setFocusAt(const QString& name)
{
    setFocusAt(getWidgetInfo(name));
}

void BasePropertyListWidget::setFocusAtFirst()
{
    setFocusAt(0);
}

bool BasePropertyListWidget::conditionHolds(const QString& value, const QString& condition)
{
    // Or mode is set by a | anywhere after the first character. It then applies to every term,
    // even those joined by &&, so "a|b&&c" holds for value "c". A condition whose only | is its
    // first character is read in and mode.
    const bool orMode = condition.indexOf(QLatin1Char('|'), 1) >= 1;
    const QStringList terms = TextHelper::multisplit(condition, {QStringLiteral("|"), QStringLiteral("&&")}, Qt::SkipEmptyParts);
    // Nothing after the colon restricts nothing.
    if (terms.isEmpty())
        return true;
    if (terms.size() == 1)
        return termHolds(value, terms.first());
    for (const QString& term : terms) {
        const bool holds = termHolds(value, term);
        if (orMode && holds)
            return true;
        if (!orMode && !holds)
            return false;
    }
    // Reaching here means no or-term held, or every and-term held.
    return !orMode;
}

int BasePropertyListWidget::addPropertyToLayout(AbstractMetaDescription* description, QGridLayout* grid)
{
    if (!description || !grid)
        return -1;

    // The row is made in the grid's widget: a widget moved to a new parent
    // is styled again with all it holds, and a combo box with its popup.
    QWidget* const place = grid->parentWidget();
    QWidget* header = nullptr;
    QLabel* label = nullptr;
    // The display name, and the tooltip below, are looked up in the Generic translation context; a
    // text without a translation comes back unchanged.
    const QString title = QCoreApplication::translate("Generic", description->displayName.toLocal8Bit().constData());
    // With an icon, the header is a container holding a 16 x 16 icon and the label, and the label
    // takes the spare width. Without one, the label itself is the header.
    if (!description->icon.isEmpty()) {
        header = new QWidget(place);
        header->setContentsMargins(0, 0, 0, 0);
        auto* box = new QHBoxLayout(header);
        box->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(header);
        icon->setFixedSize(16, 16);
        StyleHelper::SetLabelIcon(icon, description->icon, QStringLiteral("#FFF"));
        label = new QLabel(title, header);
        box->addWidget(icon, 0);
        box->addWidget(label, 100, Qt::AlignLeft);
    } else {
        label = new QLabel(title, place);
        header = label;
    }
    label->setContentsMargins(0, 0, 0, 0);
    // Style sheets can select header labels by this object name.
    label->setObjectName(QStringLiteral("propertyHeaderLabel"));

    int columnSpan = 1;
    BasePropertyView* view = getPropertyView(description, columnSpan, place);
    view->setContentsMargins(0, 0, 5, 0);
    if (QWidget* editor = view->getEditor()) {
        // Width limits go to the editor inside the view, not to the view itself.
        if (description->hasMinWidth)
            editor->setMinimumWidth(description->minWidth);
        if (description->hasMaxWidth)
            editor->setMaximumWidth(description->maxWidth);
    }

    // The tooltip comes from the description's "Description" hint and is set on both the label and
    // the view.
    const QString tip = description->hints.value(QStringLiteral("Description"));
    QString translatedTip;
    if (!tip.isEmpty()) {
        translatedTip = QCoreApplication::translate("Generic", tip.toUtf8().constData());
        label->setToolTip(translatedTip);
        view->setToolTip(translatedTip);
    }
    // Assistive technology says what the row's header says, wherever the
    // header is shown or not.
    view->setEditorAccessibleText(label->text(), translatedTip);
    if (QWidget* editor = view->getEditor())
        label->setBuddy(editor);
    // A read-only property disables the whole view, so its default button is disabled too.
    if (description->readOnly)
        view->setEnabled(false);

    // An empty grid reports one row; its first row is row 0.
    const int row = grid->count() == 0 ? 0 : grid->rowCount();
    grid->addWidget(header, row, 0);
    // The header stays in column 0. The editor starts in column 1 and spans the width
    // getPropertyView set.
    grid->addWidget(view, row, 1, 1, columnSpan, Qt::AlignLeft);
    // A row's place in rows is its order of addition, which getWidgetInfo(int) and setFocusAtFirst
    // use; the grid row number is kept beside it.
    rows.append({description->name, header, view, row});
    return row;
}

BasePropertyView* BasePropertyListWidget::getPropertyView(AbstractMetaDescription* description, int& columnSpan,
                                                          QWidget* parent)
{
    // columnSpan is reset here and raised to 2 only for file, folder, multiline, string-map and
    // plain string editors.
    columnSpan = 1;
    const QString& type = description->typeName;
    const bool special = description->hasSpecialType;
    const QString& specialType = description->specialType;
    auto specialContains = [&](const char* word) {
        return special && specialType.contains(QLatin1String(word), Qt::CaseInsensitive);
    };
    auto specialIs = [&](const char* word) {
        return special && specialType.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };

    // Special types are tested before type names. PickFile, PickFolder and Multiline may appear
    // anywhere in the special type; the others must match it whole, ignoring case.
    if (specialContains("PickFile") || specialContains("PickFolder")) {
        columnSpan = 2;
        return new SpecialPropertyView(description, parent);
    }
    if (specialContains("Multiline")) {
        columnSpan = 2;
        return new MultilinePropertyView(description, parent);
    }
    if (specialIs("Slider"))
        return new SliderPropertyView(description, parent);
    if (specialIs("EnumStringList"))
        return new EnumStringListPropertyView(description, parent);
    if (type.compare(QLatin1String("QString"), Qt::CaseInsensitive) == 0 && specialIs("StringList"))
        return new EnumStringListPropertyView(description, parent);
    if (specialIs("Range"))
        return new DualDoubleSpinBox(description, DualDoubleSpinBox::DualMode_Range, parent);
    // Enums are tested before the type-name checks, so an enum whose type name holds "int" still
    // gets the enum view.
    if (description->isEnumType())
        return new EnumPropertyView(description, parent);
    // QPointF must come before QPoint, which it contains, and both before "int", which "QPoint"
    // also contains.
    if (type.contains(QLatin1String("QPointF")))
        return new DualDoubleSpinBox(description, DualDoubleSpinBox::DualMode_PointF, parent);
    if (type.contains(QLatin1String("QPoint")))
        return new DualDoubleSpinBox(description, DualDoubleSpinBox::DualMode_Point, parent);
    if (type.contains(QLatin1String("bool")))
        return new BoolPropertyView(description, parent);
    // Only names with "int" get the spin box, which holds an int: the names
    // moc gives 64-bit and short integers ("qlonglong", "long", "short") fall
    // through to the text view, which keeps every value they can hold.
    if (type.contains(QLatin1String("int")))
        return new IntPropertyView(description, parent);
    // A name containing "QDate", QDateTime included, gets the date view.
    if (type.contains(QLatin1String("QDate")))
        return new DatePropertyView(description, parent);
    if (type.contains(QLatin1String("double")) || type.contains(QLatin1String("float")))
        return new DoublePropertyView(description, parent);
    if (type.contains(QLatin1String("QColor")))
        return new ColorPropertyView(description, parent);
    if (type.contains(QLatin1String("QStringList")))
        return new StringListPropertyView(description, parent);
    // Every type left over gets a two-column editor: the string-map view or plain text.
    columnSpan = 2;
    if (description->isStringMap())
        return new StringMapPropertyView(description, parent);
    return new StringPropertyView(description, parent);
}

bool BasePropertyListWidget::checkVisibility(const QString& boundName, const QString& condition)
{
    // Before an index exists, and for an unknown bound name, every row counts as visible.
    if (!index)
        return true;
    AbstractMetaDescription* bound = index->byName.value(boundName);
    // A hidden switch (editable, "NotVisible") still decides what its
    // bindings show.
    if (!bound)
        bound = index->hiddenByName.value(boundName);
    if (!bound)
        return true;
    // The bound value is compared as text, so a bool reads as "true" or "false".
    return conditionHolds(bound->getValue().toString(), condition);
}

void BasePropertyListWidget::reorderTabOrder()
{
    QList<QWidget*> editors;
    // Each row's editor, then its set-default marker where that is shown.
    QList<QWidget*> chain;
    for (const PropertyWidgetInfo& info : std::as_const(rows)) {
        // Visibility is judged relative to this widget, so rows hidden with hideItems drop out
        // even before the list is on screen.
        if (!info.editor || !info.editor->isVisibleTo(this))
            continue;
        QWidget* editor = info.editor->getEditor();
        if (!editor)
            continue;
        // A click-only editor could never be reached with Tab, so it is given strong focus.
        if (editor->focusPolicy() == Qt::ClickFocus)
            editor->setFocusPolicy(Qt::StrongFocus);
        editors.append(editor);
        chain.append(editor);
        QWidget* marker = info.editor->getDefaultButton();
        if (marker && marker->isVisibleTo(this))
            chain.append(marker);
    }
    // Chaining neighbouring pairs gives one tab sequence in row order.
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    if (!editors.isEmpty() && autoFocus)
        editors.first()->setFocus(Qt::OtherFocusReason);
}

void BasePropertyListWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs after the base show on every show, so the tab order reflects rows hidden or shown since
    // the last one.
    reorderTabOrder();
}
