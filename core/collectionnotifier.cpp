/*
 * Turns each onItemChangedProperty call into an itemAnyPropertyChanged signal, without a parent.
 */
#include "core/collectionnotifier.h"

CollectionNotifier::CollectionNotifier()
    : QObject(nullptr)
{
}

void CollectionNotifier::onItemChangedProperty()
{
    emit itemAnyPropertyChanged();
}
