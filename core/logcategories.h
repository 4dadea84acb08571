#pragma once

#include <QLoggingCategory>

// The core services' diagnostics, by concern; a rule such as
// QT_LOGGING_RULES="vasomer.settings.debug=false" quiets one of them.
Q_DECLARE_LOGGING_CATEGORY(lcCore)     // "vasomer.core"
Q_DECLARE_LOGGING_CATEGORY(lcSettings) // "vasomer.settings": settings files and properties
Q_DECLARE_LOGGING_CATEGORY(lcConsole)  // "vasomer.console": the diagnostic console's mirror
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)   // "vasomer.update": the update check's address, requests and failures
