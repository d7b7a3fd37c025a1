// A panel's key controls colour the traces of the charts that list them, in the order listed.
#include <QColor>

#include "callback_recorder.h"
#include "chart/strip_chart.h"
#include "panel/panel_registry.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::chart::StripChart;
using tovanek::ui::FindControlAs;

namespace {

// The fixture's chart lists its key as "16,14": control 16 colours trace 1, control 14 trace 2.
constexpr int kKeyedChart = 15, kFirstKey = 16, kSecondKey = 14, kNotInKey = 13;

using ColourKey = GoodPanelTest;

TEST_F(ColourKey, EachKeyControlColoursTheTraceAtItsPlaceInTheKey) {
    auto *chart = FindControlAs<StripChart>(panel, kKeyedChart);
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(UiSetAttribute(panel, kKeyedChart, UI_ATTR_NUM_TRACES, 3), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kSecondKey, UI_ATTR_COLOR, 0x00FF00), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kFirstKey, UI_ATTR_COLOR, 0x0000FF), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kNotInKey, UI_ATTR_COLOR, 0xFF0000), UI_SUCCESS);
    EXPECT_EQ(chart->TraceColour(0), QColor(0, 0, 255));
    EXPECT_EQ(chart->TraceColour(1), QColor(0, 255, 0));
    // A control outside the key colours no trace.
    EXPECT_NE(chart->TraceColour(2), QColor(255, 0, 0));
    EXPECT_NE(chart->TraceColour(2), QColor(0, 0, 255));
    EXPECT_NE(chart->TraceColour(2), QColor(0, 255, 0));

    // The key outlives a new trace count.
    ASSERT_EQ(UiSetAttribute(panel, kKeyedChart, UI_ATTR_NUM_TRACES, 40), UI_SUCCESS);
    EXPECT_EQ(chart->TraceColour(0), QColor(0, 0, 255));
    EXPECT_EQ(chart->TraceColour(1), QColor(0, 255, 0));
}

}  // namespace
