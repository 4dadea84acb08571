#pragma once

#include "core/helpers/connectionhelper.h"
#include "core/observable/observablecollection.h"
#include "widgets/controls/clickablewidgets.h"

#include <QList>

class QGridLayout;
class QLabel;
class QScrollArea;

// The entries of an observable collection as a scrolling column or row of
// item widgets, each wrapped in a ClickableWidget, with a single selection.
// Item widgets come from createItemWidget (by default the itemCreateDelegate
// signal) and are made anew whenever the collection's count changes.
class ZListBox : public ContextableWidget
{
    Q_OBJECT
    Q_PROPERTY(ObservableCollection* items READ getItems WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(QObject* SelectedItem READ getSelectedItem WRITE setSelectedItem NOTIFY changedSelectedItem)
    Q_PROPERTY(int SelectedIndex READ getSelectedIndex WRITE setSelectedIndex NOTIFY changedSelectedIndex)
    Q_PROPERTY(Qt::Orientation Orientation READ getOrientation WRITE setOrientation NOTIFY changedOrientation)

public:
    explicit ZListBox(QWidget* parent = nullptr);
    ~ZListBox() override;

    // The list box does not take ownership of a collection given here.
    Q_INVOKABLE void setItems(ObservableCollection* items);
    Q_INVOKABLE ObservableCollection* getItems() const;
    QObject* at(int index) const;
    int count() const;
    void clear();

    Q_INVOKABLE void setSelectedItem(QObject* item);
    Q_INVOKABLE QObject* getSelectedItem() const;
    Q_INVOKABLE void setSelectedIndex(int value);
    Q_INVOKABLE int getSelectedIndex() const;
    Q_INVOKABLE void setOrientation(Qt::Orientation value);
    Q_INVOKABLE Qt::Orientation getOrientation() const;

    void setEmptyListText(QString text);
    void setBackgroundAndBorder(QColor background, unsigned char borderWidth, QColor borderColor);
    void setBackground(QColor background);
    void setTransparentBackground();

signals:
    void itemsChanged(ObservableCollection* value);
    void internalRebuildStart();
    void internalRebuildEnd();
    void changedSelectedItem(QObject* value);
    void selectedItemDoubleClicked(QObject* value);
    void anythingSelected(bool selected);
    void changedSelectedIndex(int value);
    void changedOrientation(Qt::Orientation value);
    QWidget* itemCreateDelegate(QObject* data);

public slots:
    void rebuild();

protected slots:
    void onItemsCountChanged(int count);

protected:
    void onContextChanged() override;
    virtual QWidget* createItemWidget(QObject* data);

private:
    void itemClicked(ClickableWidget* wrapper, int clicks);
    void releaseWrappers();

    ObservableCollection* m_items = nullptr;
    ObservableCollection* m_ownItems = nullptr;
    QList<ClickableWidget*> m_wrappers;
    int m_selectedIndex = -1;
    Qt::Orientation m_orientation = Qt::Vertical;
    QLabel* m_emptyLabel = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    bool m_themedBackground = true;
    QGridLayout* m_grid = nullptr;
    QWidget* m_filler = nullptr;
    ConnectionHelper m_connections{ QString() };
    QList<QMetaObject::Connection> m_collectionConnections;
};
