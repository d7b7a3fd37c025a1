// The strip chart: dealing values to traces, bounded history, and painting only what is new.
#include <QImage>
#include <QScreen>
#include <cmath>
#include <cstdint>
#include <vector>

#include "chart/chart_axes.h"
#include "chart_fixture.h"

using tovanek::chart::StripChart;
using tovanek::test::ChartTest;

namespace {

using Chart = ChartTest;

// A widget far larger than its screen, as a bad saved window size made it, took gigabytes and froze
// the program while its plot image was allocated and cleared.
TEST(ChartSize, ThePlotImageIsNeverLargerThanTheScreen) {
    StripChart chart;
    chart.resize(4000, 3000);
    chart.PrepareFrame();
    const QSize screen = chart.screen()->size() * chart.screen()->devicePixelRatio();
    const QSize image = chart.PlotImageSize();
    EXPECT_FALSE(image.isEmpty());
    EXPECT_LE(image.width(), screen.width());
    EXPECT_LE(image.height(), screen.height());
}

TEST_F(Chart, EachAppendIsDealtToTheTracesInTurnFromTraceZero) {
    chart->setTraceCount(3);
    Append({1, 2, 3, 4, 5, 6, 7});
    Append({8, 9});
    EXPECT_EQ(chart->Trace(0).Copy(), (std::vector<double>{1, 4, 7, 8}));
    EXPECT_EQ(chart->Trace(1).Copy(), (std::vector<double>{2, 5, 9}));
    EXPECT_EQ(chart->Trace(2).Copy(), (std::vector<double>{3, 6}));
}

TEST_F(Chart, StartIndexAndSkipCountPickTheValues) {
    const double values[] = {0, 1, 2, 3, 4, 5};
    chart->Append(values, 3, 1, 1);
    EXPECT_EQ(chart->Trace(0).Copy(), (std::vector<double>{1, 3, 5}));
}

// A panel file may declare the largest chart; memory must follow the points held, not the declaration
// (256 traces of a million points reserved up front took 2 GB before any data arrived).
TEST_F(Chart, TheLargestDeclaredHistoryFillsAsPointsArrive) {
    chart->setPointsPerScreen(StripChart::kMaximumPointsPerScreen);
    chart->setTraceCount(StripChart::kMaximumTraces);
    Append(std::vector<double>(3 * StripChart::kMaximumTraces, 1.5));
    EXPECT_EQ(chart->Trace(StripChart::kMaximumTraces - 1).size(), 3u);
    EXPECT_EQ(chart->Trace(0).Copy(), (std::vector<double>{1.5, 1.5, 1.5}));
}

TEST_F(Chart, NewTraceCountClearsTheHistory) {
    Append({1, 2, 3});
    chart->setTraceCount(2);
    EXPECT_EQ(chart->traceCount(), 2);
    EXPECT_EQ(chart->Trace(0).size(), 0u);
}

// Each trace of a chart holds the point budget shared by its traces, whatever fits on screen: 10 minutes
// at 1 ms for 32 traces, four times as long for 8, and the whole budget for one; the oldest points go.
TEST_F(Chart, TracesShareThePointBudget) {
    struct Case {
        int traces;
        size_t held;
    };
    for (const Case c : {Case{32, 600'000}, Case{8, 2'400'000}, Case{1, StripChart::kPointBudget}}) {
        SCOPED_TRACE(c.traces);
        chart->setPointsPerScreen(1000);
        chart->setTraceCount(c.traces);
        constexpr int kScansPerAppend = 1000;
        std::vector<double> scans(static_cast<size_t>(c.traces) * kScansPerAppend);
        uint64_t scan = 0;
        while (scan < c.held + 5) {
            for (size_t value = 0; value < scans.size(); ++value)
                scans[value] = static_cast<double>(scan + value / c.traces);
            Append(scans);
            scan += kScansPerAppend;
        }
        for (int trace : {0, c.traces - 1}) ASSERT_EQ(chart->Trace(trace).size(), c.held);
        const std::vector<double> history = chart->Trace(c.traces - 1).Copy();
        EXPECT_EQ(history.front(), static_cast<float>(scan - c.held));
        EXPECT_EQ(history.back(), static_cast<float>(scan - 1));
    }
}

TEST_F(Chart, AppendsPaintOnlyNewPointsAndANewRangeRedrawsFully) {
    Show();
    const int fullRedraws = chart->fullRedraws;
    for (int frame = 0; frame < 5; ++frame) {
        Append({std::sin(frame), std::cos(frame)});
        WaitForPaint();
    }
    EXPECT_EQ(chart->fullRedraws, fullRedraws);
    chart->setYRange(-1, 1);
    WaitForPaint();
    EXPECT_EQ(chart->fullRedraws, fullRedraws + 1);
}

TEST_F(Chart, IncrementalPictureEqualsAFullRedraw) {
    chart->setTraceCount(2);
    chart->setYRange(-1.5, 1.5);
    Show();
    for (int step = 0; step < 160; ++step) {
        Append({std::sin(step * 0.2), std::cos(step * 0.37)});
        if (step % 7 == 0) WaitForPaint();
    }
    const QImage incremental = PlotPixels();
    chart->setYRange(-1.5, 1.5);
    const int fullRedraws = chart->fullRedraws;
    const QImage full = PlotPixels();
    EXPECT_EQ(chart->fullRedraws, fullRedraws + 1);
    EXPECT_TRUE(incremental == full);
}

TEST_F(Chart, BaselineModeRedrawsOnEveryAppend) {
    Show();
    chart->setAlwaysRedrawFully(true);
    const int fullRedraws = chart->fullRedraws;
    Append({1});
    Append({2});
    EXPECT_EQ(chart->fullRedraws, fullRedraws + 2);
}

TEST(ChartLabels, TimesSwitchToMinutesThenHoursOnLongRuns) {
    using tovanek::chart::FormatTime;
    const struct {
        double seconds;
        int decimals;
        double largest;
        const char *text;
    } cases[] = {
        {0.25, 2, 10, "0.25 s"},   {12, 0, 30, "12 s"},          {65, 0, 100, "1:05"},
        {59.5, 1, 100, "0:59.5"}, {3725, 0, 7200, "1:02:05"}, {7200, 0, 90000, "2:00:00"},
    };
    for (const auto &c : cases) EXPECT_EQ(FormatTime(c.seconds, c.decimals, c.largest), c.text) << c.seconds;
}

}  // namespace
