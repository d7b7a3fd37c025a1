// Coarse summaries of a trace, one per group of points, reaching back far beyond the raw ring.
#ifndef TOVANEK_CHART_SUMMARY_RING_H
#define TOVANEK_CHART_SUMMARY_RING_H

#include <cstddef>
#include <cstdint>
#include <limits>

#include "chart/data/block_array.h"
#include "chart/data/value_range.h"

namespace tovanek::chart {

// What is known of a group once its raw points are gone. Gaps (NaN) count in neither the range nor
// the mean; `first` and `last` are the group's edge points, NaN when those were gaps.
struct GroupSummary {
    uint64_t group = std::numeric_limits<uint64_t>::max();
    ValueRange range = ValueRange::Empty();
    float first = std::numeric_limits<float>::quiet_NaN();
    float last = std::numeric_limits<float>::quiet_NaN();
    double sum = 0;
    uint32_t count = 0;

    double Mean() const { return count ? sum / count : std::numeric_limits<double>::quiet_NaN(); }
};

// A ring of `slots` group summaries keyed by absolute group number. Each entry keeps its own group
// number, so a group that a skip passed over is never mistaken for the older one in its slot.
class SummaryRing {
public:
    static constexpr uint64_t kGroupPoints = 1024;

    explicit SummaryRing(size_t slots);

    // Points arrive in rising index order; a jump closes the group being filled.
    void Add(uint64_t index, float value);
    // Takes the memory of one more block of the first `wanted` slots ahead of its first write; false once none
    // is left. A run's memory then stays flat while those slots fill.
    bool MakeAhead(size_t wanted) { return entries_.MakeNextOf(wanted); }
    // The summary of the stored group holding `index`, or nullptr when none is held.
    const GroupSummary *Find(uint64_t index) const;
    // Widens `range` by every held group that overlaps [first, last).
    void Widen(uint64_t first, uint64_t last, ValueRange &range) const;
    // The first index of the oldest group held; `fallback` when none is.
    uint64_t OldestIndex(uint64_t fallback) const;
    size_t groupCapacity() const { return entries_.size(); }
    // Groups stored since the trace began, held or not.
    uint64_t storedGroups() const { return stored_; }

private:
    static constexpr size_t kEntriesPerBlock = 4096;

    void Close();

    BlockArray<GroupSummary, kEntriesPerBlock> entries_;
    GroupSummary filling_;
    uint64_t stored_ = 0;
    uint64_t newestGroup_ = 0;
};

}  // namespace tovanek::chart

#endif
