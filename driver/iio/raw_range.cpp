// The span of raw values an IIO voltage input can give, from what the device tells about itself.
#include "raw_range.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace tovanek::daq::iio {
namespace {

// Works out the lowest and highest raw value a channel can give, from one of two sources.
// readRawRange prefers the raw_available text, which parseRawAvailable interprets from the numbers
// parseNumbers picks out. If that attribute is absent, unreadable or yields no usable range, the
// bit width of the channel's scan format decides. An empty result means neither source gave a
// range, so the caller needs a fallback of its own.
std::vector<double> parseNumbers(const std::string &text) {
    std::vector<double> numbers;
    const char *position = text.data();
    const char *end = text.data() + text.size();
    while (position < end) {
        double number = 0.0;
        auto [next, failure] = std::from_chars(position, end, number);
        if (failure == std::errc{} && std::isfinite(number)) {
            numbers.push_back(number);
            position = next;
        } else {
            ++position;  // brackets, spaces and separators
        }
    }
    return numbers;
}

std::optional<RawRange> rangeFromBitWidth(const iio_channel *channel) {
    if (!iio_channel_is_scan_element(channel)) {
        return std::nullopt;
    }
    const iio_data_format *format = iio_channel_get_data_format(channel);
    // Up to 52 bits, the span and both its ends are exact in a double.
    if (format == nullptr || format->bits == 0 || format->bits > 52) {
        return std::nullopt;
    }
    // With 12 bits the span is 4096: -2048 to 2047 when signed, 0 to 4095 when unsigned.
    const double span = std::ldexp(1.0, static_cast<int>(format->bits));
    if (format->is_signed) {
        return RawRange{-span / 2, span / 2 - 1};
    }
    return RawRange{0.0, span - 1};
}

}  // namespace

std::optional<RawRange> parseRawAvailable(const std::string &text) {
    const std::vector<double> numbers = parseNumbers(text);
    const bool isSpan = text.find('[') != std::string::npos;
    // "[0 1 4095]" gives 0 to 4095 with the step ignored; a plain list may be in any order, so "4
    // 1 2" gives 1 to 4.
    if (numbers.empty() || (isSpan && numbers.size() != 3)) {
        return std::nullopt;
    }
    auto [lowest, highest] = std::minmax_element(numbers.begin(), numbers.end());
    RawRange range = isSpan ? RawRange{numbers[0], numbers[2]} : RawRange{*lowest, *highest};
    // A single value or a descending span has no width; readRawRange then turns to the bit width.
    if (!(range.highest > range.lowest)) {
        return std::nullopt;
    }
    return range;
}

std::optional<RawRange> readRawRange(const iio_channel *channel) {
    if (iio_channel_find_attr(channel, "raw_available") != nullptr) {
        std::array<char, 512> text{};
        if (iio_channel_attr_read(channel, "raw_available", text.data(), text.size()) > 0) {
            if (auto range = parseRawAvailable(text.data())) {
                return range;
            }
        }
    }
    return rangeFromBitWidth(channel);
}

}  // namespace tovanek::daq::iio
