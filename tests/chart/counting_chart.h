// A strip chart that counts its paints and full redraws, as Qt's own widget tests count paints: for the
// tests that must see a frame happen, and the benchmarks that say which kind of frame they timed.
#ifndef TOVANEK_TESTS_COUNTING_CHART_H
#define TOVANEK_TESTS_COUNTING_CHART_H

#include "chart/strip_chart.h"

namespace tovanek::test {

class CountingChart : public chart::StripChart {
public:
    using StripChart::StripChart;
    int paints = 0;
    int fullRedraws = 0;

protected:
    void paintEvent(QPaintEvent *event) override {
        ++paints;
        StripChart::paintEvent(event);
    }
    void RedrawFully() override {
        ++fullRedraws;
        StripChart::RedrawFully();
    }
};

}  // namespace tovanek::test

#endif
