// Trace names given through the run time reach the chart's legend; a missing list or a control that is
// no chart is refused.
#include "callback_recorder.h"
#include "chart/strip_chart.h"
#include "panel/panel_registry.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::chart::StripChart;
using tovanek::ui::FindControlAs;

namespace {

constexpr int kChart = 15, kNotAChart = 16;

using ChartTraceNames = GoodPanelTest;

TEST_F(ChartTraceNames, NamesReachTheLegendAndBadCallsChangeNothing) {
    auto *chart = FindControlAs<StripChart>(panel, kChart);
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(UiSetChartTraceNames(panel, kChart, "Sim1/ai0,Sim1/ai1"), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kChart, UI_ATTR_NUM_TRACES, 3), UI_SUCCESS);
    EXPECT_EQ(chart->LegendNames(), (QStringList{"Sim1/ai0", "Sim1/ai1", "Trace 3"}));
    EXPECT_EQ(UiSetChartTraceNames(panel, kChart, nullptr), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiSetChartTraceNames(panel, kNotAChart, "x"), UI_ERR_BAD_CONTROL);
    EXPECT_EQ(chart->LegendNames().first(), "Sim1/ai0");
}

}  // namespace
