/*
 * Base settings object whose getValue ignores the name and returns the given default.
 */
#include "core/settings/abstractsettings.h"

AbstractSettings::AbstractSettings(QObject* parent)
    : QObject(parent)
{
}

AbstractSettings::~AbstractSettings() = default;

QVariant AbstractSettings::getValue(QString name, QVariant defaultValue)
{
    Q_UNUSED(name)
    return defaultValue;
}
