/*
 * Holds one QString; setValue stores it and always emits changedValue with the new text.
 */
#include "core/observable/notifystring.h"

NotifyString::NotifyString(QString value, QObject* parent)
    : QObject(parent)
    , value(value)
{
}

QString NotifyString::getValue() const
{
    return value;
}

void NotifyString::setValue(QString value)
{
    this->value = value;
    emit changedValue(value);
}
