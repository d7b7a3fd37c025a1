// The driver's own buffer of a streaming IIO task: scans in volts, kept until the caller takes them.
//
// Not guarded: the stream that owns it holds its lock around every call. A batch that does not fit
// is not stored at all; the ring then reports the loss and stores nothing until it is reset, so
// that no sample is ever dropped silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovanek::daq::iio {

class SampleRing {
public:
    SampleRing(size_t channels, uint64_t samplesPerChannel);

    // Forgets everything: no samples, none acquired, no loss. The first reset allocates the ring,
    // so that the reader thread never waits on a large allocation mid-stream.
    void reset();
    // Appends `scans` whole scans (channel values in task order, scan after scan). Returns false
    // when they do not all fit; they are then counted as acquired and lost.
    bool push(const double *values, uint64_t scans);
    void take(uint64_t count, double *values, size_t channelStride, size_t sampleStride);

    uint64_t acquired() const { return acquired_; }
    uint64_t position() const { return position_; }
    uint64_t waiting() const { return stored_ - position_; }
    uint64_t capacity() const { return capacity_; }
    bool overflowed() const { return lost_ > 0; }
    // Samples per channel that arrived for a full ring, counted from the first that did not fit.
    uint64_t lost() const { return lost_; }

private:
    size_t channels_;
    uint64_t capacity_;
    std::vector<double> values_;  // allocated at the first start, so a task never started holds no memory
    uint64_t acquired_ = 0;
    uint64_t stored_ = 0;
    uint64_t position_ = 0;
    uint64_t lost_ = 0;
};

}  // namespace tovanek::daq::iio
