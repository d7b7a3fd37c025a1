// Metadata keys are looked up by name, so that keys a later version adds are passed over.
#include "binary_metadata.h"

#include <charconv>
#include <cmath>
#include <map>

#include "binary_layout.h"

namespace tovanek::recording::binary {

namespace {

using Keys = std::map<std::string, std::string, std::less<>>;

// Undoes the escapes of one value: \n and \r become a line break and a carriage return, and a
// backslash before another character yields that character, so two backslashes give one. A lone
// backslash at the very end has nothing to escape and is kept.
std::string Unescaped(std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        text += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return text;
}

// Lines are split before their values are unescaped, so an escaped line break stays inside its
// value. Only the first '=' divides a line, a line without one is dropped, and a repeated key
// keeps its last value.
Keys SplitLines(std::string_view text) {
    Keys keys;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos) keys[std::string(line.substr(0, equals))] = Unescaped(line.substr(equals + 1));
        // Without the npos case, end + 1 would wrap to 0 on a last line with no line break, and
        // the loop would not end.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return keys;
}

// Holds references only, so the keys and the error string must outlive it. Its methods return
// false once the error is set, which lets callers chain them and stop at the first failure with
// that message intact.
class Reader {
public:
    Reader(const Keys &keys, std::string &error) : keys_(keys), error_(error) {}

    // A null fallback makes the key required; an empty string is still a fallback. A key present
    // with an empty value counts as found.
    bool Text(const std::string &key, std::string &value, const char *fallback = nullptr) {
        const auto found = keys_.find(key);
        if (found != keys_.end()) value = found->second;
        else if (fallback != nullptr) value = fallback;
        else return Fail("the metadata has no " + key);
        return true;
    }
    bool Number(const std::string &key, double &value, const char *fallback = nullptr) {
        std::string text;
        if (!Text(key, text, fallback)) return false;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be used up, so "1.5x" is refused. Infinity is refused too, but nan
        // passes, which the fallbacks for minimum and maximum rely on.
        if (result.ec == std::errc() && result.ptr == text.data() + text.size() && !std::isinf(value)) return true;
        return Fail("the metadata's " + key + " is not a number: \"" + text.substr(0, 40) + "\"");
    }
    bool Count(const std::string &key, uint64_t lowest, uint64_t highest, uint64_t &value) {
        std::string text;
        if (!Text(key, text)) return false;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= lowest && value <= highest)
            return true;
        return Fail("the metadata's " + key + " must be from " + std::to_string(lowest) + " to " +
                    std::to_string(highest) + ", not \"" + text.substr(0, 40) + "\"");
    }
    bool Fail(const std::string &why) {
        error_ = why;
        return false;
    }

private:
    const Keys &keys_;
    std::string &error_;
};

bool ParseChannel(Reader &reader, const std::string &key, ChannelInfo &channel) {
    return reader.Text(key + "name", channel.name) && reader.Text(key + "unit", channel.unit, "V") &&
           reader.Number(key + "scale", channel.scale, "1") && reader.Number(key + "offset", channel.offset, "0") &&
           reader.Number(key + "minimum", channel.minimum, "nan") && reader.Number(key + "maximum", channel.maximum, "nan");
}

bool ParseGroup(Reader &reader, size_t index, GroupInfo &group) {
    const std::string key = "group." + std::to_string(index) + ".";
    std::string clock;
    uint64_t channels = 0;
    if (!reader.Text(key + "name", group.name) || !reader.Text(key + "clock", clock, "timer") ||
        !reader.Number(key + "interval_ms", group.intervalMs, "0") || !reader.Count(key + "channels", 1, kMaxChannels, channels))
        return false;
    if (clock == "device") {
        if (!reader.Number(key + "rate_hz", group.rateHz)) return false;
        // Written as a negation so that nan, which Number lets through, is refused as well.
        if (!(group.rateHz > 0)) return reader.Fail("the metadata's " + key + "rate_hz must be above 0");
    } else if (clock != "timer") {
        return reader.Fail("the metadata's " + key + "clock is neither timer nor device");
    }
    // Count has already bounded the number, so the text cannot ask for an allocation beyond
    // kMaxChannels.
    group.channels.resize(channels);
    for (uint64_t i = 0; i < channels; ++i) {
        if (!ParseChannel(reader, key + "channel." + std::to_string(i) + ".", group.channels[i])) return false;
    }
    return true;
}

// A missing or empty key gives no levels. "10,100" passes because 100 is a multiple of 10; "10,25"
// fails because 25 % 10 leaves 5.
bool ParseLevels(Reader &reader, std::vector<uint64_t> &levels) {
    std::string text;
    if (!reader.Text("summary_levels", text, "")) return false;
    levels.clear();
    for (size_t at = 0; at < text.size();) {
        const size_t comma = std::min(text.find(',', at), text.size());
        uint64_t size = 0;
        const auto result = std::from_chars(text.data() + at, text.data() + comma, size);
        // The first level is at least 2, so the remainder below is not taken by zero.
        const bool fits = levels.empty() ? size >= 2 : size > levels.back() && size % levels.back() == 0;
        if (result.ec != std::errc() || result.ptr != text.data() + comma || !fits || size > (1ull << 40) || levels.size() == 8)
            return reader.Fail("the metadata's summary_levels are not growing multiples: \"" + text.substr(0, 60) + "\"");
        levels.push_back(size);
        at = comma + 1;
    }
    return true;
}

}  // namespace

bool ParseMetadata(std::string_view text, RecordingInfo &info, std::vector<uint64_t> &levels, std::string &error) {
    const Keys keys = SplitLines(text);
    Reader reader(keys, error);
    std::string format;
    uint64_t groups = 0;
    // The format is settled first, since the other keys are only understood for this one. When a
    // later key fails, info and levels may already be partly filled.
    if (!reader.Text("format", format)) return false;
    if (format != "tovanek recording 1") return reader.Fail("the metadata's format \"" + format.substr(0, 40) + "\" is not known");
    if (!reader.Text("version", info.version, "") || !reader.Text("started", info.started) || !ParseLevels(reader, levels) ||
        !reader.Count("groups", 1, kMaxGroups, groups))
        return false;
    info.groups.resize(groups);
    for (uint64_t i = 0; i < groups; ++i) {
        if (!ParseGroup(reader, i, info.groups[i])) return false;
    }
    return true;
}

}  // namespace tovanek::recording::binary
