// Self-pipe: the signal handler only writes a byte, and the event loop turns the byte into a Qt signal.
#include "termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tovanek::ui {
namespace {

int pipeEnds[2] = {-1, -1};

void OnSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

bool InstallHandler(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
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
