#pragma once

#include "core/observable/zlist.h"

#include <QList>
#include <QObject>

// A list of object pointers that announces every change, so that a view can
// follow it. It neither owns nor watches its items; a pointer may occur twice.
class ObservableCollection : public QObject
{
    Q_OBJECT

public:
    explicit ObservableCollection(QObject* parent = nullptr);
    ~ObservableCollection() override;

    void add(QObject* item);
    void add(QList<QObject*> items);
    void add(ZList<QObject*> items);
    // An index outside 0..count is brought into that range.
    void insertAt(QObject* item, int index);
    void remove(QObject* item);
    void removeAt(int index);
    void clear();

    QObject* at(int index) const;
    int indexOf(QObject* item) const;
    bool contains(QObject* item) const;
    int count() const;

signals:
    void collectionChanged(QList<QObject*> newItems, QList<QObject*> oldItems);
    void countChanged(int count);

private:
    void notify(const QList<QObject*>& newItems, const QList<QObject*>& oldItems);

    QList<QObject*> items;
};
