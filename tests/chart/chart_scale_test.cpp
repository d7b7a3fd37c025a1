// On a display scaled by two the plot is drawn in device pixels:
// a trace scaled up from logical pixels would be two pixels wide and its steps blurred.
#include <QImage>
#include <QPixmap>
#include <QtGlobal>
#include <gtest/gtest.h>

#include "callback_recorder.h"
#include "chart/chart_axes.h"
#include "chart/strip_chart.h"
#include "panel/panel_registry.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::FindControlAs;
using tovanek::ui::StripChart;

namespace {

constexpr int kChart = 15;

class ScaledChart : public UiTest {};

int RowsInColour(const QImage &image, int x, const QRect &rows, QRgb colour) {
    int count = 0;
    for (int y = rows.top(); y <= rows.bottom(); ++y) count += image.pixel(x, y) == colour;
    return count;
}

TEST_F(ScaledChart, TracesAreOneDevicePixelWideAndTheWholeChartIsInDevicePixels) {
    const int panel = LoadGood();
    auto *chart = FindControlAs<StripChart>(panel, kChart);
    ASSERT_NE(chart, nullptr);
    chart->resize(400, 200);
    ASSERT_EQ(chart->devicePixelRatioF(), 2.0);
    ASSERT_EQ(UiSetAttribute(panel, kChart, UI_ATTR_NUM_TRACES, 1), UI_SUCCESS);
    const std::vector<double> flat(static_cast<size_t>(chart->pointsPerScreen()), 0.0);
    ASSERT_EQ(UiAppendChartPoints(panel, kChart, flat.data(), static_cast<int>(flat.size()), 0, 0, UI_VAL_DOUBLE),
              UI_SUCCESS);

    const QImage shot = chart->grab().toImage();
    EXPECT_EQ(shot.size(), chart->size() * 2);
    const QRect plot = chart->AxesNow().plot;
    const QRect devicePlot(plot.topLeft() * 2, plot.size() * 2);
    const QRgb trace = chart->TraceColour(0).rgb();
    for (int x : {devicePlot.left() + devicePlot.width() / 3, devicePlot.left() + devicePlot.width() / 2 + 1})
        EXPECT_EQ(RowsInColour(shot, x, devicePlot, trace), 1) << "column " << x;
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
