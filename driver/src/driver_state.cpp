// The process-wide driver state and the recording of failures.
#include "driver_state.h"

#include <exception>

#include "error_text.h"

namespace tovanek::daq {

DriverState &driverState() {
    static DriverState state;
    return state;
}

int32_t ensureRegistry(DriverState &state, std::string &detail) {
    if (!state.registry) {
        state.registry = Registry::build();
    }
    const int32_t status = state.registry->configurationStatus();
    if (status < 0) {
        detail = state.registry->configurationError();
    }
    return status;
}

int32_t recordFailure(DriverState &state, const char *operation, int32_t status, const std::string &detail) {
    state.latestFailure = failureText(operation, status, detail);
    return status;
}

int32_t recordException(DriverState &state, const char *operation) {
    std::string detail = "internal failure";
    try {
        throw;
    } catch (const std::bad_alloc &) {
        detail = "out of memory";
    } catch (const std::exception &failure) {
        detail = failure.what();
    } catch (...) {
    }
    try {
        return recordFailure(state, operation, DAQ_ERROR_BACKEND, detail);
    } catch (...) {
        return DAQ_ERROR_BACKEND;
    }
}

}  // namespace tovanek::daq
