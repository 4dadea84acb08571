#include "core/platform/platformlocale.h"

#include <clocale>
#include <locale.h>

ScopedCNumericLocale::ScopedCNumericLocale()
{
    // Everything but the numbers stays as the thread had it.
    locale_t base = duplocale(uselocale(locale_t(nullptr)));
    if (!base)
        return;
    locale_t own = newlocale(LC_NUMERIC_MASK, "C", base);
    if (!own) {
        freelocale(base);
        return;
    }
    m_own = own;
    m_previous = uselocale(own);
}

ScopedCNumericLocale::~ScopedCNumericLocale()
{
    if (!m_own)
        return;
    uselocale(static_cast<locale_t>(m_previous));
    freelocale(static_cast<locale_t>(m_own));
}
