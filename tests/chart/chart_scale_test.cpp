// On a display scaled by two the plot is drawn in device pixels:
// a trace scaled up from logical pixels would be two pixels wide and its steps blurred.
#include <QImage>
#include <vector>

#include "chart_fixture.h"

using tovanek::test::ChartTest;

namespace {

using ScaledChart = ChartTest;

int RowsInColour(const QImage &image, int x, const QRect &rows, QRgb colour) {
    int count = 0;
    for (int y = rows.top(); y <= rows.bottom(); ++y) count += image.pixel(x, y) == colour;
    return count;
}

TEST_F(ScaledChart, TracesAreOneDevicePixelWideAndTheWholeChartIsInDevicePixels) {
    chart->resize(400, 200);
    ASSERT_EQ(chart->devicePixelRatioF(), 2.0);
    chart->setTraceCount(1);
    Append(std::vector<double>(static_cast<size_t>(chart->pointsPerScreen()), 0.0));

    const QImage shot = chart->grab().toImage();
    EXPECT_EQ(shot.size(), chart->size() * 2);
    const QRect plot = viewport().Axes().plot;
    const QRect devicePlot(plot.topLeft() * 2, plot.size() * 2);
    const QRgb trace = chart->TraceColour(0).rgb();
    for (int x : {devicePlot.left() + devicePlot.width() / 3, devicePlot.left() + devicePlot.width() / 2 + 1})
        EXPECT_EQ(RowsInColour(shot, x, devicePlot, trace), 1) << "column " << x;
}

}  // namespace
