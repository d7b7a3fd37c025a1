// Block framing and the payload of each block kind; every number little-endian.
#include "binary_blocks.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <zlib.h>

#include "binary_layout.h"
#include "csv_format.h"

// Builds each block at the end of the caller's string: OpenPayload reserves the header, the Put
// functions append the payload, and Frame pads it and fills in the header, which needs the
// finished payload for its length and checksum. The offset from OpenPayload ties the steps
// together, so nothing foreign may be appended before Frame. PutRaw copies numbers as they lie in
// memory, hence the demand for a little-endian machine.
static_assert(std::endian::native == std::endian::little, "the binary recording is written as memory holds it");

namespace tovanek::recording::binary {

namespace {

void PutRaw(std::string &out, const void *data, size_t size) { out.append(static_cast<const char *>(data), size); }

void PutWord(std::string &out, uint32_t value) { PutRaw(out, &value, 4); }

void PutLong(std::string &out, uint64_t value) { PutRaw(out, &value, 8); }

// Leaves room for the header; the payload starts at the offset returned.
size_t OpenPayload(std::string &out) {
    out.append(kHeaderSize, '\0');
    return out.size();
}

// Pads the payload that starts at `start` to 8 bytes and fills in the header before it.
void Frame(std::string &out, size_t start, std::string_view kind) {
    // The outer remainder turns a padding of 8 into 0: 13 bytes get 3 more, 16 bytes get none.
    out.resize(out.size() + (8 - (out.size() - start) % 8) % 8, '\0');
    const size_t length = out.size() - start;
    // Taken after the resize, which may have moved the bytes.
    char *header = out.data() + start - kHeaderSize;
    std::memcpy(header, kind.data(), 4);
    PutU32(header + 4, static_cast<uint32_t>(length));
    PutU32(header + 8, Crc32(out.data() + start, length));
    // Comes last because it covers the kind, the length and the payload's checksum written just
    // before.
    PutU32(header + 12, Crc32(header, 12));
}

void PutText(std::string &out, std::string_view text) {
    PutWord(out, static_cast<uint32_t>(text.size()));
    // Fills the length up to 8 bytes, so the text starts on an 8-byte boundary. The length is also
    // what tells the text from the padding Frame adds.
    PutWord(out, 0);
    out += text;
}

std::string Escaped(std::string_view value) {
    std::string escaped;
    for (char c : value) {
        // The backslash is escaped as well, or a value holding a backslash and an n would look
        // like an escaped line break.
        if (c == '\\') escaped += "\\\\";
        else if (c == '\n') escaped += "\\n";
        else if (c == '\r') escaped += "\\r";
        else escaped += c;
    }
    return escaped;
}

std::string Number(double value) {
    // to_chars writes the shortest text that reads back as the same double, whatever the locale;
    // that is at most 24 characters.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

template <typename T>
T At(const std::vector<T> &values, size_t index, T fallback) {
    return index < values.size() ? values[index] : fallback;
}

void AppendGroupLines(std::string &text, size_t index, std::string_view name, const RecordingGroup &group) {
    const std::string key = "group." + std::to_string(index) + ".";
    text += key + "name=" + std::string(name) + "\n";
    text += key + "clock=" + (group.rateHz > 0 ? "device" : "timer") + "\n";
    if (group.rateHz > 0) text += key + "rate_hz=" + Number(group.rateHz) + "\n";
    text += key + "interval_ms=" + Number(group.intervalMs) + "\n";
    text += key + "channels=" + std::to_string(group.channels.size()) + "\n";
    for (size_t i = 0; i < group.channels.size(); ++i) {
        const std::string channel = key + "channel." + std::to_string(i) + ".";
        text += channel + "name=" + Escaped(group.channels[i]) + "\n";
        // `scalings` may be shorter than the channel list; channels beyond its end get a default
        // ChannelScaling.
        const ChannelScaling scaling = At(group.scalings, i, ChannelScaling{});
        text += channel + "unit=" + Escaped(group.unit) + "\n";
        text += channel + "scale=" + Number(scaling.scale) + "\n";
        text += channel + "offset=" + Number(scaling.offset) + "\n";
        text += channel + "minimum=" + Number(group.minimum) + "\n";
        text += channel + "maximum=" + Number(group.maximum) + "\n";
    }
}

}  // namespace

uint32_t Crc32(const void *data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto *bytes = static_cast<const Bytef *>(data);
    while (size > 0) {
        // zlib takes the length as a uInt, so the data goes in parts of at most 1 GiB: 2.5 GiB
        // takes three calls.
        const uInt part = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        crc = crc32(crc, bytes, part);
        bytes += part;
        size -= part;
    }
    return static_cast<uint32_t>(crc);
}

std::string MetadataText(const RecordingSetup &setup, std::chrono::system_clock::time_point started) {
    std::string text = "format=tovanek recording 1\n";
    text += "version=" + Escaped(setup.version) + "\n";
    text += "started=" + IsoUtcMilliseconds(started) + "\n";
    text += "time=seconds since started\n";
    text += "summary_levels=";
    for (size_t i = 0; i < kSummaryLevels.size(); ++i) text += (i > 0 ? "," : "") + std::to_string(kSummaryLevels[i]);
    text += "\n";
    // The BinaryEncoder constructor makes the same test, so the count written here matches the
    // groups it creates.
    const bool hasB = !setup.b.channels.empty();
    text += "groups=" + std::to_string(hasB ? 2 : 1) + "\n";
    AppendGroupLines(text, 0, "A", setup.a);
    if (hasB) AppendGroupLines(text, 1, "B", setup.b);
    return text;
}

void AppendMetadataBlock(std::string &out, std::string_view text) {
    const size_t start = OpenPayload(out);
    PutText(out, text);
    Frame(out, start, kMetadata);
}

// `times` must be empty or hold `scans` entries, as its size is not stored. The head takes 24
// bytes, so 3 timed scans of 2 channels make 24 + 24 + 48 = 96 bytes and need no padding.
void AppendDataBlock(std::string &out, uint32_t group, uint32_t channels, uint64_t firstScan,
                     const std::vector<double> &times, const double *values, uint32_t scans) {
    const size_t start = OpenPayload(out);
    PutWord(out, group);
    PutWord(out, scans);
    PutWord(out, channels);
    PutWord(out, times.empty() ? 0 : kHasTimes);
    PutLong(out, firstScan);
    PutRaw(out, times.data(), times.size() * sizeof(double));
    PutRaw(out, values, static_cast<size_t>(scans) * channels * sizeof(double));
    Frame(out, start, kData);
}

void AppendSummaryBlock(std::string &out, uint32_t group, uint32_t level, uint32_t channels, uint64_t firstBucket,
                        const std::vector<double> &minMax) {
    const size_t start = OpenPayload(out);
    PutWord(out, group);
    PutWord(out, level);
    PutWord(out, channels);
    // Each channel has two doubles per bucket: 12 values for 3 channels are 2 buckets. `channels`
    // must not be 0.
    PutWord(out, static_cast<uint32_t>(minMax.size() / 2 / channels));
    PutLong(out, firstBucket);
    PutRaw(out, minMax.data(), minMax.size() * sizeof(double));
    Frame(out, start, kSummary);
}

void AppendMarkerBlock(std::string &out, double seconds, std::string_view text) {
    const size_t start = OpenPayload(out);
    PutRaw(out, &seconds, 8);
    // Text beyond kMaxMarkerText, 4096 bytes, is cut off here.
    PutText(out, text.substr(0, kMaxMarkerText));
    Frame(out, start, kMarker);
}

void AppendEndBlock(std::string &out, std::string_view how) {
    const size_t start = OpenPayload(out);
    PutText(out, how.substr(0, kMaxMarkerText));
    Frame(out, start, kEnd);
}

}  // namespace tovanek::recording::binary
