// A Linux timerfd on CLOCK_MONOTONIC with an absolute periodic schedule, owned as a file descriptor.
#ifndef TOVANEK_UI_PERIODIC_TIMER_FD_H
#define TOVANEK_UI_PERIODIC_TIMER_FD_H

#include <cstdint>

namespace tovanek::ui {

class PeriodicTimerFd {
public:
    PeriodicTimerFd();
    ~PeriodicTimerFd();
    PeriodicTimerFd(const PeriodicTimerFd &) = delete;
    PeriodicTimerFd &operator=(const PeriodicTimerFd &) = delete;

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // First expiry one period from now, then every period on that fixed schedule.
    bool Arm(double periodSeconds);
    // Stops the schedule and throws away expiries not yet read.
    void Disarm();
    // Expiries since the last read; 0 when there are none.
    uint64_t ReadExpirations();

private:
    int fd_;
};

}  // namespace tovanek::ui

#endif
