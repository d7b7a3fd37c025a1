// A fixed number of slots whose storage is made one block at a time, when the block is first written.
#ifndef TOVANEK_CHART_BLOCK_ARRAY_H
#define TOVANEK_CHART_BLOCK_ARRAY_H

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace tovanek::chart {

// Memory follows the slots written, and a new block never moves what is stored: a long history grows
// without the copy a reallocated vector would make on the acquisition's path. BlockSlots is a power of
// two, so that finding a slot's block costs a shift.
template <typename T, size_t BlockSlots>
class BlockArray {
    static_assert((BlockSlots & (BlockSlots - 1)) == 0, "a block holds a power of two of slots");

public:
    explicit BlockArray(size_t count) : slots_(count), blocks_((count + BlockSlots - 1) / BlockSlots) {}

    size_t size() const { return slots_; }

    void MakeBlock(size_t block) {
        if (block >= blocks_.size() || blocks_[block]) return;
        const size_t count = std::min(BlockSlots, slots_ - block * BlockSlots);
        // Left uninitialised: a slot is always written before it is read.
        blocks_[block] = std::unique_ptr<T[]>(new T[count]);
    }

    // Makes the next block not yet made whose slots all lie among the first `count`, ahead of its first
    // write; false once there is none. A block only partly wanted is left to its first write: it would
    // cost a whole block for each of thousands of small rings.
    bool MakeNextOf(size_t count) {
        for (; nextAhead_ < blocks_.size() && std::min((nextAhead_ + 1) * BlockSlots, slots_) <= count; ++nextAhead_) {
            if (blocks_[nextAhead_]) continue;
            MakeBlock(nextAhead_++);
            return true;
        }
        return false;
    }

    void Set(size_t slot, const T &value) {
        std::unique_ptr<T[]> &block = blocks_[slot / BlockSlots];
        if (!block) MakeBlock(slot / BlockSlots);
        block[slot % BlockSlots] = value;
    }

    bool Made(size_t slot) const { return blocks_[slot / BlockSlots] != nullptr; }

    // Only slots already written may be read.
    const T &operator[](size_t slot) const { return blocks_[slot / BlockSlots][slot % BlockSlots]; }

private:
    size_t slots_;
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t nextAhead_ = 0;
};

}  // namespace tovanek::chart

#endif
