// Tick delivery for the timer control.
//
// One tick per expiry read from the timerfd, but no more than about 50 ms worth per wake-up so that a
// stalled loop does not answer with a storm; the surplus is counted as missed. Disabling disarms and
// drains the timerfd, so no tick from before a disable is ever delivered.
#include "timer/timer_control.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

#include "callback_dispatcher.h"
#include "timer/tick_stamp.h"

namespace tovanek::ui {
namespace {

constexpr double kCatchUpSeconds = 0.05;

TickStamp currentTick;

// Marks the tick as the one being delivered for as long as its handlers run.
class TickInFlight {
public:
    TickInFlight(uint64_t slot, double intervalSeconds) { currentTick = {true, slot, intervalSeconds}; }
    ~TickInFlight() { currentTick.active = false; }
};

}  // namespace

const TickStamp &CurrentTick() { return currentTick; }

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
    if (event->type() == QEvent::EnabledChange) Reschedule();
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
    const uint64_t expirations = timerFd_.ReadExpirations();
    if (!armed_ || expirations == 0) return;
    const uint64_t toDeliver = std::min(expirations, CatchUpLimit());
    // The oldest expiries are the ones given up, so the delivered ones keep their own slots.
    missedTicks_ += expirations - toDeliver;
    slotsSinceArm_ += expirations - toDeliver;
    const uint64_t schedule = schedule_;
    for (uint64_t tick = 0; tick < toDeliver && schedule == schedule_; ++tick) {
        ++slotsSinceArm_;
        // Inside a callback's own event loop (a message box) a tick cannot reach the program.
        if (InsideCallback()) {
            ++missedTicks_;
            continue;
        }
        ++deliveredTicks_;
        TickInFlight inFlight(slotsSinceArm_, interval_);
        emit ticked();
    }
}

}  // namespace tovanek::ui
