// A module that loads but lacks the web module's entry point, for the
// loader's message about it.

extern "C"
#if defined(_WIN32)
    __declspec(dllexport)
#else
    __attribute__((visibility("default")))
#endif
    int vasomerSomethingElse()
{
    return 0;
}
