// The process-wide driver state, task look-up and the recording of failures.
#include "driver_state.h"

#include <exception>

#include "error_text.h"

namespace tovanek::daq {

DriverState &driverState() {
    static DriverState state;
    return state;
}

int32_t ensureRegistry(DriverState &state, std::string &detail) {
    // A registry is kept even when its configuration failed, so the file is not read again and
    // later calls get the same status and text.
    if (!state.registry) {
        state.registry = Registry::build();
    }
    const int32_t status = state.registry->configurationStatus();
    if (status < 0) {
        detail = state.registry->configurationError();
    }
    return status;
}

// The lock ends with this function; the shared pointer handed out keeps the task alive if another
// thread then clears it.
int32_t openTask(DriverState &state, uint32_t handle, std::shared_ptr<Task> &task, std::string &detail) {
    std::lock_guard guard(state.lock);
    int32_t status = ensureRegistry(state, detail);
    if (status == DAQ_SUCCESS) {
        task = state.tasks.find(handle);
        if (!task) {
            detail = "task handle " + std::to_string(handle) + " is not an open task";
            status = DAQ_ERROR_INVALID_TASK;
        }
    }
    return status;
}

std::string &latestFailure() {
    thread_local std::string text;
    return text;
}

int32_t recordFailure(const char *operation, int32_t status, const std::string &detail) {
    latestFailure() = failureText(operation, status, detail);
    return status;
}

// Call only from inside a catch block: the bare throw raises the current exception again to sort
// it by type, and with none in flight it ends the process.
int32_t recordException(const char *operation) {
    std::string detail = "internal failure";
    try {
        throw;
    } catch (const std::bad_alloc &) {
        detail = "out of memory";
    } catch (const std::exception &failure) {
        detail = failure.what();
    } catch (...) {
    }
    // Composing the text can itself run out of memory; the status still gets out, and the thread's
    // earlier text stays.
    try {
        return recordFailure(operation, DAQ_ERROR_BACKEND, detail);
    } catch (...) {
        return DAQ_ERROR_BACKEND;
    }
}

}  // namespace tovanek::daq
