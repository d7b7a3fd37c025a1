// The bounded history of one chart trace: the newest points as float32, and the count of all ever appended.
#ifndef TOVANEK_CHART_TRACE_HISTORY_H
#define TOVANEK_CHART_TRACE_HISTORY_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart/data/summary_ring.h"
#include "chart/data/trace_extents.h"

namespace tovanek::chart {

// The ring's first block is made with the trace, so that a short run never allocates on the
// acquisition's path; later blocks are made as points arrive, so that a trace declared with a long
// history costs memory only for the points it really holds, and growing never copies what is held.
class TraceHistory {
public:
    // `capacity` raw points, and summaries of `summarySlots` groups of SummaryRing::kGroupPoints points
    // that reach back beyond them; summaries cost memory as groups complete, or when made ahead.
    explicit TraceHistory(size_t capacity, size_t summarySlots = 1);

    void Append(double value);
    // Leaves the indexes before `index` as gaps (NaN), so that the next point gets `index`; costs at most
    // one pass over the ring however long the gap.
    void SkipTo(uint64_t index);
    size_t size() const { return static_cast<size_t>(std::min<uint64_t>(totalAppended_, points_.size())); }
    // Position 0 is the oldest point held.
    double At(size_t position) const;
    std::vector<double> Copy() const;
    // Points appended since the trace was created, held or not; the index of the next point.
    uint64_t totalAppended() const { return totalAppended_; }
    // Absolute index (as counted by totalAppended) of the oldest point held; equals totalAppended() when empty.
    uint64_t OldestIndex() const { return totalAppended_ - size(); }
    // Lowest and highest value among the held points with absolute indexes in [first, last); gaps (NaN)
    // and indexes not held are left out. False when there is no such value.
    // Indexes before OldestIndex() that summaries still cover widen by their whole groups.
    bool Extent(uint64_t first, uint64_t last, float &lowest, float &highest) const;
    // Absolute index of the oldest point that raw points or summaries still describe.
    uint64_t OldestSummarisedIndex() const { return summaries_.OldestIndex(OldestIndex()); }
    // The summary of the completed group holding `index`, nullptr when none is held.
    const GroupSummary *SummaryAt(uint64_t index) const { return summaries_.Find(index); }
    const SummaryRing &summaries() const { return summaries_; }
    // One more block of the first `wanted` summaries made ahead of its first write; false once none is left.
    bool MakeSummariesAhead(size_t wanted) { return summaries_.MakeAhead(wanted); }

private:
    PointRing points_;
    TraceExtents extents_;
    SummaryRing summaries_;
    size_t nextSlot_ = 0;
    uint64_t totalAppended_ = 0;
};

}  // namespace tovanek::chart

#endif
