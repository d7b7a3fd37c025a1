// The voltage inputs of one IIO device that can be read on demand, with what turns a raw value into volts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <iio.h>

#include "backend.h"

namespace tovanek::daq::iio {

struct VoltageChannel {
    std::string id;                 // libiio's channel id, e.g. "voltage0"
    const iio_channel *handle;      // valid while the context it came from lives
    double scale;                   // millivolts per raw step
    double offset;                  // raw steps added before scaling
    VoltageRange range;             // volts
};

// The device's input voltage channels that have a raw value, ordered by channel index. Scale,
// offset and range are read here, once; a channel whose calibration cannot be read is left out
// with one line on stderr.
std::vector<VoltageChannel> findVoltageInputs(const iio_device *device, VoltageRange defaultRange);

// Finds the channel with `id` in `device`, for a device met again after a reconnection.
const iio_channel *findInputChannel(const iio_device *device, const std::string &id);

double toVolts(double raw, const VoltageChannel &channel);

}  // namespace tovanek::daq::iio
