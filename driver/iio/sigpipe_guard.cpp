// Keeps a write to a connection that the other side has closed from killing the host program.
#include "sigpipe_guard.h"

#include <pthread.h>

#include <ctime>

namespace tovanek::daq::iio {
namespace {

sigset_t onlySigpipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

bool sigpipePending() {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

SigpipeGuard::SigpipeGuard() : previousMask_(), wasPending_(sigpipePending()) {
    const sigset_t sigpipe = onlySigpipe();
    pthread_sigmask(SIG_BLOCK, &sigpipe, &previousMask_);
}

// A SIGPIPE that was pending before belongs to someone else and stays.
SigpipeGuard::~SigpipeGuard() {
    if (!wasPending_ && sigpipePending()) {
        const sigset_t sigpipe = onlySigpipe();
        const timespec noWait{};
        sigtimedwait(&sigpipe, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace tovanek::daq::iio
