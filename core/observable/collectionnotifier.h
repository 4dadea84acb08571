#pragma once

#include <QObject>

// Collection-change signals for a collection that is no QObject itself; the
// owner of the collection emits them.
class CollectionNotifier : public QObject
{
    Q_OBJECT

public:
    CollectionNotifier();

signals:
    void collectionChanged();
    void itemAnyPropertyChanged();
    void itemAdded(int index);
    void itemRemoved(int index);
    void itemMoved(int oldIndex, int newIndex);
    void collectionCleared();

public slots:
    void onItemChangedProperty();
};
