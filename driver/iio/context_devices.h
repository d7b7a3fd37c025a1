// Finds the devices of one libiio context that have input voltage channels, and makes driver devices of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "context_link.h"
#include "voltage_channel.h"

namespace tovanek::daq::iio {

// A device found in a context, named but not yet made unique among all devices.
struct FoundDevice {
    std::string name;   // sanitized, with the remote machine's prefix where there is one
    std::string iioId;  // "iio:device0"
    std::shared_ptr<ContextLink> link;
    std::vector<VoltageChannel> channels;
};

// The context's devices with at least one readable voltage input, ordered by IIO device number.
// `prefix` is "" for the local machine and "machine." for a remote one.
std::vector<FoundDevice> findVoltageDevices(const std::shared_ptr<ContextLink> &link, const std::string &prefix,
                                            VoltageRange defaultRange);

// One driver device per found device, repeated names numbered apart ("-2", "-3", ...).
DeviceList toDevices(std::vector<FoundDevice> found);

}  // namespace tovanek::daq::iio
