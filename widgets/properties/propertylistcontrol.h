#pragma once

#include "widgets/properties/basepropertylistwidget.h"

#include <QHash>

class AbstractSettings;
class QLayout;

// A ready editing page for a settings object: every shown property under its
// category heading (ViewAll, ViewAllNoScrollArea), one category
// (ViewSingleCategory) or one property (ViewSingleProperty); or the editor of
// a single description.
//
// Rows bound by "VisibleBound" follow the properties they name: a change of a
// property re-evaluates only the conditions that name it.
class PropertyListControl : public BasePropertyListWidget
{
    Q_OBJECT

public:
    enum ViewMode { ViewAll = 0, ViewSingleCategory = 1, ViewSingleProperty = 2, ViewAllNoScrollArea = 3 };
    Q_ENUM(ViewMode)

    explicit PropertyListControl(AbstractMetaDescription* description, QWidget* parent = nullptr);
    PropertyListControl(AbstractSettings* settings, const QString& name, ViewMode mode, QWidget* parent = nullptr);
    ~PropertyListControl() override;

    QGridLayout* getLayout() const;
    ViewMode viewMode() const;

    // The rows of the category now shown (ViewSingleCategory), each counted once.
    int visibleProperties() const;
    // Bindings apply in ViewSingleCategory only while this is on.
    void setManageCategoryVisibility(bool manage);

    bool showHeader(const QString& name, bool visible);
    bool substituteEditor(const QString& name, QWidget* widget);
    bool substituteHeader(const QString& name, QWidget* widget, Qt::Alignment alignment = Qt::Alignment());

    // A negative column means the last one; a negative row the last one.
    void addWidgetToFirstRow(QWidget* widget, int column, Qt::Alignment alignment = Qt::Alignment());
    void addWidgetToLastRow(QWidget* widget, int column, Qt::Alignment alignment = Qt::Alignment());
    void addWidgetToLayout(QWidget* widget, int row, int column, int rowSpan, int columnSpan,
                           Qt::Alignment alignment = Qt::Alignment());
    void addLayoutToFirstRow(QLayout* layout, int column, Qt::Alignment alignment = Qt::Alignment());
    void addLayoutToLastRow(QLayout* layout, int column, Qt::Alignment alignment = Qt::Alignment());
    void addLayoutToLayout(QLayout* layout, int row, int column, int rowSpan, int columnSpan,
                           Qt::Alignment alignment = Qt::Alignment());

    int getHeaderColumnWidth() const;
    // A negative width lifts the limit.
    void setMaximumHeaderColumnWidth(int width);
    void setMinimumEditorWidth(int width);
    void setPadding(int padding);
    void setPadding(int left, int top, int right, int bottom);

    QSize sizeHint() const override;

signals:
    void propertyVisibilityChanged(int visibleProperties);
    void manageCategoryVisibilityChanged();

private:
    // A row with bindings: the last result of each, so that a change of one
    // bound property re-evaluates that binding alone.
    struct BoundRow
    {
        AbstractMetaDescription* description = nullptr;
        int row = 0;
        QString category;
        QHash<QString, bool> satisfied;
        bool shown = true;
    };

    void createInnerGrid(int spacing, QWidget* parent);
    void watchBindings(int boundIndex);
    void evaluateRow(int boundIndex, const QString& changedName);
    void applyRow(int boundIndex);
    void updateHeading(const QString& category);
    void updateCategoryCount();

    QString name;
    QHash<QString, int> categoryRows;
    ViewMode mode = ViewAll;
    QWidget* inner = nullptr;
    QGridLayout* innerGrid = nullptr;
    QList<BoundRow> boundRows;
    bool manageCategoryVisibility = false;
    int shownCount = 0;
};
