// The voltage inputs of one IIO device that can be read on demand, with what turns a raw value into volts.
#include "voltage_channel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "iio_status.h"
#include "raw_range.h"

namespace tovanek::daq::iio {
namespace {

// Lists a device's voltage inputs, each with the scale, offset and range in volts needed to use
// it. findVoltageInputs filters the channels, has describeChannel read their conversion values,
// and sorts what remains; one unreadable channel is skipped without losing the others.
// findInputChannel applies the same filter to a lookup by id, so both accept the same kind of
// channel. The handles stored in the results belong to the libiio context and are valid only while
// it lives.
bool isReadableVoltageInput(const iio_channel *channel) {
    return iio_channel_get_type(channel) == IIO_VOLTAGE && !iio_channel_is_output(channel) &&
           iio_channel_find_attr(channel, "raw") != nullptr;
}

// The number in "voltage3" or "voltage3-voltage4"; channels without one sort last.
unsigned long channelIndex(const std::string &id) {
    const std::string prefix = "voltage";
    if (id.size() <= prefix.size() || id.compare(0, prefix.size(), prefix) != 0) {
        return static_cast<unsigned long>(-1);
    }
    char *end = nullptr;
    const char *digits = id.c_str() + prefix.size();
    const unsigned long index = std::strtoul(digits, &end, 10);
    // Parsing stops at the first character that is not a digit, so "voltage3-voltage4" gives 3; if
    // no digit was read, `end` has not moved.
    return end == digits ? static_cast<unsigned long>(-1) : index;
}

// An absent attribute gives `absent`; one that is present but unreadable gives nothing.
std::optional<double> readOptional(const iio_channel *channel, const char *attribute, double absent) {
    if (iio_channel_find_attr(channel, attribute) == nullptr) {
        return absent;
    }
    double value = 0.0;
    const int result = iio_channel_attr_read_double(channel, attribute, &value);
    if (result < 0) {
        std::fprintf(stderr, "tovanek-daq: IIO channel %s %s left out: its %s cannot be read (%s)\n",
                     iio_device_get_id(iio_channel_get_device(channel)), iio_channel_get_id(channel), attribute,
                     describeIioError(result).c_str());
        return std::nullopt;
    }
    return value;
}

VoltageRange rangeInVolts(const iio_channel *channel, double scale, double offset, VoltageRange fallback) {
    const std::optional<RawRange> raw = readRawRange(channel);
    // A scale of zero would shrink the range to the single point 0 V.
    if (!raw || scale == 0.0) {
        return fallback;
    }
    // IIO scales voltages to millivolts, hence the division: raw 0 to 4095 with scale 0.5 and
    // offset 0 gives 0 to 2.0475 V.
    const double first = (raw->lowest + offset) * scale / 1000.0;
    const double second = (raw->highest + offset) * scale / 1000.0;
    // A negative scale swaps the two ends, so they are put in order again.
    return {std::min(first, second), std::max(first, second)};
}

std::optional<VoltageChannel> describeChannel(const iio_channel *channel, VoltageRange defaultRange) {
    const std::optional<double> scale = readOptional(channel, "scale", 1.0);
    const std::optional<double> offset = readOptional(channel, "offset", 0.0);
    if (!scale || !offset) {
        return std::nullopt;
    }
    VoltageRange range = rangeInVolts(channel, *scale, *offset, defaultRange);
    return VoltageChannel{iio_channel_get_id(channel), channel, *scale, *offset, range};
}

bool byIndex(const VoltageChannel &left, const VoltageChannel &right) {
    // Comparing numbers first puts voltage2 before voltage10; the id settles ties such as voltage3
    // and voltage3-voltage4.
    return std::tuple(channelIndex(left.id), left.id) < std::tuple(channelIndex(right.id), right.id);
}

}  // namespace

std::vector<VoltageChannel> findVoltageInputs(const iio_device *device, VoltageRange defaultRange) {
    std::vector<VoltageChannel> inputs;
    for (unsigned int position = 0; position < iio_device_get_channels_count(device); ++position) {
        const iio_channel *channel = iio_device_get_channel(device, position);
        if (!isReadableVoltageInput(channel)) {
            continue;
        }
        if (std::optional<VoltageChannel> input = describeChannel(channel, defaultRange)) {
            inputs.push_back(std::move(*input));
        }
    }
    std::sort(inputs.begin(), inputs.end(), byIndex);
    return inputs;
}

const iio_channel *findInputChannel(const iio_device *device, const std::string &id) {
    // `false` asks for an input, but the match can still be of another type or lack a raw
    // attribute, so the filter runs again.
    const iio_channel *channel = iio_device_find_channel(device, id.c_str(), false);
    return channel != nullptr && isReadableVoltageInput(channel) ? channel : nullptr;
}

double toVolts(double raw, const VoltageChannel &channel) {
    // The offset is in raw units and so is added before scaling: raw 3048, offset -2048 and scale
    // 0.5 give 0.5 V.
    return (raw + channel.offset) * channel.scale / 1000.0;
}

}  // namespace tovanek::daq::iio
