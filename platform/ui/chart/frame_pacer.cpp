// A frame step taken right after the ticks has the whole interval before the next tick. At a short
// interval that is not enough for every step due, so one step is taken per wake-up and the rest wait
// for the next. Showing a frame only asks for its paint, which the event loop does as soon as the
// ticks' handling returns, so that the charts shown after one wake-up go to the display together.
#include "chart/frame_pacer.h"

#include <algorithm>

#include "chart/strip_chart.h"

namespace tovanek::ui {
namespace {

constexpr std::chrono::milliseconds kTicksFlowingWithin{34};
// A step takes up to about half a millisecond (more with hundreds of traces); below this interval only
// one fits between two ticks.
constexpr double kShortestIntervalForEveryStep = 0.004;

}  // namespace

// Never destroyed: a chart may leave after static destructors have run.
FramePacer &FramePacer::Instance() {
    static FramePacer *const pacer = new FramePacer;
    return *pacer;
}

FramePacer::FramePacer() { SetAfterTicksHandler(&FramePacer::OnTicksDelivered); }

void FramePacer::Join(StripChart *chart) { charts_.push_back(chart); }

void FramePacer::Leave(StripChart *chart) {
    charts_.erase(std::remove(charts_.begin(), charts_.end(), chart), charts_.end());
    nextChart_ = 0;
}

bool FramePacer::TicksFlowing() const {
    return std::chrono::steady_clock::now() - lastTicks_ < kTicksFlowingWithin;
}

void FramePacer::OnTicksDelivered(const TicksDelivered &ticks) { Instance().StepWaitingCharts(ticks); }

// Steps go round the charts, so that at a short interval each chart's steps alternate with the others'.
void FramePacer::StepWaitingCharts(const TicksDelivered &ticks) {
    lastTicks_ = std::chrono::steady_clock::now();
    const bool oneStepOnly = ticks.intervalSeconds < kShortestIntervalForEveryStep;
    while (const std::optional<size_t> waiting = NextWaitingChart()) {
        nextChart_ = (*waiting + 1) % charts_.size();
        charts_[*waiting]->TakeNextFrameStep();
        if (oneStepOnly) return;
    }
}

std::optional<size_t> FramePacer::NextWaitingChart() const {
    for (size_t turn = 0; turn < charts_.size(); ++turn) {
        const size_t chart = (nextChart_ + turn) % charts_.size();
        if (charts_[chart]->IsFrameWaiting()) return chart;
    }
    return std::nullopt;
}

}  // namespace tovanek::ui
