// The entry point of the IIO plugin: hands the driver one device per local IIO device with voltage
// inputs at once, and starts reaching the configured remote machines in the background.
#include <cerrno>
#include <cstdio>
#include <exception>

#include "backend.h"
#include "context_devices.h"
#include "iio_status.h"
#include "remote_machines.h"
#include "tovanek_daq.h"

namespace tovanek::daq::iio {
namespace {

bool noIioOnThisMachine(int failure) {
    return failure == -ENOENT || failure == -ENODEV || failure == -ENXIO;
}

void findLocalDevices(const IioConfig &config, std::vector<FoundDevice> &found) {
    int failure = 0;
    ContextPtr context = openContext({}, failure);
    if (!context) {
        // Most machines have no IIO converters at all; only a real failure is worth a line.
        if (!noIioOnThisMachine(failure)) {
            std::fprintf(stderr, "tovanek-daq: local IIO devices not available: %s\n", describeIioError(failure).c_str());
        }
        return;
    }
    const VoltageRange range{config.defaultMinimum, config.defaultMaximum};
    for (FoundDevice &device : findVoltageDevices(ContextLink::local(std::move(context)), "", range)) {
        found.push_back(std::move(device));
    }
}

int32_t discover(const DriverConfig &config, DeviceList &devices, std::unique_ptr<RemoteMachines> &remote) {
    std::vector<FoundDevice> found;
    if (config.iio.local) {
        findLocalDevices(config.iio, found);
    }
    for (auto &device : toDevices(std::move(found))) {
        devices.push_back(std::move(device));
    }
    if (!config.iio.remotes.empty()) {
        remote = reachRemoteMachines(config.iio);
    }
    return DAQ_SUCCESS;
}

}  // namespace
}  // namespace tovanek::daq::iio

extern "C" __attribute__((visibility("default"))) int32_t TovanekIioDiscoverDevices(
    const tovanek::daq::DriverConfig &config, tovanek::daq::DeviceList &devices,
    std::unique_ptr<tovanek::daq::RemoteMachines> &remote, std::string &error) {
    try {
        return tovanek::daq::iio::discover(config, devices, remote);
    } catch (const std::exception &failure) {
        error = std::string("the IIO backend failed: ") + failure.what();
    } catch (...) {
        error = "the IIO backend failed";
    }
    return DAQ_ERROR_BACKEND;
}
