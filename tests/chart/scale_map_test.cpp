// The one map from points and values to pixels, over spans narrower and wider than the plot.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/scale_map.h"

namespace tovanek::chart {
namespace {

// Checks that the map's conversions agree with one another: index to column and back, value to row
// and back. Each test runs once per entry of kMaps, which gives the plot's size, the points it
// spans, its value range and the index at its right edge. Expectations are worked out from those
// fields, so a new entry needs no expected numbers of its own.
struct MapCase {
    const char *name;
    ScaleMap map;
};

// Fewer points than columns, as many, a few more, many more; early on and far into a run.
const MapCase kMaps[] = {
    {"FourPointsAcross", {640, 240, 4, -10, 10, 3}},
    {"NarrowOddSpan", {640, 240, 7, -1, 1, 1000}},
    {"OnePointPerColumn", {500, 200, 500, 0, 5, 12'345}},
    {"JustWiderThanColumns", {640, 240, 641, -10, 10, 700}},
    {"ThousandPoints", {553, 317, 1000, -1.5, 1.5, 999}},
    {"MillionPointsLongRun", {1920, 1080, 1'000'000, -10, 10, 9'876'543'210}},
};

class ScaleMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(ScaleMapTest, NewestPointInTheRightmostColumnAndItsNeighboursJustOff) {
    const ScaleMap &map = GetParam().map;
    EXPECT_EQ(map.Column(map.rightIndex), map.width - 1);
    EXPECT_GE(map.Column(map.FirstIndex(0)), 0);
    // An index left of the plot must get a negative column; clamping it to 0 would crowd older
    // points into the first column.
    EXPECT_LT(map.Column(map.FirstIndex(0) - 1), 0);
    EXPECT_GE(map.Column(map.FirstIndex(map.width)), map.width);
    EXPECT_LT(map.Column(map.FirstIndex(map.width) - 1), map.width);
}

TEST_P(ScaleMapTest, EachColumnHoldsTheIndexesFromItsFirstToTheNextFirst) {
    const ScaleMap &map = GetParam().map;
    for (int column = 0; column < map.width; ++column) {
        const int64_t first = map.FirstIndex(column), end = map.FirstIndex(column + 1);
        // Sparse maps leave columns empty, with end equal to first: 4 points over 640 columns lie
        // 160 columns apart.
        if (end > first) {
            EXPECT_EQ(map.Column(first), column);
            EXPECT_EQ(map.Column(end - 1), column);
        }
        EXPECT_LT(map.Column(first - 1), column);
    }
}

TEST_P(ScaleMapTest, IndexesComeBackFromTheirColumns) {
    const ScaleMap &map = GetParam().map;
    // Half the indexes a column spans: 0.5 * 1'000'000 / 1920 is about 260. The 0.5 comes first so
    // that the division is not done in integers.
    const double halfColumn = 0.5 * map.points / map.width;
    for (int64_t index = map.FirstIndex(0); index <= map.rightIndex; index += std::max(1, map.points / 97)) {
        const int64_t column = map.Column(index);
        EXPECT_NEAR(map.IndexAtColumn(static_cast<double>(column)), static_cast<double>(index), halfColumn + 0.5) << index;
        EXPECT_NEAR(map.ColumnOf(map.IndexAtColumn(static_cast<double>(column))), static_cast<double>(column), 1e-6);
        EXPECT_EQ(map.Column(map.IndexAtPixel(column)), column) << index;
        // With no more points than columns, no two indexes share a column, so the way back is
        // exact.
        if (map.points <= map.width) {
            EXPECT_EQ(map.IndexAtPixel(column), index);
        }
    }
}

TEST_P(ScaleMapTest, AnEmptyColumnPicksTheNearestPoint) {
    const ScaleMap &map = GetParam().map;
    for (int column = 0; column < map.width; column += 7) {
        const int64_t picked = map.IndexAtPixel(column);
        // A tie is allowed, as for a column midway between two points.
        const int64_t distance = std::abs(map.Column(picked) - column);
        EXPECT_LE(distance, std::abs(map.Column(picked - 1) - column)) << column;
        EXPECT_LE(distance, std::abs(map.Column(picked + 1) - column)) << column;
    }
}

TEST_P(ScaleMapTest, TheRangeSpansTheRowsAndBack) {
    const ScaleMap &map = GetParam().map;
    EXPECT_EQ(map.Row(map.yMaximum), 0);
    EXPECT_EQ(map.Row(map.yMinimum), map.height - 1);
    // A half row rounds away from zero: 240 rows give 119.5, so row 120.
    EXPECT_EQ(map.Row((map.yMaximum + map.yMinimum) / 2), std::lround((map.height - 1) / 2.0));
    EXPECT_DOUBLE_EQ(map.ValueAtRow(0), map.yMaximum);
    EXPECT_DOUBLE_EQ(map.ValueAtRow(map.height - 1), map.yMinimum);
    // Far-off values stop just off the plot, where a line towards them still leaves at the right slope.
    EXPECT_EQ(map.Row(map.yMaximum + 1e12), -2);
    EXPECT_EQ(map.Row(map.yMinimum - 1e12), map.height + 1);
}

// GoogleTest needs these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Spans, ScaleMapTest, ::testing::ValuesIn(kMaps),
                         [](const ::testing::TestParamInfo<MapCase> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovanek::chart
