#include "fuzzsupport.h"

#include "core/settings/metadescription.h"
#include "tests/core/testsettings.h"

// Property values given as text, as the editors and the command line give
// them: one "Name=value" per line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::ensureApplication();
    TestSettings settings;
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        double a = 0, b = 0;
        MetaDescription::parsePointOrSize(line, a, b);
        if (equals < 0)
            continue;
        settings.setTextValue(line.left(equals), line.mid(equals + 1));
    }
    for (const QString& name : settings.getPropertiesNames())
        settings.getTextValue(name);
    settings.saveToString();
    return 0;
}
