// The recording's CSV text: metadata lines, header row, one row per scan and the closing line.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "recording_setup.h"

namespace tovanek::recording {

// Appends `value` with nine significant digits and '.' as the decimal mark, whatever the locale.
void AppendValue(std::string &out, double value);
// Appends seconds with microsecond resolution.
void AppendSeconds(std::string &out, double seconds);
// Appends `field`, quoted with doubled quotes where a comma, quote or line break would split it.
void AppendField(std::string &out, std::string_view field);

std::string MetadataLines(const RecordingSetup &setup, std::chrono::system_clock::time_point started);
std::string HeaderRow(const RecordingSetup &setup);
// One row; a null group leaves its cells empty.
void AppendRow(std::string &out, double seconds, const double *a, uint32_t aCount, const double *b,
               uint32_t bCount);
// "# marker: <seconds> <text>", on one line whatever the text holds.
std::string MarkerLine(double seconds, std::string_view text);
// The last line: how the recording ended, on one line whatever the text holds.
std::string EndLine(std::string_view how);
// The ISO 8601 UTC time with milliseconds, as "2026-12-16T15:30:12.345Z".
std::string IsoUtcMilliseconds(std::chrono::system_clock::time_point time);

}  // namespace tovanek::recording
