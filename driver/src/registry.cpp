// Builds the device registry, takes in remote devices as they are found, and answers look-ups by name.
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
    registry->plugin_ = addIioDevices(registry->config_, iio, registry->remote_);
    registry->addDiscovered(std::move(iio));
    return registry;
}

// A machine still being reached keeps running the plugin's code on its own thread, so the plugin
// then stays loaded: unloading never waits long on the network.
Registry::~Registry() {
    devices_.clear();
    if (remote_ && !remote_->awaitSettled(kUnloadWait)) {
        remote_.reset();
        static_cast<void>(plugin_.release());
    }
}

// A device whose name breaks the rule or is already taken could never be addressed
// unambiguously in a channel list, so it is left out, with a line on standard error.
void Registry::addDiscovered(DeviceList discovered) const {
    for (auto &device : discovered) {
        const std::string &name = device->name();
        if (!isValidDeviceName(name) || findLocked(name) != nullptr) {
            std::fprintf(stderr, "tovanek-daq: device \"%s\" left out: its name is invalid or already taken\n",
                         name.c_str());
            continue;
        }
        devices_.push_back(std::move(device));
    }
}

void Registry::takeInFound() const {
    if (remote_) {
        DeviceList found;
        remote_->takeFound(found);
        addDiscovered(std::move(found));
    }
}

Device *Registry::findLocked(std::string_view name) const {
    for (const auto &device : devices_) {
        if (device->name() == name) {
            return device.get();
        }
    }
    return nullptr;
}

Device *Registry::find(std::string_view name) const {
    const std::lock_guard guard(lock_);
    takeInFound();
    return findLocked(name);
}

std::string Registry::knownDeviceNames() const {
    const std::lock_guard guard(lock_);
    takeInFound();
    std::string names;
    for (const auto &device : devices_) {
        names += names.empty() ? "" : ", ";
        names += device->name();
    }
    return names;
}

std::string Registry::physicalChannels() const {
    const std::lock_guard guard(lock_);
    takeInFound();
    std::string list;
    for (const auto &device : devices_) {
        for (uint32_t channel = 0; channel < device->channelCount(); ++channel) {
            list += list.empty() ? "" : ", ";
            list += device->name() + "/ai" + std::to_string(channel);
        }
    }
    return list;
}

// A machine's state is what whyUnreached says of a device of it; without the IIO plugin no machine
// is ever reached.
std::string Registry::machineStates() const {
    std::string states;
    for (const RemoteContextConfig &machine : config_.iio.remotes) {
        const std::string why = whyUnreached(machine.name + ".device");
        const std::string prefix = machine.name + ": ";
        if (!remote_) {
            states += prefix + "IIO support not loaded\n";
        } else {
            states += why.empty() ? prefix + "connected\n" : why + "\n";
        }
    }
    return states;
}

std::string Registry::whyUnreached(std::string_view name) const {
    const std::lock_guard guard(lock_);
    return remote_ ? remote_->whyUnreached(name) : std::string();
}

std::string Registry::connectingMachine(std::string_view name) const {
    const std::lock_guard guard(lock_);
    return remote_ ? remote_->connectingMachine(name) : std::string();
}

// remote_ is set once by build() and kept until the registry goes, so the wait needs no lock of ours.
void Registry::awaitConnection(std::string_view name) const {
    if (remote_) {
        remote_->awaitConnection(name);
    }
}

}  // namespace tovanek::daq
