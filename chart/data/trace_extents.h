// Min/max summaries of a trace's ring, in levels of ever larger groups of points.
#ifndef TOVANEK_CHART_TRACE_EXTENTS_H
#define TOVANEK_CHART_TRACE_EXTENTS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart/data/block_array.h"
#include "chart/data/value_range.h"

namespace tovanek::chart {

// Points per block of a trace's ring: 64 KiB of float32.
inline constexpr size_t kPointsPerBlock = 16384;
// The ring of points, each found from where the newest sits.
using PointRing = BlockArray<float, kPointsPerBlock>;

// Where the newest entry of a ring sits. Any entry less than a ring behind it is found from there
// without a division, which would otherwise dominate the cost of an extent.
struct RingMark {
    uint64_t index = 0;
    size_t slot = 0;

    size_t SlotOf(uint64_t earlier, size_t ringSize) const {
        const auto behind = static_cast<size_t>(index - earlier);
        return slot >= behind ? slot - behind : slot + ringSize - behind;
    }
};

// Level k summarises groups of kFanOut^(k+1) points, each made from kFanOut groups of the level below
// once its last point is stored. The extent of any span then takes at most 2 * (kFanOut - 1) steps
// per level, however long the span. A group is read only while all its points are held; its slot
// is reused only after that stops being true.
class TraceExtents {
public:
    static constexpr uint64_t kFanOut = 16;

    // `capacity` is the ring's: the number of points held at most.
    explicit TraceExtents(size_t capacity);

    // Summarises every group the point just stored, at `newest`, completes.
    void Stored(RingMark newest, const PointRing &points);
    // The points before `index` were skipped, never stored: the groups that complete from now on leave
    // them out.
    void SkippedTo(uint64_t index) { firstStored_ = index; }
    // Widens `range` by the points with absolute indexes in [first, last), all of which are held.
    void Widen(uint64_t first, uint64_t last, const PointRing &points, ValueRange &range) const;

private:
    // Summary slots per block: one block of the lowest level covers one block of points.
    static constexpr size_t kGroupsPerBlock = kPointsPerBlock / kFanOut;
    struct Level {
        uint64_t groupPoints;
        BlockArray<ValueRange, kGroupsPerBlock> groups;
        RingMark newest;
    };

    // Units below `level`: points for level 0, the groups of level - 1 above it.
    void WidenByUnitsBelow(size_t level, uint64_t first, uint64_t last, const PointRing &points, ValueRange &range) const;
    void WidenByPoints(uint64_t first, uint64_t last, const PointRing &points, ValueRange &range) const;
    static void WidenByGroups(const Level &level, uint64_t first, uint64_t last, ValueRange &range);

    std::vector<Level> levels_;
    RingMark newestPoint_;
    uint64_t firstStored_ = 0;
};

}  // namespace tovanek::chart

#endif
