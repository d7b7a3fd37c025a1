// Builds the blocks of a binary recording as bytes, ready to append to a file.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recording_setup.h"

namespace tovanek::recording::binary {

// The metadata as "key=value" lines, with '\' and line breaks in values escaped as \\ and \n.
std::string MetadataText(const RecordingSetup &setup, std::chrono::system_clock::time_point started);

void AppendMetadataBlock(std::string &out, std::string_view text);
// `times` is empty for a device-clocked group; `values` holds scans × channels doubles, scan by scan.
void AppendDataBlock(std::string &out, uint32_t group, uint32_t channels, uint64_t firstScan,
                     const std::vector<double> &times, const double *values, uint32_t scans);
// `minMax` holds buckets × channels pairs of (minimum, maximum).
void AppendSummaryBlock(std::string &out, uint32_t group, uint32_t level, uint32_t channels, uint64_t firstBucket,
                        const std::vector<double> &minMax);
void AppendMarkerBlock(std::string &out, double seconds, std::string_view text);
void AppendEndBlock(std::string &out, std::string_view how);

}  // namespace tovanek::recording::binary
