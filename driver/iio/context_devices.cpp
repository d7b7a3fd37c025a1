// Finds the devices of one libiio context that have input voltage channels, and makes driver devices of them.
#include "context_devices.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "device_names.h"
#include "iio_voltage_device.h"

namespace tovanek::daq::iio {
namespace {

// The number in "iio:device12", so that device10 comes after device9.
unsigned long deviceNumber(const std::string &id) {
    // In "iio:device12" the last non-digit is at index 9, so `digits` is 10 and "12" is parsed. An
    // id made only of digits gives npos, which wraps to 0 when 1 is added, so the whole id is the
    // number.
    const size_t digits = id.find_last_not_of("0123456789") + 1;
    // An id without a trailing number gets the largest value and so sorts last.
    return digits < id.size() ? std::strtoul(id.c_str() + digits, nullptr, 10) : static_cast<unsigned long>(-1);
}

bool byDeviceNumber(const FoundDevice &left, const FoundDevice &right) {
    // Equal numbers, such as those of ids without one, are ordered by the id text.
    return std::tuple(deviceNumber(left.iioId), left.iioId) < std::tuple(deviceNumber(right.iioId), right.iioId);
}

std::string readableName(const iio_device *device) {
    const char *name = iio_device_get_name(device);
    const std::string id = iio_device_get_id(device);
    // A device with a null or empty name goes by its cleaned id, so "iio:device0" becomes
    // "iio_device0".
    return sanitizeName(name != nullptr ? name : "", sanitizeName(id, "iio"));
}

}  // namespace

std::vector<FoundDevice> findVoltageDevices(const std::shared_ptr<ContextLink> &link, const std::string &prefix,
                                            VoltageRange defaultRange) {
    std::vector<FoundDevice> found;
    const iio_context *context = link->context();
    for (unsigned int position = 0; position < iio_context_get_devices_count(context); ++position) {
        const iio_device *device = iio_context_get_device(context, position);
        std::vector<VoltageChannel> channels = findVoltageInputs(device, defaultRange);
        if (!channels.empty()) {
            found.push_back({prefix + readableName(device), iio_device_get_id(device), link, std::move(channels)});
        }
    }
    // This order also decides which of several equal names toDevices leaves plain: the one with
    // the lowest device number.
    std::stable_sort(found.begin(), found.end(), byDeviceNumber);
    return found;
}

DeviceList toDevices(std::vector<FoundDevice> found) {
    std::vector<std::string> names;
    for (const FoundDevice &device : found) {
        names.push_back(device.name);
    }
    // The result has one name per input in the same order, so names[position] below belongs to
    // found[position].
    names = makeNamesUnique(names);
    DeviceList devices;
    for (size_t position = 0; position < found.size(); ++position) {
        FoundDevice &device = found[position];
        devices.push_back(std::make_unique<IioVoltageDevice>(std::move(names[position]), std::move(device.iioId),
                                                             std::move(device.link), std::move(device.channels)));
    }
    return devices;
}

}  // namespace tovanek::daq::iio
