// A chart the benchmark builds itself, counting its paints and full redraws so that a figure can say
// which kind of frame it timed.
#pragma once

#include <cstdint>

#include "chart/strip_chart.h"

namespace bench {

class CountingChart : public tovanek::chart::StripChart {
public:
    using StripChart::StripChart;
    uint64_t paints = 0;
    uint64_t fullRedraws = 0;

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

}  // namespace bench
