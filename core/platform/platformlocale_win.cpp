#include "core/platform/platformlocale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

ScopedCNumericLocale::ScopedCNumericLocale()
{
    // A per-thread locale keeps the switch away from every other thread.
    m_mode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    if (current)
        m_previous = _strdup(current);
    std::setlocale(LC_NUMERIC, "C");
}

ScopedCNumericLocale::~ScopedCNumericLocale()
{
    if (m_previous) {
        std::setlocale(LC_NUMERIC, static_cast<const char*>(m_previous));
        std::free(m_previous);
    }
    if (m_mode == _DISABLE_PER_THREAD_LOCALE)
        _configthreadlocale(_DISABLE_PER_THREAD_LOCALE);
}
