// A span of a recording's times, and a cursor that walks one group's scans in it a chunk at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recording_reader.h"

namespace tovanek::recording {

struct ConvertSpan {
    double from = -1e300;  // seconds since the recording's start, both ends included
    double to = 1e300;

    bool Holds(double seconds) const { return seconds >= from && seconds <= to; }
};

// One group's scans in the span, read a chunk at a time so that memory stays bounded whatever the
// recording's size.
class GroupCursor {
public:
    GroupCursor(RecordingReader &reader, size_t group, ConvertSpan span);

    // False at the end of the group's span, or on a read failure (then `error` is set).
    bool Next(std::string &error);
    double Seconds() const { return seconds_[at_]; }
    const double *Values() const { return values_.data() + at_ * channels_; }
    uint32_t Channels() const { return static_cast<uint32_t>(channels_); }

private:
    RecordingReader &reader_;
    const size_t group_;
    const ConvertSpan span_;
    const size_t channels_;
    uint64_t read_ = 0;
    size_t at_ = static_cast<size_t>(-1);
    std::vector<double> seconds_;
    std::vector<double> values_;
};

}  // namespace tovanek::recording
