// Tick pacing against absolute deadlines on CLOCK_MONOTONIC, so that waiting never drifts.
#include "scan_schedule.h"

#include "readable_wait.h"

ScanSchedule::ScanSchedule(double intervalMs, double durationSeconds)
    : start_(MonotonicNow()), interval_(static_cast<int64_t>(intervalMs * 1e6)),
      end_(durationSeconds > 0 ? start_ + static_cast<int64_t>(durationSeconds * 1e9) : 0), next_(start_) {}

double ScanSchedule::Elapsed() const { return static_cast<double>(MonotonicNow() - start_) / 1e9; }

ScanSchedule::Wake ScanSchedule::WaitForTick(int stopDescriptor, int inputDescriptor) {
    // A tick whose whole interval has passed is missed; the one still due runs late, once.
    const int64_t late = MonotonicNow() - next_;
    if (late >= interval_) {
        const int64_t skipped = late / interval_;
        missed_ += static_cast<uint64_t>(skipped);
        next_ += skipped * interval_;
    }
    if (end_ != 0 && next_ >= end_) return Wake::Stop;
    const int woken = WaitForFirstReadable({stopDescriptor, inputDescriptor}, next_);
    if (woken == 0) return Wake::Stop;
    if (woken == 1) return Wake::Input;
    next_ += interval_;
    return Wake::Tick;
}
