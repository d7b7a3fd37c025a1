// A bounded single-producer, single-consumer queue of preallocated scans: pushing never blocks or allocates.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace tovanek::recording {

class ScanQueue {
public:
    ScanQueue(uint32_t slots, uint32_t aCount, uint32_t bCount);

    // Producer side. False when every slot is taken; the scan is then not queued.
    bool TryPush(double seconds, const double *a, const double *b) noexcept;

    // Consumer side: the oldest scan, valid until Pop. Null when the queue is empty.
    struct Scan {
        double seconds;
        const double *a;  // null when the group was not read
        const double *b;
    };
    bool Front(Scan &scan) const noexcept;
    void Pop() noexcept;

    uint32_t ACount() const { return aCount_; }
    uint32_t BCount() const { return bCount_; }
    uint32_t Slots() const { return slots_; }

private:
    double *SlotValues(uint64_t index) noexcept;
    const double *SlotValues(uint64_t index) const noexcept;

    const uint32_t slots_;
    const uint32_t aCount_;
    const uint32_t bCount_;
    // Left uninitialised, as a slot is always written before it is read: zeroing a clocked run's queue,
    // hundreds of megabytes, would hold up the Start that makes it, where untouched pages cost nothing
    // until the queue first reaches them.
    std::unique_ptr<double[]> values_;
    std::unique_ptr<double[]> seconds_;
    std::unique_ptr<uint8_t[]> groupsRead_;  // bit 0: group A, bit 1: group B
    std::atomic<uint64_t> pushed_{0};
    std::atomic<uint64_t> popped_{0};
};

}  // namespace tovanek::recording
