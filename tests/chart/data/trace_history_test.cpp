// A chart's long history: what each trace holds, and the extents a whole-history view is drawn from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "chart/data/trace_history.h"

using tovanek::chart::TraceHistory;

namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// Every point ever given to a trace, by absolute index, as the float it is kept as.
class AppendedPoints {
public:
    explicit AppendedPoints(size_t capacity) : capacity_(capacity) {}

    uint64_t oldestHeld() const { return points_.size() - std::min<uint64_t>(points_.size(), capacity_); }
    float operator[](uint64_t index) const { return points_[index]; }
    void Append(double value) { points_.push_back(static_cast<float>(value)); }
    void SkipTo(uint64_t index) {
        while (points_.size() < index) points_.push_back(static_cast<float>(kGap));
    }

private:
    size_t capacity_;
    std::vector<float> points_;
};

// Random values with runs of gaps, and now and then a skip of a few points or of more than the ring.
void Feed(TraceHistory &history, AppendedPoints &expected, size_t capacity, uint64_t points, std::mt19937_64 &random) {
    std::uniform_real_distribution<double> volts(-10.0, 10.0);
    std::uniform_int_distribution<int> event(0, 9999);
    while (history.totalAppended() < points) {
        const int roll = event(random);
        if (roll < 20) {
            const uint64_t to = history.totalAppended() + 1 + static_cast<uint64_t>(roll);
            history.SkipTo(to);
            expected.SkipTo(to);
        } else if (roll == 20) {
            const uint64_t to = history.totalAppended() + capacity + 7;
            history.SkipTo(to);
            expected.SkipTo(to);
        } else {
            const double value = roll < 200 ? kGap : volts(random);
            history.Append(value);
            expected.Append(value);
        }
    }
}

// The extent of a span by a plain pass over the points held.
bool PlainExtent(const TraceHistory &history, uint64_t first, uint64_t last, float &lowest, float &highest) {
    lowest = std::numeric_limits<float>::infinity();
    highest = -lowest;
    const uint64_t oldest = history.totalAppended() - history.size();
    for (uint64_t index = std::max(first, oldest); index < std::min(last, history.totalAppended()); ++index) {
        const auto value = static_cast<float>(history.At(index - oldest));
        if (std::isnan(value)) continue;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    return lowest <= highest;
}

void ExpectSameExtent(const TraceHistory &history, uint64_t first, uint64_t last) {
    float plainLowest = 0, plainHighest = 0, lowest = 0, highest = 0;
    const bool plain = PlainExtent(history, first, last, plainLowest, plainHighest);
    ASSERT_EQ(history.Extent(first, last, lowest, highest), plain) << "[" << first << ", " << last << ")";
    if (!plain) return;
    ASSERT_EQ(lowest, plainLowest) << "[" << first << ", " << last << ")";
    ASSERT_EQ(highest, plainHighest) << "[" << first << ", " << last << ")";
}

void ExpectHolds(const TraceHistory &history, const AppendedPoints &expected, size_t capacity) {
    ASSERT_EQ(history.size(), std::min<uint64_t>(history.totalAppended(), capacity));
    ASSERT_EQ(history.OldestIndex(), expected.oldestHeld());
    const std::vector<double> copy = history.Copy();
    ASSERT_EQ(copy.size(), history.size());
    for (size_t position = 0; position < copy.size(); ++position) {
        const float want = expected[history.OldestIndex() + position];
        if (std::isnan(want))
            ASSERT_TRUE(std::isnan(copy[position]) && std::isnan(history.At(position))) << position;
        else
            ASSERT_TRUE(copy[position] == want && history.At(position) == want) << position;
    }
}

// Rings from a single point to several blocks with a partial last one; each is filled part-way, then
// past the point where it wraps, and checked point by point and over random spans, some reaching
// beyond what is held on either side.
TEST(TraceHistoryExtent, MatchesAPlainPassOverRandomSpansBeforeAndAfterWrapping) {
    std::mt19937_64 random(15);
    for (const size_t capacity : {size_t{1}, size_t{15}, size_t{16}, size_t{300}, size_t{4097}, size_t{70000}}) {
        SCOPED_TRACE(capacity);
        TraceHistory history(capacity);
        AppendedPoints expected(capacity);
        for (const uint64_t points : {capacity / 2, 3 * capacity + 40}) {
            Feed(history, expected, capacity, points, random);
            ExpectHolds(history, expected, capacity);
            std::uniform_int_distribution<uint64_t> index(0, history.totalAppended() + 20);
            for (int span = 0; span < 300; ++span) {
                const uint64_t a = index(random), b = index(random);
                ExpectSameExtent(history, std::min(a, b), std::max(a, b) + 1);
            }
        }
    }
}

// A whole-history view at full size: one extent per pixel column across all that a trace of a 32-trace
// chart holds (its share of the chart's point budget), after the ring has wrapped.
TEST(TraceHistoryExtent, ColumnsOfAWholeHistoryViewMatchAPlainPass) {
    constexpr size_t kHeld = 600'000;
    constexpr uint64_t kColumns = 1920;
    std::mt19937_64 random(16);
    TraceHistory history(kHeld);
    AppendedPoints expected(kHeld);
    Feed(history, expected, kHeld, 2 * kHeld + kHeld / 3, random);
    const uint64_t oldest = history.OldestIndex();
    for (uint64_t column = 0; column < kColumns; ++column)
        ExpectSameExtent(history, oldest + column * kHeld / kColumns, oldest + (column + 1) * kHeld / kColumns);
}

// A gap longer than the ring while most of its blocks were never written: the summaries made after it
// must neither read those blocks nor let what came before the gap show.
TEST(TraceHistoryExtent, AGapLongerThanTheRingBeforeItFills) {
    constexpr size_t kCapacity = 3 * tovanek::chart::kPointsPerBlock + 5;
    TraceHistory history(kCapacity);
    AppendedPoints expected(kCapacity);
    for (const double value : {100.0, -100.0, 50.0}) {
        history.Append(value);
        expected.Append(value);
    }
    const uint64_t resumed = 10'000'003;
    history.SkipTo(resumed);
    expected.SkipTo(resumed);
    for (uint64_t index = resumed; index < resumed + 5000; ++index) {
        history.Append(std::sin(0.01 * static_cast<double>(index)));
        expected.Append(std::sin(0.01 * static_cast<double>(index)));
    }
    ExpectHolds(history, expected, kCapacity);
    for (uint64_t first = 0; first < history.totalAppended(); first += history.totalAppended() / 7)
        ExpectSameExtent(history, first, history.totalAppended() - first / 3);
}

TEST(TraceHistoryExtent, SaysWhenASpanHoldsNoValue) {
    TraceHistory history(100);
    float lowest = 0, highest = 0;
    EXPECT_FALSE(history.Extent(0, 10, lowest, highest));
    EXPECT_EQ(history.OldestIndex(), 0u);
    for (int point = 0; point < 150; ++point) history.Append(point >= 60 && point < 120 ? kGap : point);
    EXPECT_EQ(history.OldestIndex(), 50u);
    EXPECT_FALSE(history.Extent(60, 120, lowest, highest)) << "gaps only";
    EXPECT_FALSE(history.Extent(0, 50, lowest, highest)) << "overwritten";
    EXPECT_FALSE(history.Extent(150, 400, lowest, highest)) << "not yet appended";
    EXPECT_FALSE(history.Extent(70, 70, lowest, highest)) << "empty span";
    ASSERT_TRUE(history.Extent(0, 1000, lowest, highest));
    EXPECT_EQ(lowest, 50.0f);
    EXPECT_EQ(highest, 149.0f);
}

}  // namespace
