// Chart points at their true time: gaps at missed slots, every Nth slot at gain N × interval.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "chart_fixture.h"

using tovanek::chart::PointSlot;
using tovanek::chart::StripChart;
using tovanek::test::ChartTest;

namespace {

constexpr double kInterval = 0.01;

// A history as text, gaps as "-", so that a failure shows where the points went.
std::string Positions(const std::vector<double> &history) {
    std::string text;
    for (double value : history)
        text += (std::isnan(value) ? std::string("-") : std::to_string(static_cast<int>(value))) + " ";
    return text;
}

// Appends the slot's own number as its one value, so that the history shows where each slot landed.
void AppendAtSlot(StripChart &chart, uint64_t slot) {
    const double value = static_cast<double>(slot);
    chart.Append(&value, 1, 0, 0, PointSlot{true, slot, kInterval});
}

class ChartTime : public ChartTest {
protected:
    void AppendAtSlot(uint64_t slot) { ::AppendAtSlot(*chart, slot); }
};

TEST_F(ChartTime, EachSlotLandsAtItsTimeAndMissedSlotsStayGaps) {
    const struct {
        const char *what;
        double gain;
        std::vector<uint64_t> delivered;
        const char *positions;
    } cases[] = {
        {"every slot", 0.01, {1, 2, 3}, "1 2 3 "},
        {"two missed slots", 0.01, {4, 5, 8, 9}, "4 5 - - 8 9 "},
        {"every third slot", 0.03, {3, 6, 9}, "3 6 9 "},
        {"every third slot, one of them missed", 0.03, {3, 6, 12, 15}, "3 6 - 12 15 "},
        {"the axis starts at the first slot, not at slot 0", 0.01, {40, 41}, "40 41 "},
    };
    for (const auto &c : cases) {
        chart->setXGain(c.gain);
        for (uint64_t slot : c.delivered) AppendAtSlot(slot);
        EXPECT_EQ(Positions(chart->Trace(0).Copy()), c.positions) << c.what;
        chart->setTraceCount(1);
    }
}

TEST_F(ChartTime, UntimedAppendsAndRepeatsInOneSlotTakeTheNextIndex) {
    chart->setXGain(kInterval);
    AppendAtSlot(1);
    AppendAtSlot(1);
    Append({7});
    AppendAtSlot(5);
    EXPECT_EQ(Positions(chart->Trace(0).Copy()), "1 1 7 - 5 ");
}

// With many traces each holds few points, so that the gap outlasts the history cheaply.
TEST_F(ChartTime, AGapLongerThanTheHistoryLeavesOnlyTheNewPoint) {
    constexpr int kTraces = 1024;
    chart->setTraceCount(kTraces);
    chart->setXGain(kInterval);
    AppendAtSlot(1);
    AppendAtSlot(1'000'001);
    const std::vector<double> history = chart->Trace(0).Copy();
    const auto held = static_cast<std::ptrdiff_t>(StripChart::kPointBudget / kTraces);
    ASSERT_EQ(static_cast<std::ptrdiff_t>(history.size()), held);
    EXPECT_EQ(history.back(), 1'000'001);
    EXPECT_EQ(std::count_if(history.begin(), history.end(), [](double v) { return std::isnan(v); }), held - 1);
    EXPECT_EQ(chart->NewestIndex(), 1'000'000);
}

// Slots 1 to 159 with every fifth and a run in the middle missed.
bool IsMissed(uint64_t slot) { return slot % 5 == 0 || (slot > 60 && slot < 70); }
constexpr uint64_t kSlotsDelivered = 160;

// Gaps scroll in with the points, and the scrolled picture stays the one a full redraw gives.
TEST_F(ChartTime, GapsDrawnIncrementallyEqualAFullRedraw) {
    chart->setXGain(kInterval);
    chart->setYRange(0, 200);
    Show();
    for (uint64_t slot = 1; slot < kSlotsDelivered; ++slot) {
        if (IsMissed(slot)) continue;
        AppendAtSlot(slot);
        if (slot % 7 == 0) WaitForPaint();
    }
    const QImage incremental = PlotPixels();
    const int fullRedraws = chart->fullRedraws;
    chart->setYRange(0, 200);
    const QImage full = PlotPixels();
    EXPECT_EQ(chart->fullRedraws, fullRedraws + 1);
    EXPECT_TRUE(incremental == full);
}

// Between fast deliveries a frame is prepared after one slot and shown after the next, its picture
// scrolled rather than redrawn: what it shows is what a chart redrawn in full up to the prepared slot shows.
TEST_F(ChartTime, AFramePreparedAfterOneSlotAndShownAfterTheNextShowsWhatAFullRedrawShows) {
    StripChart redrawn;
    redrawn.resize(chart->size());
    redrawn.setAlwaysRedrawFully(true);
    for (StripChart *each : {static_cast<StripChart *>(chart.get()), static_cast<StripChart *>(&redrawn)}) {
        each->setXGain(kInterval);
        each->setYRange(0, 200);
    }
    redrawn.show();
    Show();
    const int fullRedraws = chart->fullRedraws;
    uint64_t prepared = 0;
    for (uint64_t slot = 1; slot < kSlotsDelivered; ++slot) {
        if (IsMissed(slot)) continue;
        AppendAtSlot(slot);
        if (prepared != 0) {
            ASSERT_TRUE(PlotPixels() == PlotPixels(redrawn)) << "frame prepared after slot " << prepared;
        }
        ::AppendAtSlot(redrawn, slot);
        chart->PrepareFrame();
        prepared = slot;
    }
    EXPECT_EQ(chart->fullRedraws, fullRedraws);
}

}  // namespace
