// Where points and values land on a plot of whole pixels: one map for the live picture, the held picture,
// the drawing export, the cursors and the input, so that all of them agree to the pixel.
#ifndef TOVANEK_CHART_SCALE_MAP_H
#define TOVANEK_CHART_SCALE_MAP_H

#include <cstdint>

namespace tovanek::chart {

// Point n belongs to absolute column floor(n * width / points), counted from index 0, so a point keeps
// its column as the picture scrolls; the point at `rightIndex` sits in the rightmost column.
struct ScaleMap {
    int width = 1;
    int height = 1;
    int points = 1;
    double yMinimum = -10;
    double yMaximum = 10;
    int64_t rightIndex = -1;

    int64_t AbsoluteColumn(int64_t index) const;
    // Left of the plot below 0, right of it from `width` on.
    int64_t Column(int64_t index) const;
    // The first point of `column`: column c holds the points FirstIndex(c) to FirstIndex(c + 1) - 1.
    int64_t FirstIndex(int64_t column) const;
    // The point a pixel column shows: the middle one of the points it holds, or the nearest point when it
    // holds none; what a click or a cursor picks.
    int64_t IndexAtPixel(int64_t column) const;
    // The (fractional) index at a (fractional) column and back, for zooming about a place between pixels:
    // the middle of a column's points, within half a column (or half a point) of the whole-pixel map.
    double IndexAtColumn(double column) const;
    double ColumnOf(double index) const;

    // Row 0 at the top shows yMaximum, row height - 1 yMinimum; far-off values stop just off the plot.
    int Row(double value) const;
    double ValueAtRow(double row) const;

private:
    // Columns of absolute index 0 left of the plot's column 0.
    int64_t LeftColumn() const;
};

}  // namespace tovanek::chart

#endif
