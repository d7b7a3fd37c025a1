// Waiting on descriptors until a deadline of the monotonic clock.
#pragma once

#include <cstdint>
#include <initializer_list>

constexpr int64_t kNoDeadline = INT64_MAX;

// Waits until one of `descriptors` can be read (true) or CLOCK_MONOTONIC reaches `deadline`, in
// nanoseconds (false). A signal does not end the wait; its handler makes a descriptor readable.
bool WaitForReadable(std::initializer_list<int> descriptors, int64_t deadline);
// The same, saying which: the position in `descriptors` of the first readable one, or -1 at the deadline.
// A negative descriptor is passed over.
int WaitForFirstReadable(std::initializer_list<int> descriptors, int64_t deadline);
int64_t MonotonicNow();
