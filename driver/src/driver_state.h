// The driver's one process-wide state, and the frame every exported operation runs in.
//
// Calls from several threads are safe and go on side by side: the process-wide lock guards only
// the task table and the building of the registry, each task has a lock of its own for the length
// of an operation on it, and each device serialises its own reads. So one slow read holds up only
// the operations on its own task and the reads of its own device. The latest failure's text is
// kept per thread, so "call, then DaqGetErrorText" gives that call's text whatever other threads do.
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
    std::mutex lock;                     // the registry's building and the task table
    std::unique_ptr<Registry> registry;  // built by the first operation, then never replaced
    TaskTable tasks;                     // destroyed before the registry's devices
};

DriverState &driverState();
// Builds the registry at the first call; DAQ_SUCCESS or the configuration's status and text.
// Called with the state's lock held.
int32_t ensureRegistry(DriverState &state, std::string &detail);
// The open task `handle` names, looked up under the state's lock; DAQ_ERROR_INVALID_TASK else.
int32_t openTask(DriverState &state, uint32_t handle, std::shared_ptr<Task> &task, std::string &detail);
// The text of this thread's latest failure.
std::string &latestFailure();
int32_t recordFailure(const char *operation, int32_t status, const std::string &detail);
int32_t recordException(const char *operation);

// Runs `body(state, detail)` under the state's lock once the registry stands; a negative status
// records the latest failure's text. Never lets an exception out.
template <typename Body>
int32_t runOperation(const char *operation, Body body) {
    try {
        DriverState &state = driverState();
        std::string detail;
        int32_t status = DAQ_SUCCESS;
        {
            std::lock_guard guard(state.lock);
            status = ensureRegistry(state, detail);
            if (status == DAQ_SUCCESS) {
                status = body(state, detail);
            }
        }
        return status < 0 ? recordFailure(operation, status, detail) : status;
    } catch (...) {
        return recordException(operation);
    }
}

// As runOperation, for an operation on the open task `handle`, run under that task's lock and not
// the state's; a closed or made-up handle is DAQ_ERROR_INVALID_TASK. A failure text names the task
// when it has a name. The task lives on while the body runs, even if another thread clears it.
template <typename Body>
int32_t runTaskOperation(const char *operation, uint32_t handle, Body body) {
    try {
        DriverState &state = driverState();
        std::string detail;
        std::shared_ptr<Task> task;
        int32_t status = openTask(state, handle, task, detail);
        if (status == DAQ_SUCCESS) {
            std::lock_guard guard(task->lock());
            status = body(state, *task, detail);
            if (status < 0 && !task->name().empty()) {
                detail = "task \"" + task->name() + "\": " + detail;
            }
        }
        return status < 0 ? recordFailure(operation, status, detail) : status;
    } catch (...) {
        return recordException(operation);
    }
}

}  // namespace tovanek::daq
