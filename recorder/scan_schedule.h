// An absolute monotonic schedule: ticks at start + n × interval, late ones counted as missed, never bursting.
#pragma once

#include <cstdint>

class ScanSchedule {
public:
    // The command line keeps both in range: an interval of at least 1 ms and an end the clock can count to.
    ScanSchedule(double intervalMs, double durationSeconds);
    enum class Wake { Tick, Stop, Input };
    // Waits until the next tick is due (Tick), the duration is over or `stopDescriptor` became readable
    // (Stop), or `inputDescriptor` became readable first (Input; the tick is still to come).
    Wake WaitForTick(int stopDescriptor, int inputDescriptor = -1);
    // Seconds since the start on the monotonic clock.
    double Elapsed() const;
    uint64_t Missed() const { return missed_; }

private:
    const int64_t start_;
    const int64_t interval_;
    const int64_t end_;  // 0: no end
    int64_t next_;
    uint64_t missed_ = 0;
};
