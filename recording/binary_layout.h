// The binary recording's fixed numbers: its magic, block kinds, header layout, limits and checksum.
//
// A file is the 8-byte magic followed by blocks. Every block is a 16-byte header (kind, payload length,
// CRC-32 of the payload, CRC-32 of the header's first 12 bytes) and a payload whose length is a multiple
// of 8, so that every number in the file sits on its own 8-byte boundary. Blocks are only ever appended.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tovanek::recording::binary {

constexpr std::string_view kMagic{"TVKREC\x01\x00", 8};  // "TVKREC", then format version 1 (u16)
constexpr size_t kMagicSize = 8;
constexpr size_t kHeaderSize = 16;
constexpr std::string_view kExtension = ".tvk";

// Block kinds, four ASCII letters each.
constexpr std::string_view kMetadata = "META";
constexpr std::string_view kData = "DATA";
constexpr std::string_view kSummary = "SUMM";
constexpr std::string_view kMarker = "MARK";
constexpr std::string_view kEnd = "ENDS";

constexpr size_t kDataHead = 24;     // group, scans, channels, flags (u32 each), first scan (u64)
constexpr size_t kSummaryHead = 24;  // group, level, channels, buckets (u32 each), first bucket (u64)
constexpr uint32_t kHasTimes = 1;    // DATA flag: the scans' times (f64 seconds) come before the values

// Readers refuse anything larger, so that a damaged length can never ask for an unbounded allocation.
constexpr uint32_t kMaxPayload = 64u << 20;
constexpr uint32_t kMaxTextPayload = 1u << 20;
constexpr uint32_t kMaxChannels = 65536;
constexpr size_t kMaxGroups = 16;
constexpr size_t kMaxMarkerText = 4096;
constexpr size_t kMaxMarkers = 100000;

// Min/max summaries are kept for buckets of these many samples, each level built from the one below.
constexpr std::array<uint32_t, 4> kSummaryLevels{64, 1024, 16384, 262144};

uint32_t Crc32(const void *data, size_t size);

inline void PutU32(char *at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(value >> (8 * i));
}
inline uint32_t GetU32(const char *at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(at[i]);
    return value;
}
inline uint64_t GetU64(const char *at) { return GetU32(at) | static_cast<uint64_t>(GetU32(at + 4)) << 32; }

}  // namespace tovanek::recording::binary
