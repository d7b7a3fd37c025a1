// Ring buffer of a trace: appending past the capacity overwrites the oldest point.
#include "trace_history.h"

namespace tovanek::ui {

TraceHistory::TraceHistory(size_t capacity) : ring_(capacity > 0 ? capacity : 1) {}

void TraceHistory::Append(double value) {
    const size_t slot = (oldest_ + size_) % ring_.size();
    ring_[slot] = value;
    if (size_ < ring_.size())
        ++size_;
    else
        oldest_ = (oldest_ + 1) % ring_.size();
    ++totalAppended_;
}

double TraceHistory::At(size_t position) const { return ring_[(oldest_ + position) % ring_.size()]; }

std::vector<double> TraceHistory::Copy() const {
    std::vector<double> points;
    points.reserve(size_);
    for (size_t position = 0; position < size_; ++position) points.push_back(At(position));
    return points;
}

}  // namespace tovanek::ui
