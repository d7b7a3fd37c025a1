// The reading thread and its hand-over: results cross under the mutex, the eventfd only wakes the waiter.
#include "scan_reader.h"

#include <cerrno>
#include <csignal>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

#include "driver_text.h"
#include "tovanek_daq.h"

// Runs one driver read per Begin() on a second thread and signals its end through an eventfd.
// Begin() sets `pending_` and wakes readOnRequest, which reads with the mutex released, stores the
// outcome under it and then writes the descriptor. The samples and failure text are filled without
// the lock, so look at them only after End() and before the next Begin(). Open() has to succeed
// before the first Begin().
ScanReader::ScanReader(uint32_t task, uint32_t channels, double timeoutSeconds)
    : task_(task), timeoutSeconds_(timeoutSeconds), values_(channels) {}

ScanReader::~ScanReader() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        requested_.notify_one();
        thread_.join();
    }
    // Closed only after the join, because the thread writes to it when a read ends.
    if (doneDescriptor_ >= 0) close(doneDescriptor_);
}

bool ScanReader::Open() {
    doneDescriptor_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (doneDescriptor_ < 0) return false;
    // The thread inherits a mask without the stop signals, so that none interrupts a call inside the driver.
    sigset_t stopSignals;
    sigset_t previous;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
    bool started = true;
    try {
        thread_ = std::thread(&ScanReader::readOnRequest, this);
    } catch (const std::system_error &failure) {
        errno = failure.code().value();
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}

void ScanReader::Begin() {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
        busy_ = true;
    }
    requested_.notify_one();
}

bool ScanReader::End() {
    uint64_t count = 0;
    // Takes the eventfd's count back to 0, so the descriptor stays unreadable until the next read
    // ends.
    [[maybe_unused]] const ssize_t taken = read(doneDescriptor_, &count, sizeof count);
    std::lock_guard lock(mutex_);
    return succeeded_;
}

bool ScanReader::Busy() {
    std::lock_guard lock(mutex_);
    return busy_;
}

void ScanReader::readOnRequest() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The condition also catches a request made before the thread got here, whose notification
        // found nobody waiting.
        requested_.wait(lock, [this] { return pending_ || quit_; });
        if (quit_) return;
        pending_ = false;
        lock.unlock();
        const bool succeeded = readOneScan();
        lock.lock();
        succeeded_ = succeeded;
        // Cleared before the descriptor is written, so whoever that wakes finds Busy() false.
        busy_ = false;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(doneDescriptor_, &one, sizeof one);
    }
}

bool ScanReader::readOneScan() {
    int32_t scans = 0;
    // A status without an error is not enough: a read that brings no scan counts as failed too.
    const bool succeeded = DaqReadAnalog(task_, 1, timeoutSeconds_, DAQ_VAL_GROUP_BY_SCAN_NUMBER, values_.data(),
                                         static_cast<uint32_t>(values_.size()), &scans, nullptr) >= 0 &&
                           scans == 1;
    if (!succeeded) failure_ = DriverErrorText();
    return succeeded;
}
