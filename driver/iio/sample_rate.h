// Sets an IIO device's sample rate through its `sampling_frequency` and reads back the rate it keeps.
#pragma once

#include <cstdint>
#include <string>

#include <iio.h>

namespace tovanek::daq::iio {

// Writes `rate` to the device's `sampling_frequency`, else to its voltage channels' shared one,
// else to its trigger's, and reads back into `used` what the device made of it. Returns a driver
// status; on a failure `error` says which attribute and why.
int32_t setSampleRate(const iio_device *device, const iio_channel *channel, double rate, double &used,
                      std::string &error);

}  // namespace tovanek::daq::iio
