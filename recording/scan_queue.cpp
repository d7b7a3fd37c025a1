// The scan queue's slots live in flat arrays sized once, so the tick only copies values.
#include "scan_queue.h"

#include <algorithm>

namespace tovanek::recording {

// Hands scans from one producer thread to one consumer thread through a ring of fixed slots,
// without locks. Both counters only grow: their difference is the number of scans waiting, and a
// counter modulo slots_ is its slot. TryPush fills a slot before its release store publishes it to
// Front, and Pop gives the slot back the same way.
ScanQueue::ScanQueue(uint32_t slots, uint32_t aCount, uint32_t bCount)
    : slots_(std::max<uint32_t>(slots, 1)), aCount_(aCount), bCount_(bCount),
      values_(new double[static_cast<size_t>(slots_) * (aCount + bCount)]), seconds_(new double[slots_]),
      groupsRead_(new uint8_t[slots_]) {}

double *ScanQueue::SlotValues(uint64_t index) noexcept {
    return values_.get() + static_cast<size_t>(index % slots_) * (aCount_ + bCount_);
}

const double *ScanQueue::SlotValues(uint64_t index) const noexcept {
    return values_.get() + static_cast<size_t>(index % slots_) * (aCount_ + bCount_);
}

bool ScanQueue::TryPush(double seconds, const double *a, const double *b) noexcept {
    const uint64_t index = pushed_.load(std::memory_order_relaxed);
    // With 4 slots, 6 pushed and 2 popped, the queue is full. The acquire ensures the consumer has
    // finished with a slot before it is overwritten.
    if (index - popped_.load(std::memory_order_acquire) >= slots_) return false;
    double *values = SlotValues(index);
    if (a != nullptr) std::copy(a, a + aCount_, values);
    if (b != nullptr) std::copy(b, b + bCount_, values + aCount_);
    seconds_[index % slots_] = seconds;
    // An unread group's values are left stale in the slot; these bits keep Front from handing them
    // out.
    groupsRead_[index % slots_] = static_cast<uint8_t>((a != nullptr ? 1 : 0) | (b != nullptr ? 2 : 0));
    pushed_.store(index + 1, std::memory_order_release);
    return true;
}

bool ScanQueue::Front(Scan &scan) const noexcept {
    const uint64_t index = popped_.load(std::memory_order_relaxed);
    if (index == pushed_.load(std::memory_order_acquire)) return false;
    const double *values = SlotValues(index);
    const uint8_t read = groupsRead_[index % slots_];
    scan.seconds = seconds_[index % slots_];
    scan.a = (read & 1) != 0 ? values : nullptr;
    scan.b = (read & 2) != 0 ? values + aCount_ : nullptr;
    return true;
}

// Call only after Front returned true: popping an empty queue would move popped_ past pushed_.
void ScanQueue::Pop() noexcept { popped_.store(popped_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

}  // namespace tovanek::recording
