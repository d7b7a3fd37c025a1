// The span of raw values an IIO voltage input can give, from what the device tells about itself.
#pragma once

#include <optional>
#include <string>

#include <iio.h>

namespace tovanek::daq::iio {

struct RawRange {
    double lowest;
    double highest;
};

// Parses a raw_available text: "[min step max]" or a list of the values themselves.
std::optional<RawRange> parseRawAvailable(const std::string &text);

// From the channel's raw_available attribute, else from the bit width of a buffered channel.
std::optional<RawRange> readRawRange(const iio_channel *channel);

}  // namespace tovanek::daq::iio
