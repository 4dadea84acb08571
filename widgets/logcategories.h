#pragma once

#include <QLoggingCategory>

// The widget toolkit's diagnostics: icons, style files, property lists.
Q_DECLARE_LOGGING_CATEGORY(lcWidgets) // "vasomer.widgets"
