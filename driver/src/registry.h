// The devices the driver knows: simulated devices and local IIO devices from the first call on,
// remote IIO devices as their machines are reached.
//
// Look-ups take in the devices found since the last one, under the registry's own lock, so callers
// on any thread see a remote device as soon as its machine has been reached.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "backend.h"
#include "iio_plugin.h"

namespace tovanek::daq {

class Registry {
public:
    // How long unloading the driver waits for remote machines still being reached.
    static constexpr std::chrono::milliseconds kUnloadWait{300};

    // Reads the configuration and finds the devices. A configuration error leaves the registry
    // without devices; configurationStatus() then says so for every operation.
    static std::unique_ptr<Registry> build();
    Registry() = default;
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;
    ~Registry();

    int32_t configurationStatus() const { return configurationStatus_; }
    const std::string &configurationError() const { return configurationError_; }
    bool failsTaskCreation() const { return config_.failTaskCreation; }
    const std::string &configurationSource() const { return config_.sourcePath; }

    // Exact, case-sensitive match; nullptr for an unknown name.
    Device *find(std::string_view name) const;
    // "Sim1, Sim2", in registry order.
    std::string knownDeviceNames() const;
    // "Sim1/ai0, Sim1/ai1, ...", every channel of every device in registry order.
    std::string physicalChannels() const;
    // For a device of a configured remote machine not reached (yet), the machine and why:
    // "bench2: still connecting", "bench2: connection refused"; "" for any other name.
    std::string whyUnreached(std::string_view name) const;
    // The configured machine of device `name` while its first connection is in progress, else "".
    std::string connectingMachine(std::string_view name) const;
    // Waits while that machine is on its first connection, at most its connection time-out, without
    // holding up look-ups of other devices meanwhile.
    void awaitConnection(std::string_view name) const;
    // "bench2: connected\nfar: still connecting\n", each configured remote machine in order.
    std::string machineStates() const;

private:
    // Called with lock_ held.
    void takeInFound() const;
    void addDiscovered(DeviceList discovered) const;
    Device *findLocked(std::string_view name) const;

    int32_t configurationStatus_ = 0;
    std::string configurationError_;
    DriverConfig config_;
    LibraryHandle plugin_;  // declared before what it made, so that they are destroyed first
    mutable std::mutex lock_;
    std::unique_ptr<RemoteMachines> remote_;
    mutable DeviceList devices_;  // only ever grows while the driver is loaded
};

}  // namespace tovanek::daq
