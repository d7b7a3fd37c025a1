// Tick delivery for the timer control.
//
// One tick per expiry read from the timerfd. Expiries older than about 50 ms are given up at once, so a
// stalled loop does not answer with a storm of stale ticks. A wake-up then delivers ticks only while
// less than one display frame has passed since it began: with slow handlers (a device slower than the
// interval) the event loop still gets its turn every frame, so the window keeps answering and a Stop
// takes effect. Every expiry given up is counted as missed and its slot left unused. Disabling disarms
// and drains the timerfd, so no tick from before a disable is ever delivered. Once a wake-up's ticks are
// delivered the after-ticks hook runs: the next tick is then furthest away, which is the time to paint.
#include "timer/timer_control.h"

#include <QEvent>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "timer/tick_stamp.h"

namespace tovanek::ui {
namespace {

constexpr double kCatchUpSeconds = 0.05;
constexpr std::chrono::milliseconds kFrameBudget{16};

chart::PointSlot currentTick;

// Marks the tick as the one being delivered for as long as its handlers run.
class TickInFlight {
public:
    TickInFlight(uint64_t slot, double intervalSeconds) { currentTick = {true, slot, intervalSeconds}; }
    ~TickInFlight() { currentTick.timed = false; }
};

}  // namespace

const chart::PointSlot &CurrentTick() { return currentTick; }

TimerControl::TimerControl(QWidget *parent) : QWidget(parent) {
    setFixedSize(0, 0);
    hide();
    if (!timerFd_.valid()) return;
    notifier_ = std::make_unique<QSocketNotifier>(timerFd_.fd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TimerControl::OnExpiry);
    Reschedule();
}

bool TimerControl::IsValidInterval(double seconds) { return std::isfinite(seconds) && seconds > 0; }

void TimerControl::setInterval(double seconds) {
    if (!IsValidInterval(seconds)) return;
    interval_ = seconds;
    Reschedule();
}

void TimerControl::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange) return;
    Reschedule();
    emit runningChanged(isEnabled());
}

void TimerControl::Reschedule() {
    ++schedule_;
    slotsSinceArm_ = 0;
    armed_ = isEnabled() && timerFd_.valid() && timerFd_.Arm(interval_);
    if (!armed_ && timerFd_.valid()) timerFd_.Disarm();
}

uint64_t TimerControl::CatchUpLimit() const {
    return static_cast<uint64_t>(std::max(1.0, std::floor(kCatchUpSeconds / interval_)));
}

void TimerControl::OnExpiry() {
    const auto wokeAt = std::chrono::steady_clock::now();
    const uint64_t expirations = timerFd_.ReadExpirations();
    if (!armed_ || expirations == 0) return;
    const uint64_t toDeliver = std::min(expirations, CatchUpLimit());
    // The oldest expiries are the ones given up, so the delivered ones keep their own slots.
    GiveUp(expirations - toDeliver);
    const uint64_t schedule = schedule_;
    for (uint64_t tick = 0; tick < toDeliver && schedule == schedule_; ++tick) {
        if (std::chrono::steady_clock::now() - wokeAt >= kFrameBudget) {
            GiveUp(toDeliver - tick);
            return;
        }
        DeliverNextSlot();
    }
    if (schedule == schedule_) emit ticksDelivered(interval_);
}

void TimerControl::GiveUp(uint64_t count) {
    missedTicks_ += count;
    slotsSinceArm_ += count;
}

void TimerControl::DeliverNextSlot() {
    if (!canDeliver_()) {
        GiveUp(1);
        return;
    }
    ++slotsSinceArm_;
    ++deliveredTicks_;
    TickInFlight inFlight(slotsSinceArm_, interval_);
    emit ticked();
}

}  // namespace tovanek::ui
