#pragma once

#include <QString>

// Where a serial device writes the raw samples of a measurement: "C:/Temp/" on
// Windows, the system's temporary folder elsewhere. Ends in "/".
namespace RawDumpFolder {

// The folder in use: the platform's scratch folder unless one was set (tests
// point it into their own temporary folder). An empty folder restores the default.
QString current();
void setOverride(const QString& folder);

} // namespace RawDumpFolder
