// Self-pipe: the signal handler only writes a byte, and the event loop turns the byte into a Qt signal.
//
// A second Ctrl+C soon after the first ends the process at once, as terminal programs do, for when the
// loop is stuck and the first one cannot be served.
#include "termination_signals.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

namespace tovanek::ui {
namespace {

constexpr int64_t kSecondInterruptWindowNs = 2'000'000'000;

int pipeEnds[2] = {-1, -1};
// When the last Ctrl+C arrived, 0 for never; written only by the handler.
std::atomic<int64_t> lastInterruptNs{0};
static_assert(std::atomic<int64_t>::is_always_lock_free, "the signal handler needs a lock-free clock");

int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// SIGINT is blocked while its handler runs, so the re-raised one ends the process as soon as it returns.
void EndAtOnceOnSecondInterrupt(int signalNumber) {
    if (signalNumber != SIGINT) return;
    const int64_t now = MonotonicNs();
    const int64_t previous = lastInterruptNs.exchange(now);
    if (previous == 0 || now - previous >= kSecondInterruptWindowNs) return;
    signal(SIGINT, SIG_DFL);
    raise(SIGINT);
}

void OnSignal(int signalNumber) {
    const int savedErrno = errno;
    EndAtOnceOnSecondInterrupt(signalNumber);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

bool InstallHandler(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = SA_RESTART;
    return sigaction(signalNumber, &action, nullptr) == 0;
}

void RestoreDefault(int signalNumber) { std::signal(signalNumber, SIG_DFL); }

}  // namespace

TerminationSignals::TerminationSignals() {
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (!InstallHandler(SIGINT) || !InstallHandler(SIGTERM)) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::Drain);
}

TerminationSignals::~TerminationSignals() {
    RestoreDefault(SIGINT);
    RestoreDefault(SIGTERM);
    lastInterruptNs = 0;
    notifier_.reset();
    for (int &end : pipeEnds) {
        if (end >= 0) close(end);
        end = -1;
    }
}

void TerminationSignals::Drain() {
    char bytes[64];
    bool received = false;
    while (read(pipeEnds[0], bytes, sizeof bytes) > 0) received = true;
    if (received) emit terminationRequested();
}

}  // namespace tovanek::ui
