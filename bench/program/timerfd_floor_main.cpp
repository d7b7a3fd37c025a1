// The floor under any program's ticks: a bare loop woken by a timerfd on an absolute schedule, each
// wake-up stamped, run right beside the program so that both see the same machine and load.
//
// Usage: tovanek_timerfd_floor [seconds (20)] [interval ms (1)]; prints one row in the program
// benchmark's columns, with the gaps between wake-ups in ms.
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "process_figures.h"
#include "stamp_gaps.h"

namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * kNanosecondsPerSecond + now.tv_nsec;
}

timespec TimespecOf(int64_t nanoseconds) {
    return {static_cast<time_t>(nanoseconds / kNanosecondsPerSecond),
            static_cast<long>(nanoseconds % kNanosecondsPerSecond)};
}

struct FloorRun {
    std::vector<int64_t> stamps;
    uint64_t expirations = 0;
    double seconds = 0;
    double cpuSeconds = 0;
};

// The first expiry is one interval from now and each next one a fixed step on, so that a late wake-up
// does not move the ones after it.
bool RunFloor(double seconds, int intervalMs, FloorRun &run) {
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (timer < 0) return false;
    const int64_t interval = int64_t{intervalMs} * 1'000'000;
    const auto wakeUps = static_cast<size_t>(seconds * 1000 / intervalMs);
    run.stamps.reserve(wakeUps);
    const int64_t start = Now();
    const itimerspec schedule{TimespecOf(interval), TimespecOf(start + interval)};
    if (timerfd_settime(timer, TFD_TIMER_ABSTIME, &schedule, nullptr) != 0) return false;
    const double cpuBefore = bench::CpuSeconds();
    while (run.stamps.size() < wakeUps) {
        uint64_t expired = 0;
        if (read(timer, &expired, sizeof expired) != sizeof expired) {
            if (errno == EINTR) continue;
            close(timer);
            return false;
        }
        run.stamps.push_back(Now());
        run.expirations += expired;
    }
    run.cpuSeconds = bench::CpuSeconds() - cpuBefore;
    run.seconds = static_cast<double>(Now() - start) / kNanosecondsPerSecond;
    close(timer);
    return true;
}

void PrintRow(const FloorRun &run, int intervalMs) {
    const bench::ReadPace pace = bench::PaceOf(run.stamps.data(), run.stamps.size(), 0);
    const double wakeUpsPerSecond = static_cast<double>(run.stamps.size()) / run.seconds;
    // Expirations beyond one per wake-up are slots the loop slept through.
    const uint64_t missed = run.expirations - run.stamps.size();
    std::printf("%-34s %9.1f %10.2f %7llu %7.1f %9s %10s %10s %9.3f %9.3f %9.3f\n", "floor, bare timerfd loop",
                wakeUpsPerSecond, wakeUpsPerSecond * intervalMs / 10.0, static_cast<unsigned long long>(missed),
                100.0 * run.cpuSeconds / run.seconds, "-", "-", "-", pace.gapP50Ms, pace.gapP99Ms,
                pace.gapLargestMs);
}

bool ParsePositive(const char *text, double largest, double &value) {
    char *end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value > 0 && value <= largest;
}

}  // namespace

int main(int argc, char *argv[]) {
    double seconds = 20, intervalMs = 1;
    if (argc > 3 || (argc > 1 && !ParsePositive(argv[1], 3600, seconds)) ||
        (argc > 2 && (!ParsePositive(argv[2], 1000, intervalMs) || intervalMs != static_cast<int>(intervalMs)))) {
        std::fprintf(stderr, "usage: %s [seconds > 0] [interval in whole ms > 0]\n", argv[0]);
        return 2;
    }
    FloorRun run;
    if (!RunFloor(seconds, static_cast<int>(intervalMs), run)) {
        std::perror("timerfd");
        return 1;
    }
    PrintRow(run, static_cast<int>(intervalMs));
    return 0;
}
