// Walks a group's scans in a span: whole chunks are read, scans outside the span skipped.
#include "group_cursor.h"

#include <algorithm>

namespace tovanek::recording {

namespace {

constexpr uint64_t kCursorChunkScans = 16384;

}  // namespace

GroupCursor::GroupCursor(RecordingReader &reader, size_t group, ConvertSpan span)
    : reader_(reader), group_(group), span_(span), channels_(reader.Info().groups[group].channels.size()) {}

bool GroupCursor::Next(std::string &error) {
    while (true) {
        if (++at_ < seconds_.size()) {
            if (seconds_[at_] > span_.to) return false;
            if (seconds_[at_] >= span_.from) return true;
            continue;
        }
        const uint64_t total = reader_.SampleCount(group_);
        if (read_ >= total) return false;
        const uint64_t count = std::min(kCursorChunkScans, total - read_);
        if (!reader_.ReadSamples(group_, read_, count, seconds_, values_, error)) return false;
        read_ += count;
        at_ = static_cast<size_t>(-1);
    }
}

}  // namespace tovanek::recording
