#pragma once

#include <QLoggingCategory>

// The device layer's diagnostics: ports, framing, calibration, raw dumps.
Q_DECLARE_LOGGING_CATEGORY(lcDevices) // "vasomer.devices"
