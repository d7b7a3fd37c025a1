// Groups are keyed by absolute index. A group that began before a skip is summarised from what was
// stored after it; no span that is wholly held reaches such a group, but its summary must not read
// slots the skip left unwritten.
#include "chart/data/trace_extents.h"

#include <algorithm>

namespace tovanek::chart {

// A level has ceil(capacity / groupPoints) slots: a group's slot is reused when the group that many
// later is complete, and by then the ring has overwritten the first point of the group it replaces.
TraceExtents::TraceExtents(size_t capacity) {
    for (uint64_t groupPoints = kFanOut; groupPoints <= capacity; groupPoints *= kFanOut) {
        const size_t slotCount = static_cast<size_t>((capacity + groupPoints - 1) / groupPoints);
        levels_.push_back({groupPoints, BlockArray<ValueRange, kGroupsPerBlock>(slotCount), {}});
        levels_.back().groups.MakeBlock(0);
    }
}

void TraceExtents::Stored(RingMark newest, const PointRing &points) {
    newestPoint_ = newest;
    const uint64_t stored = newest.index + 1;
    if (stored % kFanOut != 0) return;
    for (size_t level = 0; level < levels_.size() && stored % levels_[level].groupPoints == 0; ++level) {
        const uint64_t group = stored / levels_[level].groupPoints - 1;
        const uint64_t firstStoredUnit = level == 0 ? firstStored_ : firstStored_ / levels_[level - 1].groupPoints;
        ValueRange range = ValueRange::Empty();
        WidenByUnitsBelow(level, std::max(group * kFanOut, firstStoredUnit), group * kFanOut + kFanOut, points, range);
        Level &summaries = levels_[level];
        summaries.newest = {group, static_cast<size_t>(group % summaries.groups.size())};
        summaries.groups.Set(summaries.newest.slot, range);
    }
}

// Whole groups are taken from the highest level that has them; only the ragged ends, fewer than kFanOut
// units on each side, are taken from the level below.
void TraceExtents::Widen(uint64_t first, uint64_t last, const PointRing &points, ValueRange &range) const {
    size_t level = 0;
    while (level < levels_.size()) {
        const uint64_t firstWhole = (first + kFanOut - 1) / kFanOut;
        const uint64_t lastWhole = last / kFanOut;
        if (firstWhole >= lastWhole) break;
        WidenByUnitsBelow(level, first, firstWhole * kFanOut, points, range);
        WidenByUnitsBelow(level, lastWhole * kFanOut, last, points, range);
        first = firstWhole;
        last = lastWhole;
        ++level;
    }
    WidenByUnitsBelow(level, first, last, points, range);
}

void TraceExtents::WidenByUnitsBelow(size_t level, uint64_t first, uint64_t last, const PointRing &points,
                                     ValueRange &range) const {
    if (level == 0)
        WidenByPoints(first, last, points, range);
    else
        WidenByGroups(levels_[level - 1], first, last, range);
}

void TraceExtents::WidenByPoints(uint64_t first, uint64_t last, const PointRing &points, ValueRange &range) const {
    if (first >= last) return;
    size_t slot = newestPoint_.SlotOf(first, points.size());
    for (uint64_t index = first; index < last; ++index) {
        range.Widen(points[slot]);
        if (++slot == points.size()) slot = 0;
    }
}

void TraceExtents::WidenByGroups(const Level &level, uint64_t first, uint64_t last, ValueRange &range) {
    if (first >= last) return;
    size_t slot = level.newest.SlotOf(first, level.groups.size());
    for (uint64_t group = first; group < last; ++group) {
        range.Widen(level.groups[slot]);
        if (++slot == level.groups.size()) slot = 0;
    }
}

}  // namespace tovanek::chart
