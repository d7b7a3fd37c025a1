// The panel's timer control: an invisible widget whose `enabled` state and `interval` drive a timerfd.
#ifndef TOVANEK_UI_TIMER_CONTROL_H
#define TOVANEK_UI_TIMER_CONTROL_H

#include <QSocketNotifier>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "timer/periodic_timer_fd.h"

namespace tovanek::ui {

class TimerControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double interval READ interval WRITE setInterval)
    Q_PROPERTY(qulonglong deliveredTicks READ deliveredTicks)
    Q_PROPERTY(qulonglong missedTicks READ missedTicks)

public:
    explicit TimerControl(QWidget *parent = nullptr);

    double interval() const { return interval_; }
    // Ignored unless the interval is positive and finite (see IsValidInterval).
    void setInterval(double seconds);
    static bool IsValidInterval(double seconds);
    quint64 deliveredTicks() const { return deliveredTicks_; }
    quint64 missedTicks() const { return missedTicks_; }
    // Asked before each tick: a tick that cannot be delivered now (a callback's own event loop is
    // running) counts as missed, as a late tick would.
    void SetDeliveryGate(std::function<bool()> canDeliver) { canDeliver_ = std::move(canDeliver); }

signals:
    void ticked();
    // A wake-up's ticks were all delivered: the moment the next tick is furthest away, so work done
    // now (a chart's frame) delays no read.
    void ticksDelivered(double intervalSeconds);
    // The timer was enabled or disabled: whatever the panel ties to its running follows.
    void runningChanged(bool running);

protected:
    void changeEvent(QEvent *event) override;

private:
    void Reschedule();
    void OnExpiry();
    void GiveUp(uint64_t count);
    void DeliverNextSlot();
    uint64_t CatchUpLimit() const;

    PeriodicTimerFd timerFd_;
    std::function<bool()> canDeliver_ = [] { return true; };
    std::unique_ptr<QSocketNotifier> notifier_;
    double interval_ = 1.0;
    // Bumped on every re-arm or disarm, so a running burst of ticks can tell that it must stop.
    uint64_t schedule_ = 0;
    bool armed_ = false;
    // Schedule slots consumed since the last arm, delivered or missed.
    uint64_t slotsSinceArm_ = 0;
    quint64 deliveredTicks_ = 0;
    quint64 missedTicks_ = 0;
};

}  // namespace tovanek::ui

#endif
