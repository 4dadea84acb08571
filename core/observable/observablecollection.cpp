/*
 * Keeps a plain list of QObject pointers and reports each change through notify, which emits
 * collectionChanged with the added and removed pointers, then countChanged with the new size.
 * Single add and insertAt drop null pointers; the list forms of add append whatever they are
 * given, nulls included. clear reports two empty lists.
 */
#include "core/observable/observablecollection.h"

ObservableCollection::ObservableCollection(QObject* parent)
    : QObject(parent)
{
}

ObservableCollection::~ObservableCollection() = default;

void ObservableCollection::notify(const QList<QObject*>& newItems, const QList<QObject*>& oldItems)
{
    emit collectionChanged(newItems, oldItems);
    emit countChanged(items.size());
}

void ObservableCollection::add(QObject* item)
{
    if (!item)
        return;
    items.append(item);
    notify({item}, {});
}

void ObservableCollection::add(QList<QObject*> newItems)
{
    // No null check here, unlike the single-item add.
    items.append(newItems);
    notify(newItems, {});
}

void ObservableCollection::add(ZList<QObject*> newItems)
{
    // The ZList is converted to a QList and forwarded.
    add(static_cast<QList<QObject*>>(newItems));
}

void ObservableCollection::insertAt(QObject* item, int index)
{
    if (!item)
        return;
    // qBound turns -3 into 0 and an index past the end into an append.
    items.insert(qBound(0, index, int(items.size())), item);
    notify({item}, {});
}

void ObservableCollection::remove(QObject* item)
{
    // Only the first occurrence of a pointer held twice is removed.
    const int index = items.indexOf(item);
    if (index >= 0)
        removeAt(index);
}

void ObservableCollection::removeAt(int index)
{
    if (index < 0 || index >= items.size())
        return;
    QObject* item = items.takeAt(index);
    notify({}, {item});
}

void ObservableCollection::clear()
{
    items.clear();
    notify({}, {});
}

QObject* ObservableCollection::at(int index) const
{
    // An index out of range gives nullptr instead of failing.
    if (index < 0 || index >= items.size())
        return nullptr;
    return items.at(index);
}

int ObservableCollection::indexOf(QObject* item) const
{
    return int(items.indexOf(item));
}

bool ObservableCollection::contains(QObject* item) const
{
    return items.contains(item);
}

int ObservableCollection::count() const
{
    return int(items.size());
}
