// Turns a recording's scans into binary blocks: the writer thread and the converter both append through it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "recording_setup.h"
#include "summary_builder.h"

namespace tovanek::recording::binary {

class BinaryEncoder {
public:
    BinaryEncoder(const RecordingSetup &setup, std::chrono::system_clock::time_point started);

    // The magic and the metadata block: the file's first bytes.
    const std::string &Opening() const { return opening_; }
    // One scan of `group` (0 is A, 1 is B); `seconds` is ignored for a device-clocked group.
    void Add(uint32_t group, double seconds, const double *values);
    size_t PendingBytes() const { return pendingBytes_; }
    // A marker at `seconds` since the start, written with the next blocks.
    void AddMarker(double seconds, const std::string &text);
    // Appends the data blocks of the scans added since, the summaries they completed and the markers.
    void TakeBlocks(std::string &out);

private:
    struct Group {
        uint32_t channels;
        bool timed;
        uint64_t firstPending = 0;
        std::vector<double> times;
        std::vector<double> values;
        SummaryBuilder summaries;
    };

    std::string opening_;
    std::vector<Group> groups_;
    std::string markers_;
    size_t pendingBytes_ = 0;
};

}  // namespace tovanek::recording::binary
