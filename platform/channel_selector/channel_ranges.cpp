// Joins runs of canonical channel names into ranges and checks the result against the driver's expansion.
#include "channel_ranges.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "daq.h"

namespace tovanek::platform {
namespace {

constexpr std::string_view kSeparator = ", ";

struct Run {
    std::string device;
    uint64_t first = 0;
    uint64_t last = 0;
};

// A canonical name the driver wrote: "<device>/ai<N>" with N in plain decimal.
std::optional<Run> CanonicalChannel(std::string_view name) {
    // The last "/ai" splits the name, and a marker at position 0 would mean an empty device name.
    const size_t marker = name.rfind("/ai");
    if (marker == std::string_view::npos || marker == 0) return std::nullopt;
    const std::string_view digits = name.substr(marker + 3);
    // Nine digits at most keep the number far from overflow. A leading zero is refused because
    // "ai01" would be written back as "ai1".
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    uint64_t number = 0;
    for (char digit : digits) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + static_cast<uint64_t>(digit - '0');
    }
    return Run{std::string(name.substr(0, marker)), number, number};
}

// The views point into the text behind names, which must outlive them. A separator at the very end
// adds no empty entry.
std::vector<std::string_view> SplitNames(std::string_view names) {
    std::vector<std::string_view> split;
    while (!names.empty()) {
        const size_t end = names.find(kSeparator);
        split.push_back(names.substr(0, end));
        names = end == std::string_view::npos ? std::string_view() : names.substr(end + kSeparator.size());
    }
    return split;
}

void Append(std::string &list, const std::string &entry) {
    if (!list.empty()) list += kSeparator;
    list += entry;
}

std::string RunText(const Run &run) {
    std::string text = run.device + "/ai" + std::to_string(run.first);
    return run.last == run.first ? text : text + ":" + std::to_string(run.last);
}

// Holds one open run and writes it out when the next name does not continue it. For "Sim1/ai0,
// Sim1/ai1, Sim1/ai3" the run grows to 0..1, then 3 is not 1 + 1, so the result is "Sim1/ai0:1,
// Sim1/ai3". Repeated or descending channels start a new run, which keeps the order of the input.
std::string JoinRuns(std::string_view names) {
    std::string compact;
    std::optional<Run> open;
    for (std::string_view name : SplitNames(names)) {
        std::optional<Run> channel = CanonicalChannel(name);
        if (open && channel && channel->device == open->device && channel->first == open->last + 1) {
            open->last = channel->first;
            continue;
        }
        if (open) Append(compact, RunText(*open));
        // A name that is not canonical leaves no run open and is copied as it stands, after the
        // run before it.
        open = channel;
        if (!channel) Append(compact, std::string(name));
    }
    // The last run has no following name to close it.
    if (open) Append(compact, RunText(*open));
    return compact;
}

// Asks the driver for the size first, then for the text. A size of zero or less counts as failure,
// as does a second call that does not return DAQ_SUCCESS.
std::optional<std::string> Expanded(const std::string &list) {
    const int32_t size = DaqExpandChannelList(list.c_str(), nullptr, 0);
    if (size <= 0) return std::nullopt;
    std::vector<char> buffer(static_cast<size_t>(size));
    if (DaqExpandChannelList(list.c_str(), buffer.data(), static_cast<uint32_t>(size)) != DAQ_SUCCESS) return std::nullopt;
    return std::string(buffer.data());
}

}  // namespace

std::string CompactChannelNames(const std::string &names) {
    std::string compact = JoinRuns(names);
    // Unchanged text needs no check, which spares the driver call.
    if (compact == names || names.empty()) return compact;
    // The comparison is exact, down to order and separators. A failed expansion is an empty
    // optional, which equals no string, so the original names are returned.
    return Expanded(compact) == names ? compact : names;
}

}  // namespace tovanek::platform
