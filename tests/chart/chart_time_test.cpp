// Chart points at their true time: gaps at missed ticks, every Nth tick at gain N × interval.
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string>

#include "callback_recorder.h"
#include "chart/strip_chart.h"
#include "panel/panel_registry.h"
#include "timer/timer_control.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::FindControlAs;
using tovanek::ui::StripChart;
using tovanek::ui::TickStamp;
using tovanek::ui::TimerControl;

namespace {

constexpr int kTimedChart = 15;
constexpr int kTickingTimer = 20;

// A history as text, gaps as "-", so that a failure shows where the points went.
std::string Positions(const std::vector<double> &history) {
    std::string text;
    for (double value : history) text += (std::isnan(value) ? std::string("-") : std::to_string(static_cast<int>(value))) + " ";
    return text;
}

class ChartTime : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = LoadGood();
        chart = FindControlAs<StripChart>(panel, kTimedChart);
        ASSERT_NE(chart, nullptr);
    }
    void AppendAtSlot(uint64_t slot, double intervalSeconds) {
        const double value = static_cast<double>(slot);
        chart->Append(&value, 1, 0, 0, TickStamp{true, slot, intervalSeconds});
    }

    int panel = 0;
    StripChart *chart = nullptr;
};

TEST_F(ChartTime, EachTickLandsAtItsSlotAndMissedSlotsStayGaps) {
    const struct {
        const char *what;
        double gain;
        std::vector<uint64_t> tickSlots;
        const char *positions;
    } cases[] = {
        {"every tick", 0.01, {1, 2, 3}, "1 2 3 "},
        {"two missed ticks", 0.01, {4, 5, 8, 9}, "4 5 - - 8 9 "},
        {"every third tick", 0.03, {3, 6, 9}, "3 6 9 "},
        {"every third tick, one of them missed", 0.03, {3, 6, 12, 15}, "3 6 - 12 15 "},
        {"the axis starts at the first tick, not at slot 0", 0.01, {40, 41}, "40 41 "},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(UiSetAttribute(panel, kTimedChart, UI_ATTR_XAXIS_GAIN, c.gain), UI_SUCCESS);
        for (uint64_t slot : c.tickSlots) AppendAtSlot(slot, 0.01);
        EXPECT_EQ(Positions(chart->History(0)), c.positions) << c.what;
        ASSERT_EQ(UiSetAttribute(panel, kTimedChart, UI_ATTR_NUM_TRACES, 1), UI_SUCCESS);
    }
}

TEST_F(ChartTime, UntimedAppendsAndRepeatsInOneTickTakeTheNextIndex) {
    ASSERT_EQ(UiSetAttribute(panel, kTimedChart, UI_ATTR_XAXIS_GAIN, 0.01), UI_SUCCESS);
    AppendAtSlot(1, 0.01);
    AppendAtSlot(1, 0.01);
    const double untimed = 7;
    ASSERT_EQ(UiAppendChartPoints(panel, kTimedChart, &untimed, 1, 0, 0, UI_VAL_DOUBLE), UI_SUCCESS);
    AppendAtSlot(5, 0.01);
    EXPECT_EQ(Positions(chart->History(0)), "1 1 7 - 5 ");
}

// With many traces each holds few points, so that the gap outlasts the history cheaply.
TEST_F(ChartTime, AGapLongerThanTheHistoryLeavesOnlyTheNewPoint) {
    constexpr int kTraces = 1024;
    ASSERT_EQ(UiSetAttribute(panel, kTimedChart, UI_ATTR_NUM_TRACES, kTraces), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kTimedChart, UI_ATTR_XAXIS_GAIN, 0.01), UI_SUCCESS);
    AppendAtSlot(1, 0.01);
    AppendAtSlot(1'000'001, 0.01);
    const std::vector<double> history = chart->History(0);
    const auto held = static_cast<std::ptrdiff_t>(StripChart::kPointBudget / kTraces);
    ASSERT_EQ(static_cast<std::ptrdiff_t>(history.size()), held);
    EXPECT_EQ(history.back(), 1'000'001);
    EXPECT_EQ(std::count_if(history.begin(), history.end(), [](double v) { return std::isnan(v); }), held - 1);
    EXPECT_EQ(chart->NewestIndex(), 1'000'000);
}

// Gaps scroll in with the points, and the scrolled picture stays the one a full redraw gives.
TEST_F(ChartTime, GapsDrawnIncrementallyEqualAFullRedraw) {
    UiShowPanel(panel);
    ASSERT_EQ(UiSetAttribute(panel, kTimedChart, UI_ATTR_XAXIS_GAIN, 0.01), UI_SUCCESS);
    ASSERT_EQ(UiSetAxisRange(panel, kTimedChart, UI_YAXIS, UI_MANUAL, 0, 200), UI_SUCCESS);
    for (uint64_t slot = 1; slot < 160; ++slot) {
        if (slot % 5 == 0 || (slot > 60 && slot < 70)) continue;
        AppendAtSlot(slot, 0.01);
        if (slot % 7 != 0) continue;
        ASSERT_TRUE(ProcessEventsUntil([&, before = chart->framesPainted()] { return chart->framesPainted() > before; }));
    }
    const QImage incremental = chart->grab().toImage();
    const quint64 fullRedraws = chart->fullRedraws();
    ASSERT_EQ(UiSetAxisRange(panel, kTimedChart, UI_YAXIS, UI_MANUAL, 0, 200), UI_SUCCESS);
    const QImage full = chart->grab().toImage();
    EXPECT_EQ(chart->fullRedraws(), fullRedraws + 1);
    EXPECT_TRUE(incremental == full);
}

// The real timer, read every second tick as a slower group is: whatever ticks the machine misses, each
// point sits at (its slot - the first slot) / 2.
TEST_F(ChartTime, EverySecondTickOfTheRealTimerAtTwiceTheInterval) {
    auto *timer = FindControlAs<TimerControl>(panel, kTickingTimer);
    ASSERT_EQ(UiSetAttribute(panel, kTickingTimer, UI_ATTR_INTERVAL, 0.002), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kTimedChart, UI_ATTR_XAXIS_GAIN, 0.004), UI_SUCCESS);
    QObject::connect(timer, &TimerControl::ticked, [&] {
        const TickStamp &tick = tovanek::ui::CurrentTick();
        if (tick.slot % 2 != 0) return;
        const double slot = static_cast<double>(tick.slot);
        UiAppendChartPoints(panel, kTimedChart, &slot, 1, 0, 0, UI_VAL_DOUBLE);
    });
    ASSERT_EQ(UiSetAttribute(panel, kTickingTimer, UI_ATTR_ENABLED, 1), UI_SUCCESS);
    ASSERT_TRUE(ProcessEventsUntil([&] { return chart->NewestIndex() >= 30; }));
    ASSERT_EQ(UiSetAttribute(panel, kTickingTimer, UI_ATTR_ENABLED, 0), UI_SUCCESS);
    const std::vector<double> history = chart->History(0);
    for (size_t position = 0; position < history.size(); ++position) {
        if (std::isnan(history[position])) continue;
        EXPECT_EQ((history[position] - history[0]) / 2, static_cast<double>(position)) << Positions(history);
    }
}

// A fast timer: frames are painted between ticks, a part of the chart at a time, at most once per
// display frame, and what the window shows once the ticks stop is what a full redraw paints.
TEST_F(ChartTime, FramesBetweenFastTicksShowWhatAFullRedrawShows) {
    UiShowPanel(panel);
    ASSERT_EQ(UiSetAttribute(panel, kTickingTimer, UI_ATTR_INTERVAL, 0.001), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kTimedChart, UI_ATTR_XAXIS_GAIN, 0.001), UI_SUCCESS);
    ASSERT_EQ(UiSetAxisRange(panel, kTimedChart, UI_YAXIS, UI_MANUAL, -1.5, 1.5), UI_SUCCESS);
    QObject::connect(FindControlAs<TimerControl>(panel, kTickingTimer), &TimerControl::ticked, [&] {
        const double value = std::sin(static_cast<double>(tovanek::ui::CurrentTick().slot) * 0.05);
        UiAppendChartPoints(panel, kTimedChart, &value, 1, 0, 0, UI_VAL_DOUBLE);
    });
    const quint64 framesBefore = chart->framesPainted();
    QElapsedTimer ticking;
    ticking.start();
    ASSERT_EQ(UiSetAttribute(panel, kTickingTimer, UI_ATTR_ENABLED, 1), UI_SUCCESS);
    ASSERT_TRUE(ProcessEventsUntil([&] { return chart->NewestIndex() >= 1500; }, 5000));
    ASSERT_EQ(UiSetAttribute(panel, kTickingTimer, UI_ATTR_ENABLED, 0), UI_SUCCESS);
    const quint64 frames = chart->framesPainted() - framesBefore;
    EXPECT_GT(frames, 0u);
    EXPECT_LE(frames, static_cast<quint64>(ticking.elapsed() / 15 + 2));
    ProcessEventsFor(100);
    // The legend beside the axes refreshes on a timer of its own, so only the axes are compared.
    const QRect axes(0, 0, chart->Legend().x(), chart->height());
    const QPixmap window = chart->screen()->grabWindow(chart->window()->winId());
    const QImage shown = window.copy(axes.translated(chart->mapTo(chart->window(), QPoint()))).toImage();
    ASSERT_EQ(UiSetAxisRange(panel, kTimedChart, UI_YAXIS, UI_MANUAL, -1.5, 1.5), UI_SUCCESS);
    const QImage full = chart->grab(axes).toImage();
    EXPECT_TRUE(shown.convertToFormat(full.format()) == full);
}

}  // namespace
