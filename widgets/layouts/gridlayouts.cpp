/*
 * Implements three custom grid layouts on shared helpers. Each keeps its items in a list and
 * answers itemAt and takeAt through bounds-checked helpers that return null out of range. Each
 * reports the largest item minimum plus margins as both its minimum and its hint, and deletes the
 * items it still holds when destroyed. setGeometry does the placing: FixedGridLayout fills lines
 * of fixed length, UniformGridLayout searches for the column count giving the largest cells, and
 * SquareLayout lays a fixed grid of squares.
 */
#include "gridlayouts.h"

#include <QWidget>

#include <cmath>

namespace {

void deleteAll(QList<QLayoutItem*>& items)
{
    // Items already removed with takeAt belong to the caller and are no longer in the list, so
    // they are not deleted here.
    while (!items.isEmpty())
        delete items.takeFirst();
}

QLayoutItem* itemOf(const QList<QLayoutItem*>& items, int index)
{
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem* takeFrom(QList<QLayoutItem*>& items, int index)
{
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

// Largest minimum width and height of the items, plus the margins; an empty
// layout starts from the invalid size.
QSize minimumOf(const QLayout* layout, const QList<QLayoutItem*>& items)
{
    QSize size(-1, -1);
    for (const QLayoutItem* item : items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = layout->contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int ceilDiv(int n, int d)
{
    // Rounds up, so 5 items at 2 per line need 3 lines. Every caller passes a divisor of at least
    // 1.
    return int(std::ceil(double(n) / double(d)));
}

} // namespace

// ---- FixedGridLayout -------------------------------------------------------

FixedGridLayout::FixedGridLayout(Qt::Orientation orientation, int cellsPerLine, QSize itemSize, QWidget* parent)
    : QLayout(parent)
    , m_orientation(orientation)
    , m_cellsPerLine(cellsPerLine)
    , m_itemSize(itemSize)
{
}

FixedGridLayout::~FixedGridLayout()
{
    deleteAll(m_items);
}

void FixedGridLayout::addItem(QLayoutItem* item)
{
    // Giving each widget the item size as its minimum makes minimumOf report that size plus the
    // margins.
    if (QWidget* widget = item->widget())
        widget->setMinimumSize(m_itemSize);
    m_items.append(item);
}

QLayoutItem* FixedGridLayout::itemAt(int index) const
{
    return itemOf(m_items, index);
}

QLayoutItem* FixedGridLayout::takeAt(int index)
{
    return takeFrom(m_items, index);
}

int FixedGridLayout::count() const
{
    return int(m_items.size());
}

QSize FixedGridLayout::sizeHint() const
{
    return minimumSize();
}

QSize FixedGridLayout::minimumSize() const
{
    return minimumOf(this, m_items);
}

void FixedGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int n = int(m_items.size());
    const int k = m_cellsPerLine;
    // With no items or no positive line length there is nothing to place; returning here also
    // keeps the divisions below from dividing by zero.
    if (n == 0 || k <= 0)
        return;
    const QRect r = rect.marginsRemoved(contentsMargins());
    // A negative spacing counts as none. The spacing is a gap on every side of each item, so
    // neighbours end up 2 * s apart.
    const int s = spacing() < 0 ? 0 : spacing();
    const int lines = ceilDiv(n, k);
    const bool vertical = m_orientation == Qt::Vertical;
    // Take 5 items with k = 2, vertical: they make 3 lines, used as rows, and 2 columns. Item 3
    // has q = 1 and m = 1, so it goes to column 1, row 1. Horizontal swaps the roles and fills
    // columns of 2.
    const int columns = vertical ? k : lines;
    const int rows = vertical ? lines : k;
    // Too small an area lets the items overflow rather than shrink below
    // the size they were promised.
    const int cellWidth = qMax(r.width() / columns, m_itemSize.width() + 2 * s);
    const int cellHeight = qMax(r.height() / rows, m_itemSize.height() + 2 * s);
    for (int i = 0; i < n; ++i) {
        const int q = i / k;
        const int m = i % k;
        const int column = vertical ? m : q;
        const int row = vertical ? q : m;
        m_items.at(i)->setGeometry(QRect(r.x() + s + column * cellWidth, r.y() + s + row * cellHeight,
                                         cellWidth - 2 * s, cellHeight - 2 * s));
    }
}

// ---- UniformGridLayout -----------------------------------------------------

UniformGridLayout::UniformGridLayout(QSize itemSize, Qt::AspectRatioMode mode, QWidget* parent)
    : QLayout(parent)
    , m_itemSize(itemSize)
    , m_mode(mode)
{
}

UniformGridLayout::~UniformGridLayout()
{
    deleteAll(m_items);
}

void UniformGridLayout::addItem(QLayoutItem* item)
{
    if (QWidget* widget = item->widget())
        widget->setMinimumSize(m_itemSize);
    m_items.append(item);
}

QLayoutItem* UniformGridLayout::itemAt(int index) const
{
    return itemOf(m_items, index);
}

QLayoutItem* UniformGridLayout::takeAt(int index)
{
    return takeFrom(m_items, index);
}

int UniformGridLayout::count() const
{
    return int(m_items.size());
}

QSize UniformGridLayout::sizeHint() const
{
    return minimumSize();
}

QSize UniformGridLayout::minimumSize() const
{
    return minimumOf(this, m_items);
}

void UniformGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int n = int(m_items.size());
    const QRect r = rect.marginsRemoved(contentsMargins());
    const int s = spacing() < 0 ? 0 : spacing();
    // An item size without height has no shape; treat it as square.
    const float a = m_itemSize.height() > 0 && m_itemSize.width() > 0
        ? float(m_itemSize.width()) / float(m_itemSize.height())
        : 1.0f;

    // fit sizes one cell for c columns. It first takes the widest cell that splits the width and
    // derives the height from the aspect ratio. If that many rows would overflow the height, it
    // splits the height instead and derives the width from it.
    const auto fit = [&](int c, int rows, int& w, int& h) {
        w = r.width() / c;
        h = int(float(w) / a);
        if (qint64(h) * rows > r.height()) {
            h = r.height() / rows;
            w = int(float(h) * a);
        }
    };

    int cols = 1;
    qint64 best = -1;
    // Take a 300 x 200 area, square items and n = 4. One column gives 50 x 50 cells and two give
    // 100 x 100. Three also give 100 x 100, but only a strictly larger total replaces the best, so
    // ties keep the fewer columns and cols ends at 2. With no items the loop is skipped and cols
    // stays 1.
    for (int c = 1; c <= n; ++c) {
        int w = 0;
        int h = 0;
        fit(c, ceilDiv(n, c), w, h);
        const qint64 value = qint64(w) * h * n;
        if (value > best) {
            best = value;
            cols = c;
        }
    }
    const int rows = qMax(ceilDiv(n, cols), 1);
    int w = 0;
    int h = 0;
    if (m_mode == Qt::KeepAspectRatio) {
        fit(cols, rows, w, h);
    } else {
        w = r.width() / cols;
        h = r.height() / rows;
    }
    for (int i = 0; i < n; ++i) {
        const int row = i / cols;
        const int column = i % cols;
        m_items.at(i)->setGeometry(QRect(r.x() + s + column * w, r.y() + s + row * h, w - 2 * s, h - 2 * s));
    }
}

// ---- SquareLayout ----------------------------------------------------------

SquareLayout::SquareLayout(int columns, int rows, QWidget* parent)
    : QLayout(parent)
    , m_columns(columns)
    , m_rows(rows)
{
}

SquareLayout::~SquareLayout()
{
    deleteAll(m_items);
}

void SquareLayout::addItem(QLayoutItem* item)
{
    // Unlike the other two layouts, this one leaves each widget's own minimum size alone.
    m_items.append(item);
}

QLayoutItem* SquareLayout::itemAt(int index) const
{
    return itemOf(m_items, index);
}

QLayoutItem* SquareLayout::takeAt(int index)
{
    return takeFrom(m_items, index);
}

int SquareLayout::count() const
{
    return int(m_items.size());
}

QSize SquareLayout::sizeHint() const
{
    return minimumSize();
}

QSize SquareLayout::minimumSize() const
{
    return minimumOf(this, m_items);
}

Qt::Orientations SquareLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

void SquareLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // A grid without columns or rows has no cells; returning also avoids dividing by zero.
    if (m_columns <= 0 || m_rows <= 0)
        return;
    const QRect r = rect.marginsRemoved(contentsMargins());
    // The side is the largest square fitting both ways: 300 x 200 with 3 x 2 cells gives min(100,
    // 100) = 100.
    const int side = qMin(r.width() / m_columns, r.height() / m_rows);
    const int x0 = (rect.width() - side * m_columns) / 2;
    const int y0 = (rect.height() - side * m_rows) / 2;
    const int n = int(m_items.size());
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const int index = m_columns * row + column;
            // Items fill row by row. Cells left once the items run out stay empty, and items
            // beyond columns * rows are never placed.
            if (index >= n)
                return;
            m_items.at(index)->setGeometry(QRect(x0 + column * side, y0 + row * side, side, side));
        }
    }
}

bool SquareLayout::hasHeightForWidth() const
{
    return false;
}
