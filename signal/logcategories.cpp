/*
 * Defines the two logging categories the header declares, under those names.
 */
#include "signal/logcategories.h"

Q_LOGGING_CATEGORY(lcEdf, "vasomer.edf")
Q_LOGGING_CATEGORY(lcFilters, "vasomer.filters")
