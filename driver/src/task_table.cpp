// Handing out, checking and retiring task handles.
#include "task_table.h"

#include "tovanek_daq.h"

namespace tovanek::daq {

namespace {
// Ten low bits hold the slot index, 0 to 1023, which leaves 22 bits for the generation. The
// assertion below ties this width to kCapacity, so the two can only change together.
constexpr uint32_t kIndexBits = 10;
constexpr uint32_t kIndexMask = (1U << kIndexBits) - 1;
constexpr uint32_t kGenerationLimit = 1U << (32 - kIndexBits);
static_assert(TaskTable::kCapacity == 1U << kIndexBits);
}  // namespace

TaskTable::TaskTable() : slots_(kCapacity) {
    for (uint32_t index = 0; index < kCapacity; ++index) {
        freeSlots_.push_back(index);
    }
}

int32_t TaskTable::create(std::string name, uint32_t &handle) {
    if (freeSlots_.empty()) {
        return DAQ_ERROR_TOO_MANY_TASKS;
    }
    const uint32_t index = freeSlots_.front();
    freeSlots_.pop_front();
    Slot &slot = slots_[index];
    slot.task = std::make_shared<Task>(std::move(name));
    // Slot 5 in generation 1 gives (1 << 10) | 5 = 1029. Generations start at 1, so a handle is
    // never 0.
    handle = (slot.generation << kIndexBits) | index;
    return DAQ_SUCCESS;
}

std::shared_ptr<Task> TaskTable::find(uint32_t handle) const {
    // The mask keeps the index below 1024, so even a made-up handle stays inside slots_.
    const Slot &slot = slots_[handle & kIndexMask];
    const bool current = slot.task && slot.generation == (handle >> kIndexBits);
    return current ? slot.task : nullptr;
}

void TaskTable::clear(uint32_t handle) {
    const uint32_t index = handle & kIndexMask;
    Slot &slot = slots_[index];
    slot.task.reset();
    // Generation 4194303 is followed by 1, not 4194304, which would not fit in 22 bits, and not 0,
    // which would let slot 0 hand out handle 0.
    slot.generation = slot.generation + 1 == kGenerationLimit ? 1 : slot.generation + 1;
    freeSlots_.push_back(index);
}

}  // namespace tovanek::daq
