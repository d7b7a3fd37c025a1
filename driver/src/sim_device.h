// The simulated backend: devices that answer with deterministic waveforms and injected faults.
#pragma once

#include "backend.h"

namespace tovanek::daq {

// Appends one simulated device per entry of config.simDevices, in their order.
void addSimDevices(const DriverConfig &config, DeviceList &devices);

}  // namespace tovanek::daq
