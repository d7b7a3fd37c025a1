// Loads the IIO plugin the way the driver does and runs its discovery, for tests that talk to it directly.
#pragma once

#include <string>

#include "backend.h"

namespace tovanek::daq::test {

struct Discovery {
    int32_t status = 0;
    DeviceList devices;
    std::string error;
    std::unique_ptr<RemoteMachines> remote;
};

// Runs the plugin's discovery with `config`, and waits up to 10 s for its remote machines to be
// reached or given up, their devices then in `devices`. The plugin stays loaded for the whole test
// program, so devices may outlive the call.
Discovery discoverIio(const DriverConfig &config);

// A configuration for this machine's devices only, or for one remote machine only.
DriverConfig localOnly();
DriverConfig remoteOnly(const std::string &machine, const std::string &uri);

std::vector<std::string> deviceNames(const DeviceList &devices);

}  // namespace tovanek::daq::test
