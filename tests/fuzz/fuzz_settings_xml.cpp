#include "fuzzsupport.h"

#include "tests/core/testsettings.h"

// A settings file in the XML form, read into an object with a property of
// every type the file forms treat specially, then written again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::ensureApplication();
    TestSettings settings;
    settings.loadFromXMLString(QString::fromUtf8(FuzzSupport::bytes(data, size)));
    settings.saveToString();
    settings.saveToJsonString();

    Demo demo;
    demo.loadFromXMLString(QString::fromUtf8(FuzzSupport::bytes(data, size)));
    demo.saveToString();
    return 0;
}
