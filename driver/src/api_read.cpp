// The exported DaqReadAnalog: argument checks, the implicit start, and a read bounded by its time-out,
// on demand or from a device-clocked task's buffer.
#include <chrono>
#include <cmath>
#include <sstream>

#include "driver_state.h"
#include "tovanek_daq.h"

using namespace tovanek::daq;

namespace {

// Longest time-out accepted, in seconds; a read never waits without bound.
constexpr double kMaxTimeoutSeconds = 86400.0;

struct ReadRequest {
    int32_t samplesPerChannel;
    double timeoutSeconds;
    int32_t fillMode;
    double *readArray;
    uint32_t arraySizeInSamples;
};

// The -1 case goes first so that an on-demand task is told to set a clock, not that -1 is below 1.
// What passes is either -1 or at least 1, and the cast in scansNeeded relies on that.
int32_t checkSamplesPerChannel(const ReadRequest &request, const Task &task, std::string &detail) {
    if (request.samplesPerChannel == DAQ_VAL_READ_ALL_AVAILABLE && !task.clocked()) {
        detail = "samples per channel -1 (all available) needs a device-clocked task; set its sample clock first";
        return DAQ_ERROR_INVALID_SAMPLES_PER_CHANNEL;
    }
    if (request.samplesPerChannel < 1 && request.samplesPerChannel != DAQ_VAL_READ_ALL_AVAILABLE) {
        detail = "samples per channel must be 1 or more, not " + std::to_string(request.samplesPerChannel);
        return DAQ_ERROR_INVALID_SAMPLES_PER_CHANNEL;
    }
    return DAQ_SUCCESS;
}

// All available needs room for one scan at least.
uint64_t scansNeeded(const ReadRequest &request) {
    return request.samplesPerChannel == DAQ_VAL_READ_ALL_AVAILABLE ? 1
                                                                   : static_cast<uint64_t>(request.samplesPerChannel);
}

// The first failing check gives the status, and nothing is started or written before all have
// passed.
int32_t checkRequest(const ReadRequest &request, const Task &task, std::string &detail) {
    const int32_t status = checkSamplesPerChannel(request, task, detail);
    if (status < 0) {
        return status;
    }
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(request.timeoutSeconds >= 0.0 && request.timeoutSeconds <= kMaxTimeoutSeconds)) {
        detail = "the time-out must be from 0 to 86400 seconds";
        return DAQ_ERROR_INVALID_TIMEOUT;
    }
    if (request.fillMode != DAQ_VAL_GROUP_BY_CHANNEL && request.fillMode != DAQ_VAL_GROUP_BY_SCAN_NUMBER) {
        detail = "fill mode " + std::to_string(request.fillMode) + " is neither 0 (by channel) nor 1 (by scan)";
        return DAQ_ERROR_INVALID_FILL_MODE;
    }
    if (request.readArray == nullptr) {
        detail = "the read array is NULL";
        return DAQ_ERROR_NULL_ARGUMENT;
    }
    // Without this check the need computed below would be 0 and pass with an array of any size.
    if (task.channelCount() == 0) {
        detail = "the task has no channels to read";
        return DAQ_ERROR_NO_CHANNELS;
    }
    // Multiplied in 64 bits: 4 channels of 1073741824 samples need 4294967296 values, which 32
    // bits would wrap to 0 and let through.
    const uint64_t needed = uint64_t{task.channelCount()} * scansNeeded(request);
    if (needed > request.arraySizeInSamples) {
        detail = "the read array holds " + std::to_string(request.arraySizeInSamples) + " samples; " +
                 std::to_string(needed) + " are needed";
        return DAQ_ERROR_BUFFER_TOO_SMALL;
    }
    return DAQ_SUCCESS;
}

// Expects seconds already checked: the upper limit keeps the cast to the clock's integer ticks
// from overflowing. The steady clock keeps a change of the system time from stretching or cutting
// the wait.
Deadline deadlineAfter(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// Puts the time in front of the text the read left in detail. The stream prints 2.5 as 2.5, where
// std::to_string would give 2.500000.
void explainTimeout(double timeoutSeconds, std::string &detail) {
    std::ostringstream text;
    text << "timed out after " << timeoutSeconds << " s: " << detail;
    detail = text.str();
}

}  // namespace

extern "C" int32_t DaqReadAnalog(uint32_t task, int32_t samplesPerChannel, double timeoutSeconds, int32_t fillMode,
                                 double *readArray, uint32_t arraySizeInSamples, int32_t *samplesPerChannelRead,
                                 uint32_t *) {
    const ReadRequest request{samplesPerChannel, timeoutSeconds, fillMode, readArray, arraySizeInSamples};
    return runTaskOperation("DaqReadAnalog", task, [&](DriverState &, Task &opened, std::string &detail) {
        int32_t status = checkRequest(request, opened, detail);
        if (status < 0) {
            return status;
        }
        const bool groupByScan = fillMode == DAQ_VAL_GROUP_BY_SCAN_NUMBER;
        const Deadline deadline = deadlineAfter(timeoutSeconds);
        // An on-demand read that succeeds reports the count asked for; readClocked is handed this
        // variable for its own count, since -1 is no count.
        int32_t samplesRead = samplesPerChannel;
        if (opened.clocked()) {
            status = opened.readClocked(samplesPerChannel, groupByScan, readArray, arraySizeInSamples, deadline,
                                        samplesRead, detail);
        } else {
            // Only an on-demand task is started here; a device-clocked one reaches readClocked in
            // whatever state it is in.
            if (!opened.running()) {
                opened.start();
            }
            status = opened.read(samplesPerChannel, groupByScan, readArray, deadline, detail);
        }
        if (status == DAQ_ERROR_TIMEOUT) {
            explainTimeout(timeoutSeconds, detail);
        }
        // Warnings count as success here. After a failure the caller's count keeps its old value.
        if (status >= 0 && samplesPerChannelRead != nullptr) {
            *samplesPerChannelRead = samplesRead;
        }
        return status;
    });
}
