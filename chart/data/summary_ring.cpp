// Groups are closed when their last point arrives or when a point of a later group does; only closed
// groups are read, so the group still filling is always served from the raw ring instead.
#include "chart/data/summary_ring.h"

#include <algorithm>
#include <cmath>

namespace tovanek::chart {

// The memory cap documented for a chart's summaries counts 40 bytes each.
static_assert(sizeof(GroupSummary) == 40);

SummaryRing::SummaryRing(size_t slots) : entries_(std::max<size_t>(slots, 1)) {}

void SummaryRing::Add(uint64_t index, float value) {
    const uint64_t group = index / kGroupPoints;
    if (filling_.group != group) {
        if (filling_.group != GroupSummary{}.group) Close();
        filling_ = GroupSummary{};
        filling_.group = group;
    }
    if (index % kGroupPoints == 0) filling_.first = value;
    filling_.last = index % kGroupPoints == kGroupPoints - 1 ? value : std::numeric_limits<float>::quiet_NaN();
    if (!std::isnan(value)) {
        filling_.range.Widen(value);
        filling_.sum += value;
        ++filling_.count;
    }
    if (index % kGroupPoints == kGroupPoints - 1) {
        Close();
        filling_ = GroupSummary{};
    }
}

void SummaryRing::Close() {
    entries_.Set(static_cast<size_t>(filling_.group % entries_.size()), filling_);
    newestGroup_ = filling_.group;
    ++stored_;
}

const GroupSummary *SummaryRing::Find(uint64_t index) const {
    const uint64_t group = index / kGroupPoints;
    if (stored_ == 0 || group > newestGroup_ || newestGroup_ - group >= entries_.size()) return nullptr;
    const auto slot = static_cast<size_t>(group % entries_.size());
    if (!entries_.Made(slot)) return nullptr;
    const GroupSummary &entry = entries_[slot];
    return entry.group == group ? &entry : nullptr;
}

void SummaryRing::Widen(uint64_t first, uint64_t last, ValueRange &range) const {
    if (first >= last || stored_ == 0) return;
    const uint64_t from = std::max(first, OldestIndex(last)) / kGroupPoints;
    const uint64_t to = std::min((last - 1) / kGroupPoints, newestGroup_);
    for (uint64_t group = from; group <= to; ++group)
        if (const GroupSummary *entry = Find(group * kGroupPoints)) range.Widen(entry->range);
}

uint64_t SummaryRing::OldestIndex(uint64_t fallback) const {
    if (stored_ == 0) return fallback;
    const uint64_t reach = std::min<uint64_t>(newestGroup_ + 1, entries_.size());
    return std::min(fallback, (newestGroup_ + 1 - reach) * kGroupPoints);
}

}  // namespace tovanek::chart
