// The driver's one process-wide state, and the frame every exported operation runs in.
//
// All operations share one lock, so calls from several threads are safe though serialised. The
// latest failure's text is process-wide: it is what the most recent failing call left, whichever
// thread made it, and no success erases it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "registry.h"
#include "task_table.h"
#include "tovanek_daq.h"

namespace tovanek::daq {

struct DriverState {
    std::mutex lock;
    std::unique_ptr<Registry> registry;  // built by the first operation
    TaskTable tasks;                     // destroyed before the registry's devices
    std::string latestFailure;
};

DriverState &driverState();
// Builds the registry at the first call; DAQ_SUCCESS or the configuration's status and text.
int32_t ensureRegistry(DriverState &state, std::string &detail);
int32_t recordFailure(DriverState &state, const char *operation, int32_t status, const std::string &detail);
int32_t recordException(DriverState &state, const char *operation);

// Runs `body(state, detail)` under the lock once the registry stands; a negative status records
// the latest failure's text. Never lets an exception out.
template <typename Body>
int32_t runOperation(const char *operation, Body body) {
    DriverState &state = driverState();
    std::lock_guard guard(state.lock);
    try {
        std::string detail;
        int32_t status = ensureRegistry(state, detail);
        if (status == DAQ_SUCCESS) {
            status = body(state, detail);
        }
        return status < 0 ? recordFailure(state, operation, status, detail) : status;
    } catch (...) {
        return recordException(state, operation);
    }
}

// As runOperation, for an operation on the open task `handle`; a closed or made-up handle is
// DAQ_ERROR_INVALID_TASK. A failure text names the task when it has a name.
template <typename Body>
int32_t runTaskOperation(const char *operation, uint32_t handle, Body body) {
    return runOperation(operation, [&](DriverState &state, std::string &detail) {
        Task *task = state.tasks.find(handle);
        if (task == nullptr) {
            detail = "task handle " + std::to_string(handle) + " is not an open task";
            return DAQ_ERROR_INVALID_TASK;
        }
        const int32_t status = body(state, *task, detail);
        if (status < 0 && !task->name().empty()) {
            detail = "task \"" + task->name() + "\": " + detail;
        }
        return status;
    });
}

}  // namespace tovanek::daq
