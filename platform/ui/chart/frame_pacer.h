// Decides when the strip charts paint while a timer ticks: right after a wake-up's ticks were delivered,
// and at a short interval one step of one chart at a time, so that a frame never sits in front of a read.
#ifndef TOVANEK_UI_FRAME_PACER_H
#define TOVANEK_UI_FRAME_PACER_H

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include "timer/after_ticks.h"

namespace tovanek::ui {

class StripChart;

class FramePacer {
public:
    static FramePacer &Instance();

    void Join(StripChart *chart);
    void Leave(StripChart *chart);
    // True while ticks come at least every other display frame; a chart's frame can then wait for the
    // end of the next tick.
    bool TicksFlowing() const;

private:
    FramePacer();
    static void OnTicksDelivered(const TicksDelivered &ticks);
    void StepWaitingCharts(const TicksDelivered &ticks);
    std::optional<size_t> NextWaitingChart() const;

    std::vector<StripChart *> charts_;
    // Where the search for a chart with a step due starts, so that the charts take turns.
    size_t nextChart_ = 0;
    std::chrono::steady_clock::time_point lastTicks_;
};

}  // namespace tovanek::ui

#endif
