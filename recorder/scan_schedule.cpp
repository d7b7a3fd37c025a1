// Tick pacing on CLOCK_MONOTONIC with TIMER_ABSTIME, so that sleeping never drifts.
#include "scan_schedule.h"

#include <cerrno>

namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

timespec asTimespec(int64_t nanoseconds) {
    return timespec{static_cast<time_t>(nanoseconds / kNanosecondsPerSecond),
                    static_cast<long>(nanoseconds % kNanosecondsPerSecond)};
}

}  // namespace

ScanSchedule::ScanSchedule(double intervalMs, double durationSeconds)
    : start_(now()), interval_(static_cast<int64_t>(intervalMs * 1e6)),
      end_(durationSeconds > 0 ? start_ + static_cast<int64_t>(durationSeconds * 1e9) : 0), next_(start_) {}

int64_t ScanSchedule::now() const {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

double ScanSchedule::Elapsed() const { return static_cast<double>(now() - start_) / 1e9; }

bool ScanSchedule::WaitForTick() {
    // A tick whose whole interval has passed is missed; the one still due runs late, once.
    const int64_t late = now() - next_;
    if (late >= interval_) {
        const int64_t skipped = late / interval_;
        missed_ += static_cast<uint64_t>(skipped);
        next_ += skipped * interval_;
    }
    if (end_ != 0 && next_ >= end_) return false;
    const timespec due = asTimespec(next_);
    if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) return false;
    next_ += interval_;
    return true;
}
