// Binary recordings made for reader tests, byte for byte, and the scans they hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recording_setup.h"

// A value that needs all of a double's digits and differs per scan and channel.
double SampleValue(uint64_t scan, uint32_t channel);

struct MadeRecording {
    std::string bytes;
    std::vector<size_t> blockEnds;  // where each block ends, after the opening's
};

// Group A has `aChannels` channels and a scan at every time k * 1 ms; group B (when it has channels),
// every third of them, and a marker half way. Blocks are taken every `scansPerTake` scans; an end block closes the file when
// `ended` is set.
MadeRecording MakeBinaryRecording(uint64_t scans, uint32_t aChannels, uint32_t bChannels, uint64_t scansPerTake,
                                  bool ended = true);
tovanek::recording::RecordingSetup SetupWithChannels(uint32_t aChannels, uint32_t bChannels);
void WriteBytes(const std::string &path, const std::string &bytes);
