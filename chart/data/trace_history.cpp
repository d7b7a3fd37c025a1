// Ring of a trace: appending past the capacity overwrites the oldest point.
#include "chart/data/trace_history.h"

#include <limits>

namespace tovanek::chart {

// A capacity of zero becomes one slot, and the extents take that corrected size, so both agree on
// the ring's length.
TraceHistory::TraceHistory(size_t capacity, size_t summarySlots)
    : points_(std::max<size_t>(capacity, 1)), extents_(points_.size()), summaries_(summarySlots) {
    points_.MakeBlock(0);
}

void TraceHistory::Append(double value) {
    points_.Set(nextSlot_, static_cast<float>(value));
    // Runs after the point is written, since completing a group reads it back from the ring, and
    // before the count rises, which is still this point's index.
    extents_.Stored({totalAppended_, nextSlot_}, points_);
    summaries_.Add(totalAppended_, static_cast<float>(value));
    ++totalAppended_;
    if (++nextSlot_ == points_.size()) nextSlot_ = 0;
}

// Of a gap longer than the ring only its last ring's worth can be held, so only that is written.
void TraceHistory::SkipTo(uint64_t index) {
    if (index <= totalAppended_) return;
    if (index - totalAppended_ > points_.size()) {
        // With 100 slots, 50 points and a skip to 500, the count jumps to 400 and 400 to 499
        // become NaN. The next slot stays put, so index modulo size no longer gives a slot.
        totalAppended_ = index - points_.size();
        extents_.SkippedTo(totalAppended_);
    }
    while (totalAppended_ < index) Append(std::numeric_limits<double>::quiet_NaN());
}

double TraceHistory::At(size_t position) const {
    // Marks one past the newest point. With 4 slots and 6 points, position 0 is index 2, four
    // behind slot 2, which wraps to slot 2.
    const RingMark next{totalAppended_, nextSlot_};
    return points_[next.SlotOf(OldestIndex() + position, points_.size())];
}

std::vector<double> TraceHistory::Copy() const {
    std::vector<double> copy;
    copy.reserve(size());
    size_t slot = RingMark{totalAppended_, nextSlot_}.SlotOf(OldestIndex(), points_.size());
    for (size_t position = 0; position < size(); ++position) {
        copy.push_back(points_[slot]);
        if (++slot == points_.size()) slot = 0;
    }
    return copy;
}

bool TraceHistory::Extent(uint64_t first, uint64_t last, float &lowest, float &highest) const {
    first = std::max(first, OldestSummarisedIndex());
    last = std::min(last, totalAppended_);
    if (first >= last) return false;
    ValueRange range = ValueRange::Empty();
    const uint64_t rawFirst = std::max(first, OldestIndex());
    // Summaries widen by whole groups, so a span starting at 3000 there also counts points from
    // 2048.
    summaries_.Widen(first, std::min(last, rawFirst), range);
    if (rawFirst < last) extents_.Widen(rawFirst, last, points_, range);
    if (range.HoldsNothing()) return false;
    lowest = range.lowest;
    highest = range.highest;
    return true;
}

}  // namespace tovanek::chart
