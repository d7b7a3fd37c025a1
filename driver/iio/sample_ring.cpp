// The driver's own buffer of a streaming IIO task: scans in volts, kept until the caller takes them.
#include "sample_ring.h"

#include <algorithm>

namespace tovanek::daq::iio {

// Keeps scans in one flat array used as a ring of capacity_ slots, each channels_ values wide. The
// counters stored_ and position_ only grow between resets; their remainder by capacity_ picks the
// slot, and their difference is what waits to be taken. A reset must come before the first push,
// since it allocates the array.
SampleRing::SampleRing(size_t channels, uint64_t samplesPerChannel)
    : channels_(channels), capacity_(samplesPerChannel) {}

void SampleRing::reset() {
    if (values_.empty()) {
        values_.resize(static_cast<size_t>(capacity_) * channels_);
    }
    acquired_ = 0;
    stored_ = 0;
    position_ = 0;
    lost_ = 0;
}

bool SampleRing::push(const double *values, uint64_t scans) {
    acquired_ += scans;
    if (lost_ > 0 || waiting() + scans > capacity_) {
        // With capacity 100 and 90 waiting, a batch of 20 loses 10; a further batch of 20 makes it
        // 30.
        lost_ += lost_ > 0 ? scans : waiting() + scans - capacity_;
        return false;
    }
    for (uint64_t scan = 0; scan < scans; ++scan) {
        const size_t slot = static_cast<size_t>((stored_ + scan) % capacity_) * channels_;
        std::copy_n(values + scan * channels_, channels_, values_.begin() + static_cast<std::ptrdiff_t>(slot));
    }
    stored_ += scans;
    return true;
}

// The caller keeps `count` within waiting(); it is not checked here.
void SampleRing::take(uint64_t count, double *values, size_t channelStride, size_t sampleStride) {
    for (uint64_t sample = 0; sample < count; ++sample) {
        const size_t slot = static_cast<size_t>((position_ + sample) % capacity_) * channels_;
        for (size_t channel = 0; channel < channels_; ++channel) {
            values[channel * channelStride + sample * sampleStride] = values_[slot + channel];
        }
    }
    position_ += count;
}

}  // namespace tovanek::daq::iio
