// A frame step taken right after the ticks has the whole interval before the next tick. At a short
// interval that is not enough for every chart, so after one chart's step the next one goes only while a
// quarter of the interval is still unused; the others wait for the next tick and take the lead then.
#include "chart/frame_pacer.h"

#include <algorithm>

#include "chart/strip_chart.h"

namespace tovanek::ui {
namespace {

constexpr std::chrono::milliseconds kTicksFlowingWithin{34};
constexpr double kShareOfIntervalForMoreCharts = 0.25;

}  // namespace

FramePacer &FramePacer::Instance() {
    static FramePacer pacer;
    return pacer;
}

FramePacer::FramePacer() { SetAfterTicksHandler(&FramePacer::OnTicksDelivered); }

void FramePacer::Join(StripChart *chart) {
    charts_.push_back(chart);
}

void FramePacer::Leave(StripChart *chart) {
    charts_.erase(std::remove(charts_.begin(), charts_.end(), chart), charts_.end());
    nextChart_ = 0;
}

bool FramePacer::TicksFlowing() const {
    return std::chrono::steady_clock::now() - lastTicks_ < kTicksFlowingWithin;
}

void FramePacer::OnTicksDelivered(const TicksDelivered &ticks) { Instance().StepWaitingCharts(ticks); }

void FramePacer::StepWaitingCharts(const TicksDelivered &ticks) {
    lastTicks_ = std::chrono::steady_clock::now();
    const std::chrono::duration<double> budget(ticks.intervalSeconds * kShareOfIntervalForMoreCharts);
    bool paintedOne = false;
    for (size_t turn = 0; turn < charts_.size(); ++turn) {
        StripChart *chart = charts_[(nextChart_ + turn) % charts_.size()];
        if (!chart->IsFrameWaiting()) continue;
        if (paintedOne && std::chrono::steady_clock::now() - ticks.wokeAt >= budget) {
            nextChart_ = (nextChart_ + turn) % charts_.size();
            return;
        }
        chart->TakeNextFrameStep();
        paintedOne = true;
    }
}

}  // namespace tovanek::ui
