#pragma once

#include "core/helpers/connectionhelper.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class AbstractMetaDescription;
class AbstractMetaDescriptor;
class BasePropertyView;
class QGridLayout;

// The descriptions of a settings object that a page shows (editable and
// visible), grouped by category. Categories are sorted by name with the
// uncategorised group (the null category) last; inside a category the
// descriptions are sorted by priority, then by display name.
//
// The index does not own the descriptions: they belong to the descriptor.
class PropertyCategoryIndex
{
public:
    explicit PropertyCategoryIndex(AbstractMetaDescriptor* descriptor);

    QHash<QString, QList<AbstractMetaDescription*>> byCategory;
    QHash<QString, AbstractMetaDescription*> byName;
    QStringList categories;
    // Editable descriptions that are not shown (marked "NotVisible"): a
    // visibility condition may still name them.
    QHash<QString, AbstractMetaDescription*> hiddenByName;
};

// The common base of the pages that edit described properties: a grid of rows,
// each a header (the translated display name, with an optional icon) in
// column 0 and the property view the factory chose in column 1. It shows and
// hides rows, enables the editors, orders the keyboard focus and evaluates
// the visibility conditions ("VisibleBound") for its subclasses.
class BasePropertyListWidget : public QWidget
{
    Q_OBJECT

public:
    struct PropertyWidgetInfo
    {
        QString name;
        QWidget* header = nullptr;
        BasePropertyView* editor = nullptr;
        int row = 0;
    };

    explicit BasePropertyListWidget(QWidget* parent = nullptr);
    ~BasePropertyListWidget() override;

    // The empty record when the position is out of range or no name matches
    // (names are compared ignoring case).
    PropertyWidgetInfo getWidgetInfo(int position) const;
    PropertyWidgetInfo getWidgetInfo(const QString& name) const;

    void showItems(const QStringList& names, bool visible);
    void hideItems(const QStringList& names);
    void showHeaders(bool visible);
    void showDefaultButtons(bool visible);
    virtual void setEditorsEnabled(bool enabled);

    // Off by default: showing the list never moves the focus into it (a
    // person pressing keys elsewhere would find them changing a setting).
    // When set, the first editor takes the focus at each show.
    void setAutoFocus(bool autoFocus);
    // The focus moves after the current event has been handled.
    void setFocusAt(int position);
    void setFocusAt(const PropertyWidgetInfo& info);
    void setFocusAt(const QString& name);
    void setFocusAtFirst();

    // One condition against a value's text: terms split at "|" and "&&",
    // "!" negates a term, "''" matches an empty value. A "|" after the first
    // character makes the terms alternatives, otherwise all must hold. An
    // empty condition holds.
    static bool conditionHolds(const QString& value, const QString& condition);

protected:
    // Adds a row to `grid` and returns its grid row; -1 for a null argument.
    // The row's widgets are made in the grid's widget.
    int addPropertyToLayout(AbstractMetaDescription* description, QGridLayout* grid);
    // The view factory: the view for a description, made in `parent`, and
    // the columns it spans.
    BasePropertyView* getPropertyView(AbstractMetaDescription* description, int& columnSpan,
                                      QWidget* parent = nullptr);
    // Whether one visibility binding is satisfied. A name the index does not
    // know is satisfied. Virtual so that a test can count the evaluations.
    virtual bool checkVisibility(const QString& boundName, const QString& condition);
    void reorderTabOrder();
    void showEvent(QShowEvent* event) override;

    QGridLayout* layout = nullptr;
    QList<PropertyWidgetInfo> rows;
    ConnectionHelper connections;
    PropertyCategoryIndex* index = nullptr;
    bool autoFocus = false;
};
