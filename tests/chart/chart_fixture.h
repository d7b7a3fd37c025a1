// One strip chart built on its own, shown at a fixed size, with its paints and full redraws counted.
#ifndef TOVANEK_TESTS_CHART_FIXTURE_H
#define TOVANEK_TESTS_CHART_FIXTURE_H

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

#include "chart/strip_chart.h"
#include "counting_chart.h"

namespace tovanek::test {

class ChartTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Shows the chart and waits for its first paint.
    void Show();
    // Appends one value per entry, dealt to the traces in turn, outside any schedule.
    void Append(const std::vector<double> &values);
    // Processes events until the chart has painted again.
    void WaitForPaint();
    // The plot as painted now, in device pixels.
    QImage PlotPixels() { return PlotPixels(*chart); }
    static QImage PlotPixels(chart::StripChart &shown);
    chart::ChartViewport &viewport() { return chart->Viewport(); }

    std::unique_ptr<CountingChart> chart;
};

}  // namespace tovanek::test

#endif
