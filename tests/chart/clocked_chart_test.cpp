// A chart fed at a device's rate: thousands of points a frame, many to a pixel column.
#include <cmath>
#include <vector>

#include "chart_fixture.h"

namespace {

class ClockedChart : public tovanek::test::ChartTest {
protected:
    // One burst as a tick of a clocked group delivers it: `scans` scans of two channels, continuing on.
    void AppendBurst(int scans) {
        std::vector<double> values;
        for (int scan = 0; scan < scans; ++scan, ++sample) {
            values.push_back(std::sin(sample * 0.003) + 0.2 * std::sin(sample * 1.7));
            values.push_back(std::cos(sample * 0.0011) * ((sample / 977) % 2 ? 1.0 : 0.3));
        }
        Append(values);
    }
    long sample = 0;
};

// The new columns of each frame come from the summaries, joined to the picture already there; the result
// must be the picture a full redraw makes, without one.
TEST_F(ClockedChart, BurstsDrawIncrementallyAsAFullRedrawDoes) {
    chart->setTraceCount(2);
    chart->setPointsPerScreen(200'000);
    chart->setYRange(-1.5, 1.5);
    Show();
    const int fullRedraws = chart->fullRedraws;
    for (int frame = 0; frame < 40; ++frame) {
        AppendBurst(frame % 5 == 0 ? 7 : 3000);
        WaitForPaint();
    }
    EXPECT_EQ(chart->fullRedraws, fullRedraws);
    const QImage incremental = PlotPixels();
    chart->setYRange(-1.5, 1.5);
    EXPECT_TRUE(incremental == PlotPixels());
}

}  // namespace
