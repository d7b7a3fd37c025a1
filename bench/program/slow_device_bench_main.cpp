// Responsiveness with a device slower than the interval: group A at 1 ms on a simulated device whose
// every read takes 20 ms. Events posted from another thread, as input from the display would arrive,
// are timed from posting to delivery: plain events give the window's answer time, and one that presses
// Stop gives the time until the acquisition has stopped.
//
// Usage (offscreen or under a display): tovanek_slow_device_bench [seconds of answer probes (10)]
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "control_catalogue.h"
#include "program_run.h"
#include "timer/timer_control.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures how the window answers while group A's reads outlast its interval. Bench runs as the
// script on the event loop's thread, where the LatencyProbe also lives. Helper threads post
// stamped events to that probe, which turns each into a wait in milliseconds. One acquisition
// serves the plain probes, then every stop round starts its own, and the figures are printed
// before the window closes.
constexpr int kChannels = 32;
constexpr int kReadDelayMs = 20;
constexpr int kStopRounds = 5;
// Not a multiple of the read time, so probes meet a read at shifting points: 37, 74 and 111 ms
// fall 17, 14 and 11 ms into a 20 ms cycle.
constexpr auto kProbeSpacing = std::chrono::milliseconds(37);

// Carries its posting time; delivering it notes how long it waited and, when asked, presses Stop.
class StampedEvent : public QEvent {
public:
    static inline const Type kType = static_cast<Type>(registerEventType());
    explicit StampedEvent(bool pressStop) : QEvent(kType), postedAt(Clock::now()), pressStop(pressStop) {}
    // Set in the constructor, on the posting thread, so the wait includes the time spent in the
    // queue.
    const Clock::time_point postedAt;
    const bool pressStop;
};

// Qt delivers posted events on the thread the receiver lives in, so the two vectors are filled and
// read on one thread and need no lock.
class LatencyProbe : public QObject {
public:
    std::vector<double> answerMs;
    std::vector<double> stopMs;

    bool event(QEvent *event) override {
        if (event->type() != StampedEvent::kType) return QObject::event(event);
        const auto &stamped = static_cast<const StampedEvent &>(*event);
        // The click runs Stop's handlers before it returns, and the clock is read afterwards, so
        // their time counts in the stop latency.
        if (stamped.pressStop) bench::Press(PANEL_STOP);
        const double waitedMs = std::chrono::duration<double, std::milli>(Clock::now() - stamped.postedAt).count();
        (stamped.pressStop ? stopMs : answerMs).push_back(waitedMs);
        return true;
    }
};

bool UseSlowAndNormalDevice() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char folder[] = "/tmp/tovanek-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    const std::string path = std::string(folder) + "/daq.toml";
    std::ofstream file(path);
    // In TOML the faults table belongs to the latest [[sim]] entry, so it has to stay between the
    // two devices: only Slow gets the delay.
    file << "[[sim]]\nname = \"Slow\"\nchannels = " << kChannels << "\n[sim.faults]\nread_delay_ms = " << kReadDelayMs
         << "\n[[sim]]\nname = \"Sim2\"\nchannels = " << kChannels << "\n";
    // Flushing before the check brings out write errors that buffering would hide.
    if (!file.flush()) return false;
    setenv("TOVANEK_DAQ_CONFIG", path.c_str(), 1);
    setenv("TOVANEK_DAQ_IIO", "0", 1);
    return true;
}

// Events keep flowing between the checks. There is no time limit, so the condition must be one
// that those events bring about.
void WaitUntil(const std::function<bool()> &done) {
    while (!done()) bench::Pause(5);
}

void ProbeAnswers(LatencyProbe &probe, double seconds) {
    std::atomic<bool> probing{true};
    std::thread poster([&] {
        while (probing) {
            // Qt owns a posted event and deletes it after delivery.
            QCoreApplication::postEvent(&probe, new StampedEvent(false));
            std::this_thread::sleep_for(kProbeSpacing);
        }
    });
    bench::Pause(static_cast<int>(seconds * 1000));
    probing = false;
    // The thread uses probing and the probe by reference, so it must end before this function
    // returns.
    poster.join();
}

void ProbeStops(LatencyProbe &probe) {
    for (int round = 0; round < kStopRounds; ++round) {
        bench::Press(PANEL_START);
        std::thread poster([&] {
            // Gives the acquisition a second to run before Stop is posted.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            QCoreApplication::postEvent(&probe, new StampedEvent(true));
        });
        // Each round adds one entry: round 0 waits for the first, round 1 for the second.
        WaitUntil([&] { return probe.stopMs.size() > static_cast<size_t>(round); });
        poster.join();
    }
}

// Takes a copy, so sorting leaves the caller's order alone. The index is cut down: with 11 values,
// 0.95 gives 9.5 and picks index 9, the tenth smallest.
double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void PrintFigures(const LatencyProbe &probe, uint64_t delivered, uint64_t missed, double seconds) {
    std::printf("group A at 1 ms on a device with %d ms reads (%d channels), group B on %d channels\n", kReadDelayMs,
                kChannels, kChannels);
    std::printf("answer time, %zu posted events: median %.1f ms, 95th %.1f ms, max %.1f ms\n",
                probe.answerMs.size(), Percentile(probe.answerMs, 0.5), Percentile(probe.answerMs, 0.95),
                Percentile(probe.answerMs, 1.0));
    std::printf("Stop latency, %zu rounds:", probe.stopMs.size());
    for (double ms : probe.stopMs) std::printf(" %.1f", ms);
    std::printf(" ms (max %.1f ms)\n", Percentile(probe.stopMs, 1.0));
    std::printf("ticks while probing: %.1f delivered/s, %.1f missed/s\n", delivered / seconds, missed / seconds);
}

void Bench(double seconds) {
    LatencyProbe probe;
    bench::SetNumber(PANEL_INTERVAL_A, 1);
    bench::SetText(PANEL_CHANNEL_A, QString("Slow/ai0:%1").arg(kChannels - 1));
    bench::SetText(PANEL_CHANNEL_B, QString("Sim2/ai0:%1").arg(kChannels - 1));
    bench::Press(PANEL_START);
    bench::Pause(500);
    // The counters are running totals; taking them after the half second keeps the start-up out of
    // the rates.
    const uint64_t deliveredBefore = bench::Timer().deliveredTicks();
    const uint64_t missedBefore = bench::Timer().missedTicks();
    ProbeAnswers(probe, seconds);
    const uint64_t delivered = bench::Timer().deliveredTicks() - deliveredBefore;
    const uint64_t missed = bench::Timer().missedTicks() - missedBefore;
    bench::Press(PANEL_STOP);
    ProbeStops(probe);
    PrintFigures(probe, delivered, missed, seconds);
    bench::CloseWindow();
}

}  // namespace

int main(int argc, char *argv[]) {
    const double seconds = argc > 1 ? std::strtod(argv[1], nullptr) : 10;
    // Written as a negation so that NaN is refused too; text without a number parses as 0 and is
    // refused as well.
    if (!(seconds > 0 && seconds <= 3600)) {
        std::fprintf(stderr, "usage: %s [seconds of answer probes, > 0]\n", argv[0]);
        return 2;
    }
    if (!UseSlowAndNormalDevice()) {
        std::fprintf(stderr, "%s: cannot write the driver configuration under /tmp\n", argv[0]);
        return 2;
    }
    const int status = bench::RunProgram([&] { Bench(seconds); });
    return status == 0 ? 0 : 1;
}
