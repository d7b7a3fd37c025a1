// Whole columns come from integer division rounded down, also left of index 0, so that a column never
// holds points of two neighbours.
#include "chart/scale_map.h"

#include <algorithm>
#include <cmath>

namespace tovanek::chart {
namespace {

// C++ division truncates towards zero: -1 / 4 gives 0, which is above the true quotient, so one is
// taken off to give -1. The divisor has to be positive.
int64_t FloorDivide(int64_t dividend, int64_t divisor) {
    const int64_t quotient = dividend / divisor;
    return quotient * divisor > dividend ? quotient - 1 : quotient;
}

int64_t CeilDivide(int64_t dividend, int64_t divisor) { return -FloorDivide(-dividend, divisor); }

}  // namespace

int64_t ScaleMap::AbsoluteColumn(int64_t index) const { return FloorDivide(index * width, points); }

int64_t ScaleMap::LeftColumn() const { return AbsoluteColumn(rightIndex) - (width - 1); }

int64_t ScaleMap::Column(int64_t index) const { return AbsoluteColumn(index) - LeftColumn(); }

// Rounding up inverts the rounding down of AbsoluteColumn. With width 100, points 200 and
// rightIndex 399, LeftColumn is 100 and column 0 starts at point 200.
int64_t ScaleMap::FirstIndex(int64_t column) const { return CeilDivide((column + LeftColumn()) * points, width); }

int64_t ScaleMap::IndexAtPixel(int64_t column) const {
    const int64_t first = FirstIndex(column);
    const int64_t end = FirstIndex(column + 1);
    // Points 10 to 14 give 12; of an even number, the lower middle one is taken.
    if (end > first) return first + (end - 1 - first) / 2;
    // In an empty column, `first` is the next point to the right and `first - 1` the one to the
    // left; a tie goes to the right.
    return Column(first) - column <= column - Column(first - 1) ? first : first - 1;
}

double ScaleMap::IndexAtColumn(double column) const {
    return (column + 0.5 + static_cast<double>(LeftColumn())) * points / width - 0.5;
}

double ScaleMap::ColumnOf(double index) const {
    return (index + 0.5) * width / points - static_cast<double>(LeftColumn()) - 0.5;
}

int ScaleMap::Row(double value) const {
    const double span = yMaximum > yMinimum ? yMaximum - yMinimum : 1.0;
    // Clamping before rounding keeps far-off values within int: on ±10 with height 201, 0 lands on
    // row 100 and 50 stops at -2.
    return static_cast<int>(std::lround(std::clamp((yMaximum - value) / span * (height - 1), -2.0, height + 1.0)));
}

double ScaleMap::ValueAtRow(double row) const { return yMaximum - row / std::max(1, height - 1) * (yMaximum - yMinimum); }

}  // namespace tovanek::chart
