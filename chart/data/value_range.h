// The lowest and highest of a set of values, gaps (NaN) left out.
#ifndef TOVANEK_CHART_VALUE_RANGE_H
#define TOVANEK_CHART_VALUE_RANGE_H

#include <limits>

namespace tovanek::chart {

struct ValueRange {
    float lowest;
    float highest;

    static constexpr ValueRange Empty() {
        return {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    }
    bool HoldsNothing() const { return !(lowest <= highest); }
    // A NaN never compares, so a gap widens nothing.
    void Widen(float value) {
        if (value < lowest) lowest = value;
        if (value > highest) highest = value;
    }
    void Widen(const ValueRange &other) {
        if (other.lowest < lowest) lowest = other.lowest;
        if (other.highest > highest) highest = other.highest;
    }
};

}  // namespace tovanek::chart

#endif
