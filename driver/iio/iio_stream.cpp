// The sample clock of an IIO device running for one task: a reader thread refills the device's
// IIO buffer into the driver's own ring, and the task's reads take from the ring.
#include "iio_stream.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "iio_status.h"
#include "sample_ring.h"
#include "sigpipe_guard.h"
#include "tovanek_daq.h"

namespace tovanek::daq::iio {
namespace {

using std::chrono::milliseconds;

// A refill brings about this much of the signal: short enough for a live chart, long enough that
// a refill's own cost stays small next to the samples it brings.
constexpr double kRefillSeconds = 0.01;
constexpr size_t kLargestRefillScans = 65536;
// The context's time-out: the longest a refill waits for its block before the device (local) is
// looked for, or the machine (remote) is given up. At least three blocks' worth, so that a slow
// rate never times out while the device is fine.
constexpr milliseconds kShortestTimeout{2000};

std::string number(double value) {
    std::ostringstream text;
    text.precision(10);
    text << value;
    return text.str();
}

size_t scansPerRefill(double rate, uint64_t bufferLength) {
    const double wanted = std::round(rate * kRefillSeconds);
    const double fitting = std::max(1.0, std::floor(static_cast<double>(bufferLength) / 4.0));
    return static_cast<size_t>(std::clamp(wanted, 1.0, std::min(fitting, double(kLargestRefillScans))));
}

milliseconds refillTimeout(double rate, size_t scans) {
    const double blockMilliseconds = 1000.0 * static_cast<double>(scans) / rate;
    return std::max(kShortestTimeout, milliseconds(static_cast<int64_t>(std::ceil(3.0 * blockMilliseconds))));
}

class IioStream final : public SampleStream {
public:
    IioStream(StreamSource source, uint64_t bufferLength)
        : source_(std::move(source)), ring_(source_.channels.size(), bufferLength),
          scansPerRefill_(scansPerRefill(source_.rate, bufferLength)),
          timeout_(refillTimeout(source_.rate, scansPerRefill_)) {}

    ~IioStream() override { stop(); }

    double rate() const override { return source_.rate; }

    void start() override {
        stop();
        const std::lock_guard guard(lock_);
        ring_.reset();
        failure_ = DAQ_SUCCESS;
        failureText_.clear();
        stopping_ = false;
        try {
            reader_ = std::thread(&IioStream::run, this);
        } catch (const std::system_error &failure) {
            failLocked(DAQ_ERROR_READ_FAILED, "cannot start the thread reading device \"" + source_.deviceName +
                                                  "\": " + failure.what());
        }
    }

    void stop() override {
        {
            const std::lock_guard guard(lock_);
            stopping_ = true;
            if (buffer_ != nullptr) {
                iio_buffer_cancel(buffer_);
            }
        }
        if (reader_.joinable()) {
            reader_.join();
        }
    }

    uint64_t acquired() const override {
        const std::lock_guard guard(lock_);
        return ring_.acquired();
    }

    uint64_t position() const override {
        const std::lock_guard guard(lock_);
        return ring_.position();
    }

    int32_t ready(uint64_t &count, std::string &error) override {
        const std::lock_guard guard(lock_);
        if (failure_ == DAQ_SUCCESS && ring_.overflowed()) {
            reportLost();
        }
        error = failureText_;
        count = failure_ == DAQ_SUCCESS ? ring_.waiting() : 0;
        return failure_;
    }

    Instant expectedReadyAt(uint64_t count) const override {
        const std::lock_guard guard(lock_);
        const uint64_t missing = count > ring_.waiting() ? count - ring_.waiting() : 0;
        const auto wait = std::chrono::duration<double>(static_cast<double>(missing) / source_.rate);
        return std::chrono::steady_clock::now() +
               std::max<std::chrono::steady_clock::duration>(
                   milliseconds(1), std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait));
    }

    void take(uint64_t count, double *values, size_t channelStride, size_t sampleStride) override {
        const std::lock_guard guard(lock_);
        ring_.take(count, values, channelStride, sampleStride);
    }

private:
    void run() {
        const SigpipeGuard sigpipe;
        BufferReader reader;
        std::string error;
        const int32_t status = reader.open(source_, scansPerRefill_, timeout_, error);
        if (status < 0) {
            fail(status, error);
            return;
        }
        if (publishBuffer(reader.buffer())) {
            stream(reader);
        }
        publishBuffer(nullptr);
    }

    // Makes the buffer cancellable by stop; false when a stop already came.
    bool publishBuffer(iio_buffer *buffer) {
        const std::lock_guard guard(lock_);
        buffer_ = buffer;
        return !stopping_;
    }

    void stream(BufferReader &reader) {
        std::vector<double> scans;
        for (;;) {
            const ssize_t result = reader.refill(scans);
            const std::lock_guard guard(lock_);
            if (stopping_) {
                return;
            }
            if (result < 0 && !mayGoOn(static_cast<int>(result))) {
                return;
            }
            if (result > 0) {
                ring_.push(scans.data(), static_cast<uint64_t>(result));
            }
        }
    }

    // A local device that sends nothing for a while is waited for as long as it is there; any
    // other failure ends the stream. Called under the lock.
    bool mayGoOn(int result) {
        const bool timedOut = -result == ETIMEDOUT;
        const bool local = source_.uri.empty();
        if (local && timedOut && localDevicePresent(source_.iioId)) {
            return true;
        }
        const std::string device = "device \"" + source_.deviceName + "\"";
        if (local && !localDevicePresent(source_.iioId)) {
            failLocked(DAQ_ERROR_DEVICE_GONE, device + " is gone: this machine no longer offers " + source_.iioId +
                                                  " (its buffer read failed: " + describeIioError(result) + ")");
        } else if (timedOut) {
            failLocked(DAQ_ERROR_DEVICE_GONE, device + " is gone: " + source_.description + " sent nothing for " +
                                                  number(double(timeout_.count()) / 1000.0) + " s while streaming");
        } else if (statusFromIioError(result) == DAQ_ERROR_DEVICE_GONE) {
            failLocked(DAQ_ERROR_DEVICE_GONE, device + " is gone: reading its buffer from " + source_.description +
                                                  " failed (" + describeIioError(result) + ")");
        } else {
            failLocked(DAQ_ERROR_READ_FAILED, "reading the buffer of " + device + " from " + source_.description +
                                                  " failed (" + describeIioError(result) + ")");
        }
        return false;
    }

    void reportLost() {
        const uint64_t length = ring_.capacity();
        failLocked(DAQ_ERROR_SAMPLES_LOST,
                   std::to_string(ring_.lost()) + " samples per channel were lost after sample " +
                       std::to_string(ring_.position()) + ": the buffer holds " + std::to_string(length) +
                       " samples per channel (" + number(double(length) / source_.rate) + " s at " +
                       number(source_.rate) +
                       " S/s) and the caller read too late; read more often or give the task a longer buffer. "
                       "Stop and start the task to go on");
    }

    void fail(int32_t status, std::string text) {
        const std::lock_guard guard(lock_);
        failLocked(status, std::move(text));
    }

    void failLocked(int32_t status, std::string text) {
        if (failure_ == DAQ_SUCCESS) {
            failure_ = status;
            failureText_ = std::move(text);
        }
    }

    const StreamSource source_;
    mutable std::mutex lock_;
    SampleRing ring_;
    const size_t scansPerRefill_;
    const milliseconds timeout_;
    int32_t failure_ = DAQ_SUCCESS;
    std::string failureText_;
    bool stopping_ = false;
    iio_buffer *buffer_ = nullptr;  // the reader's, while it may be cancelled
    std::thread reader_;
};

}  // namespace

std::unique_ptr<SampleStream> makeIioStream(StreamSource source, uint64_t bufferSamplesPerChannel) {
    return std::make_unique<IioStream>(std::move(source), bufferSamplesPerChannel);
}

}  // namespace tovanek::daq::iio
