#pragma once

#include <QLoggingCategory>

// The signal layer's diagnostics, by concern.
Q_DECLARE_LOGGING_CATEGORY(lcEdf)     // "vasomer.edf": reading and writing record files
Q_DECLARE_LOGGING_CATEGORY(lcFilters) // "vasomer.filters"
