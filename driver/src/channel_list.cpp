// Parses channel lists, entry by entry, into registry devices and channel numbers.
//
// Entries are separated by commas; spaces and tabs around an entry are ignored. A range runs in
// either direction (ai3:1 is ai3, ai2, ai1). Device names match exactly, case included.
#include "channel_list.h"

#include <cstring>
#include <string_view>

#include "device_name.h"
#include "tovanek_daq.h"

namespace tovanek::daq {

namespace {

// Turns a comma-separated channel list into ParsedChannel records, one for each channel, in list
// order. parseChannelList bounds the length, cuts the text at commas and hands each trimmed entry
// to parseEntry, which splits it into an EntryParts, finds the device and checks the range before
// expanding it. The first failing status ends the walk with the error text set, and the channels
// of earlier entries stay in the output vector. The device view points into the caller's text, so
// it must not outlive that text.
struct EntryParts {
    std::string_view device;
    uint32_t first = 0;
    uint32_t last = 0;
};

std::string_view trimmed(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    // Blank text has returned above, so a last character exists. For " ai " begin is 1, the last
    // index is 2 and the length is 2.
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

int32_t malformed(std::string_view entry, std::string &error) {
    error = "malformed entry " + quoted(entry) + ": expected \"<device>/ai<N>\" or \"<device>/ai<N>:<M>\"";
    return DAQ_ERROR_MALFORMED_CHANNEL;
}

// Reads the decimal number at the front of `text`, consuming it.
int32_t takeNumber(std::string_view &text, std::string_view entry, uint32_t &number, std::string &error) {
    size_t digits = 0;
    uint64_t value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + static_cast<uint64_t>(text[digits] - '0');
        // Tested after each digit, before the next multiplication, so the 64-bit value cannot
        // wrap: 4294967295 passes and 4294967296 fails.
        if (value > UINT32_MAX) {
            error = "the channel number in entry " + quoted(entry) + " is too large";
            return DAQ_ERROR_NUMBER_OVERFLOW;
        }
        ++digits;
    }
    // Catches "ai" and "ai3:", where a number is due but no digit follows.
    if (digits == 0) {
        return malformed(entry, error);
    }
    number = static_cast<uint32_t>(value);
    text.remove_prefix(digits);
    return DAQ_SUCCESS;
}

// "ai<N>" or "ai<N>:<M>", the part after the device name.
int32_t splitChannels(std::string_view text, std::string_view entry, EntryParts &parts, std::string &error) {
    if (text.substr(0, 2) != "ai") {
        return malformed(entry, error);
    }
    text.remove_prefix(2);
    int32_t status = takeNumber(text, entry, parts.first, error);
    // A single channel is a range of one: "ai5" gives 5 and 5.
    parts.last = parts.first;
    if (status == DAQ_SUCCESS && !text.empty() && text.front() == ':') {
        text.remove_prefix(1);
        status = takeNumber(text, entry, parts.last, error);
    }
    // Text left after the numbers, as in "ai3x" or "ai1:2:3", spoils the whole entry.
    if (status == DAQ_SUCCESS && !text.empty()) {
        return malformed(entry, error);
    }
    return status;
}

int32_t splitEntry(std::string_view entry, EntryParts &parts, std::string &error) {
    const size_t slash = entry.find('/');
    if (slash == std::string_view::npos) {
        return malformed(entry, error);
    }
    parts.device = entry.substr(0, slash);
    if (!isValidDeviceName(parts.device)) {
        error = "malformed entry " + quoted(entry) + ": " + std::string(kDeviceNameRule);
        return DAQ_ERROR_MALFORMED_CHANNEL;
    }
    return splitChannels(entry.substr(slash + 1), entry, parts, error);
}

int32_t checkInDevice(const Device &device, const EntryParts &parts, std::string_view entry, std::string &error) {
    const uint32_t count = device.channelCount();
    // The numbers are unsigned, so testing the higher end covers the range in both directions.
    // This also keeps a huge range from being expanded.
    const uint32_t highest = parts.first > parts.last ? parts.first : parts.last;
    if (highest < count) {
        return DAQ_SUCCESS;
    }
    error = "channel ai" + std::to_string(highest) + " in entry " + quoted(entry) + " does not exist: " +
            device.name() + " has ai0 to ai" + std::to_string(count - 1);
    return DAQ_ERROR_CHANNEL_OUT_OF_RANGE;
}

void expand(Device &device, const EntryParts &parts, std::string_view entry, std::vector<ParsedChannel> &channels) {
    const int64_t step = parts.last >= parts.first ? 1 : -1;
    // The signed 64-bit counter can step down past any uint32_t. The end test follows the push, so
    // both ends are included and a range of one still yields its channel.
    for (int64_t channel = parts.first;; channel += step) {
        channels.push_back({&device, static_cast<uint32_t>(channel), std::string(entry)});
        if (channel == parts.last) {
            break;
        }
    }
}

int32_t parseEntry(std::string_view entry, const Registry &registry, std::vector<ParsedChannel> &channels,
                   std::string &error) {
    EntryParts parts;
    int32_t status = splitEntry(entry, parts, error);
    if (status < 0) {
        return status;
    }
    Device *device = registry.find(parts.device);
    if (device == nullptr) {
        // An empty reason means the registry has none to give, and the text then lists the known
        // devices instead.
        const std::string unreached = registry.whyUnreached(parts.device);
        error = "unknown device " + quoted(parts.device) + " in entry " + quoted(entry) +
                (unreached.empty() ? ". Known devices: " + registry.knownDeviceNames() + "."
                                   : ": its machine is not reached (" + unreached + ")");
        return DAQ_ERROR_UNKNOWN_DEVICE;
    }
    status = checkInDevice(*device, parts, entry, error);
    if (status == DAQ_SUCCESS) {
        expand(*device, parts, entry, channels);
    }
    return status;
}

int32_t checkLength(const char *text, std::string_view &list, std::string &error) {
    // Reads at most 4097 bytes, enough to tell a list of 4096 characters from a longer one without
    // scanning to its end. The text must not be null.
    const size_t length = strnlen(text, kMaxChannelListLength + 1);
    if (length > kMaxChannelListLength) {
        error = "the channel list is longer than " + std::to_string(kMaxChannelListLength) + " characters";
        return DAQ_ERROR_CHANNEL_LIST_TOO_LONG;
    }
    list = std::string_view(text, length);
    // A blank list gets its own status here; otherwise the loop would call it a malformed entry 1.
    if (trimmed(list).empty()) {
        error = "the channel list is empty";
        return DAQ_ERROR_EMPTY_CHANNEL_LIST;
    }
    return DAQ_SUCCESS;
}

}  // namespace

int32_t parseChannelList(const char *text, const Registry &registry, std::vector<ParsedChannel> &channels,
                         std::string &error) {
    std::string_view list;
    int32_t status = checkLength(text, list, error);
    for (size_t position = 1; status == DAQ_SUCCESS; ++position) {
        const size_t comma = list.find(',');
        // Without a comma, substr takes all that is left.
        const std::string_view entry = trimmed(list.substr(0, comma));
        // A trailing comma counts as an entry: "Sim1/ai0," fails with entry 2 empty.
        if (entry.empty()) {
            error = "entry " + std::to_string(position) + " of the channel list is empty";
            return DAQ_ERROR_MALFORMED_CHANNEL;
        }
        status = parseEntry(entry, registry, channels, error);
        if (comma == std::string_view::npos) {
            break;
        }
        list.remove_prefix(comma + 1);
    }
    return status;
}

}  // namespace tovanek::daq
