#include "fuzzsupport.h"

#include "tests/core/testsettings.h"

// A settings file in the JSON form, read and written again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::ensureApplication();
    TestSettings settings(QString(), false, nullptr, ZRSettings::JSON);
    settings.loadFromJson(FuzzSupport::bytes(data, size));
    settings.saveToJsonString();
    settings.saveToString();
    return 0;
}
