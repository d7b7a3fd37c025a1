// A trace's history beyond its raw ring: bounded summaries that still give true extents and means.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "chart/data/trace_history.h"

using tovanek::chart::GroupSummary;
using tovanek::chart::SummaryRing;
using tovanek::chart::TraceHistory;

namespace {

constexpr uint64_t kGroup = SummaryRing::kGroupPoints;

struct SummarisedFixture {
    static constexpr size_t kRaw = 4 * kGroup;
    static constexpr size_t kSlots = 32;
    TraceHistory history{kRaw, kSlots};
    std::vector<float> all;  // every point appended, by index, as the float it is kept as

    explicit SummarisedFixture(uint64_t points, unsigned seed = 7) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> value(-10, 10);
        for (uint64_t index = 0; index < points; ++index) {
            // A few gaps inside groups, never a whole group.
            const double v = index % 97 == 5 ? std::nan("") : value(random);
            history.Append(v);
            all.push_back(static_cast<float>(v));
        }
    }

    std::pair<float, float> TrueRange(uint64_t first, uint64_t last) const {
        float lowest = std::numeric_limits<float>::infinity(), highest = -lowest;
        for (uint64_t index = first; index < last; ++index) {
            if (std::isnan(all[index])) continue;
            lowest = std::min(lowest, all[index]);
            highest = std::max(highest, all[index]);
        }
        return {lowest, highest};
    }
};

TEST(SummarisedHistory, LongRunHoldsBoundedRawAndSummariesReachingFurther) {
    const uint64_t points = 1000 * kGroup + 300;
    SummarisedFixture run(points);
    EXPECT_EQ(run.history.size(), SummarisedFixture::kRaw);
    EXPECT_EQ(run.history.summaries().groupCapacity(), SummarisedFixture::kSlots);
    EXPECT_EQ(run.history.summaries().storedGroups(), 1000u);
    // The 32 newest whole groups are summarised; the raw ring covers only the last four.
    EXPECT_EQ(run.history.OldestSummarisedIndex(), (1000 - SummarisedFixture::kSlots) * kGroup);
    EXPECT_LT(run.history.OldestSummarisedIndex(), run.history.OldestIndex());
    EXPECT_EQ(run.history.SummaryAt(run.history.OldestSummarisedIndex() - 1), nullptr);
}

TEST(SummarisedHistory, ExtentsOverSummarisedSpansAreTheTrueOnesOnGroupEdges) {
    SummarisedFixture run(40 * kGroup);
    const uint64_t oldest = run.history.OldestSummarisedIndex();
    const uint64_t raw = run.history.OldestIndex();
    struct Span {
        uint64_t first, last;
    };
    // Wholly summarised, across the raw edge, into the raw ring's ragged middle, and the whole history.
    for (const Span span : {Span{oldest, oldest + 3 * kGroup}, Span{raw - 2 * kGroup, raw + 100},
                            Span{oldest + kGroup, raw + kGroup + 5}, Span{oldest, run.all.size()}}) {
        float lowest = 0, highest = 0;
        ASSERT_TRUE(run.history.Extent(span.first, span.last, lowest, highest));
        const auto [trueLowest, trueHighest] = run.TrueRange(span.first, span.last);
        EXPECT_EQ(lowest, trueLowest) << span.first << ".." << span.last;
        EXPECT_EQ(highest, trueHighest) << span.first << ".." << span.last;
    }
    // Off group edges (as is the raw edge when the total is not whole groups), a summarised span widens to
    // its whole groups: it never claims less than the truth.
    float lowest = 0, highest = 0;
    ASSERT_TRUE(run.history.Extent(oldest + 10, oldest + 20, lowest, highest));
    const auto [inLowest, inHighest] = run.TrueRange(oldest + 10, oldest + 20);
    const auto [groupLowest, groupHighest] = run.TrueRange(oldest, oldest + kGroup);
    EXPECT_LE(lowest, inLowest);
    EXPECT_GE(highest, inHighest);
    EXPECT_EQ(lowest, groupLowest);
    EXPECT_EQ(highest, groupHighest);
    EXPECT_FALSE(run.history.Extent(0, oldest, lowest, highest));
}

TEST(SummarisedHistory, GroupSummaryGivesMeanAndEdgesAndSkipsLeaveNoStaleGroup) {
    TraceHistory history(kGroup, 8);
    for (uint64_t index = 0; index < 3 * kGroup; ++index) history.Append(static_cast<double>(index % kGroup));
    const GroupSummary *second = history.SummaryAt(kGroup + 5);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->group, 1u);
    EXPECT_DOUBLE_EQ(second->Mean(), (kGroup - 1) / 2.0);
    EXPECT_EQ(second->first, 0.0f);
    EXPECT_EQ(second->last, static_cast<float>(kGroup - 1));
    // A skip past more groups than the ring holds: only the gap's last raw ring's worth is stored, and
    // the slots of groups it passed still hold older groups, which must not answer for them.
    history.SkipTo(20 * kGroup + 3);
    history.Append(1.0);
    for (uint64_t group = 12; group < 19; ++group) EXPECT_EQ(history.SummaryAt(group * kGroup), nullptr) << group;
    const GroupSummary *gap = history.SummaryAt(19 * kGroup);
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->count, 0u);
    EXPECT_TRUE(std::isnan(gap->Mean()));
    float lowest = 0, highest = 0;
    EXPECT_FALSE(history.Extent(history.OldestSummarisedIndex(), 20 * kGroup, lowest, highest));
}

// Slots made ahead hold no group until one is written: across a skip the groups passed over stay
// absent, exactly as in a ring whose slots are made as they fill.
TEST(SummarisedHistory, SummariesMadeAheadReadAsThoseMadeAsTheyFill) {
    TraceHistory asTheyFill(2 * kGroup, 16), ahead(2 * kGroup, 16);
    EXPECT_TRUE(ahead.MakeSummariesAhead(16));
    EXPECT_FALSE(ahead.MakeSummariesAhead(16)) << "one block holds all 16";
    for (TraceHistory *history : {&asTheyFill, &ahead}) {
        for (uint64_t index = 0; index < 3 * kGroup; ++index) history->Append(std::sin(index * 0.01));
        history->SkipTo(9 * kGroup + 7);
        for (uint64_t index = 0; index < 2 * kGroup; ++index) history->Append(std::cos(index * 0.01));
    }
    for (uint64_t group = 0; group < 16; ++group) {
        const GroupSummary *expected = asTheyFill.SummaryAt(group * kGroup);
        const GroupSummary *found = ahead.SummaryAt(group * kGroup);
        ASSERT_EQ(found == nullptr, expected == nullptr) << "group " << group;
        if (!expected) continue;
        EXPECT_EQ(found->count, expected->count) << "group " << group;
        EXPECT_EQ(found->sum, expected->sum) << "group " << group;
    }
}

}  // namespace
