// The entry point of the IIO plugin: opens the local and the configured remote IIO contexts and
// hands the driver one device per IIO device with voltage inputs.
#include <cerrno>
#include <cstdio>
#include <exception>

#include "backend.h"
#include "context_devices.h"
#include "device_names.h"
#include "iio_status.h"
#include "iio_voltage_device.h"
#include "tovanek_daq.h"

namespace tovanek::daq::iio {
namespace {

// Only network contexts are accepted from the configuration, so that a configuration file
// cannot make the driver open serial lines or USB devices.
constexpr std::string_view networkScheme = "ip:";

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

void reportUnavailable(const RemoteContextConfig &remote, const std::string &reason) {
    std::fprintf(stderr, "tovanek-daq: IIO remote machine '%s' (%s) is unavailable, its devices are left out: %s\n",
                 remote.name.c_str(), remote.uri.c_str(), reason.c_str());
}

void findRemoteDevices(const IioConfig &config, const RemoteContextConfig &remote, std::vector<FoundDevice> &found) {
    if (!remote.uri.starts_with(networkScheme)) {
        reportUnavailable(remote, "only network URIs of the form ip:host or ip:host:port are accepted");
        return;
    }
    int failure = 0;
    ContextPtr context = openContext(remote.uri, failure);
    if (!context) {
        reportUnavailable(remote, describeIioError(failure));
        return;
    }
    const std::string machine = sanitizeName(remote.name, "remote");
    const VoltageRange range{config.defaultMinimum, config.defaultMaximum};
    auto link = ContextLink::remote(machine, remote.uri, std::move(context));
    for (FoundDevice &device : findVoltageDevices(link, machine + ".", range)) {
        found.push_back(std::move(device));
    }
}

void addDevices(std::vector<FoundDevice> found, DeviceList &devices) {
    std::vector<std::string> names;
    for (const FoundDevice &device : found) {
        names.push_back(device.name);
    }
    names = makeNamesUnique(names);
    for (size_t position = 0; position < found.size(); ++position) {
        FoundDevice &device = found[position];
        devices.push_back(std::make_unique<IioVoltageDevice>(std::move(names[position]), std::move(device.iioId),
                                                             std::move(device.link), std::move(device.channels)));
    }
}

int32_t discover(const DriverConfig &config, DeviceList &devices) {
    std::vector<FoundDevice> found;
    if (config.iio.local) {
        findLocalDevices(config.iio, found);
    }
    for (const RemoteContextConfig &remote : config.iio.remotes) {
        findRemoteDevices(config.iio, remote, found);
    }
    addDevices(std::move(found), devices);
    return DAQ_SUCCESS;
}

}  // namespace
}  // namespace tovanek::daq::iio

extern "C" __attribute__((visibility("default"))) int32_t TovanekIioDiscoverDevices(
    const tovanek::daq::DriverConfig &config, tovanek::daq::DeviceList &devices, std::string &error) {
    try {
        return tovanek::daq::iio::discover(config, devices);
    } catch (const std::exception &failure) {
        error = std::string("the IIO backend failed: ") + failure.what();
    } catch (...) {
        error = "the IIO backend failed";
    }
    return DAQ_ERROR_BACKEND;
}
