/*
 * A parentless QObject whose one slot forwards item property changes as itemAnyPropertyChanged.
 */
#include "core/observable/collectionnotifier.h"

CollectionNotifier::CollectionNotifier()
    : QObject(nullptr)
{
}

void CollectionNotifier::onItemChangedProperty()
{
    emit itemAnyPropertyChanged();
}
