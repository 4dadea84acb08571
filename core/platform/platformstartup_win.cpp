#include "core/platform/platformstartup.h"

// Windows brings the copy forward through the leave the newcomer gave it
// (AllowSetForegroundWindow); there is no startup id to hand on.
void Platform::adoptStartupId(const QByteArray&) {}

void Platform::completeStartup(const QByteArray&) {}
