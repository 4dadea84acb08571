#pragma once

#include <QStringList>

// Lower-case extensions without the dot, in the order file-dialog filters offer them.
extern const QStringList AudioExtensions;
extern const QStringList ImageExtensions;
extern const QStringList VideoExtensions;
