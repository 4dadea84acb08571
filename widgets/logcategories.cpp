/*
 * Defines the widget code's logging category, named as its header notes.
 */
#include "widgets/logcategories.h"

Q_LOGGING_CATEGORY(lcWidgets, "vasomer.widgets")
