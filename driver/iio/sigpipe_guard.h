// Keeps a write to a connection that the other side has closed from killing the host program.
//
// libiio writes to its sockets without asking the kernel to spare the SIGPIPE, whose default
// action ends the process. A library must not change the program's signal handlers, so the
// signal is blocked on the calling thread for the length of a network operation and a SIGPIPE
// raised meanwhile is taken off the thread again; libiio sees the failed write as EPIPE.
#pragma once

#include <signal.h>

namespace tovanek::daq::iio {

class SigpipeGuard {
public:
    SigpipeGuard();
    ~SigpipeGuard();
    SigpipeGuard(const SigpipeGuard &) = delete;
    SigpipeGuard &operator=(const SigpipeGuard &) = delete;

private:
    sigset_t previousMask_;
    bool wasPending_;
};

}  // namespace tovanek::daq::iio
