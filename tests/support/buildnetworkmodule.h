#pragma once

#include "core/network/networkmodule.h"

#include <QString>

// The program finds the network module beside itself; a test or benchmark
// program runs from a folder of its own and loads the build's. Included (by a
// program that CMake's vasomer_use_build_network_module names), this header
// names the build's module before main, so that the test functions and every
// scenario run in a child process load it. A program that tries another
// module sets it before the first load.
namespace TestSupport::Detail {

[[maybe_unused]] inline const bool BuildNetworkModuleSet =
    (NetworkModule::setPath(QStringLiteral(VASOMER_NETWORK_MODULE)), true);

} // namespace TestSupport::Detail
