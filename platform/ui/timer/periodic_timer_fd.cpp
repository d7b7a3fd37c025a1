// timerfd set-up: seconds as a double become a timespec, never rounding a positive period down to zero.
#include "timer/periodic_timer_fd.h"

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cmath>

namespace tovanek::ui {
namespace {

// Arm converts the period, adds it to the current monotonic time and sets an absolute schedule.
// ReadExpirations then collects the count of expiries, and Arm and Disarm call it too, to discard
// old ones.
constexpr long kNanosecondsPerSecond = 1'000'000'000L;

timespec ToTimespec(double seconds) {
    const double whole = std::floor(seconds);
    timespec value{};
    value.tv_sec = static_cast<time_t>(whole);
    value.tv_nsec = static_cast<long>(std::llround((seconds - whole) * kNanosecondsPerSecond));
    // Rounding can reach a full second: 0.9999999999 gives 1,000,000,000 ns, carried to 1 s and 0
    // ns.
    if (value.tv_nsec >= kNanosecondsPerSecond) {
        ++value.tv_sec;
        value.tv_nsec -= kNanosecondsPerSecond;
    }
    // A timerfd takes a zero first expiry as "disarm" and a zero interval as "fire once".
    if (value.tv_sec == 0 && value.tv_nsec == 0) value.tv_nsec = 1;
    return value;
}

timespec Sum(timespec a, timespec b) {
    timespec sum{a.tv_sec + b.tv_sec, a.tv_nsec + b.tv_nsec};
    // Both parts are below one second, so a single carry is enough.
    if (sum.tv_nsec >= kNanosecondsPerSecond) {
        ++sum.tv_sec;
        sum.tv_nsec -= kNanosecondsPerSecond;
    }
    return sum;
}

}  // namespace

PeriodicTimerFd::PeriodicTimerFd() : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}

PeriodicTimerFd::~PeriodicTimerFd() {
    if (fd_ >= 0) close(fd_);
}

bool PeriodicTimerFd::Arm(double periodSeconds) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    itimerspec schedule{};
    schedule.it_interval = ToTimespec(periodSeconds);
    schedule.it_value = Sum(now, schedule.it_interval);
    ReadExpirations();
    return timerfd_settime(fd_, TFD_TIMER_ABSTIME, &schedule, nullptr) == 0;
}

void PeriodicTimerFd::Disarm() {
    const itimerspec stopped{};
    timerfd_settime(fd_, 0, &stopped, nullptr);
    ReadExpirations();
}

uint64_t PeriodicTimerFd::ReadExpirations() {
    uint64_t expirations = 0;
    // The descriptor is non-blocking, so with nothing expired the read fails at once and gives 0.
    if (read(fd_, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations)) return 0;
    return expirations;
}

}  // namespace tovanek::ui
