#pragma once

#include <QList>

// The core library's list type: a QList that can be made from a QList of the
// same element type and is used like one.
template <typename T>
class ZList : public QList<T>
{
public:
    using QList<T>::QList;
    ZList() = default;
    ZList(const QList<T>& other) : QList<T>(other) {}
    ZList(QList<T>&& other) : QList<T>(std::move(other)) {}
};
