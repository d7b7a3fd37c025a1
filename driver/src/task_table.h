// The table of open tasks and the handles that name them.
//
// A handle is a slot index in its low bits and the slot's generation above them. Clearing a task
// moves its slot to the next generation, so the old handle never names the slot's next task; freed
// slots are reused oldest first, which spreads the generations over every slot.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "task.h"

namespace tovanek::daq {

class TaskTable {
public:
    static constexpr uint32_t kCapacity = 1024;

    TaskTable();
    // DAQ_ERROR_TOO_MANY_TASKS when kCapacity tasks are open.
    int32_t create(std::string name, uint32_t &handle);
    // The task `handle` names, or null for 0, cleared, stale and made-up handles.
    std::shared_ptr<Task> find(uint32_t handle) const;
    // `handle` must name an open task. The task itself lives on while an operation still holds it.
    void clear(uint32_t handle);
    uint32_t openCount() const { return kCapacity - static_cast<uint32_t>(freeSlots_.size()); }

private:
    struct Slot {
        uint32_t generation = 1;
        std::shared_ptr<Task> task;
    };

    std::vector<Slot> slots_;
    std::deque<uint32_t> freeSlots_;
};

}  // namespace tovanek::daq
