/*
 * Builds a fresh, hidden 640 by 240 chart for each test, then feeds it points, shows it and reads
 * its pixels, timing the waits by the chart's own paint count.
 */
#include "chart_fixture.h"

#include <QTest>

namespace tovanek::test {

void ChartTest::SetUp() {
    chart = std::make_unique<CountingChart>();
    chart->resize(640, 240);
}

void ChartTest::Show() {
    chart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
    // The first paint may come while the window is being exposed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->paints > 0; }, 2000));
}

void ChartTest::Append(const std::vector<double> &values) {
    chart->Append(values.data(), static_cast<int>(values.size()), 0, 0);
}

void ChartTest::WaitForPaint() {
    // Read before waiting, so paints already made don't satisfy the wait.
    const int before = chart->paints;
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->paints > before; }, 2000));
}

QImage ChartTest::PlotPixels(chart::StripChart &shown) {
    const QRect plot = shown.Viewport().Axes().plot;
    return shown.grab(plot).toImage();
}

}  // namespace tovanek::test
