// poll() with a time-out computed again after every interruption, so that the deadline stays absolute.
#include "readable_wait.h"

#include <ctime>
#include <poll.h>
#include <vector>

namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

int64_t MonotonicNow() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

bool WaitForReadable(std::initializer_list<int> descriptors, int64_t deadline) {
    return WaitForFirstReadable(descriptors, deadline) >= 0;
}

int WaitForFirstReadable(std::initializer_list<int> descriptors, int64_t deadline) {
    std::vector<pollfd> polled;
    for (const int descriptor : descriptors) polled.push_back({descriptor, POLLIN, 0});
    for (;;) {
        const int64_t left = deadline == kNoDeadline ? -1 : deadline - MonotonicNow();
        if (deadline != kNoDeadline && left <= 0) return -1;
        const timespec timeout{static_cast<time_t>(left / kNanosecondsPerSecond),
                               static_cast<long>(left % kNanosecondsPerSecond)};
        const int ready = ppoll(polled.data(), polled.size(), left < 0 ? nullptr : &timeout, nullptr);
        // Anything else is an interruption or a time-out, which the next turn tells apart by the clock.
        for (size_t i = 0; ready > 0 && i < polled.size(); ++i)
            if (polled[i].revents != 0) return static_cast<int>(i);
    }
}
