#pragma once

// The translation fixtures of the core tests are compiled by lrelease during
// the build; where it is missing, the tests that need them skip (and fail in CI).

#include "testsupport.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#ifdef VASOMER_TEST_TRANSLATIONS
#define VASOMER_REQUIRE_TRANSLATIONS() \
    do {                               \
    } while (false)
#else
#define VASOMER_REQUIRE_TRANSLATIONS() VASOMER_SKIP_MISSING("lrelease is not available: no translation fixtures")
#endif

namespace TranslationFixtures {

inline int installedTranslators()
{
    return int(QCoreApplication::instance()->findChildren<QTranslator*>().size());
}

} // namespace TranslationFixtures
