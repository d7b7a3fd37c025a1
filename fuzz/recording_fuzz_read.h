// Reads everything a recording reader offers, so that a fuzz input reaches every path of the reader.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "recording_reader.h"

namespace tovanek::fuzz {

inline void ReadEverything(recording::RecordingReader &reader) {
    std::vector<double> seconds, values;
    std::vector<recording::MinMax> summary;
    std::string error;
    for (size_t group = 0; group < reader.Info().groups.size(); ++group) {
        const uint64_t count = reader.SampleCount(group);
        for (uint64_t first = 0; first < count; first += 4096)
            if (!reader.ReadSamples(group, first, std::min<uint64_t>(4096, count - first), seconds, values, error)) break;
        for (const uint64_t perPoint : {1ull, 64ull, 100ull, 1024ull, 20000ull})
            reader.ReadSummary(group, count / 3, perPoint, 64, summary, error);
    }
    reader.Refresh(error);
}

}  // namespace tovanek::fuzz
