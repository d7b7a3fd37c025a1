// Expands channel lists for column names only; the driver alone decides what a list means.
#include "channel_names.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace tovanek::recording {

namespace {

// Every kind of white space, so that a tab or line break pasted into a list never reaches a column name.
constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

std::optional<uint32_t> Number(std::string_view text) {
    uint32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Appends the channels of one entry; false where it is not "<device>/ai<N>" or "<device>/ai<N>:<M>".
bool AppendEntry(std::string_view entry, uint32_t limit, std::vector<std::string> &names) {
    const size_t at = entry.rfind("/ai");
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view prefix = entry.substr(0, at + 3);
    const std::string_view numbers = entry.substr(at + 3);
    const size_t colon = numbers.find(':');
    const auto first = Number(numbers.substr(0, colon));
    const auto last = colon == std::string_view::npos ? first : Number(numbers.substr(colon + 1));
    if (!first || !last) return false;
    const int step = *last >= *first ? 1 : -1;
    for (int64_t channel = *first;; channel += step) {
        if (names.size() >= limit) return false;
        names.push_back(std::string(prefix) + std::to_string(channel));
        if (channel == static_cast<int64_t>(*last)) return true;
    }
}

}  // namespace

std::vector<std::string> ChannelNames(const std::string &list, uint32_t count) {
    std::vector<std::string> names;
    std::string_view rest = list;
    bool understood = true;
    while (understood && !rest.empty()) {
        const size_t comma = rest.find(',');
        understood = AppendEntry(Trimmed(rest.substr(0, comma)), count, names);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    if (understood && names.size() == count) return names;
    names.clear();
    for (uint32_t i = 0; i < count; ++i) names.push_back("ch" + std::to_string(i));
    return names;
}

}  // namespace tovanek::recording
