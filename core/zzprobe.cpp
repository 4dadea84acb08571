/*
 * Gives ZzProbe its constructor, which does nothing beyond building its QObject base.
 */
#include "core/zzprobe.h"
ZzProbe::ZzProbe() {}
