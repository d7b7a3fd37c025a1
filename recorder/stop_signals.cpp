// A self-pipe: the handler only records the signal and writes one byte, both safe in a signal handler.
#include "stop_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t stopSignal = 0;
int pipeEnds[2] = {-1, -1};

void onStopSignal(int signal) {
    const int savedErrno = errno;
    if (stopSignal == 0) stopSignal = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

bool CatchStopSignals() {
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

int StopSignalNumber() { return stopSignal; }

int StopSignalDescriptor() { return pipeEnds[0]; }
