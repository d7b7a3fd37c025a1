// The strip chart: dealing values to traces, bounded history, and painting only what is new.
#include <QImage>
#include <cmath>
#include <limits>

#include "callback_recorder.h"
#include "chart/chart_axes.h"
#include "panel/panel_registry.h"
#include "chart/strip_chart.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::FindControlAs;
using tovanek::ui::StripChart;

namespace {

constexpr int kChart = 15;

class Chart : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = LoadGood();
        chart = FindControlAs<StripChart>(panel, kChart);
        ASSERT_NE(chart, nullptr);
    }
    int Append(const std::vector<double> &values) {
        return UiAppendChartPoints(panel, kChart, values.data(), static_cast<int>(values.size()), 0, 0, UI_VAL_DOUBLE);
    }
    void WaitForFrame() {
        const quint64 before = chart->framesPainted();
        ASSERT_TRUE(ProcessEventsUntil([&] { return chart->framesPainted() > before; }));
    }

    int panel = 0;
    StripChart *chart = nullptr;
};

TEST_F(Chart, EachAppendIsDealtToTheTracesInTurnFromTraceZero) {
    ASSERT_EQ(UiSetAttribute(panel, kChart, UI_ATTR_NUM_TRACES, 3), UI_SUCCESS);
    ASSERT_EQ(Append({1, 2, 3, 4, 5, 6, 7}), UI_SUCCESS);
    ASSERT_EQ(Append({8, 9}), UI_SUCCESS);
    EXPECT_EQ(chart->History(0), (std::vector<double>{1, 4, 7, 8}));
    EXPECT_EQ(chart->History(1), (std::vector<double>{2, 5, 9}));
    EXPECT_EQ(chart->History(2), (std::vector<double>{3, 6}));
}

TEST_F(Chart, StartIndexAndSkipCountPickTheValues) {
    const double values[] = {0, 1, 2, 3, 4, 5};
    ASSERT_EQ(UiAppendChartPoints(panel, kChart, values, 3, 1, 1, UI_VAL_DOUBLE), UI_SUCCESS);
    EXPECT_EQ(chart->History(0), (std::vector<double>{1, 3, 5}));
}

// A panel file may declare the largest chart; memory must follow the points held, not the declaration
// (256 traces of a million points reserved up front took 2 GB before any data arrived).
TEST_F(Chart, TheLargestDeclaredHistoryFillsAsPointsArrive) {
    chart->setPointsPerScreen(StripChart::kMaximumPointsPerScreen);
    ASSERT_EQ(UiSetAttribute(panel, kChart, UI_ATTR_NUM_TRACES, StripChart::kMaximumTraces), UI_SUCCESS);
    ASSERT_EQ(Append(std::vector<double>(3 * StripChart::kMaximumTraces, 1.5)), UI_SUCCESS);
    EXPECT_EQ(chart->PointsHeld(StripChart::kMaximumTraces - 1), 3u);
    EXPECT_EQ(chart->History(0), (std::vector<double>{1.5, 1.5, 1.5}));
}

TEST_F(Chart, NewTraceCountClearsTheHistory) {
    ASSERT_EQ(Append({1, 2, 3}), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kChart, UI_ATTR_NUM_TRACES, 2), UI_SUCCESS);
    EXPECT_EQ(chart->traceCount(), 2);
    EXPECT_EQ(chart->PointsHeld(0), 0u);
}

TEST_F(Chart, AppendsPaintOnlyNewPointsAndANewRangeRedrawsFully) {
    UiShowPanel(panel);
    WaitForFrame();
    const quint64 fullRedraws = chart->fullRedraws();
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_EQ(Append({std::sin(frame), std::cos(frame)}), UI_SUCCESS);
        WaitForFrame();
    }
    EXPECT_EQ(chart->fullRedraws(), fullRedraws);
    ASSERT_EQ(UiSetAxisRange(panel, kChart, UI_YAXIS, UI_MANUAL, -1, 1), UI_SUCCESS);
    WaitForFrame();
    EXPECT_EQ(chart->fullRedraws(), fullRedraws + 1);
}

TEST_F(Chart, IncrementalPictureEqualsAFullRedraw) {
    UiShowPanel(panel);
    ASSERT_EQ(UiSetAttribute(panel, kChart, UI_ATTR_NUM_TRACES, 2), UI_SUCCESS);
    ASSERT_EQ(UiSetAxisRange(panel, kChart, UI_YAXIS, UI_MANUAL, -1.5, 1.5), UI_SUCCESS);
    WaitForFrame();
    for (int step = 0; step < 160; ++step) {
        ASSERT_EQ(Append({std::sin(step * 0.2), std::cos(step * 0.37)}), UI_SUCCESS);
        if (step % 7 == 0) WaitForFrame();
    }
    const QImage incremental = chart->grab().toImage();
    ASSERT_EQ(UiSetAxisRange(panel, kChart, UI_YAXIS, UI_MANUAL, -1.5, 1.5), UI_SUCCESS);
    const quint64 fullRedraws = chart->fullRedraws();
    const QImage full = chart->grab().toImage();
    EXPECT_EQ(chart->fullRedraws(), fullRedraws + 1);
    EXPECT_TRUE(incremental == full);
}

TEST_F(Chart, BaselineModeRedrawsOnEveryAppend) {
    UiShowPanel(panel);
    WaitForFrame();
    chart->setAlwaysRedrawFully(true);
    const quint64 fullRedraws = chart->fullRedraws();
    Append({1});
    Append({2});
    EXPECT_EQ(chart->fullRedraws(), fullRedraws + 2);
}

struct BadAppend {
    const char *what;
    int count, startIndex, skipCount, dataType;
    bool nullValues;
};

TEST_F(Chart, BadAppendsAreRefusedAndChangeNothing) {
    const double values[] = {1, 2, 3};
    const BadAppend cases[] = {
        {"integer data type", 1, 0, 0, 3, false}, {"negative count", -1, 0, 0, UI_VAL_DOUBLE, false},
        {"negative start", 1, -1, 0, UI_VAL_DOUBLE, false}, {"negative skip", 1, 0, -2, UI_VAL_DOUBLE, false},
        {"no values", 1, 0, 0, UI_VAL_DOUBLE, true},
    };
    for (const BadAppend &bad : cases)
        EXPECT_EQ(UiAppendChartPoints(panel, kChart, bad.nullValues ? nullptr : values, bad.count, bad.startIndex,
                                      bad.skipCount, bad.dataType),
                  UI_ERR_BAD_VALUE)
            << bad.what;
    EXPECT_EQ(chart->PointsHeld(0), 0u);
    EXPECT_EQ(UiAppendChartPoints(panel, kChart, nullptr, 0, 0, 0, UI_VAL_DOUBLE), UI_SUCCESS);
    EXPECT_EQ(UiAppendChartPoints(panel, 13, values, 1, 0, 0, UI_VAL_DOUBLE), UI_ERR_BAD_CONTROL);
}

TEST_F(Chart, BadAxisRangesAreRefusedAndChangeNothing) {
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(UiSetAxisRange(panel, kChart, UI_YAXIS, UI_MANUAL, 1, 1), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiSetAxisRange(panel, kChart, UI_YAXIS, UI_MANUAL, 2, 1), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiSetAxisRange(panel, kChart, UI_YAXIS, UI_MANUAL, nan, 1), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiSetAxisRange(panel, kChart, UI_YAXIS, UI_MANUAL, 0, infinity), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiSetAxisRange(panel, kChart, 0, UI_MANUAL, 0, 1), UI_ERR_BAD_ATTRIBUTE);
    EXPECT_EQ(UiSetAxisRange(panel, kChart, UI_YAXIS, 1, 0, 1), UI_ERR_BAD_ATTRIBUTE);
    EXPECT_EQ(UiSetAxisRange(panel, 13, UI_YAXIS, UI_MANUAL, 0, 1), UI_ERR_BAD_CONTROL);
    EXPECT_EQ(chart->yMinimum(), -10);
    EXPECT_EQ(chart->yMaximum(), 10);
}

TEST(ChartLabels, TimesSwitchToMinutesThenHoursOnLongRuns) {
    using tovanek::ui::FormatTime;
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
