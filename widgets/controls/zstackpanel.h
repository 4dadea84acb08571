#pragma once

#include <QBoxLayout>
#include <QList>
#include <QMargins>
#include <QWidget>

// Lines up widgets one after another in one direction and packs them at the
// start (top or left); the space left over goes to a trailing stretch.
//
// The panel lists the widgets it was given; they belong to it through Qt
// parenting while listed. remove() hands a widget back to the caller, clear()
// deletes every listed widget (later, on the event loop).
class ZStackPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ZStackPanel(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    ~ZStackPanel() override;

    // Appends a widget; null is ignored.
    void add(QWidget* widget);
    ZStackPanel& operator<<(QWidget* widget);
    // Puts a widget before the item at `index`; an index below 0 puts it
    // first, one past the end (or beyond) appends it. Null is ignored.
    void insert(int index, QWidget* widget);

    // Null outside 0 .. count() - 1.
    QWidget* at(int index) const;
    int count() const;
    int indexOf(QWidget* widget) const;

    void clear();
    // Takes a listed widget out without deleting it; the caller owns it.
    void remove(QWidget* widget);

    void setItemAlignment(QWidget* widget, Qt::Alignment alignment);
    void setItemAlignmentByIndex(int index, Qt::Alignment alignment);
    // Contents margins of the widgets listed now; later ones keep their own.
    void setItemPadding(int padding);
    void setItemPadding(int left, int top, int right, int bottom);
    // Margins around all items.
    void setPadding(int padding);
    void setPadding(int left, int top, int right, int bottom);
    QMargins padding() const;
    void setSpacing(int spacing);
    int spacing() const;

    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const;
    QBoxLayout::Direction boxOrientation() const;

    // Kept for callers; the layouts place the items by themselves.
    void realign();

private:
    Qt::Orientation m_orientation = Qt::Horizontal;
    QBoxLayout* m_outer = nullptr;
    QBoxLayout* m_items = nullptr;
    QList<QWidget*> m_list;
    QMargins m_padding;
};
