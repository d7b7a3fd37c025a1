// Ring buffer of a trace: appending past the capacity overwrites the oldest point.
#include "chart/trace_history.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovanek::ui {

// A capacity of 0 becomes 1, so the modulo in Append never divides by zero.
TraceHistory::TraceHistory(size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {
    ring_.reserve(std::min(capacity_, kReservedUpFront));
}

void TraceHistory::Append(double value) {
    if (ring_.size() < capacity_) {
        Grow(value);
    } else {
        ring_[oldest_] = value;
        // With capacity 3 and oldest_ at 2, the value lands in slot 2 and oldest_ wraps to 0, the
        // next slot to be overwritten.
        oldest_ = (oldest_ + 1) % capacity_;
    }
    ++totalAppended_;
}

void TraceHistory::SkipTo(uint64_t index) {
    if (index <= totalAppended_) return;
    const uint64_t gap = index - totalAppended_;
    // The gap is taken before the loop because Append moves totalAppended_. At capacity 4 with 10
    // appended, SkipTo(100) writes four NaNs, which brings the count to 14; the assignment below
    // then makes it 100 and OldestIndex() 96.
    for (uint64_t filled = 0; filled < std::min<uint64_t>(gap, capacity_); ++filled) Append(std::numeric_limits<double>::quiet_NaN());
    totalAppended_ = index;
}

// Until the ring is full the oldest point stays at slot 0; growth never reserves beyond the capacity.
void TraceHistory::Grow(double value) {
    if (ring_.size() == ring_.capacity()) ring_.reserve(std::min(capacity_, std::max<size_t>(64, 2 * ring_.size())));
    ring_.push_back(value);
}

// Needs position < size(); on an empty ring the modulo would divide by zero.
double TraceHistory::At(size_t position) const { return ring_[(oldest_ + position) % ring_.size()]; }

// Raising `first` to OldestIndex() keeps the subtraction in the loop from wrapping. When the
// result is false, lowest and highest are left untouched.
bool TraceHistory::Extent(uint64_t first, uint64_t last, float &lowest, float &highest) const {
    first = std::max(first, OldestIndex());
    last = std::min(last, totalAppended_);
    bool found = false;
    for (uint64_t index = first; index < last; ++index) {
        const auto value = static_cast<float>(At(static_cast<size_t>(index - OldestIndex())));
        if (std::isnan(value)) continue;
        lowest = found ? std::min(lowest, value) : value;
        highest = found ? std::max(highest, value) : value;
        found = true;
    }
    return found;
}

std::vector<double> TraceHistory::Copy() const {
    std::vector<double> points;
    points.reserve(ring_.size());
    for (size_t position = 0; position < ring_.size(); ++position) points.push_back(At(position));
    return points;
}

}  // namespace tovanek::ui
