// A frame step taken right after the deliveries has the whole interval before the next. At a short
// interval that is not enough for every step due, so one step is taken per wake-up and the rest wait
// for the next. Presenting only asks for a paint, which the event loop does as soon as the
// deliveries' handling returns, so that the charts presented after one wake-up reach the display
// together.
//
// Starting a QTimer allocates, so the frame timer keeps running while frames keep being wanted and
// stops only after a display frame with nothing new: a delivery then never starts it.
#include "chart/frame_pacer.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace tovanek::chart {
namespace {

constexpr std::chrono::milliseconds kDeliveriesFlowingWithin{34};
// A step takes up to about half a millisecond (more with hundreds of traces); below this interval only
// one fits between two deliveries.
constexpr double kShortestIntervalForEveryStep = 0.004;
constexpr double kDefaultRefreshHz = 60.0;

std::chrono::milliseconds DisplayFrameInterval() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double refreshHz = screen && screen->refreshRate() > 1 ? screen->refreshRate() : kDefaultRefreshHz;
    return std::chrono::milliseconds(std::lround(1000.0 / refreshHz));
}

}  // namespace

FramePacer::FramePacer(Clock clock, QObject *parent) : QObject(parent), clock_(std::move(clock)) {
    frameTimer_.setInterval(DisplayFrameInterval());
    connect(&frameTimer_, &QTimer::timeout, this, &FramePacer::OnFrameDue);
}

void FramePacer::Join(PacedFrames *chart) { charts_.push_back({chart, false, Step::kNone}); }

void FramePacer::Leave(PacedFrames *chart) {
    charts_.erase(std::remove_if(charts_.begin(), charts_.end(), [chart](const Paced &p) { return p.chart == chart; }),
                  charts_.end());
    nextChart_ = 0;
}

void FramePacer::FrameWanted(PacedFrames *chart) {
    for (Paced &paced : charts_)
        if (paced.chart == chart) paced.wanted = true;
    if (!frameTimer_.isActive()) frameTimer_.start();
}

bool FramePacer::DeliveriesFlowing() const { return clock_() - lastDeliveries_ < kDeliveriesFlowingWithin; }

// A frame already waiting keeps its place while deliveries flow; once they stop nothing else would
// show it.
void FramePacer::OnFrameDue() {
    const bool flowing = DeliveriesFlowing();
    bool anyDue = false;
    for (Paced &paced : charts_) {
        if (paced.step != Step::kNone) {
            anyDue = true;
            if (!flowing) {
                paced.step = Step::kNone;
                paced.chart->PresentFrame();
            }
        } else if (paced.wanted) {
            anyDue = true;
            paced.wanted = false;
            if (flowing) paced.step = Step::kToPrepare;
            else paced.chart->PresentFrame();
        }
    }
    if (!anyDue) frameTimer_.stop();
}

// Steps go round the charts, so that at a short interval each chart's steps alternate with the others'.
void FramePacer::AfterDeliveries(double intervalSeconds) {
    lastDeliveries_ = clock_();
    const bool oneStepOnly = intervalSeconds < kShortestIntervalForEveryStep;
    while (Paced *waiting = NextWaiting()) {
        TakeStep(*waiting, waiting->step == Step::kToPrepare ? Step::kToPresent : Step::kNone);
        if (oneStepOnly) return;
    }
}

// The step is recorded before it is taken, so that a chart leaving or wanting a frame during it finds
// its entry as it will be.
void FramePacer::TakeStep(Paced &paced, Step next) {
    const Step taking = paced.step;
    PacedFrames *chart = paced.chart;
    paced.step = next;
    if (taking == Step::kToPrepare) chart->PrepareFrame();
    else chart->PresentFrame();
}

FramePacer::Paced *FramePacer::NextWaiting() {
    for (size_t turn = 0; turn < charts_.size(); ++turn) {
        const size_t index = (nextChart_ + turn) % charts_.size();
        const Step step = charts_[index].step;
        if (step != Step::kToPrepare && step != Step::kToPresent) continue;
        nextChart_ = (index + 1) % charts_.size();
        return &charts_[index];
    }
    return nullptr;
}

}  // namespace tovanek::chart
