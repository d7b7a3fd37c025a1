// A paused span never leaves the history held: its right edge stays between the oldest point that fills
// the width and the newest point, so scrolling always shows data.
#include "chart/chart_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovanek::chart {
namespace {

// A value range narrower than this (relative to its size) would make the axis labels meaningless.
constexpr double kNarrowestRange = 1e-9;

}  // namespace

VisibleSpan ChartView::Span(const LiveSpan &live) const {
    if (paused_) return frozen_;
    return {live.newestIndex, live.pointsPerScreen, live.yMinimum, live.yMaximum};
}

void ChartView::SetPaused(const LiveSpan &live, bool paused) {
    if (paused == paused_) return;
    if (paused) {
        PauseAtLive(live);
    } else {
        paused_ = false;
        emit pausedChanged(false);
    }
    emit changed();
}

void ChartView::PauseAtLive(const LiveSpan &live) {
    if (paused_) return;
    frozen_ = Span(live);
    paused_ = true;
    emit pausedChanged(true);
}

void ChartView::Show(const LiveSpan &live, double rightIndex, double points) {
    const int64_t held = std::max<int64_t>(1, live.newestIndex - live.oldestIndex + 1);
    // A span is counted in int points: a summarised history of billions of points is viewed in parts.
    const double widest = static_cast<double>(std::min<int64_t>(std::max<int64_t>(held, live.pointsPerScreen), std::numeric_limits<int>::max()));
    frozen_.points = static_cast<int>(std::lround(std::clamp(points, double{kFewestPoints}, widest)));
    const double earliest = std::min<double>(live.newestIndex, live.oldestIndex + frozen_.points - 1);
    frozen_.rightIndex = std::llround(std::clamp(rightIndex, earliest, static_cast<double>(live.newestIndex)));
    emit changed();
}

void ChartView::ScrollBy(const LiveSpan &live, double points) {
    PauseAtLive(live);
    Show(live, static_cast<double>(frozen_.rightIndex) + points, frozen_.points);
}

void ChartView::ZoomTime(const LiveSpan &live, double factor, double anchorIndex) {
    PauseAtLive(live);
    Show(live, anchorIndex + (static_cast<double>(frozen_.rightIndex) - anchorIndex) * factor, frozen_.points * factor);
}

void ChartView::ZoomValues(const LiveSpan &live, double factor, double anchorValue) {
    PauseAtLive(live);
    const double lowest = anchorValue - (anchorValue - frozen_.yMinimum) * factor;
    const double highest = anchorValue + (frozen_.yMaximum - anchorValue) * factor;
    if (std::isfinite(lowest) && std::isfinite(highest) && highest - lowest > kNarrowestRange * std::max(1.0, std::abs(highest))) {
        frozen_.yMinimum = lowest;
        frozen_.yMaximum = highest;
    }
    emit changed();
}

void ChartView::ZoomTo(const LiveSpan &live, double firstIndex, double lastIndex, double lowest, double highest) {
    PauseAtLive(live);
    if (lowest > highest) std::swap(lowest, highest);
    if (highest - lowest > kNarrowestRange * std::max(1.0, std::abs(highest))) {
        frozen_.yMinimum = lowest;
        frozen_.yMaximum = highest;
    }
    if (firstIndex > lastIndex) std::swap(firstIndex, lastIndex);
    Show(live, lastIndex, lastIndex - firstIndex);
}

void ChartView::CentreOn(const LiveSpan &live, double index) {
    PauseAtLive(live);
    Show(live, index + (frozen_.points - 1) / 2.0, frozen_.points);
}

void ChartView::ResetZoom(const LiveSpan &live) {
    if (!paused_) return;
    frozen_.yMinimum = live.yMinimum;
    frozen_.yMaximum = live.yMaximum;
    Show(live, frozen_.rightIndex, live.pointsPerScreen);
}

}  // namespace tovanek::chart
