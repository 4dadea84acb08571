// A module that loads but lacks the network module's entry point, for the
// loader's message about it.

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int vasomerSomethingElse()
{
    return 0;
}
