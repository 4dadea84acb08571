#pragma once

#include <QLayout>
#include <QList>
#include <QSize>

// Layouts that place same-sized cells. Each owns its layout items (not the
// widgets they manage) and keeps them in the order they were added.

// A grid with a fixed number of cells per line: with Qt::Vertical the items
// run along a row, cellsPerLine to a row; otherwise down a column.
class FixedGridLayout : public QLayout
{
    Q_OBJECT

public:
    FixedGridLayout(Qt::Orientation orientation, int cellsPerLine, QSize itemSize, QWidget* parent = nullptr);
    ~FixedGridLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    Qt::Orientation m_orientation;
    int m_cellsPerLine;
    QSize m_itemSize;
    QList<QLayoutItem*> m_items;
};

// A grid whose column count gives the largest cells of the item size's shape.
class UniformGridLayout : public QLayout
{
    Q_OBJECT

public:
    UniformGridLayout(QSize itemSize, Qt::AspectRatioMode mode, QWidget* parent = nullptr);
    ~UniformGridLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QSize m_itemSize;
    Qt::AspectRatioMode m_mode;
    QList<QLayoutItem*> m_items;
};

// A fixed number of columns and rows of square cells, centred. The grid is
// placed relative to (0, 0), which suits a layout installed directly on a
// widget.
class SquareLayout : public QLayout
{
    Q_OBJECT

public:
    SquareLayout(int columns, int rows, QWidget* parent = nullptr);
    ~SquareLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override;

private:
    int m_columns;
    int m_rows;
    QList<QLayoutItem*> m_items;
};
