/*
 * Defines the core's logging categories that logcategories.h declares, one per concern.
 */
#include "core/logcategories.h"

Q_LOGGING_CATEGORY(lcCore, "vasomer.core")
Q_LOGGING_CATEGORY(lcSettings, "vasomer.settings")
Q_LOGGING_CATEGORY(lcConsole, "vasomer.console")
Q_LOGGING_CATEGORY(lcUpdate, "vasomer.update")
