// Builds the device registry and answers look-ups by name.
#include "registry.h"

#include <cstdio>

#include "config_parser.h"
#include "device_name.h"
#include "sim_device.h"
#include "tovanek_daq.h"

namespace tovanek::daq {

std::unique_ptr<Registry> Registry::build() {
    auto registry = std::make_unique<Registry>();
    registry->configurationStatus_ =
        loadConfig(locateConfigFile(), registry->config_, registry->configurationError_);
    if (registry->configurationStatus_ < 0) {
        return registry;
    }
    DeviceList simulated;
    addSimDevices(registry->config_, simulated);
    registry->addDiscovered(std::move(simulated));
    DeviceList iio;
    registry->plugin_ = addIioDevices(registry->config_, iio);
    registry->addDiscovered(std::move(iio));
    return registry;
}

// A device whose name breaks the rule or is already taken could never be addressed
// unambiguously in a channel list, so it is left out, with a line on standard error.
void Registry::addDiscovered(DeviceList discovered) {
    for (auto &device : discovered) {
        const std::string &name = device->name();
        if (!isValidDeviceName(name) || find(name) != nullptr) {
            std::fprintf(stderr, "tovanek-daq: device \"%s\" left out: its name is invalid or already taken\n",
                         name.c_str());
            continue;
        }
        devices_.push_back(std::move(device));
    }
}

Device *Registry::find(std::string_view name) const {
    for (const auto &device : devices_) {
        if (device->name() == name) {
            return device.get();
        }
    }
    return nullptr;
}

std::string Registry::knownDeviceNames() const {
    std::string names;
    for (const auto &device : devices_) {
        names += names.empty() ? "" : ", ";
        names += device->name();
    }
    return names;
}

}  // namespace tovanek::daq
