// Finds and opens libtovanek-daq.so, and remembers why it could not when it cannot.
#pragma once

#include <cstdint>
#include <string>

#include "tovanek_daq.h"

namespace tovanek::platform {

struct DriverFunctions {
    decltype(&::DaqCreateTask) createTask = nullptr;
    decltype(&::DaqAddVoltageChannels) addVoltageChannels = nullptr;
    decltype(&::DaqGetTaskAttribute) getTaskAttribute = nullptr;
    decltype(&::DaqStartTask) startTask = nullptr;
    decltype(&::DaqReadAnalog) readAnalog = nullptr;
    decltype(&::DaqStopTask) stopTask = nullptr;
    decltype(&::DaqClearTask) clearTask = nullptr;
    decltype(&::DaqGetErrorText) getErrorText = nullptr;
    decltype(&::DaqGetPhysicalChannels) getPhysicalChannels = nullptr;
    decltype(&::DaqExpandChannelList) expandChannelList = nullptr;
    decltype(&::DaqGetTaskChannelNames) getTaskChannelNames = nullptr;
};

// The driver's functions once it is loaded, or null after a failed attempt; a failed attempt is
// repeated at the next call, so that installing the driver while the program runs is enough.
const DriverFunctions *LoadedDriver();

// Why the last attempt failed: every path tried and the loader's reason for each.
const std::string &DriverLoadFailure();

}  // namespace tovanek::platform
