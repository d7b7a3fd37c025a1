// Finds and opens libtovanek-daq.so, and remembers why it could not when it cannot.
#pragma once

#include <cstdint>
#include <string>

#include "tovanek_daq.h"
#include "tovanek_daq_functions.h"

namespace tovanek::platform {

struct DriverFunctions {
#define TOVANEK_DRIVER_SLOT(function, member) decltype(&::function) member = nullptr;
    TOVANEK_DAQ_FUNCTIONS(TOVANEK_DRIVER_SLOT)
#undef TOVANEK_DRIVER_SLOT
};

// The driver's functions once it is loaded, or null after a failed attempt; a failed attempt is
// repeated at the next call, so that installing the driver while the program runs is enough.
const DriverFunctions *LoadedDriver();

// Why the last attempt failed: every path tried and the loader's reason for each.
const std::string &DriverLoadFailure();

}  // namespace tovanek::platform
