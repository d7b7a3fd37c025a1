// The bounded history of one chart trace: a ring of the newest points and the count of all ever appended.
#ifndef TOVANEK_UI_TRACE_HISTORY_H
#define TOVANEK_UI_TRACE_HISTORY_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovanek::ui {

// A history of usual length is reserved whole when the trace is made, so that appending never
// allocates on the acquisition's path. Beyond kReservedUpFront points the ring grows as points
// arrive, up to its capacity, so that a chart declared with a huge history (points per screen times
// traces) costs memory only for the points it really holds.
class TraceHistory {
public:
    static constexpr size_t kReservedUpFront = 16384;

    explicit TraceHistory(size_t capacity);

    void Append(double value);
    // Leaves the indexes before `index` as gaps (NaN), so that the next point gets `index`; costs at most
    // one pass over the ring however long the gap.
    void SkipTo(uint64_t index);
    size_t size() const { return ring_.size(); }
    // Position 0 is the oldest point held.
    double At(size_t position) const;
    std::vector<double> Copy() const;
    // Points appended since the trace was created, held or not; the index of the next point.
    uint64_t totalAppended() const { return totalAppended_; }
    // Absolute index (as counted by totalAppended) of the oldest point held; equals totalAppended() when empty.
    uint64_t OldestIndex() const { return totalAppended_ - ring_.size(); }
    // Lowest and highest value among the held points with absolute indexes in [first, last); gaps (NaN)
    // and indexes not held are left out. False when there is no such value.
    bool Extent(uint64_t first, uint64_t last, float &lowest, float &highest) const;

private:
    void Grow(double value);

    size_t capacity_;
    std::vector<double> ring_;
    size_t oldest_ = 0;
    uint64_t totalAppended_ = 0;
};

}  // namespace tovanek::ui

#endif
