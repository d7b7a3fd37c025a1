// The devices the driver knows, built once at the first call: simulated devices, then the IIO plugin's.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "backend.h"
#include "iio_plugin.h"

namespace tovanek::daq {

class Registry {
public:
    // Reads the configuration and finds the devices. A configuration error leaves the registry
    // without devices; configurationStatus() then says so for every operation.
    static std::unique_ptr<Registry> build();

    int32_t configurationStatus() const { return configurationStatus_; }
    const std::string &configurationError() const { return configurationError_; }
    bool failsTaskCreation() const { return config_.failTaskCreation; }
    const std::string &configurationSource() const { return config_.sourcePath; }

    // Exact, case-sensitive match; nullptr for an unknown name.
    Device *find(std::string_view name) const;
    // "Sim1, Sim2", in registry order.
    std::string knownDeviceNames() const;
    const DeviceList &devices() const { return devices_; }

private:
    void addDiscovered(DeviceList discovered);

    int32_t configurationStatus_ = 0;
    std::string configurationError_;
    DriverConfig config_;
    LibraryHandle plugin_;  // declared before the devices, so that they are destroyed first
    DeviceList devices_;
};

}  // namespace tovanek::daq
